// The event on air: five virtual beacons of a fox hunt take turns (slot 1
// minute), the timeline shows five lanes none of which shares the air, and
// each beacon then holds its slot; with equal delays the timeline hatches
// the overlap and the warning names the pair and the first moment, in the
// words of `larkbeam fleet --check` for the same plan.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, downloadBy, ROOT } from './support/harness.mjs';

const CLI = process.env.LARKBEAM_CLI_BIN || join(ROOT, 'build/native/src/cli/larkbeam');
const TIMEOUT = 240000;
const TEXTS = [' MOE ', ' MOI ', ' MOS ', ' MOH ', ' MO5 '];

let browser;
let work;
before(async () => {
  browser = await launch();
  work = mkdtempSync(join(tmpdir(), 'larkbeam-on-air-'));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});

const button = (page, name) => page.getByRole('button', { name, exact: true });
const row = (page, label, n) => page.getByLabel(`${label}, row ${n}`, { exact: true });
const message = (page) => page.locator('#event-message').textContent();
const lanes = (page) => page.locator('#timeline g.lane').evaluateAll((gs) => gs.map((g) => g.getAttribute('aria-label')));
const hatched = (page) => page.locator('#timeline rect.together').count();
const warnings = (page) => page.locator('#timeline-warnings li').allTextContents();

async function waitForMessage(page, test, timeout = TIMEOUT) {
  try {
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('event-message').textContent),
      test.source, { timeout });
  } catch (e) {
    const rows = await page.locator('#event-rows output').allTextContents().catch(() => []);
    throw new Error(`message ${JSON.stringify(await message(page).catch(() => '?'))} (rows ${JSON.stringify(rows)}), not ${test}: ${e.message}`);
  }
}

// The timeline once it has drawn `count` lanes.
async function timelineOf(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('#timeline g.lane').length === n, count, { timeout: 30000 });
  return lanes(page);
}

// A fox hunt: five virtual beacons on the form's frequency, each its text.
async function foxHunt() {
  const opened = await openPage(browser.context);
  const { page } = opened;
  for (const [i, text] of TEXTS.entries()) {
    await button(page, 'Add virtual beacon').click();
    await row(page, 'Name', i + 1).fill(`fox${i + 1}`);
    await row(page, 'Text', i + 1).fill(text);
  }
  // A short transmission: no pre-tones delay, five seconds of tones.
  await page.getByLabel('Pre Tones Delay', { exact: true }).fill('0');
  await page.getByLabel('Tones Duration', { exact: true }).fill('5');
  return opened;
}

describe('on air', { concurrency: true }, () => {
  it('takes turns of one minute: five lanes apart, and each beacon holds its slot', { timeout: TIMEOUT * 2 }, async () => {
    const opened = await foxHunt();
    const { page, errors } = opened;
    await page.getByLabel('Slot', { exact: true }).fill('1');
    await button(page, 'Take Turns').click();
    await waitForMessage(page, /^Turns taken: a loop of 5 × 1 min \(Loop Time 300 s\)/);
    assert.equal(await page.getByLabel('Loop Time', { exact: true }).inputValue(), '300');
    for (let n = 1; n <= 5; ++n) assert.equal(await row(page, 'Initial Delay', n).inputValue(), String(n - 1));

    const named = await timelineOf(page, 5);
    named.forEach((words, i) => {
      assert.match(words, new RegExp(`^Row ${i + 1}, fox${i + 1}: on air 0:0${i}:00 to 0:0${i}:`), words);
      assert.doesNotMatch(words, /together/);
    });
    assert.equal(await hatched(page), 0);
    assert.deepEqual(await warnings(page), []);

    await button(page, 'Write All').click();
    await waitForMessage(page, /^5 of 5 beacons verified/);
    // Written again, each beacon's backup is what it held: the turns.
    await button(page, 'Write All').click();
    await waitForMessage(page, /^5 of 5 beacons verified/);
    for (let n = 1; n <= 5; ++n) {
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: new RegExp(`^Download fox${n}'s backup`) }).first().click(),
      ]);
      const file = join(work, `fox${n}.lb1`);
      await download.saveAs(file);
      const held = JSON.parse(execFileSync(CLI, ['show', file, '--json'], { encoding: 'utf8' }));
      assert.equal(held.loopTime, 300, `fox${n}`);
      assert.equal(held.initialDelay, n - 1, `fox${n}`);
      assert.equal(held.morseText, TEXTS[n - 1], `fox${n}`);
    }
    assert.deepEqual(errors, []);
    await opened.page.close();
    await opened.server.close();
  });

  it("hatches beacons on air together and names the pair and the first moment, as the command line's check does", { timeout: TIMEOUT }, async () => {
    const opened = await foxHunt();
    const { page, errors } = opened;
    for (let n = 1; n <= 5; ++n) await row(page, 'Initial Delay', n).fill('2');
    await page.getByLabel('Loop Time', { exact: true }).fill('300');
    await page.waitForFunction(() => document.querySelectorAll('#timeline-warnings li').length > 0, null, { timeout: 30000 });
    const said = await warnings(page);
    assert.match(said[0], /^warning: beacons\[0\] \("fox1"\) and beacons\[1\] \("fox2"\) are on air together on [0-9.]+ MHz at 0:02:00/);
    assert.ok(await hatched(page) > 0);
    const named = await timelineOf(page, 5);
    assert.match(named[0], /on air together with row 2 \(fox2\) from 0:02:00/);

    // The same plan, exported, gives the command line's check the same warnings.
    const plan = join(work, 'together.json');
    writeFileSync(plan, (await downloadBy(page, 'Export Plan')).bytes);
    const check = spawnSync(CLI, ['fleet', '--check', plan], { encoding: 'utf8' });
    assert.equal(check.status, 0, check.stderr);
    const cliWarnings = check.stderr.split('\n').filter((line) => /^larkbeam: warning: .*on air together/.test(line))
      .map((line) => line.slice('larkbeam: '.length));
    assert.ok(cliWarnings.length > 0, check.stderr);
    assert.deepEqual(said.filter((w) => /on air together/.test(w)), cliWarnings);
    assert.deepEqual(errors, []);
    await opened.page.close();
    await opened.server.close();
  });
});
