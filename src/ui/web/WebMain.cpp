// The C functions the page's script calls (through ccall, awaited, one at a
// time: a call that waits on the port must end before the next one starts).
// Texts come in through the heap, never as ccall strings: those are copied
// onto the module's small stack, which a large text overruns.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "device/FileLayout.h"
#include "device/TickPacer.h"
#include "files/ConfigFile.h"
#include "serial/ProtocolConstants.h"
#include "ui/web/PageNames.h"
#include "ui/web/WebApp.h"

namespace {

std::unique_ptr<larkbeam::web::WebApp> app;
std::string lastText;  // the text a function below returns, kept until the next call
std::optional<larkbeam::TickGrid> tickGrid;  // the transfer timer's, from its first tick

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

// One tick of the transfer timer; returns how long the page's timer waits
// for the next, on the grid every front end keeps (TickPacer.h).
EMSCRIPTEN_KEEPALIVE int lb_tick() {
  const auto now = [] { return static_cast<std::uint64_t>(emscripten_get_now()); };
  // The first tick starts the grid: the next falls a period after it.
  if (!tickGrid) tickGrid.emplace(now() + larkbeam::protocol::kTickMs);
  app->Tick();
  return static_cast<int>(tickGrid->AfterTick(now()));
}

// The transfer timer's period, so the page's timer and the core agree.
EMSCRIPTEN_KEEPALIVE int lb_tick_ms() { return static_cast<int>(larkbeam::protocol::kTickMs); }

EMSCRIPTEN_KEEPALIVE int lb_write_under_way() { return app->WriteUnderWay() ? 1 : 0; }

// 1, with the shell's notice, when a command that changes the form must wait
// for the transfer under way.
EMSCRIPTEN_KEEPALIVE int lb_form_change_refused() { return app->FormChangeRefused() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void lb_virtual_beacon(int generation, int silent) {
  auto& beacon = app->virtualBeacon();
  if (generation != beacon.generation()) beacon.Reset(generation);
  beacon.SetSilent(silent != 0);
}

EMSCRIPTEN_KEEPALIVE const char* lb_export_json() { return Keep(app->ExportJson()); }

// The form as an event's base: its JSON (an object), or why its typed text
// is refused (a sentence).
EMSCRIPTEN_KEEPALIVE const char* lb_event_base() {
  std::string refusal;
  auto json = app->EventBaseJson(refusal);
  return Keep(json ? std::move(*json) : std::move(refusal));
}

// The largest JSON file the page hands over.
EMSCRIPTEN_KEEPALIVE double lb_max_json_bytes() {
  return static_cast<double>(larkbeam::web::WebApp::kMaxJsonBytes);
}

// `text` (UTF-8, null when the page did not read a file that large) of a
// file of `fileBytes` bytes. Null when refused (the status line says why),
// "" when applied, otherwise what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* lb_import_json(const char* text, double fileBytes) {
  auto result = app->ImportJson(text, fileBytes);
  return result ? Keep(std::move(*result)) : nullptr;
}

// 1 when the image is in the form; 0 when a transfer under way refused it.
EMSCRIPTEN_KEEPALIVE int lb_restore(const std::uint8_t* image, int generation) {
  if (app->FormChangeRefused()) return 0;
  app->Restore(ImageAt(image), generation);
  return 1;
}

// The bytes of a configuration file holding the 256-byte image at `image`,
// read from a beacon of `generation` that identified itself as
// `identification` (Latin-1, empty when not known), with its record of
// origin, written over `out` (room for kMaxConfigFileRead bytes). Returns
// their count.
EMSCRIPTEN_KEEPALIVE int lb_config_file(const std::uint8_t* image, int generation,
                                        const char* identification, std::uint8_t* out) {
  const larkbeam::Image held = ImageAt(image);
  const auto bytes = larkbeam::ConfigFileBytes(
      held, larkbeam::OriginOf(held, static_cast<larkbeam::DeviceGeneration>(generation),
                               identification, false));
  std::copy(bytes.begin(), bytes.end(), out);
  return static_cast<int>(bytes.size());
}

// The control ids, command numbers and port name the page uses (JSON, read
// once at start).
EMSCRIPTEN_KEEPALIVE const char* lb_page_names() { return Keep(larkbeam::web::PageNamesJson()); }

// A kept backup's file name and its time in words, by the backup store's
// rules. `port` and `text` are Latin-1; `port` is empty for a backup stored
// without one.
EMSCRIPTEN_KEEPALIVE const char* lb_backup_name(double seconds, int generation, const char* port,
                                                const char* text) {
  return Keep(larkbeam::web::BackupFileName(seconds, generation, port, text));
}

EMSCRIPTEN_KEEPALIVE const char* lb_backup_time(double seconds) {
  return Keep(larkbeam::web::BackupTimeText(seconds));
}

}  // extern "C"
