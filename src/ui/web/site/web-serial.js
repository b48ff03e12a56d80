// The Web Serial transport behind the C++ serial driver (SerialDriverWeb.cpp):
// open a granted port by its label at 2400 baud 8N1 with DTR and RTS set,
// read one byte or time out, write one byte, close. Bytes arrive from the
// port's readable stream into a queue; a port that fails or disappears is
// "lost" and every later read or write reports a failure. No protocol here.
// Every wait on the browser is bounded; why an open failed is kept in words
// (Latin-1 only: the sentence crosses the module as the status texts do).
import { OPEN_FAILURE, openFailure } from './port-open-failure.js';
import { ModulePorts } from './module-ports.js';
import { within, TimeoutError } from './timeouts.js';

// An open, the line signals, a close: each takes the browser milliseconds.
export const PORT_WAIT_MS = 10000;

// Runs `use` and waits for it at most PORT_WAIT_MS; a failure or a time-out
// is only noted: the caller goes on as far as it can.
async function attempt(use) {
  try {
    await within(use, PORT_WAIT_MS, 'the port');
    return true;
  } catch {
    return false;
  }
}

function hex4(n) {
  return n.toString(16).padStart(4, '0');
}

export class WebSerialTransport {
  constructor(serial) {
    this.serial = serial || null;
    this.ports = []; // { port, label }
    this.connections = new Map(); // handle -> connection
    this.nextHandle = 1;
  }

  // What one module reaches as its port driver (Module.webSerial).
  forModule() {
    return new ModulePorts(this);
  }

  get supported() {
    return this.serial !== null;
  }

  // The ports this site was granted before (offered again after a reload).
  async refresh() {
    if (!this.serial) return;
    for (const port of await this.serial.getPorts()) this.add(port);
  }

  // Asks the user for a port (the browser's chooser); its label, or null.
  async request() {
    const port = await this.serial.requestPort();
    return this.add(port);
  }

  add(port) {
    const known = this.ports.find((p) => p.port === port);
    if (known) return known.label;
    const info = port.getInfo ? port.getInfo() : {};
    let label = `Serial port ${this.ports.length + 1}`;
    if (info.usbVendorId !== undefined) {
      label += ` (USB ${hex4(info.usbVendorId)}:${hex4(info.usbProductId ?? 0)})`;
    }
    this.ports.push({ port, label });
    return label;
  }

  labels() {
    return this.ports.map((p) => p.label);
  }

  // `view` keeps why the open failed: the module's ModulePorts.
  static fail(view, code, text) {
    view.failure = code;
    view.failureText = text;
    return -1;
  }

  async open(label, view) {
    const fail = (code, text) => WebSerialTransport.fail(view, code, text);
    const entry = this.ports.find((p) => p.label === label);
    if (!entry) {
      return fail(OPEN_FAILURE.notFound, `${label} is not a port this page may use: choose it with Connect`);
    }
    const port = entry.port;
    const opening = Promise.resolve().then(() =>
      port.open({ baudRate: 2400, dataBits: 8, stopBits: 1, parity: 'none', flowControl: 'none' }));
    try {
      await within(opening, PORT_WAIT_MS, label);
    } catch (e) {
      if (!(e instanceof TimeoutError)) return fail(...openFailure(label, e));
      // Should it open after all, it is closed again rather than left held.
      opening.then(() => port.close().catch(() => {}), () => {});
      return fail(OPEN_FAILURE.other,
        `${label} did not open within ${PORT_WAIT_MS / 1000} s: unplug the adapter, plug it in again and retry`);
    }
    view.failure = OPEN_FAILURE.none;
    view.failureText = '';
    const connection = { port, label, queue: [], head: 0, waiter: null, lost: false, reader: null, writer: null, stalled: false };
    try {
      connection.writer = port.writable.getWriter();
    } catch {
      connection.lost = true;
    }
    connection.pumped = this.pump(connection);
    const handle = this.nextHandle++;
    this.connections.set(handle, connection);
    return handle;
  }

