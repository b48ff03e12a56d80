// The web page's figures for scripts/bench: the site's size (gzip), the time
// to an interactive page, a write's duration against the protocol's timeline
// (virtual beacon, generation 2: the backup read and the write), and the
// longest main-thread task during the write; then an event of 1, 4 and 8
// virtual beacons written at once, each against one write; and the longest
// main-thread task while typing into the form's fields with an event of 8
// rows and its timeline shown (each keystroke redraws the timeline).
// Usage: node tests/web/bench.mjs [RUNS] [timeline]   (timeline: that part only)
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { launch, openPage, serveSite, waitForStatus, waitForStatusStart, SITE } from './support/harness.mjs';

const runs = Number(process.argv[2] || 3);
const only = process.argv[3] || '';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Site size: every file gzipped on its own at level 9, as a server would send it.
let total = 0;
for (const file of readdirSync(SITE)) total += gzipSync(readFileSync(join(SITE, file)), { level: 9 }).length;
console.log(`web: site size ${(total / 1024).toFixed(1)} KB gzip (goal <= 600 KB)`);

// Types into the form's fields with 8 rows whose timeline is shown; the
// longest main-thread task while the timeline follows each keystroke.
async function typingWithTimeline(browser) {
  const { page, server } = await openPage(browser.context);
  const add = page.getByRole('button', { name: 'Add virtual beacon', exact: true });
  for (let n = 1; n <= 8; ++n) {
    await add.click();
    await page.getByLabel(`Text, row ${n}`, { exact: true }).fill(`FOX ${n}`);
    await page.getByLabel(`Initial Delay, row ${n}`, { exact: true }).fill(String(n - 1));
  }
  await page.waitForFunction(() => document.querySelectorAll('#timeline g.lane').length === 8, null, { timeout: 60000 });
  const worst = [];
  for (let i = 0; i < runs; ++i) {
    await page.evaluate(() => {
      window.__longest = 0;
      window.__observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__longest = Math.max(window.__longest, entry.duration);
      });
      window.__observer.observe({ type: 'longtask' });
    });
    // A user's pace: a key every 50 ms, into three fields the timeline reads.
    for (const [label, text] of [['Loop Time', `48${i}`], ['Pre Tones Delay', `1${i}`], ['Text', `TYPED ${i}`]]) {
      const field = page.getByLabel(label, { exact: true });
      await field.fill('');
      await field.pressSequentially(text, { delay: 50 });
    }
    // The last redraw ends before the observer is read.
    await page.waitForTimeout(500);
    worst.push(await page.evaluate(() => {
      window.__observer.disconnect();
      return window.__longest;
    }));
  }
  const longest = Math.max(...worst);
  console.log(`web: longest main-thread task while typing with an event of 8 rows and its timeline ` +
    `${longest > 0 ? `${longest.toFixed(0)} ms` : 'none over 50 ms'} (${runs} rounds; goal: none over 50 ms)`);
  await page.close();
  await server.close();
}

