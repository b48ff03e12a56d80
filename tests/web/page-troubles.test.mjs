// The page against its virtual beacon when the user or the browser does
// something awkward: a JSON file far too large, commands that change the
// form while a transfer runs, and backup storage that is missing or never
// answers. In each the page goes on working and says what happened.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, openPage, waitForStatus, waitForStatusStart, fill, value, uploadBy } from './support/harness.mjs';

const TIMEOUT = 120000;
const READ_BUSY = 'Read in progress - please wait';
const WRITE_BUSY = 'Write in progress - please wait';
const NO_STORAGE = 'this browser gives the page no storage for them (IndexedDB)';
const NO_ANSWER = "the browser's storage did not answer within 10 s";

let browser;
let dir;
before(async () => {
  browser = await launch();
  dir = mkdtempSync(join(tmpdir(), 'larkbeam-troubles-'));
});
after(async () => {
  await browser.close();
});

const button = (page, name) => page.getByRole('button', { name, exact: true });

// Counts the file pickers the page opens.
function pickers(page) {
  const seen = { count: 0 };
  page.on('filechooser', () => {
    seen.count += 1;
  });
  return seen;
}

describe('awkward input', { concurrency: true }, () => {
  it('refuses a JSON file past 1 MiB with a sentence, and goes on working', { timeout: TIMEOUT }, async () => {
    const { page, server, errors } = await openPage(browser.context);
    await button(page, 'Read Config').click();
    await waitForStatus(page, 'Read Config Successful');

    // Far past the limit (and past what the module's stack could take as a
    // ccall string): refused by its size, nothing changed.
    const huge = join(dir, 'huge.json');
    writeFileSync(huge, `{"morseText": "HUGE", "pad": "${'x'.repeat(3 * 1024 * 1024)}"}`);
    await uploadBy(page, 'Import JSON', huge);
    await waitForStatus(page, 'Import JSON refused: the file is larger than 1 MiB, far more than a configuration; nothing was changed');
    assert.equal(await value(page, 'Text'), ' LARKBEAM ');

    // Just under the limit: taken.
    const large = join(dir, 'large.json');
    writeFileSync(large, `${' '.repeat(1024 * 1024 - 40)}{"morseText": "LARGE"}`);
    await uploadBy(page, 'Import JSON', large);
    await page.waitForFunction(() => document.getElementById('f1007').value === 'LARGE');

    // The module is alive: a write goes through.
    await button(page, 'Write Config').click();
    await waitForStatus(page, 'Config Written Successfully!', TIMEOUT);
    assert.deepEqual(errors, []);
    await page.close();
    await server.close();
  });

  it('lets Load, Import JSON and Restore wait while a transfer runs', { timeout: TIMEOUT }, async () => {
    const { page, server, errors } = await openPage(browser.context);
    const picked = pickers(page);
    // A file loaded during a read would be shown as the beacon's values.
    await button(page, 'Read Config').click();
    await button(page, 'Load').click();
    await waitForStatus(page, READ_BUSY);
    await waitForStatus(page, 'Read Config Successful');
    assert.equal(picked.count, 0);
    assert.equal(await value(page, 'Text'), ' LARKBEAM ');

    // A write keeps a backup first; while it runs, Import JSON and that
    // backup's Restore are disabled, and the form keeps what is written.
    await fill(page, 'Text', 'WRITTEN');
    await button(page, 'Write Config').click();
    await waitForStatusStart(page, 'Writing Config : *', TIMEOUT);
    assert.equal(await button(page, 'Import JSON').isDisabled(), true);
    assert.equal(await page.getByRole('button', { name: /^Restore backup of / }).isDisabled(), true);
    await button(page, 'Import JSON').click({ force: true });
    await page.getByRole('button', { name: /^Restore backup of / }).click({ force: true });
    assert.equal(picked.count, 0);
    assert.equal(await value(page, 'Text'), 'WRITTEN');
    await waitForStatus(page, 'Config Written Successfully!', TIMEOUT);
    assert.equal(await value(page, 'Text'), 'WRITTEN');
    assert.match(await page.locator('#hint').textContent(), /^Backup of the beacon's configuration: /);

    // Once it is over, they work again.
    await page.getByRole('button', { name: /^Restore backup of / }).click();
    await page.waitForFunction(() => document.getElementById('f1007').value === ' LARKBEAM ');
    assert.deepEqual(errors, []);
    await page.close();
    await server.close();
  });
});

describe('backup storage', { concurrency: true }, () => {
  const cases = [
    {
      name: 'missing',
      why: NO_STORAGE,
      initScript: () => {
        Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true });
      },
    },
    {
      name: 'never answering',
      why: NO_ANSWER,
      initScript: () => {
        // An open request whose events never fire.
        IDBFactory.prototype.open = () => ({});
      },
    },
  ];
  for (const { name, why, initScript } of cases) {
    it(`${name}: the page starts, says backups are off, and writes nothing`, { timeout: TIMEOUT }, async () => {
      const { page, server, errors } = await openPage(browser.context, { initScript });
      assert.equal(await page.locator('#dialog').getAttribute('aria-busy'), 'false');
      const off = page.locator('#backups-off');
      await off.waitFor({ timeout: 30000 });
      assert.equal(await off.textContent(), `Backups are off: ${why}. Write Config writes nothing until this browser can keep a backup.`);

      await button(page, 'Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      await fill(page, 'Text', 'NOT WRITTEN');
      await button(page, 'Write Config').click();
      await waitForStatus(page, `Cannot keep a backup: ${why}; nothing was written`, TIMEOUT);

      // Nothing reached the beacon, and the page still answers.
      await button(page, 'Read Config').click();
      await waitForStatus(page, 'Read Config Successful');
      assert.equal(await value(page, 'Text'), ' LARKBEAM ');
      assert.deepEqual(errors, []);
      await page.close();
      await server.close();
    });
  }
});
