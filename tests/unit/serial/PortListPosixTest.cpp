// The Linux port listing over a device directory of the test's own: pseudo-
// terminals stand in for ports, a dangling node is left out, and a by-id link
// gives its stable name.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "serial/PortListPosix.h"

namespace larkbeam {
namespace {

namespace fs = std::filesystem;

struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    char buf[256] = {};
    if (openpty(&master, &slave, buf, nullptr, nullptr) == 0) name = buf;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

TEST(PortListPosix, ListsOpenablePortsInNaturalOrderWithTheirStableNames) {
  Pty a, b, c;
  ASSERT_FALSE(a.name.empty());
  ASSERT_FALSE(b.name.empty());
  ASSERT_FALSE(c.name.empty());
  char tmpl[] = "/tmp/larkbeam-dev-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dev = tmpl;
  fs::create_symlink(a.name, dev / "ttyUSB10");
  fs::create_symlink(b.name, dev / "ttyUSB2");
  fs::create_symlink(c.name, dev / "ttyS3");
  fs::create_symlink("/dev/larkbeam-nothing-here", dev / "ttyACM0");  // cannot be opened
  fs::create_symlink(a.name, dev / "ttyUSBx");                        // not a port name
  fs::create_symlink(a.name, dev / "tty0");
  fs::create_directories(dev / "serial" / "by-id");
  fs::create_symlink("../../ttyUSB10", dev / "serial" / "by-id" / "usb-Maker_Beacon_1234-if00");

  const std::vector<PortInfo> ports = ListSerialPortsIn(dev.string());
  fs::remove_all(dev);

  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].name, (dev / "ttyS3").string());
  EXPECT_EQ(ports[0].byId, "");
  EXPECT_EQ(ports[1].name, (dev / "ttyUSB2").string());
  EXPECT_EQ(ports[1].byId, "");
  EXPECT_EQ(ports[2].name, (dev / "ttyUSB10").string());
  EXPECT_EQ(ports[2].byId, (dev / "serial" / "by-id" / "usb-Maker_Beacon_1234-if00").string());
}

TEST(PortListPosix, MissingDirectoryGivesAnEmptyList) {
  EXPECT_TRUE(ListSerialPortsIn("/tmp/larkbeam-no-such-dir").empty());
}

}  // namespace
}  // namespace larkbeam
