// The event's backups: each beacon's configuration kept in this browser's
// store before its write, listed under the beacon's name, newest first.
function when(entry) {
  return entry.time.toISOString().replace('T', ' ').replace(/\.\d+Z$/, ' UTC');
}

export class EventBackups {
  // `page`: app.js's Page (its store and its download of a backup).
  constructor(page, list) {
    this.page = page;
    this.list = list;
  }

  // '' once the backup is stored under `beacon`; otherwise why not.
  async keep(beacon, image, generation, text) {
    try {
      await this.page.backups.add({ time: new Date(), generation, text, image, beacon });
      this.show();
      return '';
    } catch (e) {
      console.error(e);
      return e.message;
    }
  }

  async show() {
    let entries;
    try {
      entries = (await this.page.backups.list()).filter((entry) => entry.beacon !== undefined);
    } catch {
      return; // the form's Backups section says why
    }
    const groups = new Map();
    for (const entry of entries) {
      if (!groups.has(entry.beacon)) groups.set(entry.beacon, []);
      groups.get(entry.beacon).push(entry);
    }
    this.list.replaceChildren();
    for (const [beacon, kept] of [...groups].sort(([a], [b]) => a.localeCompare(b))) {
      const item = document.createElement('li');
      item.append(beacon);
      const inner = document.createElement('ul');
      for (const entry of kept) {
        const line = document.createElement('li');
        const stamp = when(entry);
        line.append(`${stamp}, generation ${entry.generation}, "${entry.text.trim()}"`);
        const save = document.createElement('button');
        save.type = 'button';
        save.textContent = 'Download';
        save.setAttribute('aria-label', `Download ${beacon}'s backup of ${stamp}`);
        save.addEventListener('click', () => this.page.downloadBackup(entry, stamp));
        line.append(' ', save);
        inner.append(line);
      }
      item.append(inner);
      this.list.append(item);
    }
  }
}