const browser = await launch();
try {
  if (only === 'timeline') {
    await typingWithTimeline(browser);
    process.exit(0);
  }
  // Time to interactive: navigation start to the module started and the
  // form filled (the page marks it with data-ready), a fresh origin each time.
  const ready = [];
  for (let i = 0; i < runs; ++i) {
    const server = await serveSite();
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('html[data-ready="true"]');
    ready.push(await page.evaluate(() => performance.now()));
    await page.close();
    await server.close();
  }
  console.log(`web: interactive after ${(median(ready) / 1000).toFixed(3)} s (median of ${runs}; goal <= 1.5 s)`);

  // The protocol's timeline in seconds, as scripts/bench reckons it for the
  // command-line tool: 100 ms ticks, 103 ms of silence ending every drain,
  // 20 ms after each image byte, 4.17 ms a byte from the beacon.
  const tick = 0.1, silence = 0.103, byte = 10 / 2400;
  const identFirst = tick + 7 * silence;
  // The page's write is the one write plan: an identification that reads the
  // image for the backup; then the tick after the read (at once, the read's
  // last tick ran long) keeps the backup and sends the write's identify
  // command, whose first drain comes a period later; then the write command,
  // the bytes, the read command, half a period to the next tick and the
  // read-back.
  const read = identFirst + 2 * 0.01 + 256 * byte + 7 * silence;
  const write = identFirst + 4 * 0.01 + 256 * 0.02 + 2 * 0.01 + tick / 2 + 256 * byte + silence;
  const timeline = read + write;

  const { page, server } = await openPage(browser.context);
  await page.getByRole('button', { name: 'Read Version', exact: true }).click();
  await waitForStatusStart(page, 'Version Read');
  const durations = [];
  const longest = [];
  for (let i = 0; i < runs; ++i) {
    await page.evaluate(() => {
      window.__longest = 0;
      window.__observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__longest = Math.max(window.__longest, entry.duration);
      });
      window.__observer.observe({ type: 'longtask' });
    });
    await page.getByLabel('Text', { exact: true }).fill(`BENCH ${i}`);
    const started = await page.evaluate(() => performance.now());
    await page.getByRole('button', { name: 'Write Config', exact: true }).click();
    // The last write's status stands until this write's first tick replaces it.
    await page.waitForFunction(
      () => document.querySelector('[role="status"]').textContent !== 'Config Written Successfully!');
    await waitForStatus(page, 'Config Written Successfully!', 120000);
    const ended = await page.evaluate(() => performance.now());
    durations.push((ended - started) / 1000);
    longest.push(await page.evaluate(() => {
      window.__observer.disconnect();
      return window.__longest;
    }));
  }
  const took = median(durations);
  console.log(`web: write (backup read + write) ${took.toFixed(3)} s, timeline ${timeline.toFixed(3)} s, ` +
    `${(((took - timeline) / timeline) * 100).toFixed(1)} % off (median of ${runs}; goal within 3 %)`);
  const worst = Math.max(...longest);
  console.log(`web: longest main-thread task during a write ${worst > 0 ? `${worst.toFixed(0)} ms` : 'none over 50 ms'} (goal: none over 50 ms)`);
  await page.close();
  await server.close();

  // An event: every row in its own module, all written at once; ideally as
  // long as one write whatever the number of rows.
  for (const count of [1, 4, 8]) {
    const { page: eventPage, server: eventServer } = await openPage(browser.context);
    const add = eventPage.getByRole('button', { name: 'Add virtual beacon', exact: true });
    for (let n = 1; n <= count; ++n) {
      await add.click();
      await eventPage.getByLabel(`Text, row ${n}`, { exact: true }).fill(`EVENT ${n}`);
    }
    await eventPage.evaluate(() => {
      window.__longest = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__longest = Math.max(window.__longest, entry.duration);
      }).observe({ type: 'longtask' });
    });
    const started = await eventPage.evaluate(() => performance.now());
    await eventPage.getByRole('button', { name: 'Write All', exact: true }).click();
    await eventPage.waitForFunction(
      (expected) => document.getElementById('event-message').textContent === expected,
      `${count} of ${count} beacons verified`, { timeout: 300000 });
    const seconds = ((await eventPage.evaluate(() => performance.now())) - started) / 1000;
    const worstTask = await eventPage.evaluate(() => window.__longest);
    console.log(`web: event of ${count} virtual beacon${count > 1 ? 's' : ''} ${seconds.toFixed(3)} s, ` +
      `${(seconds / took).toFixed(2)} times one write; longest task ${worstTask > 0 ? `${worstTask.toFixed(0)} ms` : 'none over 50 ms'}`);
    await eventPage.close();
    await eventServer.close();
  }
  await typingWithTimeline(browser);
} finally {
  await browser.close();
}
