// A stand-in for navigator.serial, injected before the page loads. It follows
// the Web Serial API (requestPort, getPorts, open with its options,
// setSignals, readable and writable streams, close) and carries the bytes to
// the test through exposed functions (see sim-bridge.mjs), which pass them to
// a real larkbeam-sim on a pseudo-terminal.
(() => {
  const lost = () => new DOMException('The device has been lost.', 'NetworkError');

  class StandInPort extends EventTarget {
    constructor() {
      super();
      this.readable = null;
      this.writable = null;
    }
    getInfo() {
      return { usbVendorId: 0x0403, usbProductId: 0x6001 };
    }
    async open(options) {
      if (this.readable) throw new DOMException('The port is already open.', 'InvalidStateError');
      const answer = await window.__standInOpen(options);
      if (!answer.ok) throw new DOMException('Failed to open serial port.', 'NetworkError');
      const port = this;
      const session = answer.session;
      this.readable = new ReadableStream({
        async pull(controller) {
          const got = await window.__standInRead(session);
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
        async write(chunk) {
          const answer = await window.__standInWrite(Array.from(chunk));
          if (!answer.ok) throw lost();
        },
      });
    }
    async setSignals(signals) {
      if (!this.readable && !this.writable) throw new DOMException('The port is closed.', 'InvalidStateError');
      await window.__standInSignals(signals);
    }
    async close() {
      if (this.readable && this.readable.locked) throw new TypeError('The readable stream is locked.');
      if (this.writable && this.writable.locked) throw new TypeError('The writable stream is locked.');
      this.readable = null;
      this.writable = null;
      await window.__standInClose();
    }
  }

  const port = new StandInPort();
  const serial = new EventTarget();
  serial.requestPort = async () => {
    sessionStorage.setItem('standInGranted', '1');
    return port;
  };
  serial.getPorts = async () => (sessionStorage.getItem('standInGranted') ? [port] : []);
  Object.defineProperty(Navigator.prototype, 'serial', { get: () => serial, configurable: true });
})();
