// The event's guards: one run at a time on the rows it started with, the
// form's typed text checked as Write Config checks it, the fleet's warnings
// kept, and a plan that is no plan refused in a sentence. Virtual beacons
// only: each row has one of its own.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, downloadBy, uploadBy, waitForStatus, waitForStatusStart } from './support/harness.mjs';

const TIMEOUT = 240000;
const WRITTEN = 'verified: Config Written Successfully!';
const HELD = "verified: read back: already holds this plan's configuration; nothing was written";

let browser;
let work;
before(async () => {
  browser = await launch();
  work = mkdtempSync(join(tmpdir(), 'larkbeam-event-guards-'));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});

const button = (page, name) => page.getByRole('button', { name, exact: true });
const row = (page, label, n) => page.getByLabel(`${label}, row ${n}`, { exact: true });
const field = (page, label) => page.getByLabel(label, { exact: true });
const message = (page) => page.locator('#event-message').textContent();

async function waitForMessage(page, test, timeout = TIMEOUT) {
  try {
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('event-message').textContent),
      test.source, { timeout });
  } catch (e) {
    throw new Error(`message ${JSON.stringify(await message(page).catch(() => '?'))}, not ${test}: ${e.message}`);
  }
}

// A page with a virtual beacon row per text, each named fox1, fox2, ...
async function withRows(texts) {
  const opened = await openPage(browser.context);
  for (const [i, text] of texts.entries()) {
    await button(opened.page, 'Add virtual beacon').click();
    await row(opened.page, 'Name', i + 1).fill(`fox${i + 1}`);
    await row(opened.page, 'Text', i + 1).fill(text);
  }
  return opened;
}

async function close({ page, server }) {
  await page.close();
  await server.close();
}

async function statuses(page, count) {
  const out = [];
  for (let n = 1; n <= count; ++n) out.push(await row(page, 'Status', n).textContent());
  return out;
}

