#pragma once

#include "LibUnstructGrid/Base/XQIntRange.h"

#include <type_traits>

class XQString;

/// Progress receiver of the long operations of the data libraries. A caller that wants progress derives
/// from it; reporting code goes through the static Safe functions, which accept a null receiver. Nested
/// work uses sub-ranges: an inner operation reports 0 to 100 and its reports are mapped into the part of
/// the receiver's scale that the outer operation handed it.
class XQProgress
{
public:
    /// Range (0, 100), depth 0.
    XQProgress();
    /// Destroys the receiver.
    virtual ~XQProgress();

    /// Receives a value on the receiver's 0 to 100 scale; the base does nothing.
    virtual void OnUpdateProgress(int percent);
    /// Tells whether the user wants to stop; the base returns false.
    virtual bool OnCheckAbort();
    /// Receives a status text; the base does nothing.
    virtual void OnUpdateMessage(XQString const& message);

    /// Reports a percentage mapped into the current range.
    static void SafeUpdate(XQProgress* progress, int percent);
    /// Reports step of total as a percentage (100 when total is 0 or step negative).
    static void SafeUpdate(XQProgress* progress, int step, int total);
    /// The receiver's abort answer; false for null.
    static bool SafeCheckAbort(XQProgress* progress);
    /// True (nothing reported) when the receiver asks to abort; otherwise reports the percentage, false.
    static bool SafeUpdateAndCheckAbort(XQProgress* progress, int percent);
    /// Passes a status text as it is (it is never used as a format).
    static void SafeSetMessage(XQProgress* progress, XQString const& message);
    /// Passes a status text as it is (it is never used as a format).
    static void SafeSetMessage(XQProgress* progress, wchar_t const* message);
    /// Formats a wide printf format with at least one argument (numbers, or wide texts through "%ls").
    template <class First, class... Rest>
    static void SafeSetMessage(XQProgress* progress, wchar_t const* format, First first, Rest... rest)
    {
        static_assert(IsFormatArgument<First>() && (IsFormatArgument<Rest>() && ...),
                      "SafeSetMessage formats numbers and C texts only");
        if (progress)
        {
            SetFormattedMessage(progress, format, first, rest...);
        }
    }
    /// Narrows the range to the percentages from..to of the current range; returns the previous range.
    /// A null receiver returns (0, 100).
    static XQIntRange SafeStartSubRange(XQProgress* progress, int from, int to);
    /// As above with the ends of a range.
    static XQIntRange SafeStartSubRange(XQProgress* progress, XQIntRange const& range);
    /// Restores the range that the matching start returned.
    static void SafeEndSubRange(XQProgress* progress, XQIntRange const& previous);

    /// The value a percentage is reported as in the current range.
    int MapToRange(int percent) const;
    /// The current range.
    XQIntRange GetRange() const { return m_range; }
    /// Number of sub-ranges open.
    int GetDepth() const { return m_depth; }

private:
    template <class T>
    static constexpr bool IsFormatArgument()
    {
        return std::is_arithmetic<T>::value || std::is_pointer<T>::value;
    }
    static void SetFormattedMessage(XQProgress* progress, wchar_t const* format, ...);

    XQIntRange m_range;
    int m_depth;
};
