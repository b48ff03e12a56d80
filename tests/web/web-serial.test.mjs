// The Web Serial transport itself: a stand-in navigator.serial carries the
// page's bytes to a real larkbeam-sim on a pseudo-terminal, so the simulator
// checks what goes over the wire. Then the troubles: a port pulled mid-write,
// a beacon that never answers, a reload asked for during a write, a line
// that never falls silent, opens the browser refuses or never answers, and
// writes that time out.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, openPage, waitForStatus, waitForStatusStart, fill, value } from './support/harness.mjs';
import { SimBridge } from './support/sim-bridge.mjs';

const STAND_IN = readFileSync(new URL('./support/serial-stand-in.js', import.meta.url), 'utf8');
const TIMEOUT = 120000;
const PORT = 'Serial port 1 (USB 0403:6001)';
const NOT_OPENED = `Could not open Com Port ${PORT}`;

async function waitForHint(page, text, timeout = 30000) {
  try {
    await page.waitForFunction((expected) => document.getElementById('hint').textContent === expected, text, { timeout });
  } catch (e) {
    const seen = await page.locator('#hint').textContent().catch(() => '?');
    throw new Error(`hint ${JSON.stringify(seen)}, not ${JSON.stringify(text)}: ${e.message}`);
  }
}

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// A page whose navigator.serial leads to a fresh larkbeam-sim, with the
// stand-in's port granted through Connect… and selected.
async function connected(simArgs = []) {
  const sim = await SimBridge.start(simArgs);
  const page = await browser.context.newPage();
  await sim.attach(page);
  const opened = await openPage(browser.context, { page, initScript: STAND_IN });
  await page.getByRole('button', { name: 'Connect…', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('f1000').value.startsWith('Serial port 1'));
  return { ...opened, sim };
}

const button = (page, name) => page.getByRole('button', { name, exact: true });

function storedText(image) {
  return image ? image.toString('latin1') : '';
}

// One at a time: each carries its bytes through node, python and a pty, and
// side by side on a loaded 2-core machine they would only slow each other.
describe('Web Serial', () => {
  it('reads and writes a larkbeam-sim byte for byte, at 2400 8N1 with DTR and RTS', { timeout: TIMEOUT }, async () => {
    const { page, server, sim, errors } = await connected();
    assert.equal(await page.getByLabel('Port').inputValue(), 'Serial port 1 (USB 0403:6001)');
    await button(page, 'Read Config').click();
    await waitForStatus(page, 'Read Config Successful');
    assert.deepEqual(sim.openOptions[0], { baudRate: 2400, dataBits: 8, stopBits: 1, parity: 'none', flowControl: 'none' });
    assert.deepEqual(sim.signals[0], { dataTerminalReady: true, requestToSend: true });
    assert.equal(await value(page, 'Text'), ' LARKBEAM ');

    await fill(page, 'Text', 'VIA SERIAL');
    await button(page, 'Write Config').click();
    await waitForStatus(page, 'Config Written Successfully!', TIMEOUT);
    // The simulator took the image as the beacon would.
    assert.match(storedText(sim.stored()), /VIA SERIAL/);
    assert.equal(await page.locator('#backups li').count(), 1);

    // After a reload the granted port is offered again; with the write over,
    // the page lets itself be reloaded without asking.
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      dialog.accept();
    });
    await page.reload();
    assert.deepEqual(asked, []);
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.getByLabel('Port').inputValue(), 'Serial port 1 (USB 0403:6001)');
    assert.deepEqual(errors, []);
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('reports a port pulled mid-write as lost', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected();
    await button(page, 'Read Version').click();
    await waitForStatusStart(page, 'Version Read');
    await fill(page, 'Text', 'NEVER ARRIVES');
    await button(page, 'Write Config').click();
    await waitForStatusStart(page, 'Writing Config : **', TIMEOUT);
    sim.lose();
    await waitForStatus(page, 'Port lost during the write: the beacon may hold a partly written configuration', TIMEOUT);
    assert.doesNotMatch(storedText(sim.stored()), /NEVER ARRIVES/);
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('gives up on a silent beacon, and writes nothing', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected(['--fault', 'silent']);
    await button(page, 'Read Version').click();
    await waitForStatus(page, 'Larkbeam not found : ()', TIMEOUT);
    await button(page, 'Write Config').click();
    await waitForStatus(page, 'Read Version First');
    assert.equal(sim.stored(), null);
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('keeps the page and the write going when a reload is asked for during the write', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected();
    await button(page, 'Read Version').click();
    await waitForStatusStart(page, 'Version Read');
    await fill(page, 'Text', 'STAYED');
    await button(page, 'Write Config').click();
    await waitForStatusStart(page, 'Writing Config : *', TIMEOUT);
    const asked = new Promise((resolve) => {
      page.once('dialog', async (dialog) => {
        resolve(dialog.type());
        await dialog.dismiss();
      });
    });
    await page.evaluate(() => {
      location.reload();
    });
    assert.equal(await asked, 'beforeunload');
    await waitForStatus(page, 'Config Written Successfully!', TIMEOUT);
    assert.match(storedText(sim.stored()), /STAYED/);
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('ends a transfer on a line that never falls silent, saying so', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected(['--fault', 'chatter']);
    await button(page, 'Read Version').click();
    await waitForStatus(page, 'The line never falls silent: the device on the port keeps sending; nothing was read', 30000);
    await button(page, 'Read Config').click();
    await waitForStatus(page, 'The line never falls silent: the device on the port keeps sending; nothing was read', 30000);
    assert.equal(sim.stored(), null);
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('says why the browser would not open the port, by the reason it gave', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected();
    const reasons = [
      ['NetworkError', `The system would not open ${PORT}: another program may be using it, or the adapter was unplugged`],
      ['SecurityError', `The browser does not let this page open ${PORT}`],
      ['NotFoundError', `${PORT} is not there any more: plug the adapter in and choose it again with Connect`],
      ['InvalidStateError', `${PORT} is still held open by this page: reload the page to let it go`],
    ];
    for (const [error, why] of reasons) {
      sim.openError = error;
      await button(page, 'Read Version').click();
      await waitForHint(page, why);
      await waitForStatus(page, NOT_OPENED);
    }
    // A port that opens clears the line.
    sim.openError = null;
    await button(page, 'Read Version').click();
    await waitForStatusStart(page, 'Version Read');
    assert.ok(await page.locator('#hint').isHidden());
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('gives up on an open that never answers, and stays usable', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected();
    sim.hangOpen = true;
    await button(page, 'Read Version').click();
    await waitForHint(page, `${PORT} did not open within 10 s: unplug the adapter, plug it in again and retry`);
    await waitForStatus(page, NOT_OPENED);
    // The page still takes commands.
    await page.getByLabel('Port').selectOption('Virtual beacon');
    await button(page, 'Read Version').click();
    await waitForStatusStart(page, 'Version Read');
    await page.close();
    await server.close();
    await sim.stop();
  });

  it('lets the port go after writes that timed out', { timeout: TIMEOUT }, async () => {
    const { page, server, sim } = await connected();
    sim.stallWrites = true;
    await button(page, 'Read Version').click();
    await waitForStatus(page, 'Larkbeam not found : ()', TIMEOUT);
    // The port opens again at once: the stalled writer did not keep it.
    sim.stallWrites = false;
    await button(page, 'Read Version').click();
    await waitForStatusStart(page, 'Version Read', TIMEOUT);
    await page.close();
    await server.close();
    await sim.stop();
  });
});
