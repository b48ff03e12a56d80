// The kept backups as a list (see BackupList.h).
#include "words/BackupList.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "files/ConfigFileImage.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::words {
namespace {

// The Morse text a backup holds, or nothing with `status` saying why.
std::optional<std::string> HeldText(const BackupEntry& entry, std::string& status) {
  // The file is decoded as the generation recorded in the backup's name; when DecodeConfigFile
  // fails, `status` keeps its reason and the caller gets nullopt.
  BeaconConfig config;
  if (!DecodeConfigFile(entry.path, entry.name.generation, config, status)) return std::nullopt;
  return config.morseText;
}

}  // namespace

std::string BackupListText(const std::vector<BackupEntry>& entries) {
  using record::PrintableUtf8;
  std::string out;
  for (const BackupEntry& entry : entries) {
    std::string status;
    // Each entry gets a fresh `status` and is decoded on its own, so one unreadable backup only
    // turns its own row into "(why)" and the list goes on.
    const std::optional<std::string> text = HeldText(entry, status);
    // The generation is cast to int so std::to_string prints its number, the Morse text is quoted
    // from Latin-1, and the port and path go through PrintableUtf8 so that names from outside
    // cannot break the line.
    out += FormatBackupTime(entry.name.when) + "  gen " +
           std::to_string(static_cast<int>(entry.name.generation)) + "  " +
           (text ? record::QuotedLatin1(*text) : "(" + status + ")") + "  " +
           PrintableUtf8(entry.name.port) + "  " + PrintableUtf8(entry.path) + "\n";
  }
  return out;
}

std::string BackupListJson(const std::vector<BackupEntry>& entries) {
  using Json = nlohmann::ordered_json;
  Json list = Json::array();
  for (const BackupEntry& entry : entries) {
    std::string status;
    const std::optional<std::string> text = HeldText(entry, status);
    Json item;
    item["time"] = FormatBackupTime(entry.name.when);
    item["generation"] = static_cast<int>(entry.name.generation);
    // An unreadable text becomes null rather than a missing key, and its reason is dropped; a
    // readable one is converted from Latin-1 to UTF-8 for the JSON string.
    item["morseText"] = text ? Json(record::Utf8FromLatin1(*text)) : Json(nullptr);
    item["port"] = entry.name.port;
    item["path"] = entry.path;
    list.push_back(std::move(item));
  }
  // With error_handler_t::replace, invalid UTF-8 in a port or path is replaced during dump instead
  // of throwing; the result is indented by two spaces and ends with a newline.
  return record::EscapeJsonText(list.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

}  // namespace larkbeam::words
