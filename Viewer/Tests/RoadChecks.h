#pragma once

// What every file taken along the application's road must show, shared by the tests that take it: no exception
// leaves a step or reaches the event loop, a file refused says so in a box, a case that exported opens again,
// every box says why, and every step costs what its twin's same step costs, within the noise of two roads. Each
// check gives its faults as texts, so that a test can report them or split a file that shows one.

#include "ApplicationRoadSteps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace approad {

// The allowance of the work done on the file's data (zrf::WorkCounter, the entries its loops visit): the twin reads
// the same bytes and walks the same sets, so that what is left between two roads of one file is the labels that are
// measured and laid out at a frame: a plot's axis and curve texts, measured at two frames of the open on one road
// and at four on the other as the plots join the view sooner or later (17,200 entries at most between two roads of
// one file, measured on the sweeps' files), and a few entries for every set a file holds more of a class the program
// knows than its twin (a sweep names what it knows of that). A loop that walks the case's sets for each set the
// program knows, allocating nothing, visits 20 million entries more than the twin at the open of the file of 312
// sets of every class.
constexpr int64_t ROAD_WORK_NOISE = 65536;

// How far a step may pass its twin's same step in each measure when the two differ in nothing the step does: the
// twin is the same file with what the step is judged for taken out (its hostile values under keys no reader
// knows, or under attributes no reader knows), on the same road in the same process, so that it reads the same
// bytes. The road asks for the frames itself (Play's ticks, each state, each click: ApplicationRoadSteps), and a
// frame the window system's timing adds is allowed for by what a frame costs (below); what is left between two
// roads of one file is the order in which the same work runs (a buffer that grows a step sooner, a block of the
// allocator's or of the window system's event queue taken on one road and not the other). Each allowance is
// fixed, a few times that spread and below what the least fault the judge is for costs: a copy of a text of
// 8 MiB as the program holds it (8 to 32 MiB) made at a paint, a frame or a click, held by a cache or kept from
// the open; a copy of a stored array at every frame (a block an entry: 7,812 entries and more an array); a loop
// over a file's sets that draws one set more for each.
struct RoadNoise
{
    int64_t peakBytes = 0;
    int64_t heldBytes = 0;
    int64_t allocations = 0;
    int64_t allocatedBytes = 0;
    int64_t workUnits = 0;
    // The entries of the file's data visited (the road's allowance, whatever else a sweep widens).
    int64_t dataWork = ROAD_WORK_NOISE;
};
// Two roads of the same file in one process, or a file and its twin where nothing but the hostile values differs,
// differ by at most about 1.7 MiB at the peak (the open of a file of texts or arrays: the parser's buffers), a
// few thousand blocks, up to 10,000 units of drawing where numbers at their cuts change what a set draws (a line
// width, a level count within its cap), and in the bytes allocated by what the window system allocates to show
// what it composes once more or once fewer (the window's image, some 4 to 5 MiB each: 4.4 MiB between two roads
// of the same frames on a loaded machine, 11 MiB in the states step on a machine loaded four times over)
// (measured on the sweeps' files, several roads each, on a quiet and on a loaded machine). A copy of a text of
// 8 MiB at every frame of Play is 40 MiB; one kept from the open or by a cache is four times the allowance of
// bytes held; a copy of a stored array of 7,812 entries at every frame of Play is some 40,000 blocks. A single
// copy of such a text at a click is within the allowance of bytes allocated.
constexpr RoadNoise ROAD_NOISE{int64_t(2) << 20, int64_t(2) << 20, 8192, int64_t(24) << 20, 16384};

// The measures a step is judged by.
enum class RoadMeasure
{
    PEAK,      // bytes held at the step's peak
    HELD,      // bytes held at the step's end
    BLOCKS,    // blocks allocated
    ALLOCATED, // bytes allocated in all
    DRAWING,   // work units drawn
    WORK,      // entries of the file's data visited (zrf::WorkCounter)
};

// A cost the program's code is known to take beyond the twin's same step, which this judge found: the step may pass
// the twin's by the figure (with the noise) in that measure, so that the sweep still holds the file to it and a
// further cost still fails. Each is a fault to mend; the list says why it is there.
struct RoadKnownCost
{
    const char* step;
    RoadMeasure measure;
    int64_t excess;
};

// The margins of a handed-over file against the small valid control, whose model, texts and arrays it does not
// hold, and which has no twin: what a file's own model and values may take while they are read and shown (a step
// of the control holds about 60 MiB and makes fewer than 300,000 blocks, most of them the window's and the
// renderer's own; a step of the handed-over files at most about 170 MiB, a few copies of their largest value at
// once, reading a file a few blocks per value it holds).
struct RoadMargin
{
    int64_t peakBytes = 0;
    int64_t allocations = 0;
    int64_t workUnits = 0;
};
constexpr RoadMargin ROAD_HANDED_OVER_MARGIN{int64_t(256) << 20, int64_t(1) << 22, int64_t(1) << 22};

// A text that says only that something failed: the case layer's text of an error code, or the application's
// text of a failure without any.
bool roadBareText(const QString& text);

// The faults of the road that any file may show: an exception that left a step or reached the event loop, a
// refusal without its box, a case shown whose first frame was not drawn, an export that did not open again, a
// box that does not say why.
QStringList roadFaults(const RoadOutcome& outcome);

// The steps whose cost passes the twin's same step's by more than the noise, in every measure, the open's
// included: the bytes held at the step's peak and at its end (above what was held as the road started; a step
// after the open passes only when it keeps more both from the road's start and from the open's end, so that what
// the open keeps of the file is judged once, at the open, and what a later step keeps at that step and every step
// after it), the blocks and the bytes allocated (freed or not: a copy made and freed at every paint shows there),
// the drawing, and the work done on the file's data (the entries its loops visit, however little they allocate:
// a loop over the case's sets for each of its sets shows there alone). A step that drew more frames than the twin's same step may take, for each frame more, what
// the twin's first frame took for one (blocks, bytes allocated, drawing, work); nothing else scales. A case's step the
// twin does not have is held to the twin's first case's; a step the twin did not take at all is a fault. Each
// known cost of the step's measure widens it by its figure. With twinTimes, each step may also pass the twin's by
// that many times what the twin's same step takes in each measure: for a file that shows that many more objects
// than its twin, each costing at most what the twin's whole step does.
QStringList roadTwinCostFaults(const RoadOutcome& outcome, const RoadOutcome& twin,
                               const std::vector<RoadKnownCost>& known = std::vector<RoadKnownCost>(),
                               const RoadNoise& noise = ROAD_NOISE, double twinTimes = 0.0);

// The steps of a handed-over file whose cost (bytes held at the peak, blocks allocated, drawing) passes the
// control's same step's (a case's step: the control's first case's; a step the control did not take: its
// costliest) by more than the handed-over margins. The control is asked for only when a step passes the
// margin's own counts.
QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control);

// A line that tells what the road of a file cost: its costliest step by bytes held, by allocations, by drawing
// and by work on the file's data, its slowest by processor time (printed, never judged: a busy machine changes
// it).
QString roadCostLine(const RoadOutcome& outcome);

} // namespace approad
