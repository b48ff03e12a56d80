// The event's rows at work: each row has a module of its own (one compiled
// WebAssembly.Module, instantiated once per row), since a module can wait on
// only one port at a time. A row's module holds its virtual beacon and runs
// its one beacon of the plan; all rows run at once, and none blocks the page.
import { newModule } from './module-code.js';
import { withTexts } from './heap-text.js';

// One row's module. `hooks`: setStatus(text), setProgress(fraction) and
// keepBackup(image, generation, morseText, identification) -> '' or why not.
export class RowModule {
  static async create(transport, hooks) {
    const module = await newModule();
    module.webSerial = transport;
    module.eventRow = hooks;
    return new RowModule(module);
  }

  constructor(module) {
    this.module = module;
    this.queue = Promise.resolve();
  }

  // One call into the module at a time, in order: a second call while one
  // waits on the port would lose the first and leave the module broken.
  inTurn(use) {
    const result = this.queue.then(use);
    this.queue = result.catch(() => {});
    return result;
  }

  // The row's virtual beacon: its generation, and whether it says nothing.
  virtualBeacon(generation, silent) {
    return this.inTurn(() => this.module.ccall('lb_event_row_virtual', null, ['number', 'number'],
      [generation, silent ? 1 : 0], { async: true }));
  }

  // Runs beacon `index` of `plan` (its JSON text); `earlier`: an earlier
  // report's JSON or ''. The row's report (an object), or throws with what
  // is wrong.
  async run(plan, index, earlier) {
    const text = await this.inTurn(() => withTexts(this.module, [plan, earlier], async (planAt, earlierAt) => {
      const at = await this.module.ccall('lb_event_row_run', 'number', ['number', 'number', 'number'],
        [planAt, index, earlierAt], { async: true });
      return this.module.UTF8ToString(at);
    }));
    if (!text.startsWith('{')) throw new Error(text);
    return JSON.parse(text);
  }
}

// The hooks of a row's module, reaching `holder.row` once the row is in
// the table (its module is made first); backups go to `backups` under the
// row's name and port.
export function rowHooks(holder, backups) {
  return {
    setStatus: (text) => {
      if (holder.row) holder.row.status.value = text;
    },
    setProgress: (fraction) => {
      if (holder.row) holder.row.progress.value = fraction;
    },
    keepBackup: (image, generation, text, identification) =>
      backups.keep(holder.row.name.value, holder.row.port.value, image, generation, text, identification),
  };
}
