// Import Plan and Export Plan: a plan of `larkbeam fleet` read into the
// event, its base into the form and a row per beacon (one that is refused
// changes nothing, and the message says why), and the event as such a plan.
import { pickFile, download } from './files.js';
import { MAX_ROWS } from './event-table.js';
import { takeTurns } from './event-turns.js';

// The largest plan the page reads: a plan of beacons is a few kilobytes.
const MAX_PLAN_BYTES = 1 << 20;
const $ = (id) => document.getElementById(id);

// `section`: the event's section (event.js).
export async function importPlan(section) {
  const file = await pickFile($('event-plan-file'));
  if (!file) return;
  if (file.size > MAX_PLAN_BYTES) {
    section.say(`${file.name}: larger than 1 MiB, far more than a plan; nothing was changed`);
    return;
  }
  const text = await file.text();
  let error = '';
  const shown = await section.callMain('lb_event_import', [text], (at) => {
    if (!at) error = section.page.module.UTF8ToString(section.page.module._lb_event_error());
    return at ? section.page.module.UTF8ToString(at) : null;
  });
  if (!shown) {
    section.say(`${file.name}: ${error}; nothing was changed`);
    return;
  }
  const plan = JSON.parse(shown);
  if (plan.beacons.length > MAX_ROWS) {
    section.say(`${file.name}: ${plan.beacons.length} beacons, and an event holds at most ${MAX_ROWS}; nothing was changed`);
    return;
  }
  // Every row's module first: one that cannot be made changes nothing.
  let made;
  try {
    made = await section.rowModules(plan.beacons.length);
  } catch (e) {
    section.say(`${file.name}: the rows could not be made (${e.message || e}); nothing was changed`);
    return;
  }
  const base = JSON.stringify(plan.base);
  const refused = await section.page.callWithText('lb_import_json', base, [base.length], (at) =>
    (at ? section.page.module.UTF8ToString(at) : null));
  if (refused !== '') {
    section.say(`${file.name}: ${refused === null ? 'the form is busy' : refused}; nothing was changed`);
    return;
  }
  section.setNoLimit(plan.noLimit);
  section.report = null;
  section.table.clear();
  const granted = new Set(section.page.transport.labels());
  for (const [i, beacon] of plan.beacons.entries()) {
    const { morseText, initialDelay, ...extra } = beacon.set;
    const own = granted.has(beacon.port) || /^Virtual beacon \d+$/.test(beacon.port);
    await section.newRow({
      port: own ? beacon.port : '',
      planPort: own ? '' : beacon.port,
      name: beacon.name,
      text: morseText ?? '',
      delay: initialDelay === undefined ? '' : String(initialDelay),
      extra,
    }, made[i]);
  }
  section.say(`${file.name}: ${plan.beacons.length} beacons`);
  // The plan's turns become the form's Loop Time and each row's delay.
  if (plan.turns) {
    $('event-slot').value = String(plan.turns.slotMinutes);
    await takeTurns(section);
  }
}

export async function exportPlan(section) {
  const beacons = section.table.rows.map((row) => section.table.entry(row, false));
  const base = await section.base();
  if (typeof base === 'string') {
    section.say(base.replace(/nothing was written$/, 'the plan was not exported'));
    return;
  }
  download('plan.json', `${section.planText(base, beacons)}\n`, 'application/json');
}
