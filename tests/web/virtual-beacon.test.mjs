// The page against its in-page virtual beacon, one generation per test, run
// side by side: identification and the controls it enables, reading into the
// form, typed edits written and verified, the truncation notice, Save/Load,
// JSON, and the backup kept before the write.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  launch, openPage, waitForStatus, waitForStatusStart, fill, value, downloadBy, uploadBy,
} from './support/harness.mjs';

const WRITE_TIMEOUT = 120000;

// The controls that depend on the generation, and whether each is enabled.
const ENABLED = {
  1: { 'Unlock Code': false, 'RX Frequency': false, 'TX Frequency': true, 'Random Tones': false, 'Initial Delay': false, 'Total Runtime': false, 'Disable RX': false },
  2: { 'Unlock Code': true, 'RX Frequency': true, 'TX Frequency': true, 'Random Tones': true, 'Initial Delay': true, 'Total Runtime': true, 'Disable RX': true },
  3: { 'Unlock Code': true, 'RX Frequency': false, 'TX Frequency': false, 'Random Tones': true, 'Initial Delay': true, 'Total Runtime': true, 'Disable RX': true },
};
const ID_TEXT = { 1: 'Larkbeam v1.3', 2: 'Larkbeam2 v2.10', 3: 'Wenhalt v3.01' };

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

