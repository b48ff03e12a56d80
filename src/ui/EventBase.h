// The form as an event's base: the record every beacon of an event shares,
// read from the form through Write Config's checks of the typed text, for
// every front end that runs an event (the page, the Linux window).
#pragma once

#include <optional>
#include <string>

#include "ui/FormSnapshot.h"
#include "ui/FormTransfer.h"

namespace larkbeam::ui {

// The record's JSON, or nothing with `refusal` set when the typed text would
// be written as other values (Write Config's checks and words).
std::optional<std::string> EventBaseJson(FormSnapshot form, const FormCapacities& capacities,
                                         std::string& refusal);

}  // namespace larkbeam::ui
