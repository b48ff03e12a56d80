// The event's rows written at once, each through its own module, and how
// their outcomes read: a row's status, and the event's message, each with
// every warning the fleet's run gave (as `larkbeam fleet` lists them).

// Lets the page have its turn between two steps of the module.
export const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Runs beacon i of `connection` (the plan's text, each row on its port) in
// row i; `beacons`: the rows' plan entries; `earlier`: the last report or ''.
// One outcome per row, as the fleet's report gives it.
export async function writeRows(rows, beacons, connection, earlier) {
  await Promise.all(rows.map((row) => row.ready));
  return Promise.all(rows.map(async (row, i) => {
    // Each row starts in a task of its own: its first steps run before
    // it first waits on its port, and all in one task would hold the page.
    await nextTask();
    row.progress.value = 0;
    const { name, port } = beacons[i];
    try {
      const report = await row.module.run(connection, i, earlier);
      return { ...report.beacons[0], port };
    } catch (e) {
      return { name, port, generation: null, result: 'failed', status: e.message, backup: null, warnings: [] };
    }
  }));
}

export function rowText(outcome) {
  return [`${outcome.result}: ${outcome.status}`, ...outcome.warnings].join('; ');
}

export function summary(outcomes) {
  const verified = outcomes.filter((o) => o.result === 'verified').length;
  const warnings = outcomes.flatMap((o) => o.warnings.map((w) => `${o.name}: ${w}`));
  return [`${verified} of ${outcomes.length} beacons verified`, ...warnings].join('; ');
}
