// larkbeam show FILE [--generation G] [--json]: a configuration file read in
// its layout as device/FileLayout.h judges it with G, as Load does.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "cli/ImageFiles.h"

namespace larkbeam::cli {
namespace {

// Reads the file, settles which generation's layout applies, then prints the record decoded in
// that layout.
class ShowCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand("show", "Print the configuration held in a file");
    sub->add_option("FILE", path_, "Configuration file (.lb1)")->required();
    sub->add_option("-g,--generation", generation_,
                    "Beacon generation whose layout applies (default: the file's own)")
        ->check(CLI::Range(1, 3));
    sub->add_flag("--json", json_, "Print as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    ConfigFileContents contents;
    // Any status other than kExitOk, from reading or from judging the layout, ends the command
    // unchanged.
    if (const int status = ReadImageFile(console, path_, contents); status != kExitOk)
      return status;
    FileGeneration judged;
    // A generation_ of 0 leaves the layout to what the file records; the hint text is what the
    // user is told when it cannot be settled.
    if (const int status = ResolveFileGeneration(console, path_, contents, generation_, true,
                                                 "give --generation 1, 2 or 3", judged);
        status != kExitOk)
      return status;
    // The record is the file decoded in the judged layout, printed as text or JSON.
    PrintRecord(console, judged.Reading().config, json_);
    return kExitOk;
  }

 private:
  std::string path_;
  int generation_ = 0;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() { return std::make_unique<ShowCommand>(); }

}  // namespace larkbeam::cli
