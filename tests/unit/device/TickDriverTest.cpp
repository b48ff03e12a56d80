// The tick driver's identification: run to its end on the clock's grid, or
// ended at once by a port that will not open, a stop request, a port that
// fails or a line that never falls silent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DeviceFixture.h"
#include "device/TickDriver.h"

namespace larkbeam::test {
namespace {

TEST(TickDriverTest, AnIdentificationEndsAsItsPortAndLineLet) {
  const struct {
    const char* name;
    std::function<void(FakeSerialDriver&)> before;  // the port and line as found
    int troubleAtTick;                              // 0: none
    bool stop;
    TransferStop end;
  } cases[] = {
      {"a beacon answers", [](FakeSerialDriver&) {}, 0, false, TransferStop::Idle},
      {"no port", [](FakeSerialDriver& f) { f.openFail.always = true; }, 0, false,
       TransferStop::OpenFailed},
      {"a stop request", [](FakeSerialDriver&) {}, 0, true, TransferStop::Stopped},
      {"the port pulled", [](FakeSerialDriver&) {}, 2, false, TransferStop::PortLost},
      {"a chattering line",
       [](FakeSerialDriver& f) { f.FeedAt(f.nowMs, std::string(20000, '.'), 20); }, 0, false,
       TransferStop::LineBusy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSerialDriver driver;
    SerialPort serial(driver);
    serial.SetPortName("/dev/ttyUSB0");
    BeaconDevice device(serial);
    driver.RespondTo(kIdentify, "Larkbeam2 v2.10\r\n", 5, 4, -1);
    c.before(driver);
    int ticks = 0;
    TickHooks hooks;
    hooks.stopRequested = [&] { return c.stop; };
    hooks.runTick = [&](bool writes, const std::function<void()>& tick) {
      EXPECT_FALSE(writes);
      if (++ticks == c.troubleAtTick) driver.Unplug();
      tick();
    };
    TickDriver ticker(DriverClock(driver), hooks);
    EXPECT_EQ(ticker.RunIdentify(device, TransferState::IdentifyOnly), c.end);
    const bool ran = c.end != TransferStop::Stopped && c.end != TransferStop::OpenFailed;
    EXPECT_EQ(ticks > 0, ran);
    EXPECT_EQ(device.outcome() == Outcome::VersionRead, c.end == TransferStop::Idle);
  }
}

}  // namespace
}  // namespace larkbeam::test
