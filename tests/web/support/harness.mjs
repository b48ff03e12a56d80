// What every browser test needs: the built site served on localhost (one
// server per test, so each test has its own origin and its own IndexedDB),
// Debian's chromium through playwright-core, and small helpers that wait for
// the page's own texts rather than for fixed times.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize } from 'node:path';
import { chromium } from 'playwright-core';

export const ROOT = new URL('../../../', import.meta.url).pathname;
export const SITE = process.env.LARKBEAM_SITE_DIR || join(ROOT, 'build/web/site');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves the site; `requests` lists every path asked for (no third-party
// request can reach it, but a missing file would show here).
export async function serveSite(dir = SITE) {
  const requests = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(path);
    const file = normalize(join(dir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://localhost:${server.address().port}/`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A headless chromium with a new, empty profile; nothing reaches the network.
// The tests' own waits evaluate strings in the page, which the page's policy
// forbids: it is set aside unless `keepPolicy` (the test of the policy).
export async function launch({ keepPolicy = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'larkbeam-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.LARKBEAM_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    bypassCSP: !keepPolicy,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the site on its own server, ready (the module started).
export async function openPage(context, { page: given, initScript, arg } = {}) {
  const server = await serveSite();
  const page = given || (await context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (initScript) await page.addInitScript(initScript, arg);
  await page.goto(server.url);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, server, errors };
}

export const status = (page) => page.getByRole('status');

// Waits for the status line to read `text`; a time-out names what it read.
export async function waitForStatus(page, text, timeout = 60000) {
  try {
    await page.waitForFunction(
      (expected) => document.querySelector('[role="status"]').textContent === expected,
      text,
      { timeout },
    );
  } catch (e) {
    const seen = await page.getByRole('status').textContent().catch(() => '?');
    throw new Error(`status ${JSON.stringify(seen)}, not ${JSON.stringify(text)}: ${e.message}`);
  }
}

export async function waitForStatusStart(page, prefix, timeout = 60000) {
  await page.waitForFunction(
    (expected) => document.querySelector('[role="status"]').textContent.startsWith(expected),
    prefix,
    { timeout },
  );
}

export async function fill(page, label, value) {
  await page.getByLabel(label, { exact: true }).fill(value);
}

export async function value(page, label) {
  return page.getByLabel(label, { exact: true }).inputValue();
}

// Clicks a button and waits for the file it downloads; its bytes.
export async function downloadBy(page, button) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: button, exact: true }).click(),
  ]);
  const path = await download.path();
  return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

// Clicks a button that opens a file picker and gives it `file`.
export async function uploadBy(page, button, file) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: button, exact: true }).click(),
  ]);
  await chooser.setFiles(file);
}
