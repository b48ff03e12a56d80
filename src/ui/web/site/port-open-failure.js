// Why the browser would not open a serial port, from the error it gave: a
// failure code for the core and a sentence for the user (Latin-1 only: it
// crosses the module as the status texts do). The codes are the core's own,
// learnt from the module's names as the page starts (learnOpenFailures).
export const OPEN_FAILURE = { none: 0, notFound: 0, permission: 0, busy: 0, other: 0 };

export function learnOpenFailures(codes) {
  for (const key of Object.keys(OPEN_FAILURE)) {
    if (!Number.isInteger(codes[key])) throw new Error(`the module names no open failure "${key}"`);
    OPEN_FAILURE[key] = codes[key];
  }
}

// Why the browser would not open `label`, from the error it gave: a failure
// code for the core and a sentence for the user.
export function openFailure(label, e) {
  switch (e && e.name) {
    case 'InvalidStateError':
      return [OPEN_FAILURE.busy, `${label} is still held open by this page: reload the page to let it go`];
    case 'NetworkError':
      return [OPEN_FAILURE.busy, `The system would not open ${label}: another program may be using it, or the adapter was unplugged`];
    case 'SecurityError':
      return [OPEN_FAILURE.permission, `The browser does not let this page open ${label}`];
    case 'NotFoundError':
      return [OPEN_FAILURE.notFound, `${label} is not there any more: plug the adapter in and choose it again with Connect`];
    default:
      return [OPEN_FAILURE.other, `The browser could not open ${label} (${e && e.name ? `${e.name}: ` : ''}${e && e.message ? e.message : e})`];
  }
}
