// Command-line options of the virtual beacon, parsed with CLI11.
#include "sim/SimOptions.h"

#include <CLI/CLI.hpp>
#include <vector>

#include "Version.h"
#include "sim/SimLog.h"

namespace larkbeam::sim {

namespace {

// Returns 0–15 for a hex digit of either case, and -1 for anything else, which callers use as the
// stop condition.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// out is cleared first. After a failure it holds whatever was decoded before the bad escape.
bool DecodeEscapes(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // The pre-increment moves i onto the escape letter; a backslash at the very end has none and
    // is refused.
    if (++i == text.size()) {
      error = "unfinished escape at the end";
      return false;
    }
    switch (text[i]) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'e':
        out += '\x1B';
        break;
      case '0':
        // The NUL is appended as a real byte; std::string keeps it, so idText may contain zero
        // bytes.
        out += '\0';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x': {
        int value = -1;
        std::size_t digits = 0;
        // At most two digits are taken, greedily. value starts at -1 to mark "no digit yet", and
        // the first digit replaces it. For example, "\x414" gives 0x41, then a literal '4'; "\xg"
        // has no digits and fails below.
        while (digits < 2 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
          value = (value < 0 ? 0 : value * 16) + HexDigit(text[++i]);
          ++digits;
        }
        if (digits == 0) {
          error = "\\x without hex digits";
          return false;
        }
        // Two hex digits give at most 255, so the value always fits one byte.
        out += static_cast<char>(value);
        break;
      }
      // Any other letter after a backslash is refused rather than passed through unchanged.
      default:
        error = std::string("unknown escape \\") + text[i];
        return false;
    }
  }
  return true;
}

std::optional<SimOptions> ParseOptions(int argc, char** argv, int& exitCode) {
  SimOptions options;
  std::string id;
  std::vector<std::string> faults;
  CLI::App app{
      "larkbeam-sim: a virtual Larkbeam beacon on a pseudo-terminal.\n"
      "Prints the device path as its first line on stdout, then answers the beacon\n"
      "commands at 2400 baud pace until SIGTERM, SIGINT or SIGHUP (exit 0):\n"
      "  ESC V              the identification text\n"
      "  ESC U              the stored 256-byte image\n"
      "  ESC D 0xAA U       followed by 256 bytes: stores them (a write that stops\n"
      "                     for 2 s is abandoned and the old image kept)\n"
      "Other bytes are ignored. Bytes sent while no one has the port open are lost.",
      "larkbeam-sim"};
  app.footer(std::string(kLogFormatHelp));
  app.set_version_flag("--version", "larkbeam-sim " LARKBEAM_VERSION_STRING,
                       "Print the version and exit");
  // A generation outside 1..3 fails CLI11's check, which surfaces as a ParseError and exit code 2
  // below.
  app.add_option("--generation", options.generation,
                 "Beacon generation: picks the identification text and the factory image")
      ->check(CLI::Range(1, 3))
      ->capture_default_str();
  app.add_option("--id", id,
                 "Identification text instead of the generation's own; escapes \\r \\n \\t \\e "
                 "\\0 \\\\ \\xNN")
      ->type_name("TEXT");
  app.add_option("--link", options.linkPath,
                 "Make a symlink PATH to the device (replacing an old symlink; removed on exit)")
      ->type_name("PATH");
  app.add_option("--log", options.logPath, "Record every byte both ways in FILE (format below)")
      ->type_name("FILE");
  app.add_option("--eeprom", options.eepromPath,
                 "Load the image from FILE (raw 256 bytes) if it exists; save it there after "
                 "every stored write")
      ->type_name("FILE");
  // allow_extra_args(false) makes each --fault take exactly one word, so several faults need the
  // option repeated.
  app.add_option("--fault", faults,
                 "Misbehave (repeatable): silent, echo, pause (300 ms inside image replies), "
                 "short (255 bytes), long (257 bytes), chatter (a '.' every --chatter-period ms "
                 "while the port is open and idle), "
                 "corrupt-readback (last byte of the first image reply after a write changed)")
      ->type_name("MODE")
      ->allow_extra_args(false)
      ->check([](const std::string& name) {
        // The check adds to a throwaway FaultSet and returns an empty string for a name it knows,
        // which CLI11 treats as valid. The real set is filled only after parsing.
        FaultSet probe;
        return probe.Add(name) ? std::string() : "unknown fault (" + std::string(kFaultNames) + ")";
      });
  app.add_option("--reply-delay", options.replyDelayMs,
                 "Milliseconds of silence before every reply starts")
      ->type_name("MS")
      ->check(CLI::Range(0, 60000))
      ->capture_default_str();
  app.add_option("--chatter-period", options.chatterPeriodMs,
                 "Milliseconds between the bytes of the chatter fault")
      ->type_name("MS")
      ->check(CLI::Range(1, 60000))
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version are a success; every usage error exits 2, as larkbeam's do.
    exitCode = app.exit(e) == 0 ? 0 : 2;
    return std::nullopt;
  }
  // Add's result is ignored here because the validator above has already refused unknown names.
  for (const auto& name : faults) options.faults.Add(name);
  // The option count is tested rather than whether the text is empty, so --id "" gives an empty
  // reply instead of the default one.
  if (app.count("--id") > 0) {
    std::string error;
    if (!DecodeEscapes(id, options.idText, error)) {
      std::fprintf(stderr, "larkbeam-sim: --id: %s\n", error.c_str());
      exitCode = 2;
      return std::nullopt;
    }
  } else {
    options.idText = DefaultIdText(options.generation);
  }
  return options;
}

}  // namespace larkbeam::sim
