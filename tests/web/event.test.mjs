// The page's event: several beacons written at once, two virtual beacons and
// two larkbeam-sim behind the Web Serial stand-in, each with its own text
// and delay; a beacon that fails alone and Retry Failed; plans and reports
// that are the command line's own (`larkbeam fleet` run on the same plan);
// and the plan's checks, in the command line's words.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, downloadBy, uploadBy, ROOT } from './support/harness.mjs';
import { SimBridge } from './support/sim-bridge.mjs';

const STAND_IN = readFileSync(new URL('./support/serial-stand-in.js', import.meta.url), 'utf8');
const CLI = process.env.LARKBEAM_CLI_BIN || join(ROOT, 'build/native/src/cli/larkbeam');
const TIMEOUT = 240000;
const WRITTEN = 'verified: Config Written Successfully!';
const HELD = "verified: read back: already holds this plan's configuration; nothing was written";

let browser;
let work;
before(async () => {
  browser = await launch();
  work = mkdtempSync(join(tmpdir(), 'larkbeam-event-'));
});
after(async () => {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
});

const button = (page, name) => page.getByRole('button', { name, exact: true });
const row = (page, label, n) => page.getByLabel(`${label}, row ${n}`, { exact: true });

// Row `index`'s virtual beacon falls silent (or speaks again), through the
// page's own event module.
const silence = (page, index, silent) => page.evaluate(async ([i, s]) => {
  const r = (await import('./event.js')).eventSection().table.rows[i];
  return r.module.virtualBeacon(r.generation, s);
}, [index, silent]);

// A page with `count` larkbeam-sim behind the stand-in's ports.
async function withSims(count) {
  const sims = [];
  for (let i = 0; i < count; ++i) sims.push(await SimBridge.start());
  const page = await browser.context.newPage();
  for (const [i, sim] of sims.entries()) await sim.attach(page, i);
  const opened = await openPage(browser.context, { page, initScript: STAND_IN });
  return { ...opened, sims };
}

async function close({ page, server, sims = [] }) {
  await page.close();
  await server.close();
  for (const sim of sims) await sim.stop();
}

async function waitForMessage(page, text, timeout = TIMEOUT) {
  try {
    await page.waitForFunction((expected) => document.getElementById('event-message').textContent === expected, text, { timeout });
  } catch (e) {
    const seen = await page.locator('#event-message').textContent().catch(() => '?');
    const rows = await page.locator('#event-rows output').allTextContents().catch(() => []);
    throw new Error(`message ${JSON.stringify(seen)} (rows: ${JSON.stringify(rows)}), not ${JSON.stringify(text)}: ${e.message}`);
  }
}

async function statuses(page, count) {
  const out = [];
  for (let n = 1; n <= count; ++n) out.push(await row(page, 'Status', n).textContent());
  return out;
}

async function fillRow(page, n, { name, text, delay }) {
  await row(page, 'Name', n).fill(name);
  await row(page, 'Text', n).fill(text);
  await row(page, 'Initial Delay', n).fill(String(delay));
}

// What a sim's EEPROM holds, decoded by the command line.
function held(sim) {
  const file = join(work, `held-${Math.random().toString(36).slice(2)}.lb1`);
  writeFileSync(file, Buffer.concat([Buffer.from('LB14'), Buffer.of(0, 1, 0, 0), sim.stored()]));
  return JSON.parse(execFileSync(CLI, ['show', file, '--generation', '2', '--json'], { encoding: 'utf8' }));
}

// Each beacon's backups in the event's list: "name" -> count.
async function backupsByBeacon(page) {
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#event-backups > li')]
    .map((li) => [li.firstChild.textContent, li.querySelectorAll('li').length])));
}

