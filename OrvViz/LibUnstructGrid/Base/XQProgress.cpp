/*
 * Forwards progress, abort queries and status texts to an optional receiver. Percentages pass
 * through MapToRange, which squeezes them into the receiver's current range before
 * OnUpdateProgress sees them. SafeStartSubRange narrows that range and hands back the old one,
 * which the caller keeps and returns to SafeEndSubRange; nested ranges must therefore be closed in
 * reverse order.
 */
#include "LibUnstructGrid/Base/XQProgress.h"

#include "LibUnstructGrid/Base/XQString.h"

#include <cstdarg>
#include <cstdint>

namespace
{

bool IsFullRange(XQIntRange const& range)
{
    return range.GetMin() == 0 && range.GetMax() == 100;
}

// Maps a percentage into a range in single precision, as the reporting scale has always done.
int MapPercent(XQIntRange const& range, int percent)
{
    if (IsFullRange(range))
    {
        return percent;
    }
    // Adding 0.5 before the cast rounds to the nearest whole step. In the range 20..60, 50 percent
    // gives 0.5 * 40 + 0.5 = 20.5, cut to 20 and shifted to 40.
    float const scaled =
        static_cast<float>(percent) / 100.0f * static_cast<float>(range.GetMax() - range.GetMin()) + 0.5f;
    return static_cast<int>(scaled) + range.GetMin();
}

} // namespace

XQProgress::XQProgress()
    : m_range(0, 100)
    , m_depth(0)
{
}

XQProgress::~XQProgress() = default;

void XQProgress::OnUpdateProgress(int)
{
}

bool XQProgress::OnCheckAbort()
{
    return false;
}

void XQProgress::OnUpdateMessage(XQString const&)
{
}

void XQProgress::SafeUpdate(XQProgress* progress, int percent)
{
    if (progress)
    {
        progress->OnUpdateProgress(progress->MapToRange(percent));
    }
}

void XQProgress::SafeUpdate(XQProgress* progress, int step, int total)
{
    if (!progress)
    {
        return;
    }
    // 64-bit product: steps of large models would overflow step * 100.
    int const percent = (total != 0 && step >= 0) ? static_cast<int>(static_cast<int64_t>(step) * 100 / total) : 100;
    SafeUpdate(progress, percent);
}

bool XQProgress::SafeCheckAbort(XQProgress* progress)
{
    return progress && progress->OnCheckAbort();
}

bool XQProgress::SafeUpdateAndCheckAbort(XQProgress* progress, int percent)
{
    if (!progress)
    {
        return false;
    }
    // The abort question comes first, so an operation about to stop does not move the progress
    // display again.
    if (progress->OnCheckAbort())
    {
        return true;
    }
    SafeUpdate(progress, percent);
    return false;
}

void XQProgress::SafeSetMessage(XQProgress* progress, XQString const& message)
{
    if (progress)
    {
        progress->OnUpdateMessage(message);
    }
}

void XQProgress::SafeSetMessage(XQProgress* progress, wchar_t const* message)
{
    if (progress)
    {
        progress->OnUpdateMessage(XQString(message));
    }
}

// The receiver is used without a null test here; the SafeSetMessage template makes that test
// before calling.
void XQProgress::SetFormattedMessage(XQProgress* progress, wchar_t const* format, ...)
{
    va_list args;
    va_start(args, format);
    XQString const message = XQString::MakeFormArgListWide(format, args);
    va_end(args);
    progress->OnUpdateMessage(message);
}

XQIntRange XQProgress::SafeStartSubRange(XQProgress* progress, int from, int to)
{
    if (!progress)
    {
        return XQIntRange(0, 100);
    }
    XQIntRange const previous = progress->m_range;
    if (IsFullRange(previous))
    {
        progress->m_range = XQIntRange(from, to);
    }
    else
    {
        // Both ends are mapped through the outer range: inside 20..60, a sub-range 50..100 becomes
        // 40..60.
        progress->m_range = XQIntRange(MapPercent(previous, from), MapPercent(previous, to));
    }
    ++progress->m_depth;
    return previous;
}

XQIntRange XQProgress::SafeStartSubRange(XQProgress* progress, XQIntRange const& range)
{
    return SafeStartSubRange(progress, range.GetMin(), range.GetMax());
}

// The old range has to be passed back because the receiver stores just the current one; the
// rounded ends would not allow it to be recomputed.
void XQProgress::SafeEndSubRange(XQProgress* progress, XQIntRange const& previous)
{
    if (progress)
    {
        progress->m_range = previous;
        --progress->m_depth;
    }
}

int XQProgress::MapToRange(int percent) const
{
    return MapPercent(m_range, percent);
}
