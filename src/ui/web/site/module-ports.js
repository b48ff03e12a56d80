import { OPEN_FAILURE } from './port-open-failure.js';

// One module's port driver: the page's ports and connections, but why the
// last open failed is its own, so one row's failure never shows as
// another's.
export class ModulePorts {
  constructor(transport) {
    this.transport = transport;
    this.failure = OPEN_FAILURE.none;
    this.failureText = ''; // the last failed open or set-up in words ('' after one that worked)
  }

  open(label) {
    return this.transport.open(label, this);
  }

  configure(handle, baudRate) {
    return this.transport.configure(handle, baudRate, this);
  }

  readByte(handle, timeoutMs) {
    return this.transport.readByte(handle, timeoutMs);
  }

  writeByte(handle, byte, timeoutMs) {
    return this.transport.writeByte(handle, byte, timeoutMs);
  }

  close(handle) {
    return this.transport.close(handle);
  }

  lastOpenFailure() {
    return this.failure;
  }

  lastOpenFailureText() {
    return this.failureText;
  }
}
