#pragma once

// What every file taken along the application's road must show, shared by the tests that take it: no exception
// leaves a step or reaches the event loop, a file refused says so in a box, a case that exported opens again,
// every box says why, and every step costs what the control's same step costs, within stated margins. Each
// check gives its faults as texts, so that a test can report them or split a file that shows one.

#include "ApplicationRoadSteps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace approad {

// The most bytes a step may hold at once beyond what the control's same step holds: a file's own model, texts
// and arrays while they are read and shown (a step of the control holds about 60 MiB, of the handed-over files
// at most about 170 MiB, a few copies of their largest value at once). A copy of a large value per line, per
// frame, per part or per set passes it.
constexpr int64_t ROAD_PEAK_MARGIN_BYTES = int64_t(256) << 20;
// The most blocks a step may allocate beyond what the control's same step allocates: a step of the control or of
// any handed-over file makes fewer than 300,000 (most of them the window's and the renderer's own), reading a
// file a few per value it holds. A block per character of a large text, or a copy of a large array per frame,
// per part or per set passes it. (A test that writes large values adds what they may take, see RoadAllowance.)
constexpr int64_t ROAD_ALLOCATION_MARGIN = int64_t(1) << 22;

// What a file's own values may cost on top of the margins: a file that holds large hostile values may hold a
// few copies of them at once and make a few blocks per entry while it reads them.
struct RoadAllowance
{
    int64_t peakBytes = 0;
    int64_t allocations = 0;
};

// A text that says only that something failed: the case layer's text of an error code, or the application's
// text of a failure without any.
bool roadBareText(const QString& text);

// The faults of the road that any file may show: an exception that left a step or reached the event loop, a
// refusal without its box, a case shown whose first frame was not drawn, an export that did not open again, a
// box that does not say why.
QStringList roadFaults(const RoadOutcome& outcome);

// The steps whose cost passes the control's same step's (a case's step: the control's first case's; a step the
// control did not take: its costliest) by more than the margins. The control is asked for only when a step
// passes a margin on its own; it must have been costed. The allowance widens the margins by what the file's own
// values may cost.
QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control,
                           const RoadAllowance& allowance = RoadAllowance());

// A line that tells what the road of a file cost: its costliest step by bytes held and by allocations, its
// slowest by processor time.
QString roadCostLine(const RoadOutcome& outcome);

} // namespace approad
