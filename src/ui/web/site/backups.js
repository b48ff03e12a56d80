// The backups of the beacons' configurations, kept in this browser
// (IndexedDB): time, generation, Morse text, the 256-byte image, and the
// port and the beacon's identification where they were kept. Every
// wait on the storage is bounded; a failure is a StoreError whose message
// says in words why nothing could be kept or listed.
import { within, TimeoutError } from './timeouts.js';

const DATABASE = 'larkbeam';
const STORE = 'backups';
// Storage answers in milliseconds; one that has not answered in this long
// (an open blocked by another tab, a broken profile) is taken as failed.
export const STORE_WAIT_MS = 10000;

export class StoreError extends Error {}

// The clause that says why, for "Cannot keep a backup: <why>".
function failure(e) {
  if (e instanceof StoreError) return e;
  if (e instanceof TimeoutError) return new StoreError(e.message);
  const name = e && e.name ? `${e.name}: ` : '';
  return new StoreError(`the browser's storage failed (${name}${e && e.message ? e.message : e})`);
}

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

export class BackupStore {
  // `factory`: the IndexedDB factory (the browser's own, looked up when
  // first needed; a browser or a mode without one leaves it undefined).
  constructor(factory) {
    this.factory = factory;
    this.opened = null;
  }

  database() {
    if (!this.opened) {
      this.opened = this.open();
      // A failed open is tried afresh next time: the storage may come back.
      this.opened.catch(() => {
        this.opened = null;
      });
    }
    return this.opened;
  }

  async open() {
    let factory = this.factory;
    try {
      if (factory === undefined) factory = globalThis.indexedDB;
    } catch (e) {
      throw failure(e);
    }
    if (!factory) throw new StoreError('this browser gives the page no storage for them (IndexedDB)');
    try {
      return await within(() => {
        const open = factory.open(DATABASE, 1);
        open.onupgradeneeded = () => open.result.createObjectStore(STORE, { keyPath: 'id', autoIncrement: true });
        return request(open);
      }, STORE_WAIT_MS, "the browser's storage");
    } catch (e) {
      throw failure(e);
    }
  }

  // Resolves once the backup is stored for good (the transaction committed).
  async add(entry) {
    const db = await this.database();
    try {
      await within(() => {
        const transaction = db.transaction(STORE, 'readwrite');
        transaction.objectStore(STORE).add(entry);
        return finished(transaction);
      }, STORE_WAIT_MS, "the browser's storage");
    } catch (e) {
      throw failure(e);
    }
  }

  async list() {
    const db = await this.database();
    try {
      const all = await within(
        () => request(db.transaction(STORE).objectStore(STORE).getAll()),
        STORE_WAIT_MS,
        "the browser's storage",
      );
      return all.sort((a, b) => b.time - a.time || b.id - a.id);
    } catch (e) {
      throw failure(e);
    }
  }
}
