// Reads a configuration object with nlohmann-json's event (SAX) interface
// rather than its document tree: a float's own digits reach the reader, so it
// rounds once, straight to the nearest 32-bit float, and duplicate keys are
// seen rather than silently merged.
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "record/ConfigFields.h"
#include "record/ConfigJson.h"
#include "record/FieldValues.h"
#include "record/JsonSpans.h"

namespace larkbeam::record {
namespace {

using Json = nlohmann::json;

// The wording for what a field of this kind accepts, used in messages such as "speed: expected an
// integer, got a string".
std::string_view Expected(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
      return "a string";
    case FieldKind::Int:
    case FieldKind::Count:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::Tones:
      return "an array of tone numbers";
    case FieldKind::Flag:
      return "true, false, 1 or 0";
  }
  return "";
}

// A JSON number token written without fraction or exponent is an integer, even
// when it is too large for the parser's integer types.
bool LooksIntegral(std::string_view token) {
  // The parser hands an integer token too large even for its unsigned type to number_float. An
  // integral-looking token arriving there is therefore out of range, not fractional.
  return token.find_first_of(".eE") == std::string_view::npos;
}

// The parser calls one callback per token, and any false return stops the parse. key sets field_
// for the value that follows; start_array and end_array collect the tones into tones_ and apply
// them as a whole. Finish runs the checks that span several keys.
class ConfigReader final : public nlohmann::json_sax<Json> {
 public:
  // countBefore_ captures toneCount before any key is applied, so Finish can compare a new count
  // against the tones actually held.
  ConfigReader(BeaconConfig& config, std::string& error)
      : config_(config), error_(error), countBefore_(config.toneCount) {}

  bool null() override { return WrongType("null"); }

  bool boolean(bool value) override {
    if (!AtField()) return WrongType("a boolean");
    if (field_->kind != FieldKind::Flag) return WrongType("a boolean");
    SetFlag(*field_, value, config_);
    return true;
  }

  bool number_integer(number_integer_t value) override { return Integer(value, false); }

  // A value above the signed maximum is passed on as that maximum with tooLarge set, so Integer
  // refuses it without a narrowing conversion.
  bool number_unsigned(number_unsigned_t value) override {
    // Anything above the signed range is out of every field's range as well.
    if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return Integer(std::numeric_limits<std::int64_t>::max(), true);
    return Integer(static_cast<std::int64_t>(value), false);
  }

  // Only the raw token is used, never the parsed double. In tones, tones_.size() is the zero-based
  // index of the entry being read, so [5, 2.5] reports entry 1.
  bool number_float(number_float_t, const string_t& token) override {
    if (inTones_) {
      if (LooksIntegral(token))
        return Fail("tones: entry " + std::to_string(tones_.size()) + " (" + token +
                    ") is out of range (1..255)");
      return Fail("tones: entry " + std::to_string(tones_.size()) + ": expected an integer, got " +
                  token);
    }
    if (!AtField()) return WrongType("a number");
    std::string problem;
    switch (field_->kind) {
      case FieldKind::Float: {
        float value = 0.0f;
        if (!ParseFloat(token, value, problem)) return FailField(problem);
        SetFloat(*field_, value, config_);
        return true;
      }
      case FieldKind::Int:
      case FieldKind::Count:
      case FieldKind::Flag:
        // Worked: speed 99999999999999999999 gives "speed: 99999999999999999999 is out of range",
        // while speed 2.5 gives "speed: expected an integer, got 2.5".
        if (LooksIntegral(token)) return FailField(token + " is out of range");
        return FailField("expected " + std::string(Expected(field_->kind)) + ", got " + token);
      default:
        return WrongType("a number");
    }
  }

  bool string(string_t& value) override {
    if (!AtField() || field_->kind != FieldKind::Text) return WrongType("a string");
    std::string bytes, problem;
    // The UTF-8 text must map byte for byte onto Latin-1 code points; otherwise the problem is
    // reported under morseText.
    if (!Latin1FromUtf8(value, bytes, problem)) return FailField(problem);
    config_.morseText = std::move(bytes);
    return true;
  }

  bool binary(binary_t&) override { return WrongType("binary data"); }

  // Only the top-level object is opened. Any nested object, whether a field's value or a tones
  // entry, is refused.
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return WrongType("an object");
  }

  // Json(name).dump() quotes and escapes the key for the message. seen_ holds views into the
  // static table, so a repeated key is caught even though the parser would merge it.
  bool key(string_t& name) override {
    field_ = FindField(name);
    if (field_ == nullptr) return Fail("unknown key " + Json(name).dump());
    if (!seen_.insert(field_->name).second) return Fail("duplicate key " + Json(name).dump());
    return true;
  }

  bool end_object() override {
    depth_ = 0;
    field_ = nullptr;
    return true;
  }

  // Accepted only as the value of tones, and outside a list, so a nested array fails through
  // WrongType. The list starts empty, so none of the old tones survive.
  bool start_array(std::size_t) override {
    if (!AtField() || field_->kind != FieldKind::Tones) return WrongType("an array");
    inTones_ = true;
    tones_.clear();
    return true;
  }

