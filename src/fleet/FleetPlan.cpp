// Reading and checking fleet plans.
#include "fleet/FleetPlan.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "config/ImageCodec.h"
#include "device/FileLayout.h"
#include "files/ConfigFile.h"
#include "fleet/MorseAsSent.h"
#include "fleet/Turns.h"
#include "record/ConfigJson.h"
#include "record/FieldValues.h"
#include "record/JsonSpans.h"
#include "record/PrintableText.h"

namespace larkbeam::fleet {
using namespace record;
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// JSON string syntax gives a quoted, escaped form, so a key holding a quote or a control character
// still reads as one token inside a message.
std::string Quoted(const std::string& text) { return Json(text).dump(); }

std::string EntryLabel(std::size_t index, const std::string& name) {
  return PlanEntryLabel(index, name);
}

// Two spellings of one port: the same file once links are followed (a
// symlink made by larkbeam-sim --link, /dev/serial/by-id/...), or on Windows
// the same name in any letter case.
std::string PortKey(const std::string& port) {
  // canonical fails when the path does not exist or cannot be resolved; the error code keeps it
  // from throwing, and the spelling as given is used instead.
  std::error_code ec;
  const fs::path canonical = fs::canonical(port, ec);
  if (!ec) return canonical.string();
  std::string key = port;
  // Upper-casing happens only where the preferred separator is a backslash: "com3" and "COM3" then
  // give one key, while elsewhere letter case still tells ports apart.
  if (fs::path::preferred_separator == '\\')
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

bool ReadEntry(std::string_view text, std::size_t index, FleetEntry& entry, std::string& error) {
  std::vector<JsonMember> members;
  // JsonObjectMembers gives each key with its value's raw text; an element that is not an object
  // fails here, before any key is looked at.
  if (!JsonObjectMembers(text, members)) {
    error = EntryLabel(index, "") + ": each beacon must be a JSON object";
    return false;
  }
  std::set<std::string> seen;
  bool hasName = false;
  // The name first, so that every other message can carry it.
  for (const JsonMember& member : members) {
    if (member.key != "name") continue;
    // ReadFleetPlan runs Json::accept over the whole text before it calls this, so every member
    // value is well-formed JSON and this parse does not throw.
    const Json value = Json::parse(member.value);
    if (!value.is_string() || value.get<std::string>().empty()) {
      error = EntryLabel(index, "") + ": name: expected a non-empty string";
      return false;
    }
    entry.name = value.get<std::string>();
    hasName = true;
    // A NUL would cut the name where the system reads it; an escape sequence
    // would act on the terminal that shows it.
    if (HasControlCharacter(entry.name)) {
      error = EntryLabel(index, "") + ": name " + PrintableUtf8(entry.name) +
              " holds a control character";
      return false;
    }
    // "fox1" and "fox1" with a zero-width space would be two names that
    // read as one, in the report and in the backups' names.
    if (const std::uint32_t hidden = FirstHiddenCharacter(entry.name); hidden != 0) {
      char code[16];
      // The code point is printed with at least four hex digits, so 0x200B becomes "U+200B".
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(hidden));
      error = EntryLabel(index, "") + ": name " + PrintableUtf8(entry.name) + " holds " + code +
              ", which shows as nothing or reorders the text";
      return false;
    }
  }
  // From here on messages name the entry by its checked name, as beacons[2] ("fox3"), not only by
  // its index.
  const std::string label = EntryLabel(index, entry.name);
  if (!hasName) {
    error = label + ": has no name";
    return false;
  }
  // An entry without "set" counts as an empty object, so ApplyConfigJson leaves the base unchanged
  // for it.
  entry.setJson = "{}";
  for (const JsonMember& member : members) {
    // The duplicate test runs in this second pass and covers every key, name included, because the
    // first loop only checked the values of name.
    if (!seen.insert(member.key).second) {
      error = label + ": duplicate key " + Quoted(member.key);
      return false;
    }
    if (member.key == "name") continue;
    if (member.key == "port") {
      const Json value = Json::parse(member.value);
      if (!value.is_string() || value.get<std::string>().empty()) {
        error = label + ": port: expected a non-empty string";
        return false;
      }
      entry.port = value.get<std::string>();
      if (HasControlCharacter(entry.port)) {
        error = label + ": port " + PrintableUtf8(entry.port) + " holds a control character";
        return false;
      }
    } else if (member.key == "set") {
      // The raw text is kept and applied later, once the base is known.
      entry.setJson = std::string(member.value);
    } else {
      error = label + ": unknown key " + Quoted(member.key) + " (name, port, set)";
      return false;
    }
  }
  return true;
}

}  // namespace

