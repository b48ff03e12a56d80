// Reads a serial device's USB strings from sysfs. The strings come from the
// device itself, so they are cleaned (no control characters) and kept short
// before anyone shows them.
#include "serial/PortDescriptionPosix.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>

namespace larkbeam {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxStringLength = 64;
// How far above the tty's device directory the USB device directory may sit
// (tty -> interface -> device, with room for a hub's port).
constexpr int kMaxLevels = 4;

std::string Clean(std::string text) {
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > kMaxStringLength) text.resize(kMaxStringLength);
  return text;
}

std::string ReadAttribute(const fs::path& dir, const char* name) {
  std::ifstream in(dir / name, std::ios::binary);
  std::string text;
  if (in) std::getline(in, text);
  return Clean(text);
}

PortDescription FromSysfs(const std::string& ttyName, const std::string& sysDir) {
  std::error_code ec;
  fs::path dir = fs::canonical(fs::path(sysDir) / "class" / "tty" / ttyName / "device", ec);
  if (ec) return {};
  const fs::path root = fs::canonical(sysDir, ec);
  for (int level = 0; level <= kMaxLevels && !dir.empty() && dir != root; ++level) {
    // The USB device, not one of its interfaces, carries idVendor.
    if (fs::exists(dir / "idVendor", ec)) {
      PortDescription d;
      const std::string product = ReadAttribute(dir, "product");
      d.maker = ReadAttribute(dir, "manufacturer");
      const std::string serial = ReadAttribute(dir, "serial");
      d.text = product.empty() ? d.maker : product;
      if (!d.text.empty() && !serial.empty()) d.text += " (" + serial + ")";
      return d;
    }
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return {};
}

// usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 -> FTDI FT232R USB UART A50285BI
std::string FromById(const std::string& byIdPath) {
  if (byIdPath.empty()) return {};
  std::string name = fs::path(byIdPath).filename().string();
  static const std::regex bus("^(usb|pci|platform)-");
  static const std::regex iface("-if[0-9A-Fa-f]+(-port[0-9]+)?$");
  name = std::regex_replace(name, bus, "");
  name = std::regex_replace(name, iface, "");
  for (char& c : name)
    if (c == '_') c = ' ';
  return Clean(name);
}

}  // namespace

PortDescription DescribePort(const std::string& ttyName, const std::string& sysDir,
                             const std::string& byIdPath) {
  PortDescription d = FromSysfs(ttyName, sysDir);
  if (d.text.empty()) d.text = FromById(byIdPath);
  return d;
}

}  // namespace larkbeam
