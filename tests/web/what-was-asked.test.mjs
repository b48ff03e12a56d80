// What the page writes is what was asked: a loaded backup and a restored one
// go out byte for byte (stale bytes and a raw value the encoder never makes
// included), typed text that is not wholly a number is refused, a file made
// for the other generation is not loaded, and the beacon cannot be swapped
// under a write.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  launch, openPage, waitForStatus, waitForStatusStart, fill, value, downloadBy, uploadBy,
} from './support/harness.mjs';

const WRITE_TIMEOUT = 120000;

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

describe('what was asked', () => {
  it('restores byte for byte, takes typed text whole and keeps the beacon under a write', { timeout: WRITE_TIMEOUT * 5 }, async () => {
    const { page, server, errors } = await openPage(browser.context);
    const button = (name) => page.getByRole('button', { name, exact: true });
    const generation = page.getByLabel('Virtual beacon generation');
    const dir = mkdtempSync(join(tmpdir(), 'larkbeam-asked-'));
    // The status still says how the last write ended: wait for this one's start first.
    const write = async () => {
      await button('Write Config').click();
      await waitForStatusStart(page, 'Writing Config', WRITE_TIMEOUT);
      await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);
    };

    // A file of the first generation, saved from such a beacon.
    await generation.selectOption('1');
    await button('Read Config').click();
    await waitForStatus(page, 'Read Config Successful');
    const gen1 = join(dir, 'gen1.lb1');
    writeFileSync(gen1, (await downloadBy(page, 'Save')).bytes);

    // On a second-generation beacon it is not loaded, and the form keeps its edits.
    await generation.selectOption('2');
    await button('Read Config').click();
    await waitForStatus(page, 'Read Config Successful');
    const saved = (await downloadBy(page, 'Save')).bytes;
    await fill(page, 'Text', 'EDITED');
    await uploadBy(page, 'Load', gen1);
    await waitForStatus(page, 'Not loaded: the file was made for a generation 1 beacon (its record says so)');
    assert.equal(await value(page, 'Text'), 'EDITED');

    // Typed text that is not wholly a number: refused, naming field and text.
    await fill(page, 'Text', ' LARKBEAM ');
    await fill(page, 'TX Frequency', '146,565');
    await button('Write Config').click();
    await waitForStatus(page, 'TX Frequency: "146,565" is not a number (the decimal point is "."); nothing was written');
    await fill(page, 'TX Frequency', '146.565');
    await fill(page, 'Text', 'ΩMEGA');
    await button('Write Config').click();
    await waitForStatusStart(page, 'Text: "?MEGA" holds characters the beacon cannot hold');

    // A backup with stale bytes past the text's end marker and a speed byte
    // the encoder never makes: loaded and written, it goes out as it is.
    // Its 264 bytes alone, as a file from before the record of origin: a
    // speed no beacon sends makes sense in neither layout, so the page asks.
    const stale = Buffer.from(saved.subarray(0, 264));
    const image = 8;  // the header's length
    stale.fill('X'.charCodeAt(0), image + 33, image + 60);
    stale[image + 19] = 2;
    const staleFile = join(dir, 'stale.lb1');
    writeFileSync(staleFile, stale);
    await uploadBy(page, 'Load', staleFile);
    await page.getByRole('dialog', { name: 'Load' })
      .getByRole('button', { name: 'Generation 2 or 3', exact: true }).click();
    await waitForStatus(page, 'File Loaded');
    await button('Write Config').click();
    // The generation cannot be switched under the write.
    await waitForStatusStart(page, 'Writing Config', WRITE_TIMEOUT);
    assert.equal(await generation.isDisabled(), true);
    await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);
    assert.equal(await generation.isDisabled(), false);

    // The next write's backup is what the beacon held: the stale file, byte
    // for byte. Restored and written, it goes out byte for byte again.
    const newest = async () => {
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: /^Download backup of / }).first().click(),
      ]);
      const path = join(dir, `backup-${Date.now()}.lb1`);
      await download.saveAs(path);
      // The image; the record of the beacon's generation follows it.
      const bytes = (await import('node:fs')).readFileSync(path);
      assert.equal(bytes.subarray(264, 268).toString('latin1'), 'LBGN');
      assert.equal(bytes[269], 2);
      return bytes.subarray(0, 264);
    };
    await fill(page, 'Text', 'CHANGED');
    await write();
    assert.deepEqual(await newest(), stale);

    await page.getByRole('button', { name: /^Restore backup of / }).first().click();
    await page.waitForFunction(() => document.getElementById('f1007').value === ' LARKBEAM ');
    await write();
    await fill(page, 'Text', 'AGAIN');
    await write();
    assert.deepEqual(await newest(), stale);

    assert.deepEqual(errors, []);
    await page.close();
    await server.close();
  });
});
