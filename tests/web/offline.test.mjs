// The page kept for offline use: after one visit it starts from its service
// worker's cache with the network cut, and the virtual beacon, files and Web
// Serial work there; a changed site is taken at the next start and said, and
// a site whose worker cannot be registered still works.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SITE, launch, serveSite, waitForStatus, waitForStatusStart, fill, value, downloadBy } from './support/harness.mjs';
import { SimBridge } from './support/sim-bridge.mjs';

const WRITE_TIMEOUT = 120000;
const STAND_IN = readFileSync(new URL('./support/serial-stand-in.js', import.meta.url), 'utf8');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

const button = (page, name) => page.getByRole('button', { name, exact: true });
const siteNotice = (page) => page.locator('#site-version');

// A copy of the built site that a test may change.
function siteCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'larkbeam-site-'));
  cpSync(SITE, dir, { recursive: true });
  return dir;
}

// Opens (or reloads) the page and waits until it has started.
async function start(page, url) {
  if (url) await page.goto(url);
  else await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
}

// Resolves once a service worker of the site controls the page.
async function controlled(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller) return;
    await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
  });
}

const workerVersion = (dir) => /const VERSION = '([^']+)';/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];

describe('offline', () => {
  it('starts from its cache with the network cut: the virtual beacon read and written, a file saved', { timeout: WRITE_TIMEOUT * 2 }, async () => {
    const server = await serveSite();
    const page = await browser.context.newPage();
    const errors = [];
    const requests = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const onRequest = (r) => requests.push(r.url());
    browser.context.on('request', onRequest);
    try {
      await start(page, server.url);
      await controlled(page);
      // The first visit says nothing about versions.
      assert.ok(await siteNotice(page).isHidden());
      // Installable: the browser finds nothing missing in the manifest,
      // its icons or the worker.
      const cdp = await browser.context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { url: manifestUrl, errors: manifestErrors } = await cdp.send('Page.getAppManifest');
      assert.equal(manifestUrl, `${server.url}manifest.webmanifest`);
      assert.deepEqual(manifestErrors, []);
      await cdp.detach();

      // One cache, of this version, holding the page and all it loads.
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        return { names, paths: (await cache.keys()).map((r) => new URL(r.url).pathname) };
      });
      assert.deepEqual(cached.names, [`larkbeam-site-${workerVersion(SITE)}`]);
      for (const path of ['/', '/index.html', '/app.js', '/offline.js', '/larkbeam.js', '/larkbeam.wasm', '/manifest.webmanifest', '/icon-512.png']) {
        assert.ok(cached.paths.includes(path), `${path} is not kept: ${cached.paths.join(' ')}`);
      }

      await browser.context.setOffline(true);
      const asked = server.requests.length;
      await start(page);
      assert.equal(server.requests.length, asked, `asked the server: ${server.requests.slice(asked).join(' ')}`);
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
      assert.equal(await page.evaluate(() => navigator.onLine), false);

      await page.getByLabel('Virtual beacon generation').selectOption('2');
      await button(page, 'Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      assert.equal(await value(page, 'Text'), ' LARKBEAM ');
      await fill(page, 'Text', 'OFFLINE');
      await button(page, 'Write Config').click();
      await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);
      await fill(page, 'Text', '');
      await button(page, 'Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      assert.equal(await value(page, 'Text'), 'OFFLINE');
      const saved = await downloadBy(page, 'Save');
      assert.equal(saved.bytes.subarray(0, 4).toString('latin1'), 'LB14');
      assert.equal(await page.locator('#backups li').count(), 1);

      assert.deepEqual(errors, []);
      assert.deepEqual(requests.filter((url) => !url.startsWith(server.url) && !url.startsWith('blob:')), []);
    } finally {
      browser.context.off('request', onRequest);
      await browser.context.setOffline(false);
      await page.close();
      await server.close();
    }
  });

  it('reaches a serial beacon through Web Serial with the network cut', { timeout: WRITE_TIMEOUT }, async () => {
    const server = await serveSite();
    const sim = await SimBridge.start();
    const page = await browser.context.newPage();
    try {
      await sim.attach(page);
      await page.addInitScript(STAND_IN);
      await start(page, server.url);
      await controlled(page);
      await browser.context.setOffline(true);
      await start(page);
      await button(page, 'Connect…').click();
      await page.waitForFunction(() => document.getElementById('f1000').value.startsWith('Serial port 1'));
      await button(page, 'Read Version').click();
      await waitForStatusStart(page, 'Version Read : "Larkbeam2');
    } finally {
      await browser.context.setOffline(false);
      await page.close();
      await sim.stop();
      await server.close();
    }
  });

  it('takes a changed site at the next start and says so; the old version is dropped', { timeout: WRITE_TIMEOUT }, async () => {
    const dir = siteCopy();
    const server = await serveSite(dir);
    const page = await browser.context.newPage();
    try {
      await start(page, server.url);
      await controlled(page);
      const first = workerVersion(dir);

      // A new build of the site: another style and so another version.
      const second = `${first}.next`;
      writeFileSync(join(dir, 'style.css'), `${readFileSync(join(dir, 'style.css'), 'utf8')}\nh1 { color: rgb(1, 2, 3); }\n`);
      writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(first, second));

      // This start still runs the old page, finds the new one and says when it comes.
      await start(page);
      await siteNotice(page).waitFor();
      assert.equal(await siteNotice(page).textContent(), `Version ${second} is ready: reload the page or open it again to use it.`);
      assert.notEqual(await page.locator('h1').evaluate((h) => getComputedStyle(h).color), 'rgb(1, 2, 3)');

      // The next start is the new version, from the cache even with no network.
      await browser.context.setOffline(true);
      await start(page);
      await siteNotice(page).waitFor();
      assert.equal(await siteNotice(page).textContent(), `Updated to version ${second}.`);
      assert.equal(await page.locator('h1').evaluate((h) => getComputedStyle(h).color), 'rgb(1, 2, 3)');
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`larkbeam-site-${second}`]);

      // Said once: the start after that says nothing.
      await start(page);
      await controlled(page);
      assert.ok(await siteNotice(page).isHidden());
    } finally {
      await browser.context.setOffline(false);
      await page.close();
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("keeps its own version's code while a new version takes over: a row added then still works", { timeout: WRITE_TIMEOUT }, async () => {
    const dir = siteCopy();
    const server = await serveSite(dir);
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    try {
      await start(page, server.url);
      await controlled(page);
      const first = workerVersion(dir);
      // A new version whose module code this page's glue cannot use.
      const second = `${first}.other`;
      writeFileSync(join(dir, 'larkbeam.wasm'), 'not this page\'s code');
      writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(first, second));
      await start(page);
      await siteNotice(page).waitFor();
      assert.equal(await siteNotice(page).textContent(), `Version ${second} is ready: reload the page or open it again to use it.`);

      // The new version has taken over this open page; an event row made now
      // is made from the code the page started with.
      await button(page, 'Add virtual beacon').click();
      await page.getByLabel('Text, row 1', { exact: true }).fill('AFTER');
      await button(page, 'Write All').click();
      await page.waitForFunction(() => /beacons verified/.test(document.getElementById('event-message').textContent),
        null, { timeout: WRITE_TIMEOUT });
      assert.equal(await page.locator('#event-message').textContent(), '1 of 1 beacons verified');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it('runs under its policy, which lets no request leave the site', { timeout: WRITE_TIMEOUT }, async () => {
    const strict = await launch({ keepPolicy: true });
    const server = await serveSite();
    const page = await strict.context.newPage();
    const refused = [];
    page.on('console', (m) => {
      if (/Content Security Policy/.test(m.text())) refused.push(m.text());
    });
    try {
      await start(page, server.url);
      // The page itself needs nothing the policy refuses: the module starts
      // and the virtual beacon is read (waited for without evaluating strings).
      await button(page, 'Read Config').click();
      const status = page.locator('#status');
      for (let waited = 0; (await status.textContent()) !== 'Read Config Successful'; waited += 100) {
        assert.ok(waited < 60000, `status "${await status.textContent()}"`);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.deepEqual(refused, []);
      // Another port is another origin: without the policy the fetch would
      // go out (and fail only at the socket) and report no violation.
      const other = server.url.replace(/:(\d+)\/$/, (_, port) => `:${Number(port) + 1}/`);
      const stopped = await page.evaluate(async (url) => {
        const violations = [];
        document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
        await fetch(`${url}data.json`).catch(() => {});
        await new Promise((resolve) => {
          const image = new Image();
          image.onload = image.onerror = resolve;
          image.src = `${url}pixel.png`;
        });
        await new Promise((resolve) => setTimeout(resolve, 100));
        return violations.sort();
      }, other);
      assert.deepEqual(stopped, ['connect-src', 'img-src']);
    } finally {
      await page.close();
      await server.close();
      await strict.close();
    }
  });

  it('works as before where no worker can be registered', { timeout: WRITE_TIMEOUT }, async () => {
    const dir = siteCopy();
    rmSync(join(dir, 'sw.js'));
    const server = await serveSite(dir);
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    try {
      await start(page, server.url);
      await page.waitForFunction(() => document.readyState === 'complete');
      await button(page, 'Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      assert.ok(await siteNotice(page).isHidden());
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
