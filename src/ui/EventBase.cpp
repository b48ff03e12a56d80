// The form as an event's base (see EventBase.h).
#include "ui/EventBase.h"

#include <utility>

#include "record/ConfigJson.h"
#include "record/NumberGrammar.h"
#include "ui/FormWriteWords.h"

namespace larkbeam::ui {

std::optional<std::string> EventBaseJson(FormSnapshot form, const FormCapacities& capacities,
                                         std::string& refusal) {
  auto why = TypedTextRefusal(form);
  if (!why) why = ToneListRefusal(form, capacities);
  if (why) {
    refusal = std::move(*why);
    return std::nullopt;
  }
  BeaconConfig config;
  ReadForm(form, config, capacities);
  // An empty tone list is no tones, as Write Config takes it.
  if (record::ToneListTokens(form.Text(FormField::Tones)).empty()) config.toneCount = 0;
  return record::ConfigToJson(config);
}

}  // namespace larkbeam::ui