describe('event', () => {
  it('writes four beacons at once; one that fails fails alone, and Retry Failed writes only it', { timeout: TIMEOUT * 2 }, async () => {
    const opened = await withSims(2);
    const { page, sims, errors } = opened;
    await page.getByRole('button', { name: "Connect… a beacon to the event" }).click();
    await page.getByRole('button', { name: "Connect… a beacon to the event" }).click();
    await button(page, 'Add virtual beacon').click();
    await button(page, 'Add virtual beacon').click();
    assert.equal(await row(page, 'Port', 1).inputValue(), 'Serial port 1 (USB 0403:6001)');
    assert.equal(await row(page, 'Port', 2).inputValue(), 'Serial port 2 (USB 0403:6001)');
    assert.equal(await row(page, 'Port', 3).inputValue(), 'Virtual beacon 1');
    assert.equal(await row(page, 'Port', 4).inputValue(), 'Virtual beacon 2');
    const beacons = [1, 2, 3, 4].map((n) => ({ name: `fox${n}`, text: `FOX${n}`, delay: n * 5 }));
    for (const [i, beacon] of beacons.entries()) await fillRow(page, i + 1, beacon);
    await page.getByLabel('Speed', { exact: true }).fill('17'); // shared, from the form
    await silence(page, 3, true);

    await button(page, 'Write All').click();
    await waitForMessage(page, '3 of 4 beacons verified');
    const after = await statuses(page, 4);
    assert.deepEqual(after.slice(0, 3), [WRITTEN, WRITTEN, WRITTEN]);
    assert.match(after[3], /^failed: /);
    for (const [i, sim] of sims.entries()) {
      const config = held(sim);
      assert.equal(config.morseText, beacons[i].text);
      assert.equal(config.initialDelay, beacons[i].delay);
      assert.equal(config.speed, 17);
    }
    assert.deepEqual(await backupsByBeacon(page), { fox1: 1, fox2: 1, fox3: 1 });

    // The beacon speaks again: only it is written; the others are read back
    // and found to hold their plan (the virtual fox3's read-back is its check).
    await silence(page, 3, false);
    const stored = sims.map((sim) => sim.stored());
    await button(page, 'Retry Failed').click();
    await waitForMessage(page, '4 of 4 beacons verified');
    assert.deepEqual(await statuses(page, 4), [HELD, HELD, HELD, WRITTEN]);
    assert.deepEqual(await backupsByBeacon(page), { fox1: 1, fox2: 1, fox3: 1, fox4: 1 });
    sims.forEach((sim, i) => assert.deepEqual(sim.stored(), stored[i]));

    // The report names every beacon as the command line's does.
    const report = JSON.parse((await downloadBy(page, 'Download Report')).bytes.toString());
    assert.match(report.plan, /^sha256:[0-9a-f]{64}$/);
    assert.deepEqual(report.beacons.map((b) => [b.name, b.port, b.result]), [
      ['fox1', 'Serial port 1 (USB 0403:6001)', 'verified'], ['fox2', 'Serial port 2 (USB 0403:6001)', 'verified'],
      ['fox3', 'Virtual beacon 1', 'verified'], ['fox4', 'Virtual beacon 2', 'verified']]);
    assert.deepEqual(errors, []);
    await close(opened);
  });

  it("imports the command line's plan, and its report is the command line's", { timeout: TIMEOUT * 2 }, async () => {
    // The command line on two sims of its own.
    const cliSims = [await SimBridge.start(), await SimBridge.start()];
    const plan = {
      base: { speed: 19, loopTime: 240 },
      beacons: [
        { name: 'north', port: cliSims[0].pty, set: { morseText: ' NORTH ', initialDelay: 3 } },
        { name: 'south', port: cliSims[1].pty, set: { morseText: ' SOUTH ', initialDelay: 9, tone: 30 } },
      ],
    };
    const planFile = join(work, 'plan.json');
    writeFileSync(planFile, JSON.stringify(plan, null, 2));
    const cli = spawnSync(CLI, ['fleet', planFile, '--json', '--no-backup'], { encoding: 'utf8', timeout: TIMEOUT });
    assert.equal(cli.status, 0, cli.stderr);
    const cliReport = JSON.parse(cli.stdout);
    for (const sim of cliSims) await sim.stop();

    const opened = await withSims(2);
    const { page, errors } = opened;
    await page.getByRole('button', { name: "Connect… a beacon to the event" }).click();
    await button(page, 'Remove row 1').click(); // granted, but no row of its own
    await page.getByRole('button', { name: "Connect… a beacon to the event" }).click();
    await button(page, 'Remove row 1').click();
    await uploadBy(page, 'Import Plan', planFile);
    await waitForMessage(page, 'plan.json: 2 beacons', 30000);
    assert.equal(await row(page, 'Name', 2).inputValue(), 'south');
    assert.equal(await row(page, 'Text', 2).inputValue(), ' SOUTH ');
    assert.equal(await row(page, 'Initial Delay', 2).inputValue(), '9');
    assert.equal(await page.getByLabel('Speed', { exact: true }).inputValue(), '19');
    // The plan's ports are not this page's: each row asks for one.
    assert.equal(await row(page, 'Port', 1).inputValue(), '');
    await button(page, 'Write All').click();
    await waitForMessage(page, 'Nothing was written: row 1: choose the port it is written on');
    await row(page, 'Port', 1).selectOption('Serial port 1 (USB 0403:6001)');
    await row(page, 'Port', 2).selectOption('Serial port 2 (USB 0403:6001)');
    await button(page, 'Write All').click();
    // Every warning of the command line's run, in its words, in the message too.
    const warned = cliReport.beacons.flatMap((b) => b.warnings.map((w) => `; ${b.name}: ${w}`)).join('');
    assert.match(warned, /speed: 19 given/);
    await waitForMessage(page, `2 of 2 beacons verified${warned}`);

    const report = JSON.parse((await downloadBy(page, 'Download Report')).bytes.toString());
    const fields = (r) => r.beacons.map(({ name, port, generation, result, status, warnings }) =>
      ({ name, port, generation, result, status, warnings }));
    assert.equal(report.plan, cliReport.plan);
    assert.deepEqual(fields(report), fields(cliReport));
    // The exported plan is the same plan to the command line: it takes the
    // page's report as one of it (exit 2 would be a refused report; what
    // the retry's read-backs then find on the plan's ports does not matter).
    const exportedFile = join(work, 'exported.json');
    writeFileSync(exportedFile, (await downloadBy(page, 'Export Plan')).bytes);
    writeFileSync(join(work, 'report.json'), JSON.stringify(report));
    const retry = spawnSync(CLI, ['fleet', exportedFile, '--no-backup', '--retry-failed', join(work, 'report.json')],
      { encoding: 'utf8', timeout: TIMEOUT });
    assert.notEqual(retry.status, 2, retry.stderr);
    assert.doesNotMatch(retry.stderr, /another plan/);
    assert.deepEqual(errors, []);
    await close(opened);
  });

  it("checks the rows as the command line checks a plan, in its words, and refuses a plan naming a file", { timeout: TIMEOUT }, async () => {
    const opened = await openPage(browser.context);
    const { page } = opened;
    await button(page, 'Add virtual beacon').click();
    await button(page, 'Add virtual beacon').click();
    await fillRow(page, 1, { name: 'a', text: 'SAME', delay: 1 });
    await fillRow(page, 2, { name: 'b', text: 'SAME', delay: 2 });
    await button(page, 'Write All').click();
    await page.waitForFunction(() => document.getElementById('event-message').textContent.startsWith('Nothing was written: '));
    const said = (await page.locator('#event-message').textContent()).replace('Nothing was written: ', '');
    const exported = join(work, 'same.json');
    writeFileSync(exported, (await downloadBy(page, 'Export Plan')).bytes);
    const cli = spawnSync(CLI, ['fleet', exported], { encoding: 'utf8' });
    assert.equal(cli.status, 2);
    assert.equal(cli.stderr.trim(), `larkbeam: ${exported}: ${said}`);
    assert.match(said, /SAME/);
    assert.equal(await row(page, 'Status', 1).textContent(), '');

    const fromPlan = join(work, 'from.json');
    writeFileSync(fromPlan, JSON.stringify({ from: 'base.lb1', beacons: [{ name: 'x', port: 'COM3' }] }));
    await uploadBy(page, 'Import Plan', fromPlan);
    await page.waitForFunction(() => document.getElementById('event-message').textContent.startsWith('from.json: '));
    // Said once, at the end.
    assert.match(await page.locator('#event-message').textContent(),
      /^from\.json: [^;]*\("from"\), which the page cannot read: give it as "base" instead; nothing was changed$/);
    assert.equal(await row(page, 'Name', 2).inputValue(), 'b');
    await opened.server.close();
    await page.close();
  });
});
