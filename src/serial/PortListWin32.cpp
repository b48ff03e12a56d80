// Lists the COM devices Windows knows, from the DOS device names. The dialog
// probes COM1..COM20 itself; this listing serves the command-line tool.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "serial/PortList.h"

namespace larkbeam {

std::vector<PortInfo> ListSerialPorts() {
  // The list of every DOS device name can be large; grow until it fits.
  std::vector<char> names(64 * 1024);
  for (;;) {
    const DWORD n = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
    if (n != 0) break;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() >= (16u << 20)) return {};
    names.resize(names.size() * 2);
  }

  std::vector<std::pair<unsigned long, PortInfo>> found;
  for (const char* p = names.data(); *p != '\0'; p += std::strlen(p) + 1) {
    const std::string name = p;
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) continue;
    if (name.find_first_not_of("0123456789", 3) != std::string::npos) continue;
    found.push_back({std::strtoul(name.c_str() + 3, nullptr, 10),
                     {name, std::string(), std::string(), std::string()}});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PortInfo> ports;
  for (auto& f : found) ports.push_back(std::move(f.second));
  return ports;
}

}  // namespace larkbeam
