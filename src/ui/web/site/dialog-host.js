// The dialog's controls as the C++ shell sees them: its DialogHost, called
// as Module.page (texts, checks, enabling, the port list, status and hint
// lines, the write confirmation, the question of which generation a file was
// made for, and messages), and the Latin-1 text bridge those calls cross.
// The shell's texts are bytes; a character no byte stands for goes to it as
// '?'.
import { $, control } from './dom.js';

function latin1(text) {
  let out = '';
  for (const ch of text) out += ch.codePointAt(0) <= 0xff ? ch : '?';
  return out;
}

// The module's side of the bridge: (pointer, length) of bytes in, and a
// malloc'd zero-terminated copy out (the C++ side frees it).
export function addLatin1Bridge(module) {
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
}

// Shows the modal <dialog> `id` with `lines` (one a line) as the items of
// its list `listId`; resolves with the value of the button that closed it
// ('' for Esc).
function ask(id, listId, lines) {
  const dialog = $(id);
  $(listId).replaceChildren(...lines.split('\n').filter((line) => line).map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  dialog.returnValue = '';
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
    dialog.showModal();
  });
}

export class DialogHost {
  // `names`: the module's control ids and port names; `transport`: the Web
  // Serial ports; `timer`: starts the transfer timer; `keeper`: keeps a
  // backup (set once the backup list exists).
  constructor(names, transport, timer) {
    this.controls = names.controls;
    this.virtualBeacon = names.virtualBeacon;
    this.transport = transport;
    this.timer = timer;
    this.keeper = null;
    this.downloadPath = null;
    this.statusText = null;
  }

  setText(id, text) {
    const element = control(id);
    if (!element) return;
    element.value = id === this.controls.TONES ? text.replaceAll('\r\n', '\n') : text;
  }
  getText(id) {
    const element = control(id);
    if (!element) return '';
    const text = latin1(element.value);
    return id === this.controls.TONES ? text.replaceAll('\n', '\r\n') : text;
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

  portList() {
    return control(this.controls.PORT_LIST);
  }
  portName() {
    return this.portList().value;
  }
  fillPorts() {
    const list = this.portList();
    list.replaceChildren();
    for (const label of [...this.transport.labels(), this.virtualBeacon]) this.addPort(label);
    list.selectedIndex = 0;
  }
  addPort(name) {
    const option = document.createElement('option');
    option.textContent = name;
    option.value = name;
    this.portList().append(option);
  }
  // A port the browser reports plugged in, unless listed already.
  portConnected(label) {
    if (![...this.portList().options].some((o) => o.value === label)) this.addPort(label);
  }
  selectPort(index) {
    this.portList().selectedIndex = index;
  }
  // Connect…: the browser's chooser; the port it grants goes in the list,
  // before the virtual beacon, and is chosen.
  async connect() {
    let label;
    try {
      label = await this.transport.request();
    } catch {
      return; // chooser closed
    }
    const list = this.portList();
    if (![...list.options].some((o) => o.value === label)) {
      const option = new Option(label, label);
      list.insertBefore(option, [...list.options].find((o) => o.value === this.virtualBeacon) || null);
    }
    list.value = label;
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
    this.timer.startTimer();
  }
  offerDownload(path) {
    this.downloadPath = path;
  }
  // The file the shell last offered (null when none), and forgets it.
  takeDownload() {
    const path = this.downloadPath;
    this.downloadPath = null;
    return path;
  }
  showMessage(caption, text) {
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    $('message').showModal();
  }
  // Resolves true when the user chooses Write.
  async confirmWrite(changes) {
    return (await ask('confirm', 'confirm-changes', changes)) === 'write';
  }
  // Resolves 1 or 2 (the layout of generations 2 and 3) as the user names
  // the generation a file was made for, 0 when cancelled.
  async askGeneration(readings) {
    const answer = await ask('ask-generation', 'ask-generation-readings', readings);
    return { 1: 1, 2: 2 }[answer] ?? 0;
  }
  // '' once the backup is stored; otherwise why it is not, in words.
  keepBackup(image, generation, text, port, identification) {
    return this.keeper.keep(image, generation, text, port, identification);
  }
}
