// Take Turns: the event's rows share the air one after another. The rule,
// its check (a row whose transmission is longer than its slot is named and
// nothing changes) and its words are the module's (fleet/TurnsTaken.h); here
// the rows and the form hand it their plan and take the Loop Time and each
// row's Initial Delay it gives.
const $ = (id) => document.getElementById(id);

// `section`: the event's section (event.js). True when the turns were taken.
export async function takeTurns(section) {
  const rows = [...section.table.rows];
  const base = rows.length ? await section.base() : {};
  const refusal = typeof base === 'string' ? base : '';
  const beacons = rows.map((row) => section.table.entry(row, false));
  const plan = refusal ? JSON.stringify({ beacons }) : section.planText(base, beacons);
  const turns = JSON.parse(await section.callMain('lb_event_turns', [$('event-slot').value, plan, refusal],
    (at) => section.page.module.UTF8ToString(at)));
  if (turns.taken) {
    section.page.loopTime.value = String(turns.loopTime);
    rows.forEach((row, i) => {
      row.delay.value = String(turns.delays[i]);
    });
  }
  section.say(turns.message);
  if (turns.taken) section.timeline.schedule();
  return turns.taken;
}
