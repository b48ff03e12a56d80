// larkbeam backups [--json]: the backups kept before each write, newest
// first, with time, generation, the beacon's Morse text (decoded from the
// file in the generation its name records), the port and the path. Restoring
// one is `larkbeam write --port PORT --from PATH`.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "files/BackupStore.h"
#include "record/PrintableText.h"
#include "words/BackupList.h"

namespace larkbeam::cli {
namespace {

class BackupsCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand(
        "backups", "List the configurations kept before each write, newest first");
    sub->add_flag("--json", json_, "Print as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    std::string error;
    const std::string folder = BackupFolder(error);
    if (folder.empty()) return Failure(console, error);
    const std::vector<BackupEntry> entries = ListBackups(folder);
    console.out << (json_ ? words::BackupListJson(entries) : words::BackupListText(entries));
    if (!json_ && entries.empty())
      console.err << "larkbeam: no backups in " << record::PrintableUtf8(folder) << "\n";
    console.out.flush();
    return kExitOk;
  }

 private:
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeBackupsCommand() { return std::make_unique<BackupsCommand>(); }

}  // namespace larkbeam::cli
