// The event's table "Beacons": one row per beacon with its port, name, the
// fields of its own ("Text", "Initial Delay"; others an imported plan sets
// are kept as they are), its live status and progress, and a remove button.
// Every control is named for a screen reader by its row's number.
const VIRTUAL = 'Virtual beacon';

// Each row has a module of its own, and each module its own memory: an
// event of many more rows would run the browser out of memory part way.
export const MAX_ROWS = 32;

// Roles said outright: the phone's cards display the table's parts as
// blocks, and some browsers then forget they are a table's (index.html).
function cell(...children) {
  const td = document.createElement('td');
  td.setAttribute('role', 'cell');
  td.append(...children);
  return td;
}

function input(label, value, attributes = {}) {
  const element = document.createElement('input');
  element.value = value;
  element.setAttribute('aria-label', label);
  for (const [key, v] of Object.entries(attributes)) element.setAttribute(key, v);
  return element;
}

export class EventTable {
  // `body`: the table's tbody; `ports()`: the ports granted to the page.
  // `onRemove(row)`: after a row is removed; `announce(text)`: says a text
  // to the user; `emptyFocus`: where the focus goes when no row is left.
  constructor(body, ports, onRemove, announce = () => {}, emptyFocus = null) {
    this.body = body;
    this.ports = ports;
    this.onRemove = onRemove;
    this.announce = announce;
    this.emptyFocus = emptyFocus;
    this.rows = [];
    this.nextVirtual = 1;
    this.extraIds = 0;
  }

  // A new virtual beacon's port name, never one a row has used before.
  takeVirtualName() {
    const taken = new Set(this.rows.map((r) => r.port.value));
    while (taken.has(`${VIRTUAL} ${this.nextVirtual}`)) ++this.nextVirtual;
    return `${VIRTUAL} ${this.nextVirtual++}`;
  }

  // Adds a row: `port` the port it is written on; `planPort` the port name
  // the plan gives it when that differs (an imported plan's port this page
  // has not been granted: the row asks for one, the plan keeps its own).
  // `extra`: the fields it writes beyond its columns, `alsoSets` their note
  // (the module's words).
  add({ port = '', planPort = '', name = '', text = '', delay = '', extra = {}, alsoSets = '', module = null }) {
    const row = { planPort, extra, module, element: document.createElement('tr') };
    row.element.setAttribute('role', 'row');
    const n = this.rows.length + 1;
    row.port = document.createElement('select');
    row.name = input('', name);
    row.text = input('', text, { 'data-upper': '' });
    row.delay = input('', delay, { inputmode: 'numeric' });
    row.status = document.createElement('output');
    row.status.setAttribute('aria-live', 'polite');
    row.progress = document.createElement('progress');
    row.progress.max = 1;
    row.progress.value = 0;
    row.remove = document.createElement('button');
    row.remove.type = 'button';
    row.remove.textContent = 'Remove';
    row.remove.addEventListener('click', () => this.removeByUser(row));
    row.text.addEventListener('input', () => {
      const upper = row.text.value.toUpperCase();
      if (upper !== row.text.value && [...upper].every((ch) => ch.codePointAt(0) <= 0xff)) row.text.value = upper;
    });
    row.delay.addEventListener('beforeinput', (e) => {
      if (e.data && /[^0-9]/.test(e.data)) e.preventDefault();
    });
    // The fields an imported plan sets beyond Text and Initial Delay are
    // written with the row: they are shown with its name.
    const nameCell = cell(row.name);
    if (alsoSets) {
      const also = document.createElement('span');
      also.className = 'row-extra';
      also.id = `event-extra-${++this.extraIds}`;
      also.textContent = alsoSets;
      row.name.setAttribute('aria-describedby', also.id);
      nameCell.append(also);
    }
    row.element.append(cell(row.port), nameCell, cell(row.text), cell(row.delay),
      cell(row.status), cell(row.progress), cell(row.remove));
    this.body.append(row.element);
    this.rows.push(row);
    this.fillPorts(row, port);
    this.renumber();
    return row;
  }

  remove(row) {
    this.rows = this.rows.filter((r) => r !== row);
    row.element.remove();
    this.renumber();
    this.onRemove(row);
  }

  // The user's Remove: the focus moves to the next row's Remove (or the
  // last row's, or `emptyFocus`), never to the page's start, and the
  // removal is said.
  removeByUser(row) {
    const at = this.rows.indexOf(row);
    const name = row.name.value;
    this.remove(row);
    const next = this.rows[at] ?? this.rows[at - 1];
    (next ? next.remove : this.emptyFocus)?.focus();
    this.announce(`Row ${at + 1}${name ? ` (${name})` : ''} removed; ${this.rows.length} left`);
  }

  clear() {
    for (const row of [...this.rows]) this.remove(row);
  }

  // The ports a row may choose: the granted ones and its own virtual beacon.
  fillPorts(row, selected = row.port.value) {
    const names = [...this.ports()];
    if (selected.startsWith(VIRTUAL)) names.push(selected);
    row.port.replaceChildren();
    if (!names.includes(selected)) {
      row.port.append(new Option(row.planPort ? `Choose a port for ${row.planPort}` : 'Choose a port', ''));
    }
    for (const name of names) row.port.append(new Option(name, name));
    row.port.value = names.includes(selected) ? selected : '';
  }

  refreshPorts() {
    for (const row of this.rows) this.fillPorts(row);
  }

  renumber() {
    this.rows.forEach((row, i) => {
      const n = i + 1;
      row.port.setAttribute('aria-label', `Port, row ${n}`);
      row.name.setAttribute('aria-label', `Name, row ${n}`);
      row.text.setAttribute('aria-label', `Text, row ${n}`);
      row.delay.setAttribute('aria-label', `Initial Delay, row ${n}`);
      row.status.setAttribute('aria-label', `Status, row ${n}`);
      row.progress.setAttribute('aria-label', `Progress, row ${n}`);
      row.remove.setAttribute('aria-label', `Remove row ${n}`);
    });
  }

  // The row's beacon as the plan gives it: its port, or the plan's own.
  entry(row, connection) {
    const set = { ...row.extra };
    if (row.text.value !== '') set.morseText = row.text.value;
    if (row.delay.value !== '') set.initialDelay = /^[0-9]+$/.test(row.delay.value) ? Number(row.delay.value) : row.delay.value;
    const port = connection ? row.port.value : row.planPort || row.port.value;
    const entry = { name: row.name.value };
    if (port) entry.port = port;
    entry.set = set;
    return entry;
  }

  setBusy(busy) {
    for (const row of this.rows) {
      for (const control of [row.port, row.name, row.text, row.delay, row.remove]) control.disabled = busy;
    }
  }
}
