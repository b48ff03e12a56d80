// The C functions the page's script calls (through ccall, awaited, one at a
// time: a call that waits on the port must end before the next one starts).
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "files/ConfigFile.h"
#include "serial/ProtocolConstants.h"
#include "ui/web/WebApp.h"

namespace {

std::unique_ptr<larkbeam::web::WebApp> app;
std::string lastText;  // the text a function below returns, kept until the next call

const char* Keep(std::string text) {
  lastText = std::move(text);
  return lastText.c_str();
}

larkbeam::Image ImageAt(const std::uint8_t* bytes) {
  larkbeam::Image image{};
  std::memcpy(image.data(), bytes, image.size());
  return image;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void lb_start() {
  app = std::make_unique<larkbeam::web::WebApp>();
  app->Start();
}

// `command` as ui::Command numbers it; Load comes with `path`.
EMSCRIPTEN_KEEPALIVE void lb_command(int command) {
  app->Command(static_cast<larkbeam::ui::Command>(command));
}

EMSCRIPTEN_KEEPALIVE void lb_load(const char* path) {
  app->Command(larkbeam::ui::Command::Load, std::string(path));
}

EMSCRIPTEN_KEEPALIVE void lb_tick() { app->Tick(); }

// The transfer timer's period, so the page's timer and the core agree.
EMSCRIPTEN_KEEPALIVE int lb_tick_ms() { return static_cast<int>(larkbeam::protocol::kTickMs); }

EMSCRIPTEN_KEEPALIVE int lb_write_under_way() { return app->WriteUnderWay() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void lb_virtual_beacon(int generation, int silent) {
  auto& beacon = app->virtualBeacon();
  if (generation != beacon.generation()) beacon.Reset(generation);
  beacon.SetSilent(silent != 0);
}

EMSCRIPTEN_KEEPALIVE const char* lb_export_json() { return Keep(app->ExportJson()); }

EMSCRIPTEN_KEEPALIVE const char* lb_import_json(const char* text) {
  return Keep(app->ImportJson(text));
}

EMSCRIPTEN_KEEPALIVE void lb_restore(const std::uint8_t* image, int generation) {
  app->Restore(ImageAt(image), generation);
}

// The bytes of a configuration file holding the 256-byte image at `image`,
// written over `out` (kConfigFileSize bytes).
EMSCRIPTEN_KEEPALIVE int lb_config_file(const std::uint8_t* image, std::uint8_t* out) {
  const auto bytes = larkbeam::ConfigFileBytes(ImageAt(image));
  std::copy(bytes.begin(), bytes.end(), out);
  return static_cast<int>(bytes.size());
}

}  // extern "C"
