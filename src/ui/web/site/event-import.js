// Import Plan and Export Plan: a plan of `larkbeam fleet` read into the
// event, its base into the form and a row per beacon (one that is refused
// changes nothing, and the message says why), and the event as such a plan;
// and Download Report, the last run's report.
import { pickFile, download } from './files.js';
import { MAX_ROWS } from './event-table.js';
import { takeTurns } from './event-turns.js';

const $ = (id) => document.getElementById(id);

// `section`: the event's section (event.js).
export async function importPlan(section) {
  const file = await pickFile($('event-plan-file'));
  if (!file) return;
  // The module refuses a file too large to be a plan by its size: such a
  // file is not read at all.
  const text = file.size > 1 << 20 ? '' : await file.text();
  let error = '';
  const shown = await section.callMain('lb_event_import', [text, file.name], (at) => {
    if (!at) error = section.page.module.UTF8ToString(section.page.module._lb_event_error());
    return at ? section.page.module.UTF8ToString(at) : null;
  }, [file.size]);
  if (!shown) {
    section.say(error);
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
  section.setNoLimit(plan.noLimit, plan.noLimitNote);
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
      alsoSets: beacon.alsoSets,
    }, made[i]);
  }
  section.say(plan.message);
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

// The last Write All's report, as `larkbeam fleet --json` prints it.
export function downloadReport(section) {
  if (section.report) download('report.json', section.report, 'application/json');
}
