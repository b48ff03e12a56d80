// The page on a phone and for every user: at phone widths nothing scrolls
// sideways, every button takes a finger and the Event's rows are cards that
// a screen reader still reads as a table; no positive tabindex, the dialog's
// keyboard order through the page's own order; and axe-core finds nothing,
// on a phone and a desktop, on the start page, after a read and with an
// event of four beacons.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { launch, openPage, uploadBy, waitForStatus } from './support/harness.mjs';

const TIMEOUT = 120000;
const AXE = join(dirname(createRequire(import.meta.url).resolve('axe-core')), 'axe.min.js');

const button = (page, name) => page.getByRole('button', { name, exact: true });

// An event's plan with what makes a row long: fields beyond the table's
// columns, a port this page has not been granted, a long name.
const PLAN = {
  base: {},
  beacons: [
    { name: 'fox1', port: 'Virtual beacon 1', set: { morseText: 'MOE', initialDelay: 5, speed: 18, tones: [5, 6, 7, 8, 9, 10, 11, 12] } },
    { name: 'fox2', port: 'Virtual beacon 2', set: { morseText: 'MOI', initialDelay: 10 } },
    { name: 'fox-on-the-far-hill-beyond-the-river', port: '/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0', set: { morseText: 'MOS' } },
    { name: 'fox4', port: 'Virtual beacon 3', set: { morseText: 'MOH', initialDelay: 20 } },
  ],
};

let browser;
let work;
before(async () => {
  browser = await launch();
  work = mkdtempSync(join(tmpdir(), 'larkbeam-phone-'));
  writeFileSync(join(work, 'plan.json'), JSON.stringify(PLAN));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});

// Each state the page is checked in, reached from a page just opened, and
// the rows its event has.
const STATES = {
  'the start page': { rows: 0, reach: async () => {} },
  'a Read Config of the virtual beacon': {
    rows: 0,
    reach: async (page) => {
      await button(page, 'Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
    },
  },
  'an Event of four rows': {
    rows: 4,
    reach: async (page) => {
      await uploadBy(page, 'Import Plan', join(work, 'plan.json'));
      await page.waitForFunction(() => document.getElementById('event-message').textContent === 'plan.json: 4 beacons',
        null, { timeout: 60000 });
    },
  },
};

// Phones from the smallest common one up, the narrowest window the
// desktop's layout takes, and a desktop; axe at a phone's and a desktop's.
const WIDTHS = [
  { width: 360, phone: true },
  { width: 390, phone: true, audit: true },
  { width: 414, phone: true },
  { width: 708 },
  { width: 1280, audit: true },
];

// The dialog's tab stops in its order (their tabindex before the page took
// the order from its own: 1 to 27, 24 being Quit, which the page has not),
// with the page's own controls where they sit in the dialog's groups; then
// the Event section.
const ORDER = [
  ['textbox', 'Pre Tones Delay'], ['textbox', 'Tones Duration'], ['textbox', 'Loop Time'],
  ['textbox', 'Tone Speed'], ['textbox', 'TX Frequency'], ['textbox', 'RX Frequency'],
  ['textbox', 'Calibration'], ['textbox', 'Tones'], ['textbox', 'Unlock Code'],
  ['textbox', 'Text'], ['textbox', 'Speed'], ['textbox', 'Tone'],
  ['checkbox', 'Enable LED'],
  ['combobox', 'Port'], ['button', 'Read Version'], ['button', 'Read Config'], ['button', 'Write Config'],
  ['button', 'Connect…'], ['combobox', 'Virtual beacon generation'], // the page's own
  ['button', 'Save'], ['button', 'Load'],
  ['button', 'Export JSON'], ['button', 'Import JSON'], // the page's own
  ['checkbox', 'Random Tones'], ['checkbox', 'Random Speed'], ['checkbox', 'Random Morse'],
  ['checkbox', 'Auto Start'],
  ['textbox', 'Initial Delay'], ['textbox', 'Total Runtime'],
  ['checkbox', 'Disable RX'],
  ['button', 'Connect… a beacon to the event'],
];

// What axe-core finds, one line per rule and element. The target size it
// checks only on a phone: the desktop keeps the dialog's close rows of
// check boxes, which that rule (not among axe's defaults) would not take.
async function audit(page, phone) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE });
  return page.evaluate(async (targetSize) => {
    const { violations } = await window.axe.run(document, { rules: { 'target-size': { enabled: targetSize } } });
    return violations.flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
  }, phone);
}

