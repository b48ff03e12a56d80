// The test's side of the Web Serial stand-in: a real larkbeam-sim on a
// pseudo-terminal, and pty-bridge.py holding the device open while the page
// has the port open. Records the open options and signals the page used, and
// can pull the port away (an adapter unplugged), refuse opens with a given
// error name, leave an open unanswered, or stall every write.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { ROOT } from './harness.mjs';

const SIM = process.env.LARKBEAM_SIM_BIN || join(ROOT, 'build/native/src/sim/larkbeam-sim');
const BRIDGE = new URL('./pty-bridge.py', import.meta.url).pathname;
const SPARE_BRIDGES = 3;

export class SimBridge {
  static async start(args = []) {
    const bridge = new SimBridge();
    bridge.dir = mkdtempSync(join(tmpdir(), 'larkbeam-sim-'));
    bridge.eeprom = join(bridge.dir, 'eeprom.bin');
    bridge.sim = spawn(SIM, ['--eeprom', bridge.eeprom, ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
    bridge.pty = await new Promise((resolve, reject) => {
      createInterface({ input: bridge.sim.stdout }).once('line', resolve);
      bridge.sim.once('exit', () => reject(new Error('larkbeam-sim ended before naming its port')));
    });
    bridge.spares = Array.from({ length: SPARE_BRIDGES }, () => bridge.spawnBridge());
    return bridge;
  }

  // A pty-bridge.py started ahead of the open that will use it: a loaded
  // machine can take longer to start Python (over a second) than a beacon
  // has to answer, and a transfer opens the port again within 0.7 s.
  spawnBridge() {
    const child = spawn('python3', [BRIDGE, this.pty], { stdio: ['pipe', 'pipe', 'inherit'] });
    child.stdin.on('error', () => {});
    return child;
  }

  constructor() {
    this.openOptions = [];
    this.signals = [];
    this.child = null;
    this.pending = [];
    this.waiters = [];
    this.session = 0; // one per open: a read left over from an earlier open gets nothing
    this.gone = false;
    this.openError = null; // an error name: every open fails with it
    this.hangOpen = false; // every open goes unanswered
    this.stallWrites = false; // every write goes unanswered
  }

  // Exposes the stand-in's functions to `page` (before it loads), as the
  // stand-in's port `index` (the page's "Serial port <index + 1>").
  async attach(page, index = 0) {
    const end = index === 0 ? '' : String(index);
    await page.exposeFunction(`__standInOpen${end}`, (options) => this.open(options));
    await page.exposeFunction(`__standInRead${end}`, (session) => this.read(session));
    await page.exposeFunction(`__standInWrite${end}`, (bytes) => this.write(bytes));
    await page.exposeFunction(`__standInSignals${end}`, (signals) => this.signals.push(signals));
    await page.exposeFunction(`__standInClose${end}`, () => this.close());
  }

  open(options) {
    if (this.hangOpen) return new Promise(() => {});
    if (this.openError) return { ok: false, error: this.openError };
    if (this.gone || this.child) return { ok: false };
    this.openOptions.push(options);
    this.pending = [];
    const session = ++this.session;
    const child = this.spares.shift();
    this.spares.push(this.spawnBridge());
    child.stdin.write(Buffer.of(0)); // opens the device
    child.stdout.on('data', (data) => {
      if (this.child !== child) return;
      this.pending.push(...data);
      this.wake();
    });
    child.on('exit', () => {
      if (this.child === child) this.child = null;
      this.wake();
    });
    this.child = child;
    return { ok: true, session };
  }

  wake() {
    const waiters = this.waiters.splice(0);
    for (const waiter of waiters) waiter();
  }

  async read(session) {
    for (;;) {
      if (this.gone) return { lost: true };
      if (session !== this.session || !this.child) return { closed: true };
      if (this.pending.length) return { bytes: this.pending.splice(0) };
      await new Promise((resolve) => this.waiters.push(resolve));
    }
  }

  async write(bytes) {
    if (this.stallWrites) return new Promise(() => {});
    if (this.gone || !this.child) return { ok: false };
    await new Promise((resolve) => this.child.stdin.write(Buffer.from(bytes), resolve));
    return { ok: true };
  }

  async close() {
    const child = this.child;
    if (!child) return;
    await new Promise((resolve) => {
      child.once('exit', resolve);
      child.stdin.end();
    });
  }

  // The adapter is pulled: the port fails and stays gone.
  lose() {
    this.gone = true;
    if (this.child) this.child.kill('SIGKILL');
    this.wake();
  }

  // What the beacon stores (nothing before its first write).
  stored() {
    return existsSync(this.eeprom) ? readFileSync(this.eeprom) : null;
  }

  async stop() {
    if (this.child) this.child.kill('SIGKILL');
    for (const spare of this.spares) spare.kill('SIGKILL');
    const ended = new Promise((resolve) => this.sim.once('exit', resolve));
    this.sim.kill('SIGTERM');
    await ended;
    rmSync(this.dir, { recursive: true, force: true });
  }
}
