// Which generation a configuration file was made for: Save and the backups'
// downloads record the beacon's own generation after the 264 bytes, and load
// back without a question; a file without that record which makes sense in
// neither layout is loaded only once the user names its generation, and only
// in the beacon's layout.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  launch, openPage, waitForStatus, fill, value, downloadBy, uploadBy,
} from './support/harness.mjs';

const WRITE_TIMEOUT = 120000;
const GENERATION = 3; // shares its layout with generation 2, so the record must say 3
const IDENTIFICATION = 'Wenhalt v3.01';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// The record after a file's 264 bytes names the beacon's generation and
// its identification.
function assertRecordsTheBeacon(bytes) {
  assert.ok(bytes.length > 264, `${bytes.length} bytes`);
  assert.equal(bytes.subarray(264, 268).toString('latin1'), 'LBGN');
  assert.equal(bytes[269], GENERATION);
  const identification = bytes.subarray(272, 272 + bytes[271]).toString('latin1');
  assert.ok(identification.startsWith(IDENTIFICATION), JSON.stringify(identification));
}

describe('file generation', () => {
  it('asks for a file that records none, and records it in every file the page makes', { timeout: WRITE_TIMEOUT * 2 }, async () => {
    const { page, server, errors } = await openPage(browser.context);
    const button = (name) => page.getByRole('button', { name, exact: true });
    const dir = mkdtempSync(join(tmpdir(), 'larkbeam-generation-'));
    await page.getByLabel('Virtual beacon generation').selectOption(String(GENERATION));
    await button('Read Config').click();
    await waitForStatus(page, 'Read Config Successful');

    // An image with no Morse text makes sense in neither layout.
    await fill(page, 'Text', '');
    const saved = (await downloadBy(page, 'Save')).bytes;
    await waitForStatus(page, 'File Saved');
    assertRecordsTheBeacon(saved);
    const plain = join(dir, 'plain.lb1');
    writeFileSync(plain, saved.subarray(0, 264));

    await fill(page, 'Text', 'EDITED');
    const question = page.getByRole('dialog', { name: 'Load' });
    const answers = [
      { answer: 'Cancel', status: 'File Saved', text: 'EDITED' },
      { answer: 'Generation 1', status: 'Not loaded: the file was made for a generation 1 beacon (as stated)', text: 'EDITED' },
      { answer: 'Generation 2 or 3', status: 'File Loaded', text: '' },
    ];
    for (const { answer, status, text } of answers) {
      await uploadBy(page, 'Load', plain);
      await question.waitFor();
      assert.match(await question.textContent(), /Which beacon generation was this file made for\?/);
      assert.match(await question.textContent(),
        /It records no beacon generation and makes sense in neither layout: as generation 1, .*; as generation 2 or 3, /);
      await question.getByRole('button', { name: answer, exact: true }).click();
      await waitForStatus(page, status);
      assert.equal(await value(page, 'Text'), text, answer);
      assert.equal(await question.isVisible(), false);
    }

    // The backup kept before a write (of what the beacon held) records the
    // beacon too, and loads back without a question.
    await fill(page, 'Text', 'WRITTEN');
    await button('Write Config').click();
    await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: /^Download backup of / }).first().click(),
    ]);
    const backup = join(dir, 'backup.lb1');
    await download.saveAs(backup);
    assertRecordsTheBeacon(readFileSync(backup));
    await fill(page, 'Text', 'EDITED');
    await uploadBy(page, 'Load', backup);
    await waitForStatus(page, 'File Loaded');
    assert.equal(await question.isVisible(), false);
    assert.equal(await value(page, 'Text'), ' LARKBEAM ');

    assert.deepEqual(errors, []);
    await page.close();
    await server.close();
  });
});
