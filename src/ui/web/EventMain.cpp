// The C functions of the page's event: the plan-level ones, called in the
// page's own module, and the row's, each called in that row's own module.
// Texts come in through the heap (see WebMain.cpp).
#include <emscripten.h>

#include <memory>
#include <string>

#include "ui/web/EventPlan.h"
#include "ui/web/EventRow.h"

namespace {

std::unique_ptr<larkbeam::web::EventRow> row;
std::string eventText;  // what a function below returns, kept until the next call
std::string eventError;

const char* KeepText(std::string text) {
  eventText = std::move(text);
  return eventText.c_str();
}

// The text, or null with the error kept for lb_event_error.
const char* TextOrError(std::string text, std::string error) {
  eventError = std::move(error);
  return text.empty() ? nullptr : KeepText(std::move(text));
}

larkbeam::web::EventRow& Row() {
  if (!row) row = std::make_unique<larkbeam::web::EventRow>();
  return *row;
}

}  // namespace

extern "C" {

// "" when the plan holds; otherwise what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* lb_event_check(const char* plan) {
  return KeepText(larkbeam::web::CheckEventPlan(plan));
}

// The plan on air for the timeline, with its warnings (EventOnAir).
EMSCRIPTEN_KEEPALIVE const char* lb_event_on_air(const char* plan) {
  return KeepText(larkbeam::web::EventOnAir(plan));
}

// The plan in file `name` of `bytes` as the page shows it, or null
// (lb_event_error says why, the page's whole sentence).
EMSCRIPTEN_KEEPALIVE const char* lb_event_import(const char* plan, const char* name, double bytes) {
  std::string error;
  std::string shown = larkbeam::web::ImportEventPlan(plan, name, bytes, error);
  return TextOrError(std::move(shown), std::move(error));
}

// Take Turns over the rows (EventTurns).
EMSCRIPTEN_KEEPALIVE const char* lb_event_turns(const char* slot, const char* plan,
                                                const char* refusal) {
  return KeepText(larkbeam::web::EventTurns(slot, plan, refusal));
}

// The plan's report from its rows' outcomes, or null (lb_event_error says why).
EMSCRIPTEN_KEEPALIVE const char* lb_event_report(const char* plan, const char* rows) {
  std::string error;
  std::string report = larkbeam::web::EventReport(plan, rows, error);
  return TextOrError(std::move(report), std::move(error));
}

EMSCRIPTEN_KEEPALIVE const char* lb_event_error() { return eventError.c_str(); }

// "" when `report` is one of this plan, fit for a retry; otherwise why not.
EMSCRIPTEN_KEEPALIVE const char* lb_event_check_report(const char* plan, const char* report) {
  return KeepText(larkbeam::web::CheckEventReport(plan, report));
}

// The row's virtual beacon: a fresh one of `generation` when that changes;
// `silent`: it says nothing at all.
EMSCRIPTEN_KEEPALIVE void lb_event_row_virtual(int generation, int silent) {
  auto& beacon = Row().virtualBeacon();
  if (generation != beacon.generation()) beacon.Reset(generation);
  beacon.SetSilent(silent != 0);
}

// Programs beacon `index` of `plan` (awaited: it waits on the port); a
// one-row report, or what is wrong. `earlier`: an earlier report or "".
EMSCRIPTEN_KEEPALIVE const char* lb_event_row_run(const char* plan, int index,
                                                  const char* earlier) {
  return KeepText(Row().Run(plan, static_cast<std::size_t>(index), earlier));
}

}  // extern "C"
