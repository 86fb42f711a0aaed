#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQTypedArray.h"

class XQIntArray;

extern template class XQTypedArray<XQString>;

/// Growable array of XQString items (names, file lists, text lines). Every slot of the buffer is a
/// constructed string; unused slots hold null strings.
class XQStringArray : public XQTypedArray<XQString>
{
public:
    XQStringArray() = default;
    /// Copies all capacity slots and the count; the growth step is automatic.
    XQStringArray(const XQStringArray& src);
    XQStringArray(XQStringArray&& src) noexcept;
    ~XQStringArray() override;
    /// Copies all capacity slots and the count; keeps the own growth step.
    XQStringArray& operator=(const XQStringArray& src);
    XQStringArray& operator=(XQStringArray&& src) noexcept;
    /// Same count and equal texts (XQString equality).
    bool operator==(const XQStringArray& o) const { return ItemsEqual(o); }
    bool operator!=(const XQStringArray& o) const { return !ItemsEqual(o); }

    /// Sorts ascending (XQString::operator>); with the flag nothing happens when already ascending.
    void Sort(bool onlyIfUnsorted = false);
    /// New buffer (capacity entries, caller releases with delete[]) whose first count entries give the
    /// ascending order; null when the capacity is 0.
    int* GetSortedIndex(bool checkSorted = true) const;
    /// True when no item is greater than the next.
    bool IsSorted() const;

    /// Index of the first item from start equal to the text (case-insensitive without the flag), or -1.
    int Find(const XQString& text, int start = 0, bool caseSensitive = true) const;
    /// Index of the first item from start containing the text, or -1; *position receives where (-1: none).
    int FindSubstring(const XQString& text, int start = 0, bool caseSensitive = true, int* position = nullptr) const;
    /// The item in which the text occurs earliest (case-insensitive), or -1; *ties counts the items that
    /// share that position.
    int FindSubstringBestMatch(const XQString& text, int* ties = nullptr) const;
    /// Binary search in an ascending array comparing n characters (-1: all) over first..last
    /// (-1: the last item); index or -1.
    int BinSearch(const XQString& text, int n = -1, int first = 0, int last = -1) const;
    /// As BinSearch; returns the first index of the run of matching items, its length to *matches.
    int BinSearchAllMatches(const XQString& text, int n, int first, int last, int* matches) const;
    /// Appends the tokens of the text split at every occurrence of the separator text; trims them with
    /// trim, keeps blank ones with keepBlank (a trailing blank token is never appended).
    void SetFromString(XQString text, const XQString& separator, bool trim = false, bool keepBlank = false);
    /// As SetFromString with a separator character; separators inside double quotes do not split and each
    /// token loses its enclosing double quotes.
    void SetFromQuotedString(XQString text, wchar_t separator, bool trim = false, bool keepBlank = false);
    /// The items joined with the separator; the empty text for no items.
    XQString GetAsString(const XQString& separator) const;
    /// The same text as GetAsString.
    XQString Concatenate(const XQString& separator) const;
    /// The items joined with the separator, each first padded (or cut with truncate) to its column width;
    /// items beyond the widths, or with a width <= 0, stay as they are.
    XQString ConcatenateFixedWidth(const XQIntArray& widths, const XQString& separator, wchar_t fill,
                                   bool padAfter, bool truncate) const;
    /// Sorts (unless told the items ascend) and keeps one item of each run of equal texts.
    void RemoveDuplicates(bool alreadyAscending = false);

private:
    void AppendToken(XQString& token, bool first, bool found, bool trim, bool keepBlank, bool* stop);
};
