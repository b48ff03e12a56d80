// The "Event" section: several beacons written at once, each with its own
// identification and start delay, through the fleet's plan, checks, runs
// and reports (those of `larkbeam fleet`). The form gives the fields the
// rows share; the page's module checks the plan and makes the report; each
// row writes through a module of its own (event-run.js).
import { EventTable, MAX_ROWS } from './event-table.js';
import { RowModule, rowHooks } from './event-run.js';
import { withTexts } from './heap-text.js';
import { writeRows, rowText, summary, nextTask } from './event-write.js';
import { EventBackups } from './event-backups.js';
import { importPlan, exportPlan, downloadReport } from './event-import.js';
import { Timeline } from './event-timeline.js';
import { takeTurns } from './event-turns.js';

const $ = (id) => document.getElementById(id);

const FULL = `An event holds at most ${MAX_ROWS} beacons: write these, then start another`;

class EventSection {
  constructor(page) {
    this.page = page;
    this.table = new EventTable($('event-rows'), () => page.transport.labels(), () => this.rowsChanged(),
      (text) => this.say(text), $('event-virtual'));
    this.backups = new EventBackups(page, $('event-backups'));
    this.noLimit = false;
    this.report = null; // the last run's report (text), for Retry Failed and Download Report
    this.running = false;
    this.timeline = new Timeline(this, $('timeline'), $('timeline-warnings'));
  }

  // An imported plan's noLimit: written with every row, so it is shown,
  // with `note` (the module's words).
  setNoLimit(noLimit, note) {
    this.noLimit = Boolean(noLimit);
    $('event-no-limit').textContent = note;
    $('event-no-limit').hidden = !this.noLimit;
  }

  say(text) {
    $('event-message').textContent = text;
  }

  // The page's module, in turn with the form's calls; `texts` go on its heap,
  // `numbers` follow them as they are.
  callMain(name, texts, read, numbers = []) {
    const module = this.page.module;
    return this.page.run(() => withTexts(module, texts, async (...pointers) => {
      const args = [...pointers, ...numbers];
      return read(await module.ccall(name, 'number', args.map(() => 'number'), args, { async: true }));
    }));
  }

  // The plan's text: `base` (the form's record) and the rows' `beacons`.
  planText(base, beacons) {
    const plan = { base };
    if (this.noLimit) plan.noLimit = true;
    plan.beacons = beacons;
    return JSON.stringify(plan, null, 2);
  }

  // The form as the plan's base (an object), through Write Config's checks
  // of the typed text: otherwise why it is refused (a sentence).
  async base() {
    const text = await this.page.call('lb_event_base', 'string');
    return text.startsWith('{') ? JSON.parse(text) : text;
  }

  // '' when the plan holds; otherwise what is wrong, in the fleet's words.
  check(plan) {
    return this.callMain('lb_event_check', [plan], (at) => this.page.module.UTF8ToString(at));
  }

  // A row's module with its virtual beacon, its hooks reaching `holder.row`
  // once the row is in the table.
  async rowModule(holder, generation) {
    const module = await RowModule.create(this.page.transport.forModule(), rowHooks(holder, this.backups));
    await module.virtualBeacon(generation, false);
    return module;
  }

  // Modules for `count` rows to come, made before the table changes: an
  // import whose rows cannot all be made leaves the table as it was.
  async rowModules(count) {
    const generation = Number($('virtual-generation').value);
    const made = [];
    for (let i = 0; i < count; ++i) {
      const holder = {};
      made.push({ holder, generation, module: await this.rowModule(holder, generation) });
    }
    return made;
  }

  // Adds a row; `made`: its module from rowModules, or made here. Null (and
  // said) when the event is full or the row's module cannot be made.
  async newRow(settings, made = null) {
    if (this.table.rows.length >= MAX_ROWS) {
      this.say(FULL);
      return null;
    }
    const row = this.table.add(settings);
    if (!row.name.value) row.name.value = `beacon ${this.table.rows.length}`;
    const holder = made ? made.holder : {};
    holder.row = row;
    row.generation = made ? made.generation : Number($('virtual-generation').value);
    // Written only once its module is there (Write All waits for it).
    row.ready = (made ? Promise.resolve(made.module) : this.rowModule(holder, row.generation)).then((module) => {
      row.module = module;
    });
    try {
      await row.ready;
    } catch (e) {
      this.table.remove(row);
      this.say(`No row was added: ${e.message || e}`);
      return null;
    }
    this.rowsChanged();
    return row;
  }

