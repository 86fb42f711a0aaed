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

// How far a step may pass the control's same step. A control that holds what the file holds, as inert as it can
// be made, costs what reading the file costs: the margin is then what the same work costs when it runs in another
// order (a cache one step fills, a buffer that grows a step sooner) and a sixteenth of the control's own count. A
// whole copy of a large text, a count multiplied by another, or a text shown uncut passes it.
struct RoadMargin
{
    int64_t peakBytes = 0;
    int64_t allocations = 0;
    int64_t workUnits = 0;
    // The step may pass the control's count by this fraction of it as well (the count divided by it; 0: none).
    int64_t controlDivisor = 0;
    // The bytes of all the blocks the step allocates, freed or not (0: not judged): a copy made and freed on
    // every paint, frame or click holds nothing more at once and is one block more each time, but its bytes
    // add up over the step's paints. Judged on the steps that show what was read, not on those that read a
    // file: what a reader makes of each value as it reads it is judged by the bytes held and the blocks. A step
    // that drew more frames than the control's may allocate what the control's first frame did for each.
    int64_t allocatedBytes = 0;
};

// The margins of a handed-over file against the small valid control, whose model, texts and arrays it does not
// hold: what a file's own model and values may take while they are read and shown (a step of the control holds
// about 60 MiB and makes fewer than 300,000 blocks, most of them the window's and the renderer's own; a step of
// the handed-over files at most about 170 MiB, a few copies of their largest value at once, reading a file a few
// blocks per value it holds). A file without an inert twin can be held to no tighter account. The bytes allocated
// in all are not judged: what a handed-over file's own model and values take on each frame is not the control's.
constexpr RoadMargin ROAD_HANDED_OVER_MARGIN{int64_t(256) << 20, int64_t(1) << 22, int64_t(1) << 22, 0};

// What a file's own values may cost on top of the handed-over margins: a file that holds large hostile values may
// hold a few copies of them at once and make a few blocks per entry while it reads them.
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

// The steps whose cost (bytes held, blocks allocated, drawing) passes the control's same step's (a case's step:
// the control's first case's; a step the control did not take: its costliest) by more than the margin. The
// control is asked for only when a step passes the margin's own counts; it must have been costed.
QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control,
                           const RoadMargin& margin);
// The same against the handed-over margins, widened by the allowance of what the file's own values may cost.
QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control,
                           const RoadAllowance& allowance = RoadAllowance());

// The cost faults of a second road of the same file that its first road showed too: the same step passing the
// same measure. What a step allocates in all also holds what the window system's timing brings to it (a paint
// more or fewer, a state the driver compiles for the one road and not the other), which one road shows and the
// next does not; what the file brings (a copy on every paint) shows on every road.
QStringList roadCostFaultsShownTwice(const QStringList& first, const QStringList& second);

// A line that tells what the road of a file cost: its costliest step by bytes held, by allocations and by
// drawing, its slowest by processor time (printed, never judged: a busy machine changes it).
QString roadCostLine(const RoadOutcome& outcome);

} // namespace approad
