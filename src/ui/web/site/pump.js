// The one way into the module, and the transfer timer that drives it. Every
// call goes through one queue, so a call that waits on the port (through
// Asyncify) ends before the next one starts; after each, `settled` runs
// (the page's write guard).
import { withTexts } from './heap-text.js';

export class Pump {
  constructor(module, settled) {
    this.module = module;
    this.settled = settled;
    this.queue = Promise.resolve();
    this.timerStarted = false;
  }

  // One use of the module at a time, in order: nothing may reach it while
  // a call waits on the port.
  run(use) {
    const result = this.queue.then(use);
    this.queue = result.then(
      () => this.settled(),
      (e) => console.error(e),
    );
    return result;
  }

  call(name, returnType = null, argTypes = [], args = []) {
    return this.run(() => this.module.ccall(name, returnType, argTypes, args, { async: true }));
  }

  // A call that hands the module a text (or null, through the heap) and
  // numbers. `read` takes what the call returned before any other call can
  // run.
  callWithText(name, text, numbers = [], read = (result) => result) {
    return this.run(() => withTexts(this.module, [text], async (pointer) => {
      const types = ['number', ...numbers.map(() => 'number')];
      return read(await this.module.ccall(name, 'number', types, [pointer, ...numbers], { async: true }));
    }));
  }

  // The shell starts the timer once; later asks change nothing.
  startTimer() {
    if (this.timerStarted) return;
    this.timerStarted = true;
    this.tickLoop();
  }

  // One tick per period (the core's, 100 ms), the first a period after the
  // start; each tick says how long to wait for the next, on the core's grid
  // (a tick that ran long is followed by the next one at once).
  async tickLoop() {
    let wait = this.module._lb_tick_ms();
    for (;;) {
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
      wait = await this.call('lb_tick', 'number');
    }
  }
}
