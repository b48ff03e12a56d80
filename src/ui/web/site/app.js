// The page, wired together: the module, the Web Serial transport
// (Module.webSerial), the dialog host the shell calls (Module.page), the
// call queue and its transfer timer, files and JSON, the backups kept in
// this browser, and the keyboard rules. Control ids, command numbers and
// the virtual beacon's name come from the module, read once here.
import { WebSerialTransport, PORT_WAIT_MS } from './web-serial.js';
import { learnOpenFailures } from './port-open-failure.js';
import { BackupStore } from './backups.js';
import { within } from './timeouts.js';
import { $, control } from './dom.js';
import { Pump } from './pump.js';
import { DialogHost, addLatin1Bridge } from './dialog-host.js';
import { Files } from './files.js';
import { BackupList } from './backup-list.js';
import { keyboardRules } from './keyboard.js';
import { newModule } from './module-code.js';
import { startEvent } from './event.js';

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
  const module = await newModule();
  addLatin1Bridge(module);
  const names = JSON.parse(module.UTF8ToString(module._lb_page_names()));
  const { controls: IDC, commands: COMMAND } = names;
  learnOpenFailures(names.openFailure);

  // The write guard, after every call: a beacon or a file swapped in under
  // a write would get an image made for something else.
  let writeUnderWay = false;
  const guard = () => {
    writeUnderWay = module._lb_write_under_way() !== 0;
    for (const id of ['virtual-generation', 'import-json']) $(id).disabled = writeUnderWay;
    for (const id of [IDC.SAVE, IDC.LOAD]) control(id).disabled = writeUnderWay;
    for (const button of document.querySelectorAll('#backups button')) button.disabled = writeUnderWay;
  };
  const pump = new Pump(module, guard);
  const host = new DialogHost(names, transport, pump);
  const backups = new BackupList(new BackupStore(), pump, host);
  host.keeper = backups;
  const files = new Files(pump, host, COMMAND.SAVE);
  if (portsUnlisted) host.setHint('The browser did not list the ports granted before: choose the port again with Connect…');
  module.page = host;
  module.webSerial = transport.forModule();
  keyboardRules(control(IDC.TONES));

  const command = (id) => pump.call('lb_command', null, ['number'], [id]);
  const virtualBeacon = () =>
    pump.call('lb_virtual_beacon', null, ['number', 'number'], [Number($('virtual-generation').value), 0]);
  control(IDC.READ_VERSION).addEventListener('click', () => command(COMMAND.READ_VERSION));
  control(IDC.READ_CONFIG).addEventListener('click', () => command(COMMAND.READ_CONFIG));
  control(IDC.WRITE_CONFIG).addEventListener('click', () => command(COMMAND.WRITE_CONFIG));
  control(IDC.SAVE).addEventListener('click', () => files.save());
  control(IDC.LOAD).addEventListener('click', () => files.load());
  $('export-json').addEventListener('click', () => files.exportJson());
  $('import-json').addEventListener('click', () => files.importJson());
  $('connect').addEventListener('click', () => host.connect());
  $('virtual-generation').addEventListener('change', virtualBeacon);
  window.addEventListener('beforeunload', (e) => {
    // Leaving now would leave the beacon with a partly written image.
    if (!writeUnderWay) return;
    e.preventDefault();
    e.returnValue = '';
  });
  if (transport.supported) {
    navigator.serial.addEventListener('connect', (e) => host.portConnected(transport.add(e.target)));
  }

  await pump.call('lb_start');
  await virtualBeacon();
  // The Event section shares the queue into this module (its plan checks and
  // reports) and the backup store; each of its rows has a module of its own.
  startEvent({
    module,
    transport,
    run: (use) => pump.run(use),
    call: (...args) => pump.call(...args),
    callWithText: (...args) => pump.callWithText(...args),
    showBackups: () => backups.show(),
    loopTime: control(IDC.LOOP_TIME),
    backups,
  });
  // Not awaited: a store that is slow to answer must not hold the page.
  backups.show();
  $('dialog').setAttribute('aria-busy', 'false');
  document.documentElement.dataset.ready = 'true';
}

main();
