// The "Event" section: several beacons written at once, each with its own
// identification and start delay, through the fleet's plan, checks, runs
// and reports (those of `larkbeam fleet`). The form gives the fields the
// rows share; the page's module checks the plan and makes the report; each
// row writes through a module of its own (event-run.js).
import { EventTable } from './event-table.js';
import { RowModule, withTexts } from './event-run.js';
import { EventBackups } from './event-backups.js';
import { download, pickFile } from './files.js';

// The largest plan the page reads: a plan of beacons is a few kilobytes.
const MAX_PLAN_BYTES = 1 << 20;
const $ = (id) => document.getElementById(id);
// Lets the page have its turn between two steps of the module.
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

class EventSection {
  constructor(page) {
    this.page = page;
    this.table = new EventTable($('event-rows'), () => page.transport.labels(), () => this.rowsChanged());
    this.backups = new EventBackups(page, $('event-backups'));
    this.noLimit = false;
    this.report = null; // the last run's report (text), for Retry Failed and Download Report
    this.running = false;
  }

  say(text) {
    $('event-message').textContent = text;
  }

  // The page's module, in turn with the form's calls; `texts` go on its heap.
  callMain(name, texts, read) {
    const module = this.page.module;
    return this.page.run(() => withTexts(module, texts, async (...pointers) =>
      read(await module.ccall(name, 'number', pointers.map(() => 'number'), pointers, { async: true }))));
  }

  // The plan's text: the form as its base, the rows as its beacons; with
  // `connection`, each row on the port it is written through.
  async plan(connection = false) {
    const base = JSON.parse(await this.page.call('lb_export_json', 'string'));
    const plan = { base };
    if (this.noLimit) plan.noLimit = true;
    plan.beacons = this.table.rows.map((row) => this.table.entry(row, connection));
    return JSON.stringify(plan, null, 2);
  }

  // '' when the plan holds; otherwise what is wrong, in the fleet's words.
  check(plan) {
    return this.callMain('lb_event_check', [plan], (at) => this.page.module.UTF8ToString(at));
  }

  async newRow(settings) {
    const row = this.table.add(settings);
    if (!row.name.value) row.name.value = `beacon ${this.table.rows.length}`;
    // Written only once its module is there (Write All waits for it).
    row.ready = RowModule.create(this.page.transport, {
      setStatus: (text) => {
        row.status.value = text;
      },
      setProgress: (fraction) => {
        row.progress.value = fraction;
      },
      keepBackup: (image, generation, text, identification) =>
        this.backups.keep(row.name.value, row.port.value, image, generation, text, identification),
    }).then(async (module) => {
      row.module = module;
      row.generation = Number($('virtual-generation').value);
      await module.virtualBeacon(row.generation, false);
    });
    await row.ready;
    this.rowsChanged();
    return row;
  }

  rowsChanged() {
    const none = this.table.rows.length === 0;
    for (const id of ['event-write', 'event-export']) $(id).disabled = this.running || none;
    $('event-retry').disabled = this.running || !this.report;
    $('event-report').disabled = this.running || !this.report;
    for (const id of ['event-connect', 'event-virtual', 'event-import']) $(id).disabled = this.running;
    this.table.setBusy(this.running);
  }

