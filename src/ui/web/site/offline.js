// Makes the page work offline and installable: registers the site's service
// worker (sw.js) once the page has loaded, and says when a new version of the
// site has been installed and when it is first in use. Without service
// workers (file://, some private windows) the page works as before, online.
const NOTICE_ID = 'site-version';
const SEEN_KEY = 'larkbeam-site-version';

const say = (text) => {
  const notice = document.getElementById(NOTICE_ID);
  if (!notice) return;
  notice.textContent = text;
  notice.hidden = false;
};

// localStorage may be missing or refuse (private windows): then nothing is said.
function lastSeen() {
  try {
    return localStorage.getItem(SEEN_KEY);
  } catch {
    return null;
  }
}
function remember(version) {
  try {
    localStorage.setItem(SEEN_KEY, version);
  } catch {
    // Nothing to remember it in; the next start says nothing either.
  }
}

// The version of the worker that served this page's files.
function versionOf(worker) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data.version);
    worker.postMessage({ type: 'larkbeam-site-version' }, [channel.port2]);
  });
}

// Until the page has started, nothing may swap the files it is loading.
function pageReady() {
  const html = document.documentElement;
  return new Promise((resolve) => {
    if (html.dataset.ready === 'true') return resolve();
    const watch = new MutationObserver(() => {
      if (html.dataset.ready !== 'true') return;
      watch.disconnect();
      resolve();
    });
    watch.observe(html, { attributes: true, attributeFilter: ['data-ready'] });
  });
}

// A worker that has installed a new version, with the page loaded, may take over.
function letTakeOver(worker) {
  if (!worker) return;
  const go = () => worker.postMessage({ type: 'larkbeam-site-take-over' });
  if (worker.state === 'installed') go();
  else worker.addEventListener('statechange', () => worker.state === 'installed' && go());
}

async function start() {
  const workers = navigator.serviceWorker;
  const servedBy = workers.controller;
  if (servedBy) {
    versionOf(servedBy).then((version) => {
      const before = lastSeen();
      if (before && before !== version) say(`Updated to version ${version}.`);
      remember(version);
    });
  }
  workers.addEventListener('message', (e) => {
    if (e.data?.type !== 'larkbeam-site-activated') return;
    // The first visit: the page is kept for offline use from now on.
    if (!servedBy) remember(e.data.version);
    // An update: this page runs the version it was loaded with until the next start.
    else say(`Version ${e.data.version} is ready: reload the page or open it again to use it.`);
  });
  workers.startMessages();
  await pageReady();
  const registration = await workers.register('sw.js');
  // The page has all it needs: a new version waiting may take over now.
  const update = () => letTakeOver(registration.installing || registration.waiting);
  update();
  registration.addEventListener('updatefound', update);
  // Each start looks for a new version; with no network it keeps this one.
  registration.update().catch(() => {});
}

if ('serviceWorker' in navigator) {
  start().catch((e) => console.info(`This page is not kept for offline use: ${e.message}`));
}
