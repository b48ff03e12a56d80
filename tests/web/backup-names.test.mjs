// The backups kept in the browser: named on download as the command line
// names its backups (time, port, generation, Morse text), listed by the same
// time format, and those stored before the page recorded their port still
// listed, downloaded and restored.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openPage, waitForStatus } from './support/harness.mjs';

const WRITE_TIMEOUT = 120000;

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// Stored entries and the names their downloads must carry. The time's
// fraction of a second is dropped, not rounded.
const ENTRIES = [
  {
    time: Date.UTC(2026, 11, 12, 16, 53, 7, 900), port: '/dev/ttyUSB0', text: 'MOE',
    when: '2026-12-12 16:53:07 UTC', name: '2026-12-12_16-53-07Z_ttyUSB0_gen2_MOE.lb1',
  },
  {
    time: Date.UTC(2027, 0, 2, 3, 4, 5), port: 'Virtual beacon', text: ' HI THERE ',
    when: '2027-01-02 03:04:05 UTC', name: '2027-01-02_03-04-05Z_Virtual-beacon-91a13b48_gen2_HI-THERE.lb1',
  },
  // As the page stored them before it kept the port: none.
  {
    time: Date.UTC(2025, 5, 30, 23, 59, 59), port: undefined, text: ' LARKBEAM ',
    when: '2025-06-30 23:59:59 UTC', name: '2025-06-30_23-59-59Z_no-port_gen2_LARKBEAM.lb1',
  },
];

// Runs `use(store)` on the page's backup store, in the page.
function withStore(page, use, arg) {
  return page.evaluate(
    async ({ use, arg }) => {
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('larkbeam', 1);
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const transaction = db.transaction('backups', 'readwrite');
      const done = new Promise((resolve) => { transaction.oncomplete = resolve; });
      const result = await new Function('store', 'arg', `return (${use})(store, arg);`)(
        transaction.objectStore('backups'), arg);
      await done;
      db.close();
      return result;
    },
    { use: use.toString(), arg },
  );
}

describe('backup names', () => {
  it('downloads under the command line\'s name, stored entries old and new alike', { timeout: WRITE_TIMEOUT * 2 }, async () => {
    const { page, server, errors } = await openPage(browser.context);
    const button = (name) => page.getByRole('button', { name, exact: true });
    await button('Read Config').click();
    await waitForStatus(page, 'Read Config Successful');
    await button('Write Config').click();
    await waitForStatus(page, 'Config Written Successfully!', WRITE_TIMEOUT);

    // The write's backup records the port it was read from.
    const kept = await withStore(page, (store) => new Promise((resolve) => {
      const all = store.getAll();
      all.onsuccess = () => resolve(all.result.map(({ port, generation }) => ({ port, generation })));
    }));
    assert.deepEqual(kept, [{ port: 'Virtual beacon', generation: 2 }]);

    // Its image under the entries above, in place of what the write kept.
    await withStore(page, (store, entries) => new Promise((resolve) => {
      const all = store.getAll();
      all.onsuccess = () => {
        const { image } = all.result[0];
        store.clear();
        for (const { time, port, text } of entries) {
          const entry = { time: new Date(time), generation: 2, text, image };
          if (port !== undefined) entry.port = port;
          store.add(entry);
        }
        resolve();
      };
    }), ENTRIES.map(({ time, port, text }) => ({ time, port, text })));
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    const items = page.locator('#backups li');
    await page.waitForFunction((count) => document.querySelectorAll('#backups li').length === count, ENTRIES.length);

    // Newest first, each by its time, downloaded under its name.
    const newestFirst = [...ENTRIES].sort((a, b) => b.time - a.time);
    for (const [i, entry] of newestFirst.entries()) {
      assert.equal(
        await items.nth(i).evaluate((item) => item.firstChild.textContent),
        `${entry.when}, generation 2, "${entry.text.trim()}"`,
      );
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: `Download backup of ${entry.when}`, exact: true }).click(),
      ]);
      assert.equal(download.suggestedFilename(), entry.name);
    }

    // The entry stored without a port restores as any other.
    await page.getByLabel('Text', { exact: true }).fill('');
    await page.getByRole('button', { name: 'Restore backup of 2025-06-30 23:59:59 UTC', exact: true }).click();
    await page.waitForFunction(() => document.getElementById('f1007').value === ' LARKBEAM ');
    assert.deepEqual(errors, []);
    await page.close();
    await server.close();
  });
});