  rowsChanged() {
    const none = this.table.rows.length === 0;
    for (const id of ['event-write', 'event-export']) $(id).disabled = this.running || none;
    $('event-retry').disabled = this.running || !this.report;
    $('event-report').disabled = this.running || !this.report;
    for (const id of ['event-virtual', 'event-import']) $(id).disabled = this.running;
    $('event-connect').disabled = this.running || !this.page.transport.supported;
    this.table.setBusy(this.running);
    this.timeline.schedule();
  }

  async connect() {
    if (this.table.rows.length >= MAX_ROWS) {
      this.say(FULL);
      return;
    }
    let label;
    try {
      label = await this.page.transport.request();
    } catch {
      return; // chooser closed
    }
    this.table.refreshPorts();
    await this.newRow({ port: label });
  }

  // Writes every row at once; with `retry`, the last report's verified rows
  // are read back first and written only when they no longer hold the plan.
  // The run is marked, and the rows and plan taken once, before the first
  // await: a second click, or a row added or removed meanwhile, would
  // otherwise run a row twice or hand it another row's beacon.
  async writeAll(retry) {
    if (this.running) return;
    this.running = true;
    this.rowsChanged();
    const rows = [...this.table.rows];
    const beacons = rows.map((row) => this.table.entry(row, false));
    const ports = rows.map((row) => this.table.entry(row, true));
    const earlier = retry ? this.report : '';
    try {
      await this.runRows(rows, beacons, ports, earlier);
    } finally {
      this.running = false;
      this.rowsChanged();
    }
  }

  async runRows(rows, beacons, ports, earlier) {
    const base = await this.base();
    if (typeof base === 'string') {
      this.say(base);
      return;
    }
    const plan = this.planText(base, beacons);
    const connection = this.planText(base, ports);
    const missing = ports.findIndex((entry) => !entry.port);
    let problem = missing >= 0 ? `row ${missing + 1}: choose the port it is written on` : await this.check(plan);
    await nextTask();
    if (!problem) problem = await this.check(connection);
    if (!problem && earlier) {
      problem = await this.callMain('lb_event_check_report', [plan, earlier], (at) => this.page.module.UTF8ToString(at));
    }
    if (problem) {
      this.say(`Nothing was written: ${problem}`);
      return;
    }
    this.say('');
    const stay = (e) => {
      e.preventDefault();
      e.returnValue = '';
    };
    window.addEventListener('beforeunload', stay);
    try {
      const outcomes = await writeRows(rows, beacons, connection, earlier);
      rows.forEach((row, i) => {
        row.status.value = rowText(outcomes[i]);
        if (outcomes[i].result === 'verified') row.progress.value = 1;
      });
      const rowsJson = JSON.stringify({ plan: '', beacons: outcomes });
      await nextTask();
      let why = '';
      const report = await this.callMain('lb_event_report', [plan, rowsJson], (at) => {
        if (!at) why = this.page.module.UTF8ToString(this.page.module._lb_event_error());
        return at ? this.page.module.UTF8ToString(at) : null;
      });
      this.report = report;
      this.say(report ? summary(outcomes) : `${summary(outcomes)}; no report was made: ${why}`);
    } finally {
      window.removeEventListener('beforeunload', stay);
      this.page.showBackups();
    }
  }
}

let started = null;

// The section the page started: its rows and their modules (the page's
// tests make a row's virtual beacon fall silent through it).
export const eventSection = () => started;

// Wires the section to the page (app.js's Page, started).
export function startEvent(page) {
  const section = new EventSection(page);
  $('event-connect').addEventListener('click', () => section.connect());
  $('event-virtual').addEventListener('click', () => section.newRow({ port: section.table.takeVirtualName() }));
  $('event-write').addEventListener('click', () => section.writeAll(false));
  $('event-retry').addEventListener('click', () => section.writeAll(true));
  $('event-import').addEventListener('click', () => importPlan(section));
  $('event-export').addEventListener('click', () => exportPlan(section));
  $('event-report').addEventListener('click', () => downloadReport(section));
  $('event-turns').addEventListener('click', () => takeTurns(section));
  // What the timeline shows changes with the form's fields and the rows'.
  $('dialog').addEventListener('input', () => section.timeline.schedule());
  section.rowsChanged();
  section.backups.show();
  // The plan's code, run once now: its first run is the slowest, and a
  // write must not wait on it.
  section.check('{"beacons": [{"name": "warm-up", "port": "Virtual beacon 1"}]}');
  started = section;
  return section;
}