describe('event guards', { concurrency: true }, () => {
  it('runs once for two quick clicks, on the rows it started with, and runs again after', { timeout: TIMEOUT * 3 }, async () => {
    const opened = await withRows(['FOX1', 'FOX2', 'FOX3']);
    const { page, errors } = opened;
    // Both clicks, and a row removed, in the same task as the first click.
    await page.evaluate(() => {
      document.getElementById('event-write').click();
      document.getElementById('event-write').click();
      document.getElementById('event-retry').click();
      document.querySelector('[aria-label="Remove row 1"]').click();
    });
    await waitForMessage(page, /^3 of 3 beacons verified$/);
    assert.deepEqual(await statuses(page, 3), [WRITTEN, WRITTEN, WRITTEN]);
    const report = JSON.parse((await downloadBy(page, 'Download Report')).bytes.toString());
    assert.deepEqual(report.beacons.map((b) => [b.name, b.port]),
      [['fox1', 'Virtual beacon 1'], ['fox2', 'Virtual beacon 2'], ['fox3', 'Virtual beacon 3']]);
    // Each beacon holds its own row's configuration, and the modules still work.
    await button(page, 'Retry Failed').click();
    await waitForMessage(page, /^3 of 3 beacons verified$/);
    assert.deepEqual(await statuses(page, 3), [HELD, HELD, HELD]);
    await row(page, 'Text', 2).fill('FOX2 AGAIN');
    await button(page, 'Write All').click();
    await waitForMessage(page, /^3 of 3 beacons verified$/);
    assert.deepEqual(await statuses(page, 3), [WRITTEN, WRITTEN, WRITTEN]);
    assert.deepEqual(errors, []);
    await close(opened);
  });

  // Text Write Config refuses is refused for the event in the same words,
  // before anything is sent.
  for (const [label, typed] of [['TX Frequency', '146,565'], ['Calibration', '1,5'], ['Tones', '10, 2O, 30']]) {
    it(`refuses ${label} typed as ${JSON.stringify(typed)} as Write Config does`, { timeout: TIMEOUT }, async () => {
      const opened = await withRows(['FOX1']);
      const { page, errors } = opened;
      await button(page, 'Read Version').click();
      await waitForStatusStart(page, 'Version Read');
      await field(page, label).fill(typed);
      await button(page, 'Write Config').click();
      await page.waitForFunction(() => / nothing was written$/.test(document.querySelector('[role="status"]').textContent));
      const refusal = await page.evaluate(() => document.querySelector('[role="status"]').textContent);
      assert.match(refusal, new RegExp(`^${label}: `));
      await button(page, 'Write All').click();
      await waitForMessage(page, /nothing was written$/, 60000);
      assert.equal(await message(page), refusal);
      assert.equal(await row(page, 'Status', 1).textContent(), '');
      assert.equal(await field(page, label).inputValue(), typed);
      assert.deepEqual(errors, []);
      await close(opened);
    });
  }

  it('leaves the typed text as it was when Write Config is refused for want of a generation', { timeout: TIMEOUT }, async () => {
    const opened = await openPage(browser.context);
    const { page } = opened;
    await field(page, 'Calibration').fill('1,5');
    await field(page, 'Tones').fill('10, 2O, 30');
    await button(page, 'Write Config').click();
    await waitForStatus(page, 'Read Version First');
    assert.equal(await field(page, 'Calibration').inputValue(), '1,5');
    assert.equal(await field(page, 'Tones').inputValue(), '10, 2O, 30');
    await close(opened);
  });

  it("gives the fleet's warnings to the row, the message and the report", { timeout: TIMEOUT }, async () => {
    const opened = await openPage(browser.context);
    const { page, errors } = opened;
    await field(page, 'Virtual beacon generation').selectOption('1');
    await button(page, 'Add virtual beacon').click();
    await row(page, 'Text', 1).fill('FOX1');
    await row(page, 'Initial Delay', 1).fill('20');
    await button(page, 'Write All').click();
    await waitForMessage(page, /^1 of 1 beacons verified/);
    // `larkbeam fleet`'s words for the same plan.
    const warning = 'warning: initialDelay: 20 given; a generation 1 beacon has no such setting';
    const report = JSON.parse((await downloadBy(page, 'Download Report')).bytes.toString());
    assert.equal(report.beacons[0].result, 'verified');
    assert.deepEqual(report.beacons[0].warnings, [warning]);
    assert.match(await row(page, 'Status', 1).textContent(), new RegExp(`^verified: .*${warning}`));
    assert.equal(await message(page), `1 of 1 beacons verified; beacon 1: ${warning}`);
    assert.deepEqual(errors, []);
    await close(opened);
  });

  it('refuses a plan that is no JSON in a sentence, and changes nothing', { timeout: TIMEOUT }, async () => {
    const opened = await withRows(['KEPT']);
    const { page, errors } = opened;
    const plan = '{"base": {}, "beacons": [{"name": "x", "port": "Virtual beacon 9"}]}';
    const cases = [
      ['truncated', plan.slice(0, -3), /malformed JSON/],
      ['trailing', `${plan} and more`, /malformed JSON/],
      ['surrogate', plan.replace('"x"', '"\\ud800"'), /malformed JSON/],
      ['deep', `${'['.repeat(10000)}${']'.repeat(10000)}`, /nested more than 64 levels deep/],
    ];
    for (const [name, text, said] of cases) {
      const file = join(work, `${name}.json`);
      writeFileSync(file, text);
      await page.evaluate(() => { document.getElementById('event-message').textContent = ''; });
      await uploadBy(page, 'Import Plan', file);
      await waitForMessage(page, new RegExp(`^${name}\\.json: .+; nothing was changed$`), 60000);
      assert.match(await message(page), said, name);
      assert.equal(await row(page, 'Text', 1).inputValue(), 'KEPT', name);
    }
    assert.deepEqual(errors, []);
    await close(opened);
  });
  it('takes no more rows than an event holds; a plan of more changes nothing', { timeout: TIMEOUT * 2 }, async () => {
    const opened = await withRows(['KEPT']);
    const { page, errors } = opened;
    const planOf = (count) => JSON.stringify({
      base: {},
      beacons: Array.from({ length: count }, (_, i) => ({ name: `b${i}`, port: `Virtual beacon ${i + 1}`, set: { morseText: `B${i}` } })),
    });
    const big = join(work, 'big.json');
    writeFileSync(big, planOf(500));
    await uploadBy(page, 'Import Plan', big);
    await waitForMessage(page, /^big\.json: 500 beacons, and an event holds at most 32; nothing was changed$/, 60000);
    assert.equal(await row(page, 'Text', 1).inputValue(), 'KEPT');
    assert.equal(await page.locator('#event-rows tr').count(), 1);

    const full = join(work, 'full.json');
    writeFileSync(full, planOf(32));
    await uploadBy(page, 'Import Plan', full);
    await waitForMessage(page, /^full\.json: 32 beacons$/, TIMEOUT);
    assert.equal(await row(page, 'Text', 32).inputValue(), 'B31');
    await button(page, 'Add virtual beacon').click();
    await waitForMessage(page, /^An event holds at most 32 beacons/);
    assert.equal(await page.locator('#event-rows tr').count(), 32);
    assert.equal(await button(page, 'Write All').isEnabled(), true);
    assert.deepEqual(errors, []);
    await close(opened);
  });

  it("shows what an imported plan writes beyond the table's columns", { timeout: TIMEOUT }, async () => {
    const opened = await openPage(browser.context);
    const { page, errors } = opened;
    const file = join(work, 'extra.json');
    writeFileSync(file, JSON.stringify({
      base: {},
      noLimit: true,
      beacons: [
        { name: 'fast', port: 'Virtual beacon 1', set: { morseText: 'F', speed: 18, tones: [5, 6] } },
        { name: 'plain', port: 'Virtual beacon 2', set: { morseText: 'P' } },
      ],
    }));
    assert.equal(await page.locator('#event-no-limit').isVisible(), false);
    await uploadBy(page, 'Import Plan', file);
    await waitForMessage(page, /^extra\.json: 2 beacons$/, 60000);
    assert.equal(await page.locator('#event-no-limit').isVisible(), true);
    // Named with the row's name field, for a screen reader too.
    const name = row(page, 'Name', 1);
    const described = await name.evaluate((input) => document.getElementById(input.getAttribute('aria-describedby')).textContent);
    assert.equal(described, 'Also sets speed 18; tones 5, 6');
    assert.equal(await row(page, 'Name', 2).getAttribute('aria-describedby'), null);
    assert.deepEqual(errors, []);
    await close(opened);
  });

  it('refuses a name that reads as another, and keeps the focus in the table as rows are removed', { timeout: TIMEOUT }, async () => {
    const opened = await withRows(['ONE', 'TWO']);
    const { page, errors } = opened;
    await row(page, 'Name', 1).fill('fox1\u200b');
    await button(page, 'Write All').click();
    await waitForMessage(page, /^Nothing was written: beacons\[0\]: name fox1\\u200B holds U\+200B, which shows as nothing or reorders the text$/);

    await page.getByRole('button', { name: 'Remove row 1', exact: true }).focus();
    await page.keyboard.press('Enter');
    await waitForMessage(page, /^Row 1 \(fox1\u200b\) removed; 1 left$/);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Remove row 1');
    assert.equal(await row(page, 'Text', 1).inputValue(), 'TWO');
    await page.keyboard.press('Enter');
    await waitForMessage(page, /^Row 1 \(fox2\) removed; 0 left$/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'event-virtual');
    assert.deepEqual(errors, []);
    await close(opened);
  });
});
