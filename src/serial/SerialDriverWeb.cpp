// The browser's serial driver: each operation is handed to the page's Web
// Serial transport (src/ui/web/site/web-serial.js, reached as Module.webSerial)
// and awaited through Asyncify, so a read that waits for its time-out never
// blocks the page. Ports are named by the labels the page gives them.
#include <emscripten.h>

#include "serial/ProtocolConstants.h"
#include "serial/SerialDriver.h"

namespace larkbeam {

namespace {

// Each returns the transport's answer: a handle (or -1 with the reason kept
// by the transport), a byte (or -1 for a time-out, -2 for a failure), 1 or 0.
EM_ASYNC_JS(int, WebSerialOpen, (const char* name),
            { return await Module.webSerial.open(UTF8ToString(name)); });
EM_JS(int, WebSerialLastOpenFailure, (), { return Module.webSerial.lastOpenFailure(); });
EM_ASYNC_JS(int, WebSerialConfigure, (int handle, int baudRate),
            { return await Module.webSerial.configure(handle, baudRate); });
EM_ASYNC_JS(int, WebSerialReadByte, (int handle, int timeoutMs),
            { return await Module.webSerial.readByte(handle, timeoutMs); });
EM_ASYNC_JS(int, WebSerialWriteByte, (int handle, int byte, int timeoutMs),
            { return await Module.webSerial.writeByte(handle, byte, timeoutMs); });
EM_ASYNC_JS(int, WebSerialClose, (int handle), { return await Module.webSerial.close(handle); });

class WebSerialDriver : public SerialDriver {
 public:
  Handle Open(const std::string& name) override {
    const int handle = WebSerialOpen(name.c_str());
    return handle < 0 ? kInvalidHandle : handle;
  }
  // The page's transport gives the enumerator's number (the page learns
  // the numbers from the module's names).
  OpenFailure LastOpenFailure() const override {
    const int code = WebSerialLastOpenFailure();
    return code >= static_cast<int>(OpenFailure::None) &&
                   code <= static_cast<int>(OpenFailure::Other)
               ? static_cast<OpenFailure>(code)
               : OpenFailure::Other;
  }
  ConfigureResult ConfigureForBeacon(Handle handle, std::uint32_t baudRate) override {
    return WebSerialConfigure(static_cast<int>(handle), static_cast<int>(baudRate))
               ? ConfigureResult::Ok
               : ConfigureResult::ApplySettingsFailed;
  }
  std::string ConfigureFailureText() const override {
    return "Open: the port refused 2400 baud or the DTR and RTS signals";
  }
  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override {
    const int got =
        WebSerialReadByte(static_cast<int>(handle), static_cast<int>(protocol::kReadByteTimeoutMs));
    if (got == -1) return ReadResult::TimedOut;
    if (got < 0) return ReadResult::Error;
    byte = static_cast<std::uint8_t>(got);
    return ReadResult::Byte;
  }
  bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) override {
    const int result = WebSerialWriteByte(static_cast<int>(handle), byte,
                                          static_cast<int>(protocol::kWriteByteTimeoutMs));
    written = result == 1 ? 1 : 0;
    return result >= 0;
  }
  bool Close(Handle handle) override { return WebSerialClose(static_cast<int>(handle)) != 0; }
  void Sleep(std::uint32_t milliseconds) override {
    if (milliseconds > 0) emscripten_sleep(milliseconds);
  }
  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(emscripten_get_now()); }
};

}  // namespace

std::unique_ptr<SerialDriver> MakePlatformSerialDriver() {
  return std::make_unique<WebSerialDriver>();
}

}  // namespace larkbeam
