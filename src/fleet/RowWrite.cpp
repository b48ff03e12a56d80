// An event row's write (see RowWrite.h).
#include "fleet/RowWrite.h"

#include <utility>
#include <vector>

#include "words/WriteWords.h"

namespace larkbeam::fleet {

BeaconWrite RunRowWrite(BeaconLink& link, const WriteRequest& request, TickClock clock,
                        TickHooks hooks) {
  words::WriteVoice voice;
  voice.refusalsInGeneral = true;
  WritePlan plan(link.device(), request);
  BeaconWrite write;
  hooks.events = [&](const std::vector<WriteEvent>& events) {
    // What outlasts the status goes to the row and its report.
    for (const WriteEvent& event : events)
      for (const words::WriteLine& line : words::WriteEventLines(event, request, voice))
        if (line.lasting) write.warnings.push_back(line.text);
  };
  TickDriver driver(std::move(clock), std::move(hooks));
  write.result = driver.RunWrite(plan);
  write.endText = words::WriteEndText(write.result, request, voice);
  return write;
}

}  // namespace larkbeam::fleet
