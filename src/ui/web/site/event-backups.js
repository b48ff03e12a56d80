// The event's backups: each beacon's configuration kept in this browser's
// store before its write, listed under the beacon's name, newest first.
export class EventBackups {
  // `page`: what app.js shares with the event: its queue into the page's
  // module and the form's backup list (the store, the module's times and
  // file names).
  constructor(page, list) {
    this.page = page;
    this.list = list;
  }

  // '' once the backup is stored under `beacon`; otherwise why not.
  async keep(beacon, port, image, generation, text, identification) {
    try {
      await this.page.backups.store.add({ time: new Date(), generation, text, image, port, beacon, identification });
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
      entries = (await this.page.backups.store.list()).filter((entry) => entry.beacon !== undefined);
    } catch {
      return; // the form's Backups section says why
    }
    // Drawn in the queue: the times are the module's.
    await this.page.run(() => this.render(entries));
  }

  render(entries) {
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
        const stamp = this.page.backups.when(entry);
        line.append(`${stamp}, generation ${entry.generation}, "${entry.text.trim()}"`);
        const save = document.createElement('button');
        save.type = 'button';
        save.textContent = 'Download';
        save.setAttribute('aria-label', `Download ${beacon}'s backup of ${stamp}`);
        save.addEventListener('click', () => this.page.backups.download(entry));
        line.append(' ', save);
        inner.append(line);
      }
      item.append(inner);
      this.list.append(item);
    }
  }
}