  async connect() {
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
  async writeAll(retry) {
    if (this.running) return;
    const plan = await this.plan();
    await nextTask();
    const connection = await this.plan(true);
    await nextTask();
    const missing = this.table.rows.findIndex((row) => !row.port.value);
    let problem = missing >= 0 ? `row ${missing + 1}: choose the port it is written on` : await this.check(plan);
    await nextTask();
    if (!problem) problem = await this.check(connection);
    const earlier = retry ? this.report : '';
    if (!problem && retry) {
      problem = await this.callMain('lb_event_check_report', [plan, earlier], (at) => this.page.module.UTF8ToString(at));
    }
    if (problem) {
      this.say(`Nothing was written: ${problem}`);
      return;
    }
    this.say('');
    this.running = true;
    this.rowsChanged();
    const stay = (e) => {
      e.preventDefault();
      e.returnValue = '';
    };
    window.addEventListener('beforeunload', stay);
    const rows = [...this.table.rows];
    try {
      await Promise.all(rows.map((row) => row.ready));
      const outcomes = await Promise.all(rows.map(async (row, i) => {
        // Each row starts in a task of its own: its first steps run before
        // it first waits on its port, and all in one task would hold the page.
        await nextTask();
        row.progress.value = 0;
        try {
          const report = await row.module.run(connection, i, earlier);
          const outcome = report.beacons[0];
          outcome.port = this.table.entry(row, false).port;
          return outcome;
        } catch (e) {
          const entry = this.table.entry(row, false);
          return { name: entry.name, port: entry.port, generation: null, result: 'failed', status: e.message, backup: null, warnings: [] };
        }
      }));
      rows.forEach((row, i) => {
        row.status.value = `${outcomes[i].result}: ${outcomes[i].status}`;
        row.progress.value = outcomes[i].result === 'verified' ? 1 : row.progress.value;
      });
      const rowsJson = JSON.stringify({ plan: '', beacons: outcomes });
      await nextTask();
      this.report = await this.callMain('lb_event_report', [plan, rowsJson], (at) =>
        (at ? this.page.module.UTF8ToString(at) : null));
      const verified = outcomes.filter((o) => o.result === 'verified').length;
      this.say(`${verified} of ${outcomes.length} beacons verified`);
    } finally {
      window.removeEventListener('beforeunload', stay);
      this.running = false;
      this.rowsChanged();
      this.page.showBackups();
    }
  }

  async exportPlan() {
    download('plan.json', `${await this.plan()}\n`, 'application/json');
  }

  downloadReport() {
    if (this.report) download('report.json', this.report, 'application/json');
  }

  async importPlan() {
    const file = await pickFile($('event-plan-file'));
    if (!file) return;
    if (file.size > MAX_PLAN_BYTES) {
      this.say(`${file.name}: larger than 1 MiB, far more than a plan; nothing was changed`);
      return;
    }
    const text = await file.text();
    let error = '';
    const shown = await this.callMain('lb_event_import', [text], (at) => {
      if (!at) error = this.page.module.UTF8ToString(this.page.module._lb_event_error());
      return at ? this.page.module.UTF8ToString(at) : null;
    });
    if (!shown) {
      this.say(`${file.name}: ${error}; nothing was changed`);
      return;
    }
    const plan = JSON.parse(shown);
    const base = JSON.stringify(plan.base);
    const refused = await this.page.callWithText('lb_import_json', base, [base.length], (at) =>
      (at ? this.page.module.UTF8ToString(at) : null));
    if (refused !== '') {
      this.say(`${file.name}: ${refused === null ? 'the form is busy' : refused}; nothing was changed`);
      return;
    }
    this.noLimit = plan.noLimit;
    this.report = null;
    this.table.clear();
    const granted = new Set(this.page.transport.labels());
    for (const beacon of plan.beacons) {
      const { morseText, initialDelay, ...extra } = beacon.set;
      const own = granted.has(beacon.port) || /^Virtual beacon \d+$/.test(beacon.port);
      await this.newRow({
        port: own ? beacon.port : '',
        planPort: own ? '' : beacon.port,
        name: beacon.name,
        text: morseText ?? '',
        delay: initialDelay === undefined ? '' : String(initialDelay),
        extra,
      });
    }
    this.say(`${file.name}: ${plan.beacons.length} beacons`);
  }
}

// Wires the section to the page (app.js's Page, started).
export function startEvent(page) {
  const section = new EventSection(page);
  $('event-connect').disabled = !page.transport.supported;
  $('event-connect').addEventListener('click', () => section.connect());
  $('event-virtual').addEventListener('click', () => section.newRow({ port: section.table.takeVirtualName() }));
  $('event-write').addEventListener('click', () => section.writeAll(false));
  $('event-retry').addEventListener('click', () => section.writeAll(true));
  $('event-import').addEventListener('click', () => section.importPlan());
  $('event-export').addEventListener('click', () => section.exportPlan());
  $('event-report').addEventListener('click', () => section.downloadReport());
  section.rowsChanged();
  section.backups.show();
  // The plan's code, run once now: its first run is the slowest, and a
  // write must not wait on it.
  section.check('{"beacons": [{"name": "warm-up", "port": "Virtual beacon 1"}]}');
  // For the page's tests: a row's virtual beacon falls silent (or speaks again).
  window.larkbeamEvent = {
    silence: (row, silent) => {
      const r = section.table.rows[row];
      return r.module.virtualBeacon(r.generation, silent);
    },
  };
  return section;
}
