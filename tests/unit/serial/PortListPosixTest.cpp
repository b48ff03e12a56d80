// The Linux port listing over device and sysfs trees of the test's own:
// pseudo-terminals stand in for ports, a dangling node is left out, a by-id
// link gives its stable name, and sysfs gives what the device is.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "serial/PortListPosix.h"

namespace larkbeam {
namespace {

namespace fs = std::filesystem;

// A pseudo-terminal pair whose slave name the tests link to under port-like names; both ends are
// closed when it goes out of scope.
struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    char buf[256] = {};
    // The name stays empty when openpty fails, which each test asserts before linking to it.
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
  // mkdtemp replaces the XXXXXX in place, so tmpl then holds the new directory's path.
  char tmpl[] = "/tmp/larkbeam-dev-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dev = tmpl;
  fs::create_symlink(a.name, dev / "ttyUSB10");
  fs::create_symlink(b.name, dev / "ttyUSB2");
  fs::create_symlink(c.name, dev / "ttyS3");
  // The link's target does not exist, so the node cannot be opened and is left out of the list.
  fs::create_symlink("/dev/larkbeam-nothing-here", dev / "ttyACM0");  // cannot be opened
  // This and tty0 lead to an openable pty, yet the three expected ports exclude them, so only
  // their names keep them out.
  fs::create_symlink(a.name, dev / "ttyUSBx");                        // not a port name
  fs::create_symlink(a.name, dev / "tty0");
  fs::create_directories(dev / "serial" / "by-id");
  // Relative to serial/by-id, "../../ttyUSB10" resolves to dev/ttyUSB10, so that port's byId is
  // this link's path.
  fs::create_symlink("../../ttyUSB10", dev / "serial" / "by-id" / "usb-Maker_Beacon_1234-if00");

  // The sysfs directory does not exist, so no port gets a description here.
  const std::vector<PortInfo> ports = ListSerialPortsIn(dev.string(), (dev / "no-sys").string());
  // Removed before the assertions, since a failing ASSERT returns and would leave the tree behind.
  fs::remove_all(dev);

  // Natural order compares the digits as numbers: ttyUSB2 comes before ttyUSB10, where plain
  // string order would put "ttyUSB10" first.
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].name, (dev / "ttyS3").string());
  EXPECT_EQ(ports[0].byId, "");
  EXPECT_EQ(ports[1].name, (dev / "ttyUSB2").string());
  EXPECT_EQ(ports[1].byId, "");
  EXPECT_EQ(ports[2].name, (dev / "ttyUSB10").string());
  EXPECT_EQ(ports[2].byId, (dev / "serial" / "by-id" / "usb-Maker_Beacon_1234-if00").string());
}

// A sysfs tree shaped like the kernel's: class/tty/<name>/device leads into
// the USB interface, whose parent device carries the strings.
void UsbDevice(const fs::path& sys, const std::string& tty, const std::string& product,
               const std::string& maker, const std::string& serial) {
  // Laid out as sys/devices/usb1/1-<tty>/1-<tty>:1.0/<tty>, with the strings two levels above the
  // tty directory.
  const fs::path device = sys / "devices" / "usb1" / ("1-" + tty);
  const fs::path iface = device / ("1-" + tty + ":1.0");
  fs::create_directories(iface / tty);
  // An empty string writes no file, so that attribute is absent, as it is on a device that lacks
  // it.
  auto put = [&](const char* name, const std::string& text) {
    if (!text.empty()) std::ofstream(device / name) << text << "\n";
  };
  std::ofstream(device / "idVendor") << "0403\n";
  put("product", product);
  put("manufacturer", maker);
  put("serial", serial);
  fs::create_directories(sys / "class" / "tty" / tty);
  // The device link leads to the tty directory inside the interface, not to the USB device itself.
  fs::create_symlink(iface / tty, sys / "class" / "tty" / tty / "device");
}

TEST(PortListPosix, DescribesPortsFromSysfsOrTheirStableName) {
  Pty a, b, c, d;
  ASSERT_FALSE(d.name.empty());
  char tmpl[] = "/tmp/larkbeam-dev-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // Both trees sit under one temporary directory, so a single remove_all clears them.
  const fs::path dev = fs::path(tmpl) / "dev", sys = fs::path(tmpl) / "sys";
  fs::create_directories(dev / "serial" / "by-id");
  fs::create_symlink(a.name, dev / "ttyUSB0");
  fs::create_symlink(b.name, dev / "ttyACM0");
  fs::create_symlink(c.name, dev / "ttyUSB1");
  fs::create_symlink(d.name, dev / "ttyS0");
  // The expected description is the product followed by the serial in parentheses; the maker is
  // kept apart.
  UsbDevice(sys, "ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI");
  // The expected description keeps "[2J" but not the ESC byte before it.
  UsbDevice(sys, "ttyACM0", "Beacon\x1b[2J CDC", "", "");  // a device string with an escape
  // ttyUSB1 has no sysfs entry, so its description comes from this name: the expected "Prolific
  // PL2303 X9" drops "usb-" and "-if00-port0" and turns underscores into spaces.
  fs::create_symlink("../../ttyUSB1",
                     dev / "serial" / "by-id" / "usb-Prolific_PL2303_X9-if00-port0");
  // A platform port with no product strings: its description stays empty and its label is the path
  // alone.
  fs::create_directories(sys / "devices" / "platform" / "serial8250" / "tty" / "ttyS0");
  fs::create_directories(sys / "class" / "tty" / "ttyS0");
  fs::create_symlink(sys / "devices" / "platform" / "serial8250" / "tty" / "ttyS0",
                     sys / "class" / "tty" / "ttyS0" / "device");

  const std::vector<PortInfo> ports = ListSerialPortsIn(dev.string(), sys.string());
  fs::remove_all(tmpl);

  struct Want {
    std::string file, description, maker, label;
  };
  // ttyACM0 is expected after the ttyUSB ports, so the listing's order is not plain alphabetical
  // order.
  const Want wants[] = {
      {"ttyS0", "", "", (dev / "ttyS0").string()},
      {"ttyUSB0", "FT232R USB UART (A50285BI)", "FTDI",
       (dev / "ttyUSB0").string() + " \u2014 FT232R USB UART (A50285BI)"},
      {"ttyUSB1", "Prolific PL2303 X9", "",
       (dev / "ttyUSB1").string() + " \u2014 Prolific PL2303 X9"},
      {"ttyACM0", "Beacon [2J CDC", "", (dev / "ttyACM0").string() + " \u2014 Beacon [2J CDC"},
  };
  ASSERT_EQ(ports.size(), std::size(wants));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    SCOPED_TRACE(wants[i].file);
    EXPECT_EQ(ports[i].name, (dev / wants[i].file).string());
    EXPECT_EQ(ports[i].description, wants[i].description);
    EXPECT_EQ(ports[i].maker, wants[i].maker);
    EXPECT_EQ(PortLabel(ports[i]), wants[i].label);
  }
}

TEST(PortListPosix, MissingDirectoryGivesAnEmptyList) {
  // A missing device directory gives an empty list, not a failure.
  EXPECT_TRUE(ListSerialPortsIn("/tmp/larkbeam-no-such-dir", "/tmp/larkbeam-no-such-dir").empty());
}

}  // namespace
}  // namespace larkbeam
