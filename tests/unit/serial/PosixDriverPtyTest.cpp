// The POSIX driver on a real pseudo-terminal: it opens and configures a pty,
// holds it exclusively, moves bytes both ways, times a silent read out, and
// reports a vanished far end as a failure instead of hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "serial/SerialDriver.h"
#include "serial/SerialPort.h"

namespace larkbeam {
namespace {

struct PosixDriverPtyTest : ::testing::Test {
  int master = -1;
  std::string slaveName;
  std::unique_ptr<SerialDriver> driver = MakePlatformSerialDriver();

  void SetUp() override {
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    slaveName = name;
    close(slave);  // the driver opens it by name, as it would a real port
  }
  void TearDown() override {
    if (master >= 0) close(master);
  }

  // Reads what the port sent, waiting up to a second for the first byte.
  std::string ReadMaster(std::size_t count) {
    std::string got;
    while (got.size() < count) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) break;
      char c;
      if (read(master, &c, 1) != 1) break;
      got.push_back(c);
    }
    return got;
  }
};

TEST_F(PosixDriverPtyTest, OpensConfiguresAndMovesBytesBothWays) {
  ASSERT_NE(driver, nullptr);
  SerialPort port{*driver};
  port.SetPortName(slaveName);
  // A pseudo-terminal has no modem lines; that must not fail the open.
  ASSERT_TRUE(port.Open()) << port.lastError();
  EXPECT_EQ(port.lastError(), "");

  termios t{};
  ASSERT_EQ(tcgetattr(static_cast<int>(port.handle()), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_EQ(cfgetispeed(&t), B2400);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);  // no parity, one stop, no CTS flow
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);               // no XON/XOFF
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);                       // modem lines ignored

  // Binary bytes pass untouched (no CR/LF translation, no software flow).
  const std::uint8_t out[] = {0x1B, 'V', 0x0D, 0x0A, 0x11, 0x13, 0x00, 0xFF};
  EXPECT_EQ(port.Write(out, sizeof out, 0), static_cast<std::int32_t>(sizeof out));
  EXPECT_EQ(ReadMaster(sizeof out), std::string(reinterpret_cast<const char*>(out), sizeof out));

  const std::string reply("Larkbeam2\r\n\x00\x13", 13);
  ASSERT_EQ(write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  std::string got;
  port.Drain([&](std::uint8_t b) { got.push_back(static_cast<char>(b)); });
  EXPECT_EQ(got, reply);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.lastError(), "");
}

TEST_F(PosixDriverPtyTest, SecondOpenerFindsThePortBusyUntilItIsClosed) {
  SerialPort first{*driver}, second{*driver};
  ASSERT_TRUE(first.Probe(slaveName)) << first.lastError();  // and leaves it free
  first.SetPortName(slaveName);
  ASSERT_TRUE(first.Open());
  second.SetPortName(slaveName);
  EXPECT_FALSE(second.Open());
  // The fixed message, and why, which Linux would not tell apart otherwise.
  EXPECT_EQ(second.lastError(),
            "Could not open Com Port " + slaveName + " (busy: another program has it open)");
  EXPECT_EQ(second.lastOpenFailure(), OpenFailure::Busy);
  first.Close();
  EXPECT_TRUE(second.Open()) << second.lastError();
  second.Close();
}

TEST_F(PosixDriverPtyTest, SilentReadTimesOutAfterAboutATenthOfASecond) {
  SerialPort port{*driver};
  port.SetPortName(slaveName);
  ASSERT_TRUE(port.Open());
  const auto start = std::chrono::steady_clock::now();
  int calls = 0;
  port.Drain([&](std::uint8_t) { ++calls; });
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  EXPECT_EQ(calls, 0);
  EXPECT_GE(ms, 95);    // 103 ms, less a little clock granularity
  EXPECT_LT(ms, 1500);  // generous: a loaded machine is slow, not hung
  EXPECT_EQ(port.lastError(), "");
}

TEST_F(PosixDriverPtyTest, VanishedFarEndFailsTheReadInsteadOfHanging) {
  SerialPort port{*driver};
  port.SetPortName(slaveName);
  ASSERT_TRUE(port.Open());
  close(master);
  master = -1;
  const auto start = std::chrono::steady_clock::now();
  port.Drain([](std::uint8_t) {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(port.lastError(), "Read: Failed 1");
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(PosixDriverPtyTest, MissingAndNonTerminalPathsFailWithTheirReason) {
  SerialPort port{*driver};
  EXPECT_FALSE(port.Probe("/dev/larkbeam-no-such-port"));
  EXPECT_EQ(port.lastError(), "Could not open Com Port /dev/larkbeam-no-such-port (no such port)");
  EXPECT_EQ(port.lastOpenFailure(), OpenFailure::NotFound);

  // A plain file opens but is no terminal: the configuration step says so,
  // in the terms of this system rather than of Windows.
  char path[] = "/tmp/larkbeam-notatty-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  port.SetPortName(path);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.lastError(),
            "Open: cannot read the port's line settings (tcgetattr: Inappropriate ioctl for "
            "device), not a serial port");
  EXPECT_EQ(port.lastOpenFailure(), OpenFailure::Other);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  unlink(path);
}

// After a close the driver forgets the descriptor, so a stale handle never
// reaches the file that the system gives the same number next.
TEST_F(PosixDriverPtyTest, ClosedHandleNeverReachesAReusedDescriptor) {
  const SerialDriver::Handle handle = driver->Open(slaveName);
  ASSERT_NE(handle, SerialDriver::kInvalidHandle);
  ASSERT_TRUE(driver->Close(handle));
  const int reused = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_EQ(reused, static_cast<int>(handle)) << "the system did not hand out the same number";

  std::uint8_t byte = 0;
  std::uint32_t written = 0;
  EXPECT_FALSE(driver->Close(handle));
  EXPECT_EQ(driver->ReadByte(handle, byte), ReadResult::Error);
  EXPECT_FALSE(driver->WriteByte(handle, 0x55, written));
  EXPECT_EQ(driver->ConfigureForBeacon(handle, 2400), ConfigureResult::ReadSettingsFailed);
  EXPECT_GE(fcntl(reused, F_GETFD), 0) << "the reused descriptor was closed";
  close(reused);
}

}  // namespace
}  // namespace larkbeam
