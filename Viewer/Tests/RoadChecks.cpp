/*
 * Judges the recorded outcome of a road, its steps with their costs and the boxes it showed, and
 * returns the faults as texts; an empty list means that none was found. roadFaults looks at one
 * outcome by itself, while roadTwinCostFaults and roadCostFaults compare its steps, matched by
 * name, with those of a second outcome. A step is at fault when its count exceeds the other's plus
 * an allowance. Both cost checks stop with a single fault when the judged outcome was not costed.
 * roadCostLine only reports the largest counts and judges nothing.
 */
#include "RoadChecks.h"

#include "cmxError.h"

#include "OrvCore/Str.h"
#include "OrvUnstructGrid/Error.h"

#include <algorithm>

namespace approad {

namespace {

// The control's step that stands for the step of that name: the same step (a case's the control does not have:
// its first case's), else the costliest of the control's by the measure.
const RoadStep* roadControlStep(const RoadOutcome& control, const QString& step)
{
    if (const RoadStep* same = control.step(step)) return same;
    // Cuts the name at the case marker: "paint (case 2)" is looked up as "paint". A name without
    // the marker stays whole and is not found this time either, so the result is null and the
    // caller decides what that means.
    return control.step(step.section(QStringLiteral(" (case"), 0, 0));
}

// The member pointer picks the count to compare. Without a matching step the largest count of the
// control stands in: steps of 3, 8 and 5 give 8, and a control without steps gives 0.
int64_t roadControlCost(const RoadOutcome& control, const QString& step, int64_t RoadStep::*measure)
{
    if (const RoadStep* same = roadControlStep(control, step)) return same->*measure;
    int64_t most = 0;
    for (const RoadStep& taken : control.steps) most = std::max(most, taken.*measure);
    return most;
}

QString roadMiB(int64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MiB");
}

// Has the same signature as roadMiB, so the tables of measures below can name either one as the
// way to print a count.
QString roadCount(int64_t count)
{
    return QString::number(count);
}

} // namespace

// True for a text that equals a general message and adds nothing to it. Only blanks at the ends
// are ignored, so a box with any detail of its own passes.
bool roadBareText(const QString& text)
{
    if (text.trimmed() == QStringLiteral("Unknow error. Please consult the application log.")) return true;
    // Builds the message of each code with an empty detail and compares it. The loop ends at
    // WRONG_PASSWORD, so a code numbered after it is covered only when this bound moves along.
    for (int code = orv::ug::Error::NO_ERROR; code <= orv::ug::Error::WRONG_PASSWORD; ++code)
    {
        cmx::Error error;
        error.setError(orv::Str(), static_cast<orv::ug::Error::Code>(code));
        if (text.trimmed() == QString::fromStdWString(error.description().toStdWString())) return true;
    }
    return false;
}

QStringList roadFaults(const RoadOutcome& outcome)
{
    QStringList faults;
    for (const QString& escaped : outcome.escaped) faults << QStringLiteral("an exception left a step: ") + escaped;
    if (const RoadDialog* internal = outcome.dialog(QString::fromLatin1(ROAD_INTERNAL_ERROR_TITLE)))
        faults << QStringLiteral("an exception reached the event loop: ") + internal->text;
    if (outcome.opened)
    {
        // The case showing a state exports, and the export opens.
        if (outcome.exported != outcome.exportOpened) faults << QStringLiteral("the exported case did not open");
        // The case that showed is drawn.
        const RoadStep* first = outcome.step(QStringLiteral("first frame"));
        // A first frame that was never recorded counts the same as one recorded with no frame
        // drawn.
        if (!first || first->frames == 0) faults << QStringLiteral("the first frame was not drawn");
    }
    else if (!outcome.dialog(QString::fromLatin1(ROAD_OPEN_ERROR_TITLE)))
    {
        faults << QStringLiteral("refused without a box");
    }
    // Every box says why, the refusal's too.
    for (const RoadDialog& dialog : outcome.dialogs)
    {
        if (dialog.text.trimmed().isEmpty() || roadBareText(dialog.text))
            faults << QStringLiteral("a box that does not say why: ") + dialog.title + QStringLiteral(": ") + dialog.text;
    }
    return faults;
}

// A step may cost the twin's count, plus the noise, plus twinTimes that count, plus the known
// excess, plus a share for extra frames. With 1000 blocks in the twin, a noise of 50, twinTimes
// 0.5 and a known excess of 200 the limit is 1750.
QStringList roadTwinCostFaults(const RoadOutcome& outcome, const RoadOutcome& twin, const std::vector<RoadKnownCost>& known,
                               const RoadNoise& noise, double twinTimes)
{
    QStringList faults;
    if (!outcome.costed || !twin.costed)
    {
        faults << QStringLiteral("the road was not costed: the program counts no allocations");
        return faults;
    }
    struct Measure
    {
        RoadMeasure measure;
        int64_t RoadStep::*count;
        int64_t noise;
        // Whether a frame drawn more takes more of it (a frame drawn again holds nothing more).
        bool perFrame;
        QString (*text)(int64_t);
        const char* what;
    };
    const Measure measures[] = {
        {RoadMeasure::PEAK, &RoadStep::peakBytes, noise.peakBytes, false, &roadMiB, "held %1 at its peak, the twin's step %2"},
        {RoadMeasure::HELD, &RoadStep::heldBytes, noise.heldBytes, false, &roadMiB, "held %1 at its end, the twin's step %2"},
        {RoadMeasure::BLOCKS, &RoadStep::allocations, noise.allocations, true, &roadCount, "allocated %1 blocks, the twin's step %2"},
        {RoadMeasure::ALLOCATED, &RoadStep::allocatedBytes, noise.allocatedBytes, true, &roadMiB, "allocated %1 in all, the twin's step %2"},
        {RoadMeasure::DRAWING, &RoadStep::workUnits, noise.workUnits, true, &roadCount, "drew %1 work units, the twin's step %2"},
        {RoadMeasure::WORK, &RoadStep::dataWork, noise.dataWork, true, &roadCount,
         "visited %1 entries of the file's data, the twin's step %2"},
    };
    const RoadStep* firstFrame = twin.step(QStringLiteral("first frame"));
    // The bytes a step after the open holds at its end are counted from the open's end: what the open keeps of the
    // file is the open's to answer for, what a later step keeps (a cache filled at a paint) that step's and every
    // step's after it.
    const QString open = QStringLiteral("open");
    const RoadStep* opened = outcome.step(open);
    const RoadStep* twinOpened = twin.step(open);
    // Turns true only after the open step has been judged, so the open itself is still measured
    // from the road's start.
    bool afterOpen = false;
    for (const RoadStep& step : outcome.steps)
    {
        const RoadStep* same = roadControlStep(twin, step.name);
        if (!same)
        {
            faults << step.name + QStringLiteral(": a step the twin did not take");
            continue;
        }
        // Fewer frames than the twin's give 0, so they never lower the limit.
        const int moreFrames = std::max(0, step.frames - same->frames);
        RoadStep counted = step;
        RoadStep sameCounted = *same;
        if (afterOpen && opened && twinOpened)
        {
            // Kept more than the twin both from the road's start and from the open's end (a step that frees what
            // the open kept frees more of the file that kept more).
            const int64_t fromOpen = (step.heldBytes - opened->heldBytes) - (same->heldBytes - twinOpened->heldBytes);
            // Holds just when the outcome's open kept more than the twin's. With 50 against 30 at
            // the open and 60 against 32 now, the difference is 28 from the start but 8 from the
            // open, so 10 is judged against 2.
            if (fromOpen < step.heldBytes - same->heldBytes)
            {
                counted.heldBytes -= opened->heldBytes;
                sameCounted.heldBytes -= twinOpened->heldBytes;
            }
        }
        afterOpen = afterOpen || step.name == open;
        for (const Measure& measure : measures)
        {
            int64_t limit = sameCounted.*measure.count + measure.noise;
            // Taken of the twin's count before the shift to the open's end. A negative count adds
            // nothing, so it cannot tighten the limit.
            limit += static_cast<int64_t>(twinTimes * static_cast<double>(std::max<int64_t>(0, same->*measure.count)));
            for (const RoadKnownCost& cost : known)
            {
                // Several known costs for the same step and measure add up.
                if (cost.measure == measure.measure && step.name == QLatin1String(cost.step)) limit += cost.excess;
            }
            // The twin's first frame sets the price of one frame: 300 blocks over 3 frames allow
            // 100 for each extra frame. The check for frames above 0 keeps the division valid.
            if (measure.perFrame && moreFrames > 0 && firstFrame && firstFrame->frames > 0)
                limit += std::max<int64_t>(0, firstFrame->*measure.count) / firstFrame->frames * moreFrames;
            if (counted.*measure.count > limit)
            {
                faults << step.name + QLatin1Char(' ') +
                              QString::fromLatin1(measure.what).arg(measure.text(counted.*measure.count), measure.text(sameCounted.*measure.count)) +
                              (moreFrames > 0 ? QStringLiteral(" (%1 frames, the twin's %2)").arg(step.frames).arg(same->frames) : QString());
            }
        }
    }
    return faults;
}

// The control comes as a function so that it is asked for only when a step exceeds the margin by
// itself. It is then called again for each such count.
QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control)
{
    QStringList faults;
    if (!outcome.costed)
    {
        faults << QStringLiteral("the road was not costed: the program counts no allocations");
        return faults;
    }
    struct Measure
    {
        int64_t RoadStep::*count;
        int64_t own;
        QString (*text)(int64_t);
        const char* what;
    };
    const RoadMargin& margin = ROAD_HANDED_OVER_MARGIN;
    const Measure measures[] = {
        {&RoadStep::peakBytes, margin.peakBytes, &roadMiB, "held %1 at once, the control's step %2"},
        {&RoadStep::allocations, margin.allocations, &roadCount, "allocated %1 blocks, the control's step %2"},
        {&RoadStep::workUnits, margin.workUnits, &roadCount, "drew %1 work units, the control's step %2"},
    };
    for (const RoadStep& step : outcome.steps)
    {
        for (const Measure& measure : measures)
        {
            // Within the margin's own count, a step is within the margin of any control's.
            if (step.*measure.count <= measure.own) continue;
            // With a margin of 100, a step of 90 never gets here; a step of 250 against a control
            // of 120 exceeds 220 and is a fault.
            const int64_t same = roadControlCost(control(), step.name, measure.count);
            if (step.*measure.count > same + measure.own)
            {
                faults << step.name + QLatin1Char(' ') +
                              QString::fromLatin1(measure.what).arg(measure.text(step.*measure.count), measure.text(same));
            }
        }
    }
    return faults;
}