// What is wrong with the page's layout: anything scrolling sideways, and on
// a phone the buttons smaller than 24 × 24 px and each event row's cells not
// labelled with their column's name.
function layoutFaults(phone) {
  const scroll = document.documentElement.scrollWidth > innerWidth
    ? [`the page is ${document.documentElement.scrollWidth} px wide in ${innerWidth}`] : [];
  if (!phone) return scroll;
  const small = [...document.querySelectorAll('button')]
    .filter((b) => b.checkVisibility())
    .map((b) => [b.getAttribute('aria-label') || b.textContent, b.getBoundingClientRect()])
    .filter(([, r]) => r.width < 24 || r.height < 24)
    .map(([name, r]) => `${name} is ${r.width} × ${r.height}`);
  const heads = [...document.querySelectorAll('.event thead th')].map((th) => th.textContent);
  const unlabelled = [...document.querySelectorAll('#event-rows tr')].flatMap((tr, row) => [...tr.cells]
    .slice(0, -1) // the last holds the Remove button, which says what it is
    .filter((td, i) => !getComputedStyle(td, '::before').content.startsWith(JSON.stringify(heads[i])))
    .map((td, i) => `row ${row + 1}, cell ${i + 1} is not labelled ${heads[i]}`));
  return [...scroll, ...small, ...unlabelled];
}

// The Event's table as Chromium's accessibility tree has it: its rows and
// the cells of each.
async function tableForScreenReader(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const role = (n) => (n.ignored ? '' : n.role?.value);
  const table = nodes.find((n) => role(n) === 'table' && n.name?.value === 'Beacons');
  if (!table) return null;
  // Rows sit under row groups (or under ignored wrappers); cells under rows.
  const under = (n, wanted) => (n.childIds || []).map((id) => byId.get(id)).filter(Boolean)
    .flatMap((c) => (role(c) === wanted ? [c] : role(c) === 'row' || role(c) === 'cell' ? [] : under(c, wanted)));
  return under(table, 'row').map((row) => under(row, 'cell').length + under(row, 'columnheader').length);
}

describe('on a phone and a desktop', { concurrency: true }, () => {
  for (const [state, { rows, reach }] of Object.entries(STATES)) {
    it(`${state}: fits a phone, no positive tabindex, nothing for axe`, { timeout: TIMEOUT }, async () => {
      const { page, server, errors } = await openPage(browser.context);
      await reach(page);
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('[tabindex]')]
        .filter((e) => e.tabIndex > 0).map((e) => e.id)), []);
      for (const { width, phone = false, audit: audited = false } of WIDTHS) {
        await page.setViewportSize({ width, height: 800 });
        assert.deepEqual(await page.evaluate(layoutFaults, phone), [], `at ${width} px`);
        // Cards or not, a header row and a row of seven cells per beacon.
        assert.deepEqual(await tableForScreenReader(page), Array(1 + rows).fill(7), `table at ${width} px`);
        if (audited) assert.deepEqual(await audit(page, phone), [], `axe at ${width} px`);
      }
      assert.deepEqual(errors, []);
      await page.close();
      await server.close();
    });
  }
});

describe('keyboard', () => {
  it("Tab walks the form in the dialog's order", { timeout: TIMEOUT }, async () => {
    const { page, server } = await openPage(browser.context);
    await page.setViewportSize({ width: 1280, height: 800 });
    // A beacon's generation disables the fields it lacks, and Tab passes
    // those by: all enabled, the whole order shows.
    await page.evaluate(() => {
      for (const control of document.querySelectorAll(':disabled')) control.disabled = false;
    });
    const names = new Map();
    for (const [role, name] of ORDER) names.set(await page.getByRole(role, { name, exact: true }).evaluate((e) => e.id), name);
    await page.getByRole(ORDER[0][0], { name: ORDER[0][1], exact: true }).focus();
    const walked = [ORDER[0][1]];
    while (walked.length < ORDER.length) {
      await page.keyboard.press('Tab');
      const id = await page.evaluate(() => document.activeElement.id);
      walked.push(names.get(id) ?? `#${id}`);
    }
    assert.deepEqual(walked, ORDER.map(([, name]) => name));
    await page.close();
    await server.close();
  });
});
