// The README's pictures of the page after reading the virtual beacon, of
// its Event section after writing four virtual beacons, and of the page on a
// phone, taken only when asked (LARKBEAM_UPDATE_SCREENSHOT=1), like the
// Linux one.
import { it } from 'node:test';
import { join } from 'node:path';
import { launch, openPage, waitForStatus, ROOT } from './support/harness.mjs';

it('screenshot of the page after a read', { skip: process.env.LARKBEAM_UPDATE_SCREENSHOT !== '1', timeout: 60000 }, async () => {
  const browser = await launch();
  const { page, server } = await openPage(browser.context);
  await page.setViewportSize({ width: 900, height: 760 });
  await page.getByRole('button', { name: 'Read Config', exact: true }).click();
  await waitForStatus(page, 'Read Config Successful');
  await page.screenshot({ path: join(ROOT, 'docs/screenshot-web.png'), fullPage: true });
  await server.close();
  await browser.close();
});

it('screenshot of an event of four beacons', { skip: process.env.LARKBEAM_UPDATE_SCREENSHOT !== '1', timeout: 180000 }, async () => {
  const browser = await launch();
  const { page, server } = await openPage(browser.context);
  await page.setViewportSize({ width: 900, height: 760 });
  for (let n = 1; n <= 4; ++n) {
    await page.getByRole('button', { name: 'Add virtual beacon', exact: true }).click();
    await page.getByLabel(`Name, row ${n}`, { exact: true }).fill(`fox${n}`);
    await page.getByLabel(`Text, row ${n}`, { exact: true }).fill(`MO${'EISH'[n - 1]}`);
    await page.getByLabel(`Initial Delay, row ${n}`, { exact: true }).fill(String(n * 5));
  }
  await page.getByRole('button', { name: 'Write All', exact: true }).click();
  await page.waitForFunction(() => document.getElementById('event-message').textContent === '4 of 4 beacons verified',
    null, { timeout: 150000 });
  await page.locator('section.event').screenshot({ path: join(ROOT, 'docs/screenshot-web-event.png') });
  await server.close();
  await browser.close();
});

it('screenshot of the on-air timeline', { skip: process.env.LARKBEAM_UPDATE_SCREENSHOT !== '1', timeout: 60000 }, async () => {
  const browser = await launch();
  const { page, server } = await openPage(browser.context);
  await page.setViewportSize({ width: 900, height: 760 });
  for (let n = 1; n <= 5; ++n) {
    await page.getByRole('button', { name: 'Add virtual beacon', exact: true }).click();
    await page.getByLabel(`Name, row ${n}`, { exact: true }).fill(`fox${n}`);
    await page.getByLabel(`Text, row ${n}`, { exact: true }).fill(` MO${'EISH5'[n - 1]} `);
  }
  await page.getByLabel('Pre Tones Delay', { exact: true }).fill('0');
  await page.getByLabel('Tones Duration', { exact: true }).fill('5');
  await page.getByLabel('Slot', { exact: true }).fill('1');
  await page.getByRole('button', { name: 'Take Turns', exact: true }).click();
  // One beacon out of turn: its overlap is hatched, and named.
  await page.getByLabel('Initial Delay, row 5', { exact: true }).fill('3');
  await page.waitForFunction(() => document.querySelectorAll('#timeline-warnings li').length > 0, null, { timeout: 30000 });
  await page.locator('section.event').screenshot({ path: join(ROOT, 'docs/screenshot-web-timeline.png') });
it('screenshot of the page on a phone', { skip: process.env.LARKBEAM_UPDATE_SCREENSHOT !== '1', timeout: 60000 }, async () => {
  const browser = await launch();
  const { page, server } = await openPage(browser.context);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.getByRole('button', { name: 'Read Config', exact: true }).click();
  await waitForStatus(page, 'Read Config Successful');
  for (let n = 1; n <= 2; ++n) {
    await page.getByRole('button', { name: 'Add virtual beacon', exact: true }).click();
    await page.getByLabel(`Name, row ${n}`, { exact: true }).fill(`fox${n}`);
    await page.getByLabel(`Text, row ${n}`, { exact: true }).fill(`MO${'EI'[n - 1]}`);
    await page.getByLabel(`Initial Delay, row ${n}`, { exact: true }).fill(String(n * 5));
  }
  await page.getByLabel('Initial Delay, row 2', { exact: true }).blur();
  await page.screenshot({ path: join(ROOT, 'docs/screenshot-web-phone.png'), fullPage: true });
  await server.close();
  await browser.close();
});
