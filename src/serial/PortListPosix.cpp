// Lists serial ports on Linux. A node that exists is not enough: most machines
// have /dev/ttyS0..31 whether or not a UART sits behind them, so a port is
// listed only when it opens as a terminal and, for ttyS, reports a UART type.
#include "serial/PortListPosix.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/serial.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

#include "serial/PortDescriptionPosix.h"

namespace larkbeam {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFamilies[] = {"ttyS", "ttyUSB", "ttyACM"};

struct Key {
  std::size_t family;
  unsigned long number;
  bool operator<(const Key& o) const {
    return family != o.family ? family < o.family : number < o.number;
  }
};

// ttyUSB0 -> {1, 0}; anything that is not family + digits is no port of ours.
bool KeyOf(std::string_view file, Key& key) {
  for (std::size_t f = 0; f < std::size(kFamilies); ++f) {
    if (!file.starts_with(kFamilies[f])) continue;
    const std::string_view digits = file.substr(kFamilies[f].size());
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    key = {f, std::strtoul(std::string(digits).c_str(), nullptr, 10)};
    return true;
  }
  return false;
}

bool Openable(const std::string& path, bool needUart) {
  // Non-blocking: a port without carrier must not hold the listing.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios t{};
  bool ok = tcgetattr(fd, &t) == 0;
#if defined(__linux__)
  serial_struct info{};
  if (ok && needUart && ioctl(fd, TIOCGSERIAL, &info) == 0) ok = info.type != PORT_UNKNOWN;
#else
  (void)needUart;
#endif
  close(fd);
  return ok;
}

std::string Canonical(const fs::path& p) {
  std::error_code ec;
  const fs::path c = fs::canonical(p, ec);
  return ec ? std::string() : c.string();
}

}  // namespace

std::vector<PortInfo> ListSerialPortsIn(const std::string& devDir, const std::string& sysDir) {
  // The stable names, by the node they point at.
  std::map<std::string, std::string> byId;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(devDir) / "serial" / "by-id", ec)) {
    const std::string target = Canonical(entry.path());
    if (!target.empty() && !byId.count(target)) byId[target] = entry.path().string();
  }

  std::map<Key, PortInfo> found;
  for (const auto& entry : fs::directory_iterator(devDir, ec)) {
    const std::string file = entry.path().filename().string();
    Key key{};
    if (!KeyOf(file, key)) continue;
    const std::string path = entry.path().string();
    if (!Openable(path, key.family == 0)) continue;
    const auto id = byId.find(Canonical(entry.path()));
    PortInfo info;
    info.name = path;
    if (id != byId.end()) info.byId = id->second;
    PortDescription description = DescribePort(file, sysDir, info.byId);
    info.description = std::move(description.text);
    info.maker = std::move(description.maker);
    found[key] = std::move(info);
  }

  std::vector<PortInfo> ports;
  for (auto& [key, info] : found) ports.push_back(std::move(info));
  return ports;
}

std::vector<PortInfo> ListSerialPorts() { return ListSerialPortsIn("/dev", "/sys"); }

}  // namespace larkbeam
