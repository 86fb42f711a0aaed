#include "RoadChecks.h"

#include "cmxError.h"

#include "OrvCore/Str.h"
#include "OrvUnstructGrid/Error.h"

#include <QRegularExpression>

#include <algorithm>

namespace approad {

namespace {

// The control's step that stands for the step of that name: the same step (a case's the control does not have:
// its first case's), else the costliest of the control's by the measure.
const RoadStep* roadControlStep(const RoadOutcome& control, const QString& step)
{
    if (const RoadStep* same = control.step(step)) return same;
    return control.step(step.section(QStringLiteral(" (case"), 0, 0));
}

int64_t roadControlCost(const RoadOutcome& control, const QString& step, int64_t RoadStep::*measure)
{
    if (const RoadStep* same = roadControlStep(control, step)) return same->*measure;
    int64_t most = 0;
    for (const RoadStep& taken : control.steps) most = std::max(most, taken.*measure);
    return most;
}

// The bytes the control's step allocates, with what the control's first frame allocates for each frame the step
// drew beyond the control's step: a step's events paint its frame once or twice as they come (a box, a timer).
int64_t roadControlAllocatedBytes(const RoadOutcome& control, const RoadStep& step)
{
    const RoadStep* same = roadControlStep(control, step.name);
    if (!same) return roadControlCost(control, step.name, &RoadStep::allocatedBytes);
    const RoadStep* frame = control.step(QStringLiteral("first frame"));
    if (!frame || frame->frames <= 0 || step.frames <= same->frames) return same->allocatedBytes;
    return same->allocatedBytes + frame->allocatedBytes / frame->frames * (step.frames - same->frames);
}

QString roadMiB(int64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MiB");
}

QString roadCount(int64_t count)
{
    return QString::number(count);
}

} // namespace

bool roadBareText(const QString& text)
{
    if (text.trimmed() == QStringLiteral("Unknow error. Please consult the application log.")) return true;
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

QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control,
                           const RoadMargin& margin)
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
    const Measure measures[] = {
        {&RoadStep::peakBytes, margin.peakBytes, &roadMiB, "held %1 at once, the control's step %2"},
        {&RoadStep::allocations, margin.allocations, &roadCount, "allocated %1 blocks, the control's step %2"},
        {&RoadStep::workUnits, margin.workUnits, &roadCount, "drew %1 work units, the control's step %2"},
        {&RoadStep::allocatedBytes, margin.allocatedBytes, &roadMiB, "allocated %1 in all, the control's step %2"},
    };
    for (const RoadStep& step : outcome.steps)
    {
        for (const Measure& measure : measures)
        {
            if (measure.count == &RoadStep::allocatedBytes && (measure.own == 0 || step.readsFile)) continue;
            // Within the margin's own count, a step is within the margin of any control's.
            if (step.*measure.count <= measure.own) continue;
            const int64_t same = measure.count == &RoadStep::allocatedBytes ? roadControlAllocatedBytes(control(), step)
                                                                             : roadControlCost(control(), step.name, measure.count);
            const int64_t limit = same + measure.own + (margin.controlDivisor > 0 ? same / margin.controlDivisor : 0);
            if (step.*measure.count > limit)
            {
                faults << step.name + QLatin1Char(' ') +
                              QString::fromLatin1(measure.what).arg(measure.text(step.*measure.count), measure.text(same));
            }
        }
    }
    return faults;
}

QStringList roadCostFaults(const RoadOutcome& outcome, const std::function<const RoadOutcome&()>& control,
                           const RoadAllowance& allowance)
{
    RoadMargin margin = ROAD_HANDED_OVER_MARGIN;
    margin.peakBytes += allowance.peakBytes;
    margin.allocations += allowance.allocations;
    return roadCostFaults(outcome, control, margin);
}

QStringList roadCostFaultsShownTwice(const QStringList& first, const QStringList& second)
{
    // A fault's text without its figures names its step and its measure.
    const auto kind = [](QString fault) { return fault.replace(QRegularExpression(QStringLiteral("[0-9.]+")), QStringLiteral("#")); };
    QStringList kinds;
    for (const QString& fault : first) kinds << kind(fault);
    QStringList shown;
    for (const QString& fault : second)
    {
        if (kinds.contains(kind(fault))) shown << fault;
    }
    return shown;
}

QString roadCostLine(const RoadOutcome& outcome)
{
    const RoadStep* held = nullptr;
    const RoadStep* allocating = nullptr;
    const RoadStep* allocatingBytes = nullptr;
    const RoadStep* drawing = nullptr;
    for (const RoadStep& step : outcome.steps)
    {
        if (!held || step.peakBytes > held->peakBytes) held = &step;
        if (!allocating || step.allocations > allocating->allocations) allocating = &step;
        if (!allocatingBytes || step.allocatedBytes > allocatingBytes->allocatedBytes) allocatingBytes = &step;
        if (!drawing || step.workUnits > drawing->workUnits) drawing = &step;
    }
    const RoadStep* slowest = outcome.slowest();
    if (!slowest) return QStringLiteral("no step");
    QString line = QStringLiteral("slowest step %1, %2 s of processor time (%3 s elapsed)")
                       .arg(slowest->name)
                       .arg(slowest->seconds)
                       .arg(slowest->wallSeconds);
    if (outcome.costed)
    {
        line += QStringLiteral("; most held: %1, %2; most allocations: %3, %4; most allocated: %5, %6; most drawing: %7, %8")
                    .arg(held->name, roadMiB(held->peakBytes), allocating->name)
                    .arg(allocating->allocations)
                    .arg(allocatingBytes->name, roadMiB(allocatingBytes->allocatedBytes), drawing->name)
                    .arg(drawing->workUnits);
    }
    return line;
}

} // namespace approad