  // Takes bytes off the port until it closes or is lost. Framing and
  // overrun errors end one readable stream only: the port hands out a new one.
  async pump(connection) {
    while (!connection.closing && connection.port.readable) {
      try {
        connection.reader = connection.port.readable.getReader();
        for (;;) {
          const { value, done } = await connection.reader.read();
          // A stream ends by itself only when the port is going away.
          if (done) {
            if (!connection.closing) connection.lost = true;
            break;
          }
          for (const byte of value) connection.queue.push(byte);
          if (connection.waiter) connection.waiter();
        }
      } catch (e) {
        const recoverable = e && ['BreakError', 'FramingError', 'ParityError', 'BufferOverrunError'].includes(e.name);
        if (!recoverable && !connection.closing) connection.lost = true;
      } finally {
        try {
          connection.reader.releaseLock();
        } catch {
          /* already released */
        }
      }
      if (connection.lost) break;
      if (!connection.closing && !connection.port.readable) connection.lost = true;
    }
    if (!connection.closing) connection.lost = true;
    if (connection.waiter) connection.waiter();
  }

  async configure(handle, baudRate, view) {
    const connection = this.connections.get(handle);
    if (!connection || connection.lost || baudRate !== 2400) return 0;
    try {
      await within(() => connection.port.setSignals({ dataTerminalReady: true, requestToSend: true }),
        PORT_WAIT_MS, connection.label);
      return 1;
    } catch (e) {
      view.failureText = e instanceof TimeoutError
        ? `${connection.label} did not take the DTR and RTS signals within ${PORT_WAIT_MS / 1000} s`
        : `${connection.label} refused the DTR and RTS signals (${e && e.name ? e.name : e})`;
      return 0;
    }
  }

  // A byte, -1 when none came within timeoutMs, -2 when the port failed.
  async readByte(handle, timeoutMs) {
    const connection = this.connections.get(handle);
    if (!connection) return -2;
    const take = () => {
      if (connection.head < connection.queue.length) {
        const byte = connection.queue[connection.head++];
        if (connection.head > 4096) {
          connection.queue = connection.queue.slice(connection.head);
          connection.head = 0;
        }
        return byte;
      }
      return connection.lost ? -2 : null;
    };
    const now = take();
    if (now !== null) return now;
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        connection.waiter = null;
        resolve(-1);
      }, timeoutMs);
      connection.waiter = () => {
        const got = take();
        if (got === null) return;
        clearTimeout(timer);
        connection.waiter = null;
        resolve(got);
      };
    });
  }

  // 1 when written, 0 when the port did not take it in time, -1 on failure.
  async writeByte(handle, byte, timeoutMs) {
    const connection = this.connections.get(handle);
    if (!connection || connection.lost || !connection.writer) return -1;
    let timer;
    const timedOut = new Promise((resolve) => {
      timer = setTimeout(() => resolve(0), timeoutMs);
    });
    const written = connection.writer.write(Uint8Array.of(byte)).then(
      () => 1,
      () => {
        connection.lost = true;
        return -1;
      },
    );
    const result = await Promise.race([written, timedOut]);
    clearTimeout(timer);
    // Still in flight, the write keeps the writer busy: close() must abort
    // it, or the port would never close and every later open find it busy.
    if (result === 0) connection.stalled = true;
    return result;
  }

  // 1 when closed (a lost port counts: there is nothing left to close).
  async close(handle) {
    const connection = this.connections.get(handle);
    if (!connection) return 0;
    this.connections.delete(handle);
    connection.closing = true;
    if (connection.reader) await attempt(() => connection.reader.cancel());
    await attempt(() => connection.pumped);
    if (connection.writer) {
      if (connection.stalled) await attempt(() => connection.writer.abort());
      try {
        connection.writer.releaseLock();
      } catch {
        /* already released */
      }
    }
    if (await attempt(() => connection.port.close())) return 1;
    return connection.lost ? 1 : 0;
  }
}
