// The README's picture of the page after reading the virtual beacon, taken
// only when asked (LARKBEAM_UPDATE_SCREENSHOT=1), like the Linux one.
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
