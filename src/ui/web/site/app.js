// The page: the controls of the dialog, handed to the C++ shell as its
// DialogHost (Module.page), the Web Serial transport (Module.webSerial), the
// 100 ms transfer timer, files, JSON and the backups kept in IndexedDB. Every
// call into the module goes through one queue, so a call that waits on the
// port (through Asyncify) ends before the next one starts.
import { WebSerialTransport, PORT_WAIT_MS } from './web-serial.js';
import { BackupStore } from './backups.js';
import { within } from './timeouts.js';
import createLarkbeam from './larkbeam.js';
import { startEvent } from './event.js';

// Control ids as the desktop dialog numbers them (ui/ControlIds.h).
const IDC = {
  PORT_LIST: 1000, READ_VERSION: 1001, READ_CONFIG: 1002, WRITE_CONFIG: 1003,
  SAVE: 1004, LOAD: 1005, TONES: 1015,
};
// The shell's commands, as ui::Command numbers them (ui/ShellCommand.h).
const COMMAND = { READ_VERSION: 0, READ_CONFIG: 1, WRITE_CONFIG: 2, SAVE: 3, LOAD: 4 };
const VIRTUAL_BEACON = 'Virtual beacon';
// Load hands the module no more of a file than this: the core reads a
// configuration file's first 264 bytes and no further.
const LOAD_BYTES = 4096;

const $ = (id) => document.getElementById(id);
const control = (id) => $(`f${id}`);

