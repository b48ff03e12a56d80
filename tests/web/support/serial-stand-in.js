// A stand-in for navigator.serial, injected before the page loads. It follows
// the Web Serial API (requestPort, getPorts, open with its options,
// setSignals, readable and writable streams, close) and carries the bytes to
// the test through exposed functions (see sim-bridge.mjs), which pass them to
// a real larkbeam-sim on a pseudo-terminal. As the browser's own, an abort of
// the writable stream (close(), writer.abort()) ends a write in flight.
// Several ports: port i (from 0) reaches the functions whose names end in i
// (none for port 0), and each requestPort grants the next port there is.
(() => {
  const lost = () => new DOMException('The device has been lost.', 'NetworkError');
  // What the browser says when it will not open a port, by error name.
  const openErrors = {
    NetworkError: 'Failed to open serial port.',
    SecurityError: 'Access denied.',
    NotFoundError: 'The device was not found.',
  };

  const suffix = (i) => (i === 0 ? '' : String(i));

  class StandInPort extends EventTarget {
    constructor(index) {
      super();
      this.readable = null;
      this.writable = null;
      this.call = (name, ...args) => window[`__standIn${name}${suffix(index)}`](...args);
    }
    getInfo() {
      return { usbVendorId: 0x0403, usbProductId: 0x6001 };
    }
    async open(options) {
      if (this.readable) throw new DOMException('The port is already open.', 'InvalidStateError');
      const answer = await this.call('Open', options);
      if (!answer.ok) {
        const name = answer.error || 'NetworkError';
        throw new DOMException(openErrors[name] || 'Failed to open serial port.', name);
      }
      const port = this;
      const session = answer.session;
      this.readable = new ReadableStream({
        async pull(controller) {
          const got = await port.call('Read', session);
          try {
            if (got.lost) {
              port.readable = null;
              port.writable = null;
              controller.error(lost());
            } else if (got.closed) {
              controller.close();
            } else {
              controller.enqueue(new Uint8Array(got.bytes));
            }
          } catch {
            // The reader was cancelled meanwhile.
          }
        },
      });
      this.writable = new WritableStream({
        write(chunk, controller) {
          return new Promise((resolve, reject) => {
            controller.signal.addEventListener('abort', () => reject(controller.signal.reason), { once: true });
            port.call('Write', Array.from(chunk)).then((answer) => (answer.ok ? resolve() : reject(lost())));
          });
        },
      });
    }
    async setSignals(signals) {
      if (!this.readable && !this.writable) throw new DOMException('The port is closed.', 'InvalidStateError');
      await this.call('Signals', signals);
    }
    async close() {
      if (this.readable && this.readable.locked) throw new TypeError('The readable stream is locked.');
      if (this.writable && this.writable.locked) throw new TypeError('The writable stream is locked.');
      const { readable, writable } = this;
      this.readable = null;
      this.writable = null;
      await Promise.all([readable && readable.cancel().catch(() => {}), writable && writable.abort().catch(() => {})]);
      await this.call('Close');
    }
  }

  const ports = [];
  const portAt = (i) => {
    if (!ports[i]) ports[i] = new StandInPort(i);
    return ports[i];
  };
  const granted = () => Number(sessionStorage.getItem('standInGranted') || 0);
  const serial = new EventTarget();
  serial.requestPort = async () => {
    const next = typeof window[`__standInOpen${suffix(granted())}`] === 'function' ? granted() : Math.max(granted() - 1, 0);
    sessionStorage.setItem('standInGranted', String(Math.max(granted(), next + 1)));
    return portAt(next);
  };
  serial.getPorts = async () => Array.from({ length: granted() }, (_, i) => portAt(i));
  Object.defineProperty(Navigator.prototype, 'serial', { get: () => serial, configurable: true });
})();
