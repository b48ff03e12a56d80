// Locale-free number formatting for the dialog's fields.
#include "ui/NumberText.h"

#include <charconv>
#include <cstdint>

#include "config/FloatChars.h"

namespace larkbeam::ui {

std::string FormatInt(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatInt04(std::int32_t value) {
  std::string digits = FormatInt(value);
  const bool negative = value < 0;
  if (digits.size() < 4) digits.insert(negative ? 1 : 0, 4 - digits.size(), '0');
  return digits;
}

std::string FormatReal(float value) {
  // The largest float in fixed point takes 39 digits, a sign and ".000".
  char buffer[64];
  const auto result = FixedToChars(buffer, buffer + sizeof buffer, static_cast<double>(value), 3);
  return std::string(buffer, result.ptr);
}

}  // namespace larkbeam::ui
