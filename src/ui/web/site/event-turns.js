// Take Turns: the event's rows share the air one after another. With a slot
// of N whole minutes and K rows, the form's Loop Time becomes K x N minutes
// and row i's Initial Delay its slot's start, (i - 1) x N minutes. The plan
// check with "turns" (the fleet's own rule) first names a row whose
// transmission is longer than its slot; then nothing changes.
const $ = (id) => document.getElementById(id);

// `section`: the event's section (event.js). True when the turns were taken.
export async function takeTurns(section) {
  const slotText = $('event-slot').value.trim();
  if (!/^[1-9][0-9]{0,3}$/.test(slotText)) {
    section.say('Slot: give the length of each beacon\'s turn in whole minutes (1 or more); nothing was changed');
    return false;
  }
  const slot = Number(slotText);
  const rows = [...section.table.rows];
  if (rows.length === 0) {
    section.say('Take Turns needs the rows that take them: add a beacon first');
    return false;
  }
  const base = await section.base();
  if (typeof base === 'string') {
    section.say(base.replace(/nothing was written$/, 'nothing was changed'));
    return false;
  }
  // The turns give every Loop Time and Initial Delay: a row's own are left out.
  delete base.loopTime;
  const beacons = rows.map((row, i) => {
    const entry = section.table.entry(row, false);
    delete entry.set.initialDelay;
    delete entry.set.loopTime;
    if (!entry.port) entry.port = `(row ${i + 1})`;
    return entry;
  });
  const plan = JSON.stringify({ base, turns: { slotMinutes: slot }, beacons });
  const problem = await section.check(plan);
  if (problem) {
    section.say(`Nothing was changed: ${problem}`);
    return false;
  }
  section.page.loopTime.value = String(rows.length * slot * 60);
  rows.forEach((row, i) => {
    row.delay.value = String(i * slot);
  });
  section.say(`Turns taken: a loop of ${rows.length} × ${slot} min (Loop Time ${rows.length * slot * 60} s); ` +
    `row 1 starts at 0 min${rows.length > 1 ? `, row ${rows.length} at ${(rows.length - 1) * slot} min` : ''}`);
  section.timeline.schedule();
  return true;
}
