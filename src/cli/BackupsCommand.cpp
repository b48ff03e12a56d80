// larkbeam backups [--json]: the backups kept before each write, newest
// first, with time, generation, the beacon's Morse text (decoded from the
// file in the generation its name records), the port and the path. Restoring
// one is `larkbeam write --port PORT --from PATH`.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "cli/StatusEcho.h"
#include "files/BackupStore.h"
#include "files/ConfigFileImage.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {
using namespace record;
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
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const auto entries = ListBackups(folder);
    for (const BackupEntry& entry : entries) {
      BeaconConfig config;
      std::string status;
      const bool readable = DecodeConfigFile(entry.path, entry.name.generation, config, status);
      const std::string time = FormatBackupTime(entry.name.when);
      const int generation = static_cast<int>(entry.name.generation);
      if (json_) {
        nlohmann::ordered_json item;
        item["time"] = time;
        item["generation"] = generation;
        item["morseText"] = readable ? nlohmann::ordered_json(Utf8FromLatin1(config.morseText))
                                     : nlohmann::ordered_json(nullptr);
        item["port"] = entry.name.port;
        item["path"] = entry.path;
        list.push_back(std::move(item));
        continue;
      }
      // The folder comes from the environment and a name from whoever put
      // the file there: both are shown escaped, like the beacon's text.
      const std::string text = readable ? QuotedLatin1(config.morseText) : "(" + status + ")";
      console.out << time << "  gen " << generation << "  " << text << "  "
                  << PrintableUtf8(entry.name.port) << "  " << PrintableUtf8(entry.path) << "\n";
    }
    if (json_)
      console.out << EscapeJsonText(
                         list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
                  << "\n";
    if (!json_ && entries.empty())
      console.err << "larkbeam: no backups in " << PrintableUtf8(folder) << "\n";
    console.out.flush();
    return kExitOk;
  }

 private:
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeBackupsCommand() { return std::make_unique<BackupsCommand>(); }

}  // namespace larkbeam::cli