namespace {

// The parser's own words for what is wrong with `text`, without a throw:
// the browser's build has no exceptions, which would slow every call.
std::string JsonSyntaxError(std::string_view text) {
  // Every event is accepted; only parse_error records the library's message and returns false,
  // which ends the parse.
  struct Listener final : nlohmann::json_sax<Json> {
    std::string what;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
      what = ex.what();
      return false;
    }
  } listener;
  // With a listener like this one, sax_parse reports the error through parse_error and does not
  // throw.
  Json::sax_parse(text, &listener);
  std::string what = listener.what;
  // Drop the library's "[json.exception.parse_error.101] " tag.
  if (const auto close = what.find("] "); close != std::string::npos && what.front() == '[')
    what.erase(0, close + 2);
  return what;
}

}  // namespace

std::string PlanEntryLabel(std::size_t index, const std::string& name) {
  // Index 2 with name "fox3" gives beacons[2] ("fox3"); an empty name leaves just beacons[2]. The
  // name is made printable before it is quoted.
  std::string label = "beacons[" + std::to_string(index) + "]";
  if (!name.empty()) label += " (" + Quoted(PrintableUtf8(name)) + ")";
  return label;
}

bool ReadFleetPlan(std::string_view text, const std::string& planPath, bool onePort,
                   FleetPlan& plan, std::string& error) {
  // The plan starts empty; when a check fails it may still hold whatever was read before that
  // point.
  plan = FleetPlan{};
  if (!CheckNoNulByte(text, error)) return false;
  // The whole text is checked once here, so the span readers below and each Json::parse of a
  // member value work only on valid JSON.
  if (!Json::accept(text)) {
    error = "malformed JSON: " + JsonSyntaxError(text);
    return false;
  }
  std::vector<JsonMember> members;
  if (!JsonObjectMembers(text, members)) {
    error = "the plan must be a JSON object";
    return false;
  }
  std::set<std::string> seen;
  std::string_view beaconsText;
  // Members may come in any order; checks that relate them, base against from and generation
  // against from, wait until every member has been read.
  for (const JsonMember& member : members) {
    if (!seen.insert(member.key).second) {
      error = "duplicate key " + Quoted(member.key);
      return false;
    }
    if (member.key == "base") {
      plan.baseJson = std::string(member.value);
    } else if (member.key == "from") {
      const Json value = Json::parse(member.value);
      if (!value.is_string() || value.get<std::string>().empty()) {
        error = "from: expected the path of a configuration file";
        return false;
      }
      // A NUL would cut the path where the system reads it: another file.
      if (value.get<std::string>().find('\0') != std::string::npos) {
        error = "from: the path " + JsonQuoted(value.get<std::string>()) + " holds a NUL byte";
        return false;
      }
      fs::path from = fs::path(value.get<std::string>());
      // A relative path is taken from the plan's folder: plan /a/plan.json with "x.lb1" gives
      // /a/x.lb1. A plan path with no folder leaves it relative to the working directory.
      if (from.is_relative()) from = fs::path(planPath).parent_path() / from;
      plan.fromPath = from.string();
    } else if (member.key == "generation") {
      const Json value = Json::parse(member.value);
      // The range is checked as int64 before narrowing to int, so a huge number is refused and not
      // wrapped.
      if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
          value.get<std::int64_t>() > 3) {
        error = "generation: expected 1, 2 or 3 (the layout of the \"from\" file)";
        return false;
      }
      plan.statedGeneration = value.get<int>();
    } else if (member.key == "noLimit") {
      const Json value = Json::parse(member.value);
      if (!value.is_boolean()) {
        error = "noLimit: expected true or false";
        return false;
      }
      plan.noLimit = value.get<bool>();
    } else if (member.key == "turns") {
      // ReadTurns fills slotMinutes and writes its own message, which then gets the key as a
      // prefix.
      if (!ReadTurns(member.value, plan.slotMinutes, error)) {
        error = "turns: " + error;
        return false;
      }
    } else if (member.key == "beacons") {
      beaconsText = member.value;
    } else {
      error = "unknown key " + Quoted(member.key) +
              " (base, from, generation, noLimit, turns, beacons)";
      return false;
    }
  }
  if (!plan.baseJson.empty() && !plan.fromPath.empty()) {
    error = "give either base or from, not both";
    return false;
  }
  if (plan.statedGeneration != 0 && plan.fromPath.empty()) {
    error = "generation: names the layout of a \"from\" file, and the plan has none";
    return false;
  }

  // base starts as a default BeaconConfig; "base" fields go over it, or below it is replaced by
  // the record decoded from the "from" file.
  BeaconConfig base;
  if (!plan.baseJson.empty() && !ApplyConfigJson(plan.baseJson, base, error)) {
    error = "base: " + error;
    return false;
  }
  if (!plan.fromPath.empty()) {
    // Read once: the beacons get these bytes, whatever happens to the file.
    ConfigFileContents file;
    Outcome failure = Outcome::None;
    std::string reason;
    if (!ReadConfigFile(plan.fromPath, file, failure, reason)) {
      // Missing, unreadable, a folder: the reason, not the format.
      if (failure == Outcome::FileOpenFailed)
        error = "from: " + reason;
      else
        error = "from: " + plan.fromPath + ": " +
                (failure == Outcome::InvalidFileFormat ? std::string("not a configuration file")
                                                       : StatusText(failure));
      return false;
    }
    // The image is kept in the plan, so later builds and writes use these bytes and not a second
    // read of the file.
    plan.fromImage = file.image;
    const auto stated = static_cast<DeviceGeneration>(plan.statedGeneration);
    const std::string name = PrintableUtf8(plan.fromPath);
    const FileGeneration judged = JudgeFileGeneration(file, stated, name);
    for (std::string& note : FileNotes(judged, name)) plan.notes.push_back(std::move(note));
    if (!judged.Known()) {
      error = "from: " + FileRefusal(judged, stated, name);
      // The hint only fits a file whose layout could not be told at all; other refusals keep
      // FileRefusal's reason alone.
      if (judged.basis == FileGeneration::Basis::Unknown)
        error += "; give \"generation\": 1, 2 or 3 beside \"from\" to say which it is";
      return false;
    }
    plan.fromGeneration = judged.generation;
    base = judged.Reading().config;
  }
  std::vector<std::string_view> elements;
  // An empty view means the plan had no "beacons" key at all.
  if (beaconsText.empty() || !JsonArrayElements(beaconsText, elements)) {
    error = "beacons: expected an array of beacons";
    return false;
  }
  if (elements.empty()) {
    error = "beacons: the plan names no beacon";
    return false;
  }
  // Each map keeps the index of the first entry with a given value, so a clash message can name
  // the earlier beacon.
  std::map<std::string, std::size_t> names, ports, texts;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    FleetEntry entry;
    if (!ReadEntry(elements[i], i, entry, error)) return false;
    const std::string label = EntryLabel(i, entry.name);
    // Each entry starts from its own copy of the shared base and gets its own set applied over it.
    entry.config = base;
    std::string problem;
    if (!ApplyConfigJson(entry.setJson, entry.config, problem)) {
      error = label + ": set: " + problem;
      return false;
    }
    if (const auto [it, fresh] = names.emplace(entry.name, i); !fresh) {
      error = label + ": the name is already used by beacons[" + std::to_string(it->second) + "]";
      return false;
    }
    if (!onePort) {
      if (entry.port.empty()) {
        error = label + ": has no port (give every beacon a port, or run with --port)";
        return false;
      }
      // Ports are compared by PortKey, so a symlink clashes with the device it points to. The
      // index in the map is below i, so that entry is already in plan.beacons.
      if (const auto [it, fresh] = ports.emplace(PortKey(entry.port), i); !fresh) {
        error = label + ": port " + entry.port + " is already used by " +
                EntryLabel(it->second, plan.beacons[it->second].name);
        return false;
      }
    }
    // Texts are compared as MorseAsSent gives them, not as typed. The check applies in one-port
    // mode too, where a beacon's text is what tells it apart.
    if (const auto [it, fresh] = texts.emplace(MorseAsSent(entry.config.morseText), i); !fresh) {
      error = label + ": would write the same Morse text " +
              Quoted(Utf8FromLatin1(entry.config.morseText)) + " as " +
              EntryLabel(it->second, plan.beacons[it->second].name);
      return false;
    }
    plan.beacons.push_back(std::move(entry));
  }
  // Only after every entry has passed do the turns get checked; TakeTurns' result is the plan's
  // result.
  return TakeTurns(plan, error);
}

bool BuildEntryConfig(const FleetPlan& plan, const FleetEntry& entry, DeviceGeneration generation,
                      BeaconConfig& config, std::string& error) {
  BeaconConfig built;
  // A base is the same record for every beacon; the fit check tells the
  // rest. Only a slot asks what the generation can do.
  if (plan.fromImage) {
    // The from image is decoded afresh on every call in the layout the plan judged, and a base is
    // reapplied over a default record, so no call reuses entry.config.
    const Image& image = *plan.fromImage;
    DecodeByGeneration(plan.fromGeneration, image, static_cast<std::int32_t>(image.size()), built);
  } else if (!plan.baseJson.empty() && !ApplyConfigJson(plan.baseJson, built, error)) {
    return false;
  }
  // The entry's set goes over the base, and then ApplySlot goes over both, so the slot's Loop Time
  // and Initial Delay come last.
  if (!ApplyConfigJson(entry.setJson, built, error)) return false;
  if (!ApplySlot(entry, generation, built, error)) return false;
  // config is written only on success; on failure it keeps whatever the caller passed in.
  config = std::move(built);
  return true;
}

}  // namespace larkbeam::fleet
