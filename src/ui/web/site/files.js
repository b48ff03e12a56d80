// Files in and out of the browser: Save and Load of configuration files,
// Export and Import of the configuration as JSON. The browser saves by
// downloading and opens through a file picker; the module sees the files in
// its in-memory file system.
import { $ } from './dom.js';

// Load hands the module no more of a file than this: the core reads a
// configuration file and its record of origin (at most 531 bytes) and no
// further.
const LOAD_BYTES = 4096;

export function download(name, bytes, type) {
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
export function pickFile(input) {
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

export class Files {
  // `host`: the DialogHost (the file the shell offers, the hint line);
  // `saveCommand`: the shell's number for Save.
  constructor(pump, host, saveCommand) {
    this.pump = pump;
    this.host = host;
    this.saveCommand = saveCommand;
  }

  // True, with the shell's notice in the status line, when a command that
  // changes the form has to wait for the transfer under way.
  async formChangeRefused() {
    return (await this.pump.call('lb_form_change_refused', 'number')) !== 0;
  }

  async save() {
    const fs = this.pump.module.FS;
    this.host.takeDownload();
    await this.pump.call('lb_command', null, ['number'], [this.saveCommand]);
    const path = this.host.takeDownload();
    if (!path || !fs.analyzePath(path).exists) return;
    const bytes = fs.readFile(path);
    fs.unlink(path);
    download(path.split('/').pop(), bytes, 'application/octet-stream');
  }

  async load() {
    // A transfer under way refuses Load; the shell says so without a picker.
    if (await this.formChangeRefused()) return;
    const file = await pickFile($('load-file'));
    if (!file) return;
    const path = '/tmp/load.lb1';
    this.pump.module.FS.writeFile(path, new Uint8Array(await file.slice(0, LOAD_BYTES).arrayBuffer()));
    await this.pump.callWithText('lb_load', path);
    this.pump.module.FS.unlink(path);
  }

  async exportJson() {
    const text = await this.pump.call('lb_export_json', 'string');
    download('config1.json', text, 'application/json');
  }

  async importJson() {
    if (await this.formChangeRefused()) return;
    const file = await pickFile($('import-file'));
    if (!file) return;
    const module = this.pump.module;
    // A file past the limit is not read at all; the core refuses it by its size.
    const text = file.size > module._lb_max_json_bytes() ? null : await file.text();
    const error = await this.pump.callWithText('lb_import_json', text, [file.size], (pointer) =>
      pointer ? module.UTF8ToString(pointer) : null);
    // Refused: the status line says why, and the hint keeps what it said.
    if (error === null) return;
    this.host.setHint(error ? `${file.name}: ${error}` : '');
  }
}
