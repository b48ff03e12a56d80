// Every wait on the browser (storage, serial ports) ends: a promise that has
// not settled in time fails with a TimeoutError, so no such wait can hold the
// page, or a write, for ever.

export class TimeoutError extends Error {
  constructor(message) {
    super(message);
    this.name = 'TimeoutError';
  }
}

// Settles as `promise` does, or fails after `ms` with "<what> did not answer
// within N s". `promise` may also be a function that makes it; a function
// that throws fails the same way as a promise that rejects.
export function within(promise, ms, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new TimeoutError(`${what} did not answer within ${ms / 1000} s`)), ms);
  });
  const made = typeof promise === 'function' ? Promise.resolve().then(promise) : Promise.resolve(promise);
  return Promise.race([made, late]).finally(() => clearTimeout(timer));
}