  // SetTones applies the list and its count together, so [] leaves zero tones. tonesGiven_ keeps
  // the length for Finish.
  bool end_array() override {
    inTones_ = false;
    std::string problem;
    if (!SetTones(tones_, config_, problem)) return FailField(problem);
    tonesGiven_ = tones_.size();
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::string what = ex.what();
    // Only a leading bracketed tag is removed; a message without one is kept whole.
    if (const auto close = what.find("] "); close != std::string::npos && what[0] == '[')
      what.erase(0, close + 2);
    return Fail("malformed JSON: " + what);
  }

  // Checks that hold across keys, once the whole object has been read.
  bool Finish() {
    // For example, tones [5, 6] with toneCount 3 fails. toneCount 4 alone, over 3 tones held,
    // fails too; an equal or smaller count alone passes.
    if (tonesGiven_ && countGiven_ && *tonesGiven_ != static_cast<std::size_t>(*countGiven_))
      return Fail("toneCount: " + std::to_string(*countGiven_) + " does not match the " +
                  std::to_string(*tonesGiven_) + " entries given in tones");
    // A longer count alone would send whatever the list holds past its end.
    if (countGiven_ && !tonesGiven_ && *countGiven_ > countBefore_)
      return Fail("toneCount: " + MoreTonesThanHeld(*countGiven_, countBefore_));
    return true;
  }

 private:
  // True when the value belongs to a field of the top-level object.
  bool AtField() const { return depth_ == 1 && field_ != nullptr && !inTones_; }

  // Both integer callbacks end here. Inside tones, each entry is range-checked by CheckTone with
  // its index before the length limit is checked.
  bool Integer(std::int64_t value, bool tooLarge) {
    if (inTones_) {
      std::string problem;
      if (tooLarge || !CheckTone(value, tones_.size(), problem)) {
        if (tooLarge) problem = "entry " + std::to_string(tones_.size()) + " is out of range";
        return Fail("tones: " + problem);
      }
      // Checked before the push, so the entry after kMaxTones fails rather than being stored.
      if (tones_.size() == static_cast<std::size_t>(kMaxTones))
        return Fail("tones: more than " + std::to_string(kMaxTones) + " entries");
      tones_.push_back(static_cast<std::uint8_t>(value));
      return true;
    }
    if (!AtField()) return WrongType("a number");
    std::string problem;
    switch (field_->kind) {
      case FieldKind::Int:
      case FieldKind::Count:
        if (tooLarge) return FailField("the number is out of range");
        if (!SetInteger(*field_, value, config_, problem)) return FailField(problem);
        // Recorded only after SetInteger has accepted the value, so Finish sees only a count that
        // was applied.
        if (field_->kind == FieldKind::Count) countGiven_ = value;
        return true;
      case FieldKind::Float:
        // Integer to float conversion rounds to nearest; every 64-bit value fits.
        SetFloat(*field_, static_cast<float>(value), config_);
        return true;
      case FieldKind::Flag:
        // Flags take integers 0 and 1 only; 2 or -1 is refused with the value shown.
        if (tooLarge || (value != 0 && value != 1))
          return FailField("expected true, false, 1 or 0, got " + std::to_string(value));
        SetFlag(*field_, value == 1, config_);
        return true;
      default:
        return WrongType("a number");
    }
  }

  // The message depends on where the value sits: before the top-level object, inside tones, or at
  // a field. At depth 1 outside tones a key has always just set field_, because key fails on
  // unknown names.
  bool WrongType(std::string_view got) {
    if (depth_ == 0) return Fail("the configuration must be a JSON object");
    if (inTones_)
      return Fail("tones: entry " + std::to_string(tones_.size()) + ": expected an integer, got " +
                  std::string(got));
    return FailField("expected " + std::string(Expected(field_->kind)) + ", got " +
                     std::string(got));
  }

  bool FailField(const std::string& problem) {
    return Fail(std::string(field_->name) + ": " + problem);
  }

  // Keeps the first message, so later failures do not overwrite the one that stopped the parse.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  BeaconConfig& config_;
  std::string& error_;
  int depth_ = 0;
  const Field* field_ = nullptr;
  std::set<std::string_view> seen_;
  bool inTones_ = false;
  std::vector<std::uint8_t> tones_;
  std::optional<std::size_t> tonesGiven_;
  std::optional<std::int64_t> countGiven_;
  std::int64_t countBefore_;  // the tones the configuration held before this JSON
};

}  // namespace

// Writes straight into config as it reads, so a failure can leave the config partly applied.
bool ApplyConfigJson(std::string_view text, BeaconConfig& config, std::string& error) {
  error.clear();
  if (!CheckNoNulByte(text, error)) return false;
  ConfigReader reader(config, error);
  // A false from sax_parse either comes from a callback that already set error, or from somewhere
  // that set none, which gets the generic text.
  if (!Json::sax_parse(text, &reader)) {
    if (error.empty()) error = "malformed JSON";
    return false;
  }
  // Cross-key checks run only after the parse has succeeded.
  return reader.Finish();
}

}  // namespace larkbeam::record
