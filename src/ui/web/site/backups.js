// The backups of the beacons' configurations, kept in this browser
// (IndexedDB): time, generation, Morse text and the 256-byte image.
const DATABASE = 'larkbeam';
const STORE = 'backups';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export class BackupStore {
  constructor() {
    this.opened = null;
  }

  database() {
    if (!this.opened) {
      const open = indexedDB.open(DATABASE, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(STORE, { keyPath: 'id', autoIncrement: true });
      this.opened = request(open);
    }
    return this.opened;
  }

  // Resolves once the backup is stored for good (the transaction committed).
  async add(entry) {
    const db = await this.database();
    const transaction = db.transaction(STORE, 'readwrite');
    transaction.objectStore(STORE).add(entry);
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  async list() {
    const db = await this.database();
    const all = await request(db.transaction(STORE).objectStore(STORE).getAll());
    return all.sort((a, b) => b.time - a.time || b.id - a.id);
  }
}
