// The Backups section: the configurations kept before each write (backups.js
// is their store), newest first, each to download as a configuration file or
// to restore into the form. Times and file names are the module's, by the
// same rules the command line's backups follow.
import { $ } from './dom.js';
import { download } from './files.js';

const seconds = (entry) => Math.floor(entry.time.getTime() / 1000);

export class BackupList {
  // `host`: the DialogHost, whose hint line a restore speaks through.
  constructor(store, pump, host) {
    this.store = store;
    this.pump = pump;
    this.host = host;
  }

  // '' once the backup is stored; otherwise why it is not, in words.
  async keep(image, generation, text, port, identification) {
    try {
      await this.store.add({ time: new Date(), generation, text, image, port, identification });
      this.show();
      return '';
    } catch (e) {
      console.error(e);
      this.showOff(e.message);
      return e.message;
    }
  }

  // Time, generation and Morse text; download and restore. A store that
  // cannot be read says so in the section, at once, rather than at the
  // first write.
  async show() {
    let entries;
    try {
      entries = await this.store.list();
    } catch (e) {
      console.error(e);
      this.showOff(e.message);
      return;
    }
    $('backups-off').hidden = true;
    // Drawn in the queue, so the write guard that runs after it covers the
    // new buttons too.
    await this.pump.run(() => this.render(entries));
  }

  render(entries) {
    const list = $('backups');
    list.replaceChildren();
    for (const entry of entries) {
      const when = this.when(entry);
      const item = document.createElement('li');
      const text = entry.text.trim();
      item.append(`${when}, generation ${entry.generation}, "${text}"`);
      const save = document.createElement('button');
      save.textContent = 'Download';
      save.setAttribute('aria-label', `Download backup of ${when}`);
      save.addEventListener('click', () => this.download(entry));
      const restore = document.createElement('button');
      restore.textContent = 'Restore';
      restore.setAttribute('aria-label', `Restore backup of ${when}`);
      restore.addEventListener('click', () => this.restore(entry, when));
      item.append(save, restore);
      list.append(item);
    }
  }

  // When `entry` was kept, as the module words backup times.
  when(entry) {
    return this.pump.module.UTF8ToString(this.pump.module._lb_backup_time(seconds(entry)));
  }

  showOff(why) {
    $('backups-off').textContent =
      `Backups are off: ${why}. Write Config writes nothing until this browser can keep a backup.`;
    $('backups-off').hidden = false;
  }

  // Runs `use(pointer)` with `image` at `pointer`, followed by room for a
  // configuration file with its record of origin (at most 531 bytes).
  withImage(image, use) {
    const module = this.pump.module;
    const pointer = module._malloc(image.length + 1024);
    try {
      module.HEAPU8.set(image, pointer);
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  }

  // The backup's file name. Backups stored before the page kept their port
  // have none; the module names them for that.
  fileName(entry) {
    const module = this.pump.module;
    const port = module.stringToLatin1(entry.port ?? '');
    const text = module.stringToLatin1(entry.text);
    try {
      return module.UTF8ToString(module._lb_backup_name(seconds(entry), entry.generation, port, text));
    } finally {
      module._free(port);
      module._free(text);
    }
  }

  // As a configuration file that records the beacon's generation and, for
  // backups kept since the page stored it, its identification.
  async download(entry) {
    const module = this.pump.module;
    const { bytes, name } = await this.pump.run(() => ({
      name: this.fileName(entry),
      bytes: this.withImage(entry.image, (pointer) => {
        const out = pointer + 256;
        const identification = module.stringToLatin1(entry.identification ?? '');
        try {
          const length = module._lb_config_file(pointer, entry.generation, identification, out);
          return module.HEAPU8.slice(out, out + length);
        } finally {
          module._free(identification);
        }
      }),
    }));
    download(name, bytes, 'application/octet-stream');
  }

  async restore(entry, when) {
    // Into the form only: Write Config then sends it to the beacon. During a
    // transfer the shell refuses it and says so.
    const restored = await this.pump.run(() =>
      this.withImage(entry.image, (pointer) => this.pump.module._lb_restore(pointer, entry.generation)),
    );
    if (restored) this.host.setHint(`The backup of ${when} is in the form; Write Config sends it to the beacon.`);
  }
}