function latin1(text) {
  let out = '';
  for (const ch of text) out += ch.codePointAt(0) <= 0xff ? ch : '?';
  return out;
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// Resolves with the file the user picks, or null when the picker is closed.
function pickFile(input) {
  return new Promise((resolve) => {
    input.value = '';
    const done = (file) => {
      input.removeEventListener('change', onChange);
      input.removeEventListener('cancel', onCancel);
      resolve(file);
    };
    const onChange = () => done(input.files[0] || null);
    const onCancel = () => done(null);
    input.addEventListener('change', onChange);
    input.addEventListener('cancel', onCancel);
    input.click();
  });
}

class Page {
  constructor(module, transport, backups) {
    this.module = module;
    this.transport = transport;
    this.backups = backups;
    this.queue = Promise.resolve();
    this.writeUnderWay = false;
    this.downloadPath = null;
    this.timerStarted = false;
    this.statusText = null;
  }

  // One use of the module at a time, in order: nothing may reach it while
  // a call waits on the port.
  run(use) {
    const result = this.queue.then(use);
    this.queue = result.then(
      () => this.refreshBusy(),
      (e) => console.error(e),
    );
    return result;
  }

  call(name, returnType = null, argTypes = [], args = []) {
    return this.run(() => this.module.ccall(name, returnType, argTypes, args, { async: true }));
  }

  // A call that hands the module a text (or null) and numbers. The text
  // goes through the heap: ccall would copy it onto the module's small
  // stack, which a long text overruns, leaving the module dead mid-write.
  // `read` takes what the call returned before any other call can run.
  callWithText(name, text, numbers = [], read = (result) => result) {
    return this.run(async () => {
      const module = this.module;
      let pointer = 0;
      if (text !== null) {
        const size = module.lengthBytesUTF8(text) + 1;
        pointer = module._malloc(size);
        if (!pointer) throw new Error(`no memory for a text of ${size} bytes`);
        module.stringToUTF8(text, pointer, size);
      }
      try {
        const types = ['number', ...numbers.map(() => 'number')];
        return read(await module.ccall(name, 'number', types, [pointer, ...numbers], { async: true }));
      } finally {
        if (pointer) module._free(pointer);
      }
    });
  }

  // True, with the shell's notice in the status line, when a command that
  // changes the form has to wait for the transfer under way.
  async formChangeRefused() {
    return (await this.call('lb_form_change_refused', 'number')) !== 0;
  }

  refreshBusy() {
    this.writeUnderWay = this.module._lb_write_under_way() !== 0;
    // A beacon or a file swapped in under a write would get an image made
    // for something else.
    for (const id of ['virtual-generation', 'import-json']) $(id).disabled = this.writeUnderWay;
    for (const id of [IDC.SAVE, IDC.LOAD]) control(id).disabled = this.writeUnderWay;
    for (const button of document.querySelectorAll('#backups button'))
      button.disabled = this.writeUnderWay;
  }

  // DialogHost, as the C++ side calls it.
  setText(id, text) {
    const element = control(id);
    if (!element) return;
    element.value = id === IDC.TONES ? text.replaceAll('\r\n', '\n') : text;
  }
  getText(id) {
    const element = control(id);
    if (!element) return '';
    const text = latin1(element.value);
    return id === IDC.TONES ? text.replaceAll('\n', '\r\n') : text;
  }
  // Whether the control holds a character no byte stands for (sent as '?').
  textUnheld(id) {
    const element = control(id);
    return !!element && [...element.value].some((ch) => ch.codePointAt(0) > 0xff);
  }
  isChecked(id) {
    return !!control(id)?.checked;
  }
  setCheck(id, checked) {
    const element = control(id);
    if (element) element.checked = checked;
  }
  enable(id, enabled) {
    const element = control(id);
    if (element) element.disabled = !enabled;
  }
  portName() {
    return control(IDC.PORT_LIST).value;
  }
  fillPorts() {
    const list = control(IDC.PORT_LIST);
    list.replaceChildren();
    for (const label of [...this.transport.labels(), VIRTUAL_BEACON]) this.addPort(label);
    list.selectedIndex = 0;
  }
  addPort(name) {
    const option = document.createElement('option');
    option.textContent = name;
    option.value = name;
    control(IDC.PORT_LIST).append(option);
  }
  selectPort(index) {
    control(IDC.PORT_LIST).selectedIndex = index;
  }
  setStatus(text) {
    // Only a change is announced.
    if (text === this.statusText) return;
    this.statusText = text;
    $('status').textContent = text;
  }
  setHint(text) {
    $('hint').textContent = text;
    $('hint').hidden = text === '';
  }
  startTimer() {
    if (this.timerStarted) return;
    this.timerStarted = true;
    this.tickLoop();
  }
  offerDownload(path) {
    this.downloadPath = path;
  }
  showMessage(caption, text) {
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    $('message').showModal();
  }
  // Resolves true when the user chooses Write.
  confirmWrite(changes) {
    const dialog = $('confirm');
    const list = $('confirm-changes');
    list.replaceChildren(...changes.split('\n').filter((line) => line).map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
    dialog.returnValue = '';
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(dialog.returnValue === 'write'), { once: true });
      dialog.showModal();
    });
  }
  // '' once the backup is stored; otherwise why it is not, in words.
  async keepBackup(image, generation, text) {
    try {
      await this.backups.add({ time: new Date(), generation, text, image });
      this.showBackups();
      return '';
    } catch (e) {
      console.error(e);
      this.showBackupsOff(e.message);
      return e.message;
    }
  }

  // The transfer timer: one tick per period (the core's, 100 ms); a tick that
  // ran long is followed by the next one at once, as a desktop timer does.
  async tickLoop() {
    const period = this.module._lb_tick_ms();
    let due = performance.now() + period;
    for (;;) {
      const wait = due - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
      await this.call('lb_tick');
      due += period;
      if (due < performance.now()) due = performance.now();
    }
  }

  async command(id) {
    await this.call('lb_command', null, ['number'], [id]);
  }

  async save() {
    this.downloadPath = null;
    await this.command(COMMAND.SAVE);
    const path = this.downloadPath;
    this.downloadPath = null;
    if (!path || !this.module.FS.analyzePath(path).exists) return;
    const bytes = this.module.FS.readFile(path);
    this.module.FS.unlink(path);
    download(path.split('/').pop(), bytes, 'application/octet-stream');
  }

  async load() {
    // A transfer under way refuses Load; the shell says so without a picker.
    if (await this.formChangeRefused()) return;
    const file = await pickFile($('load-file'));
    if (!file) return;
    const path = '/tmp/load.lb1';
    this.module.FS.writeFile(path, new Uint8Array(await file.slice(0, LOAD_BYTES).arrayBuffer()));
    await this.callWithText('lb_load', path);
    this.module.FS.unlink(path);
  }

  async exportJson() {
    const text = await this.call('lb_export_json', 'string');
    download('config1.json', text, 'application/json');
  }

  async importJson() {
    if (await this.formChangeRefused()) return;
    const file = await pickFile($('import-file'));
    if (!file) return;
    // A file past the limit is not read at all; the core refuses it by its size.
    const text = file.size > this.module._lb_max_json_bytes() ? null : await file.text();
    const error = await this.callWithText('lb_import_json', text, [file.size], (pointer) =>
      pointer ? this.module.UTF8ToString(pointer) : null);
    // Refused: the status line says why, and the hint keeps what it said.
    if (error === null) return;
    this.setHint(error ? `${file.name}: ${error}` : '');
  }

  async connect() {
    let label;
    try {
      label = await this.transport.request();
    } catch {
      return; // chooser closed
    }
    const list = control(IDC.PORT_LIST);
    if (![...list.options].some((o) => o.value === label)) {
      const option = new Option(label, label);
      list.insertBefore(option, [...list.options].find((o) => o.value === VIRTUAL_BEACON) || null);
    }
    list.value = label;
  }

  async virtualBeacon() {
    await this.call('lb_virtual_beacon', null, ['number', 'number'], [Number($('virtual-generation').value), 0]);
  }

  // Newest first: time, generation and Morse text; download and restore.
  // A store that cannot be read says so in the section, at once, rather
  // than at the first write.
  async showBackups() {
    const list = $('backups');
    let entries;
    try {
      entries = await this.backups.list();
    } catch (e) {
      console.error(e);
      this.showBackupsOff(e.message);
      return;
    }
    $('backups-off').hidden = true;
    list.replaceChildren();
    for (const entry of entries) {
      const when = entry.time.toISOString().replace('T', ' ').replace(/\.\d+Z$/, ' UTC');
      const item = document.createElement('li');
      const text = entry.text.trim();
      item.append(`${when}, generation ${entry.generation}, "${text}"`);
      const save = document.createElement('button');
      save.textContent = 'Download';
      save.setAttribute('aria-label', `Download backup of ${when}`);
      save.addEventListener('click', () => this.downloadBackup(entry, when));
      const restore = document.createElement('button');
      restore.textContent = 'Restore';
      restore.setAttribute('aria-label', `Restore backup of ${when}`);
      restore.addEventListener('click', () => this.restoreBackup(entry, when));
      item.append(save, restore);
      list.append(item);
    }
  }

  showBackupsOff(why) {
    $('backups-off').textContent =
      `Backups are off: ${why}. Write Config writes nothing until this browser can keep a backup.`;
    $('backups-off').hidden = false;
  }

  withImage(image, use) {
    const module = this.module;
    const pointer = module._malloc(image.length + 512);
    try {
      module.HEAPU8.set(image, pointer);
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  }

  async downloadBackup(entry, when) {
    const bytes = await this.run(() =>
      this.withImage(entry.image, (pointer) => {
        const out = pointer + 256;
        const length = this.module._lb_config_file(pointer, out);
        return this.module.HEAPU8.slice(out, out + length);
      }),
    );
    const stamp = when.replace(' UTC', 'Z').replaceAll(':', '-').replace(' ', '_');
    download(`backup_${stamp}_gen${entry.generation}.lb1`, bytes, 'application/octet-stream');
  }

  async restoreBackup(entry, when) {
    // Into the form only: Write Config then sends it to the beacon. During a
    // transfer the shell refuses it and says so.
    const restored = await this.run(() =>
      this.withImage(entry.image, (pointer) => this.module._lb_restore(pointer, entry.generation)),
    );
    if (restored) this.setHint(`The backup of ${when} is in the form; Write Config sends it to the beacon.`);
  }
}

