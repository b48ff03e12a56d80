// larkbeam ports: the serial devices that can be opened, one a line, with
// what each is (as the desktop program's port list shows it) and a stable
// alternative name where the system has one.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/Exit.h"
#include "record/PrintableText.h"
#include "serial/PortList.h"

namespace larkbeam::cli {
namespace {

class PortsCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    return app.add_subcommand("ports", "List the serial ports that can be opened");
  }

  int Execute(Console& console) override {
    const std::vector<PortInfo> ports = ListSerialPorts();
    if (ports.empty()) console.err << "larkbeam: no serial ports found\n";
    for (const PortInfo& port : ports) {
      // The system's names and a device's own description, shown escaped.
      console.out << record::PrintableUtf8(PortLabel(port));
      if (!port.byId.empty()) console.out << "  (" << record::PrintableUtf8(port.byId) << ")";
      console.out << "\n";
    }
    console.out.flush();
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakePortsCommand() { return std::make_unique<PortsCommand>(); }

}  // namespace larkbeam::cli
