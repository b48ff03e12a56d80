// One event row's run (see EventRow.h).
#include "ui/web/EventRow.h"

#include <emscripten.h>

#include <cstdlib>
#include <vector>

#include "fleet/FleetRun.h"
#include "fleet/PlanDigest.h"
#include "ui/web/EventFrontEnd.h"

namespace larkbeam::web {

namespace {

// Keeps the image, from a beacon that identified itself as `identification`,
// in the browser's store under the row's beacon: null when it is stored,
// otherwise why not (a malloc'd UTF-8 string).
EM_ASYNC_JS(char*, RowKeepBackup,
            (const std::uint8_t* image, int length, int generation, const char* text,
             int textLength, const char* identification, int identificationLength),
            {
              function latin1(pointer, count) {
                // Each byte becomes the character with the same code point (0 to 255), with no
                // UTF-8 decoding, so the beacon's own bytes reach the page unchanged.
                let out = "";
                for (let i = 0; i < count; ++i) out += String.fromCharCode(HEAPU8[pointer + i]);
                return out;
              }
              const why = await Module.eventRow.keepBackup(
                  HEAPU8.slice(image, image + length), generation, latin1(text, textLength),
                  latin1(identification, identificationLength));
              if (!why) return 0;
              const size = lengthBytesUTF8(why) + 1;
              const out = _malloc(size);
              stringToUTF8(why, out, size);
              return out;
            });

// Handed back to the fleet as where the image went whenever the page's keepBackup gives no reason
// for failing.
constexpr std::string_view kBackupPlace = "kept in this browser (Backups below)";

// The row's driver, lent to each link the run opens: the virtual beacon
// keeps what it was written between runs.
class LentDriver final : public SerialDriver {
 public:
  // Holds only a reference: the link that owns this wrapper can close and destroy it while the
  // row's driver, and the virtual beacon's memory, live on.
  explicit LentDriver(SerialDriver& driver) : driver_(driver) {}
  // Every override forwards unchanged, so each link the run opens works on the one shared driver.
  Handle Open(const std::string& name) override { return driver_.Open(name); }
  OpenFailure LastOpenFailure() const override { return driver_.LastOpenFailure(); }
  ConfigureResult ConfigureForBeacon(Handle handle, std::uint32_t baudRate) override {
    return driver_.ConfigureForBeacon(handle, baudRate);
  }
  std::string ConfigureFailureText() const override { return driver_.ConfigureFailureText(); }
  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override {
    return driver_.ReadByte(handle, byte);
  }
  bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) override {
    return driver_.WriteByte(handle, byte, written);
  }
  bool Close(Handle handle) override { return driver_.Close(handle); }
  void Sleep(std::uint32_t milliseconds) override { driver_.Sleep(milliseconds); }
  std::uint64_t NowMs() override { return driver_.NowMs(); }

 private:
  SerialDriver& driver_;
};

}  // namespace

// Built once per EventRow, which Row() in EventMain.cpp keeps for the module's life, so the
// virtual beacon's state spans calls to Run.
EventRow::EventRow() : driver_(std::make_unique<VirtualBeaconDriver>(MakePlatformSerialDriver())) {}

std::string EventRow::Run(std::string_view planJson, std::size_t index,
                          std::string_view earlierJson) {
  fleet::FleetPlan plan;
  std::string error;
  // On any failure Run returns plain error text, not a JSON report; the caller must tell the two
  // apart.
  if (!fleet::ReadFleetPlan(planJson, "", false, plan, error)) return error;
  if (index >= plan.beacons.size()) return "no such beacon in the plan";
  std::vector<fleet::BeaconOutcome> earlier;
  // An empty earlier report means nothing is carried over.
  if (!earlierJson.empty()) {
    std::string digest;
    if (!fleet::ReadFleetReport(earlierJson, earlier, digest, error)) return error;
  }
  fleet::FleetRunOptions options;
  options.keepBackup = [](const Image& image, const FileOrigin& origin,
                          const std::string& morseText,
                          std::string& why) -> std::optional<std::string> {
    // Awaits the page's store; a null result means stored, anything else is a malloc'd reason.
    char* failed = RowKeepBackup(image.data(), static_cast<int>(image.size()),
                                 static_cast<int>(origin.generation), morseText.data(),
                                 static_cast<int>(morseText.size()), origin.identification.data(),
                                 static_cast<int>(origin.identification.size()));
    if (!failed) return std::string(kBackupPlace);
    // The reason is copied into `why` before the buffer is freed, so nothing points at freed
    // memory afterwards.
    why = failed;
    std::free(failed);
    return std::nullopt;
  };
  SerialDriver& driver = *driver_;
  // Each call gives a fresh LentDriver over the same driver; the lambda captures a reference, so
  // it must not outlive this EventRow, which holds because `run` is local.
  options.makeDriver = [&driver] { return std::make_unique<LentDriver>(driver); };
  fleet::FleetRun run(plan, std::move(options));
  // Earlier outcomes go in before the run, so the row can continue from an earlier report.
  run.CarryOver(earlier);
  EventFrontEnd frontEnd;
  run.RunBeacon(frontEnd, index);
  // A one-row report stamped with the plan's digest, so EventReport can later check it against
  // this plan.
  return fleet::FleetReportJson({run.Outcomes()[index]}, fleet::PlanDigest(plan));
}

}  // namespace larkbeam::web