QString roadCostLine(const RoadOutcome& outcome)
{
    const RoadStep* held = nullptr;
    const RoadStep* kept = nullptr;
    const RoadStep* allocating = nullptr;
    const RoadStep* allocatingBytes = nullptr;
    const RoadStep* drawing = nullptr;
    const RoadStep* working = nullptr;
    for (const RoadStep& step : outcome.steps)
    {
        // The strict comparison keeps the earlier step on a tie, and the null test makes the first
        // step the starting value.
        if (!held || step.peakBytes > held->peakBytes) held = &step;
        if (!kept || step.heldBytes > kept->heldBytes) kept = &step;
        if (!allocating || step.allocations > allocating->allocations) allocating = &step;
        if (!allocatingBytes || step.allocatedBytes > allocatingBytes->allocatedBytes) allocatingBytes = &step;
        if (!drawing || step.workUnits > drawing->workUnits) drawing = &step;
        if (!working || step.dataWork > working->dataWork) working = &step;
    }
    const RoadStep* slowest = outcome.slowest();
    // Has to come before the pointers found above are used, since they stay null when there are no
    // steps.
    if (!slowest) return QStringLiteral("no step");
    QString line = QStringLiteral("slowest step %1, %2 s of processor time (%3 s elapsed)")
                       .arg(slowest->name)
                       .arg(slowest->seconds)
                       .arg(slowest->wallSeconds);
    if (outcome.costed)
    {
        // Each arg() call fills the lowest markers still open, so the values follow the numbers
        // and not the text: the kept step comes last in the calls, as %9 and %10, though it is
        // read second.
        line += QStringLiteral("; most held: %1, %2; most kept: %9, %10; most allocations: %3, %4; most allocated: %5, %6; most drawing: %7, %8")
                    .arg(held->name, roadMiB(held->peakBytes), allocating->name)
                    .arg(allocating->allocations)
                    .arg(allocatingBytes->name, roadMiB(allocatingBytes->allocatedBytes), drawing->name)
                    .arg(drawing->workUnits)
                    .arg(kept->name, roadMiB(kept->heldBytes));
        line += QStringLiteral("; most work: %1, %2 entries").arg(working->name).arg(working->dataWork);
    }
    return line;
}

} // namespace approad