// What the keyboard may type, as in the desktop dialog: digits only in the
// whole-number fields, capitals in the Morse text, Enter never breaks the
// tone list.
function keyboardRules() {
  for (const input of document.querySelectorAll('input[data-digits]')) {
    input.addEventListener('beforeinput', (e) => {
      if (e.data && /[^0-9]/.test(e.data)) e.preventDefault();
    });
  }
  const text = document.querySelector('input[data-upper]');
  text.addEventListener('input', () => {
    const { selectionStart, selectionEnd } = text;
    // Only where the capital has a byte too: "ÿ" stays, as its capital
    // (U+0178) is a letter the beacon cannot hold.
    const upper = [...text.value]
      .map((ch) => {
        const up = ch.toUpperCase();
        return up.length === 1 && up.codePointAt(0) <= 0xff ? up : ch;
      })
      .join('');
    if (upper !== text.value) {
      text.value = upper;
      text.setSelectionRange(selectionStart, selectionEnd);
    }
  });
  control(IDC.TONES).addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.ctrlKey) e.preventDefault();
  });
}

async function main() {
  const transport = new WebSerialTransport('serial' in navigator ? navigator.serial : null);
  if (!transport.supported) {
    $('no-web-serial').hidden = false;
    $('connect').disabled = true;
  }
  // The ports granted before; a browser that does not list them in time
  // leaves Connect… to find them again.
  let portsUnlisted = false;
  await within(() => transport.refresh(), PORT_WAIT_MS, 'the browser').catch(() => {
    portsUnlisted = transport.supported;
  });
  const module = await createLarkbeam();
  module.latin1ToString = (pointer, length) => {
    let out = '';
    const bytes = module.HEAPU8.subarray(pointer, pointer + length);
    for (const byte of bytes) out += String.fromCharCode(byte);
    return out;
  };
  module.stringToLatin1 = (text) => {
    const pointer = module._malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      module.HEAPU8[pointer + i] = code <= 0xff ? code : 0x3f;
    }
    module.HEAPU8[pointer + text.length] = 0;
    return pointer;
  };
  const page = new Page(module, transport, new BackupStore());
  if (portsUnlisted) page.setHint('The browser did not list the ports granted before: choose the port again with Connect…');
  module.page = page;
  module.webSerial = transport;
  keyboardRules();

  control(IDC.READ_VERSION).addEventListener('click', () => page.command(COMMAND.READ_VERSION));
  control(IDC.READ_CONFIG).addEventListener('click', () => page.command(COMMAND.READ_CONFIG));
  control(IDC.WRITE_CONFIG).addEventListener('click', () => page.command(COMMAND.WRITE_CONFIG));
  control(IDC.SAVE).addEventListener('click', () => page.save());
  control(IDC.LOAD).addEventListener('click', () => page.load());
  $('export-json').addEventListener('click', () => page.exportJson());
  $('import-json').addEventListener('click', () => page.importJson());
  $('connect').addEventListener('click', () => page.connect());
  $('virtual-generation').addEventListener('change', () => page.virtualBeacon());
  window.addEventListener('beforeunload', (e) => {
    // Leaving now would leave the beacon with a partly written image.
    if (!page.writeUnderWay) return;
    e.preventDefault();
    e.returnValue = '';
  });
  if (transport.supported) {
    navigator.serial.addEventListener('connect', (e) => {
      const label = transport.add(e.target);
      if (![...control(IDC.PORT_LIST).options].some((o) => o.value === label)) page.addPort(label);
    });
  }

  await page.call('lb_start');
  await page.virtualBeacon();
  startEvent(page);
  // Not awaited: a store that is slow to answer must not hold the page.
  page.showBackups();
  $('dialog').setAttribute('aria-busy', 'false');
  document.documentElement.dataset.ready = 'true';
}

main();