describe('virtual beacon', { concurrency: true }, () => {
  for (const generation of [1, 2, 3]) {
    it(`generation ${generation}: identify, read, write with a backup, files and JSON`, { timeout: WRITE_TIMEOUT * 2 }, async () => {
      const { page, server, errors } = await openPage(browser.context);
      const requests = [];
      page.on('request', (r) => requests.push(r.url()));
      const button = (name) => page.getByRole('button', { name, exact: true });
      await page.getByLabel('Virtual beacon generation').selectOption(String(generation));
      assert.equal(await page.getByLabel('Port').inputValue(), 'Virtual beacon');

      // Nothing identified: Save needs a generation.
      await button('Save').click();
      await waitForStatus(page, 'Read Version First');

      await button('Read Version').click();
      await waitForStatusStart(page, `Version Read : "${ID_TEXT[generation]}`);
      for (const [label, enabled] of Object.entries(ENABLED[generation])) {
        assert.equal(await page.getByLabel(label, { exact: true }).isEnabled(), enabled, label);
      }

      await button('Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      assert.equal(await value(page, 'Text'), ' LARKBEAM ');

      // Typed edits, written and verified; the beacon's previous contents kept.
      await page.getByLabel('Text', { exact: true }).fill('');
      await page.getByLabel('Text', { exact: true }).pressSequentially(`web g${generation}`);
      assert.equal(await value(page, 'Text'), `WEB G${generation}`);
      await page.getByLabel('Speed', { exact: true }).pressSequentially('x');
      await fill(page, 'Speed', '18');
      await button('Write Config').click();
      await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);
      const backups = page.locator('#backups li');
      assert.equal(await backups.count(), 1);
      assert.match(await backups.first().textContent(), new RegExp(`generation ${generation}, "LARKBEAM"`));

      // The beacon holds the edits: read them back into a cleared form.
      await fill(page, 'Text', '');
      await fill(page, 'Speed', '');
      await button('Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      assert.equal(await value(page, 'Text'), `WEB G${generation}`);
      assert.equal(await value(page, 'Speed'), '18');

      // A text too long for the image: the notice, and nothing sent.
      await fill(page, 'Text', 'E'.repeat(300));
      await button('Write Config').click();
      const notice = page.getByRole('dialog');
      await notice.waitFor({ timeout: WRITE_TIMEOUT });
      assert.equal(await page.locator('#message-caption').textContent(), 'Text/Tones Truncated');
      assert.equal(await page.locator('#message-text').textContent(), 'The Morse Text or Tones are too long and have been truncated.');
      await notice.getByRole('button', { name: 'OK' }).click();
      await waitForStatus(page, 'Nothing was written: the Morse text or tones were cut to fit');
      await page.waitForFunction(() => document.getElementById('f1007').value.length < 300);

      // Save, change, Load.
      await fill(page, 'Text', 'SAVED');
      const saved = await downloadBy(page, 'Save');
      await waitForStatus(page, 'File Saved');
      assert.equal(saved.name, 'config1.lb1');
      assert.equal(saved.bytes.subarray(0, 4).toString('latin1'), 'LB14');
      // The record of origin after the 264 bytes names the beacon's generation.
      assert.equal(saved.bytes.subarray(264, 268).toString('latin1'), 'LBGN');
      assert.equal(saved.bytes[269], generation);
      const dir = mkdtempSync(join(tmpdir(), 'larkbeam-files-'));
      const lb1 = join(dir, 'saved.lb1');
      writeFileSync(lb1, saved.bytes);
      await fill(page, 'Text', 'CHANGED');
      await uploadBy(page, 'Load', lb1);
      await waitForStatus(page, 'File Loaded');
      assert.equal(await value(page, 'Text'), 'SAVED');

      // JSON out and in, and a bad file refused with the key named.
      const exported = await downloadBy(page, 'Export JSON');
      const json = JSON.parse(exported.bytes.toString('utf8'));
      assert.equal(json.morseText, 'SAVED');
      assert.equal(json.speed, 18);
      const good = join(dir, 'good.json');
      writeFileSync(good, JSON.stringify({ morseText: 'FROM JSON', speed: 12 }));
      await uploadBy(page, 'Import JSON', good);
      await page.waitForFunction(() => document.getElementById('f1007').value === 'FROM JSON');
      assert.equal(await value(page, 'Speed'), '12');
      const bad = join(dir, 'bad.json');
      writeFileSync(bad, JSON.stringify({ speed: 'fast' }));
      await uploadBy(page, 'Import JSON', bad);
      await page.getByRole('alert').waitFor();
      assert.match(await page.getByRole('alert').textContent(), /^bad\.json: .*speed/);
      assert.equal(await value(page, 'Speed'), '12');

      // The refused text kept no backup: nothing was read or sent for it.
      // A second write keeps a second one, of what the first one wrote.
      assert.equal(await backups.count(), 1);
      await button('Write Config').click();
      await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);

      // A backup before each write, newest first: restored into the form,
      // and downloadable as a file.
      assert.equal(await backups.count(), 2);
      assert.match(await backups.first().textContent(), new RegExp(`"WEB G${generation}"`));
      await page.getByRole('button', { name: /^Restore backup of / }).last().click();
      await page.waitForFunction(() => document.getElementById('f1007').value === ' LARKBEAM ');
      // Named as the command line names its backups: time, port (here with
      // the fingerprint of a name that is no file name as it stands),
      // generation and Morse text.
      const oldest = page.getByRole('button', { name: /^Download backup of / }).last();
      const when = (await oldest.getAttribute('aria-label')).replace('Download backup of ', '');
      const [download] = await Promise.all([page.waitForEvent('download'), oldest.click()]);
      const stamp = when.replace(' UTC', 'Z').replace(' ', '_').replaceAll(':', '-');
      assert.equal(download.suggestedFilename(), `${stamp}_Virtual-beacon-91a13b48_gen${generation}_LARKBEAM.lb1`);

      assert.deepEqual(errors, []);
      assert.deepEqual(requests.filter((url) => !url.startsWith(server.url) && !url.startsWith('blob:')), []);
      await page.close();
      await server.close();
    });
  }
});

describe('without Web Serial', () => {
  it('says which browsers work, and the virtual beacon still does', { timeout: WRITE_TIMEOUT }, async () => {
    const { page, server } = await openPage(browser.context, {
      initScript: () => {
        delete Navigator.prototype.serial;
      },
    });
    assert.match(await page.locator('#no-web-serial').textContent(), /Chrome, Edge or Opera/);
    assert.ok(await page.locator('#no-web-serial').isVisible());
    assert.ok(await page.getByRole('button', { name: 'Connect…', exact: true }).isDisabled());
    await page.getByRole('button', { name: 'Read Config', exact: true }).click();
    await waitForStatus(page, 'Read Config Successful');
    await page.close();
    await server.close();
  });
});
