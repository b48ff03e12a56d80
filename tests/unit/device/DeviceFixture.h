// A BeaconDevice on a SerialPort over the scripted driver, with a timer that
// ticks like the dialog's: every 100 ms, or at once when a tick overran.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSerialDriver.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "device/BeaconDevice.h"
#include "serial/SerialPort.h"

namespace larkbeam::test {

inline const std::vector<std::uint8_t> kIdentify = {0x1B, 'V'};
inline const std::vector<std::uint8_t> kRead = {0x1B, 'U'};
inline const std::vector<std::uint8_t> kWrite = {0x1B, 'D', 0xAA, 'U'};

// What is expected after one tick.
struct TickExpect {
  std::string status;
  bool refresh;
  TransferState state;
};

// The same expectation for `count` ticks in a row.
inline void Repeat(std::vector<TickExpect>& out, int count, const TickExpect& e) {
  for (int i = 0; i < count; ++i) out.push_back(e);
}

// A recognisable image in the second-generation layout.
inline Image SampleGen2Image() {
  BeaconConfig c;
  c.morseText = " VVV DE TEST ";
  c.speed = 14;
  c.loopTime = 45;
  c.unlockCode = 1234;
  Image image{};
  EncodeGen2Image(c, false, image);
  return image;
}

inline std::vector<std::uint8_t> Bytes(const Image& image) { return {image.begin(), image.end()}; }

struct DeviceTest : ::testing::Test {
  FakeSerialDriver fake;
  SerialPort port{fake};
  BeaconDevice dev{port};
  std::uint64_t lastTickMs = 0;
  bool ticked = false;

  bool Tick() {
    const std::uint64_t due = ticked ? lastTickMs + 100 : fake.nowMs;
    if (fake.nowMs < due) fake.nowMs = due;
    lastTickMs = fake.nowMs;
    ticked = true;
    return dev.Tick();
  }

  // Ticks once per expectation and checks status, refresh flag and state.
  void RunTimeline(const std::vector<TickExpect>& timeline) {
    for (std::size_t i = 0; i < timeline.size(); ++i) {
      const bool refresh = Tick();
      SCOPED_TRACE("tick " + std::to_string(i + 1));
      EXPECT_EQ(dev.status(), timeline[i].status);
      EXPECT_EQ(refresh, timeline[i].refresh);
      EXPECT_EQ(dev.state(), timeline[i].state);
    }
  }

  // A beacon that answers at once, at 2400 baud (a byte every ~4 ms).
  void BeaconAnswers(std::string_view version, int times = -1) {
    fake.RespondTo(kIdentify, version, 5, 4, times);
  }
  void BeaconSendsImage(const std::vector<std::uint8_t>& image, std::uint32_t delayMs = 5,
                        int times = -1) {
    fake.RespondTo(kRead, image, delayMs, 4, times);
  }

  static std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

}  // namespace larkbeam::test
