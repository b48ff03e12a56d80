// The event's plan-level work, in the page's own module: the rows the page
// builds (or a plan it imports) read and checked by the fleet's own rules,
// the plan's fingerprint, and the report put together from the rows'
// outcomes. Plans and reports are those of `larkbeam fleet`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace larkbeam::web {

// Why the page cannot take a plan that names a configuration file.
inline constexpr std::string_view kPlanFromRefused =
    "this plan takes its configuration from a file (\"from\"), which the page cannot read: "
    "give it as \"base\" instead";

// "" when `planJson` holds; otherwise what is wrong, in the fleet's words.
std::string CheckEventPlan(std::string_view planJson);

// The plan on air, for the event's timeline: {"horizon": seconds drawn,
// "lanes": [{"windows": [[start, end, "tones"|"morse", estimate], ...] as the
// picture draws them (fleet::DrawnWindows, kTimelineColumns across the
// horizon; the kinds joined only where a lane would otherwise draw more
// than a quarter of that), "transmissions": [[start, end], ...] the first few of the lane's
// transmissions (a tones window and the Morse right after it as one),
// "transmissionCount", "transmission": seconds, "estimate": bool,
// "together": [[start, end], ...] where the overlap rule finds it on air with
// any other lane (drawn as the windows are), "with": [[other lane, first
// moment], ...]}], "warnings": [{"text", "beacon", "other", "at",
// "estimate"}]} (times in seconds since the start; lanes in plan order, drawn
// to their first loops); {"error": why} when the plan does not hold. However
// many loops an hour holds, the answer stays a few windows a column.
std::string EventOnAir(std::string_view planJson);
// How finely the timeline is drawn: columns across its horizon (the picture
// is some 840 units wide).
inline constexpr int kTimelineColumns = 1000;
// How many of a lane's transmissions EventOnAir lists for its words.
inline constexpr std::size_t kListedTransmissions = 4;

// The plan in `fileName` (of `fileBytes`) as the page shows it: {"base": <the
// whole record>, "noLimit": ..., "noLimitNote": the note shown with it,
// "turns": {"slotMinutes": N} (only when the beacons take turns),
// "beacons": [{"name", "port", "set": {...}, "alsoSets": the row's note or
// ""}], "message": what the page says once the rows are made}; "" with
// `error` set (the page's whole sentence) when it does not hold.
std::string ImportEventPlan(std::string_view planJson, std::string_view fileName, double fileBytes,
                            std::string& error);

// Take Turns over the rows (fleet/TurnsTaken.h): {"taken", "message",
// "loopTime": seconds, "delays": [minutes, ...]}.
std::string EventTurns(std::string_view slotText, std::string_view rowsPlanJson,
                       std::string_view baseRefusal);

// The report of the plan from the rows' outcomes (`rowsJson`: a report whose
// "beacons" are the rows, in plan order); "" with `error` set when either
// does not hold.
std::string EventReport(std::string_view planJson, std::string_view rowsJson, std::string& error);

// "" when `reportJson` is a report of this very plan, fit for a retry;
// otherwise why not.
std::string CheckEventReport(std::string_view planJson, std::string_view reportJson);

}  // namespace larkbeam::web
