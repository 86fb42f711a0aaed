#pragma once

// Free utilities of the data libraries: parsing numbers, vectors, colours and index lists from text,
// byte encodings of strings, string hash keys, rounded step values, time stamps, ID-to-index conversion
// and machine properties.

class XQByteColor;
class XQIntArray;
class XQString;
class XQVector;

/// Largest number of values one range of an index list ("1-100") may hold, and the largest number of
/// values a whole list may produce.
inline constexpr int XQ_MAX_INDEX_LIST_VALUES = 10000000;

/// Reads one number ("%f"); false for blank text or when none was read (*value untouched).
bool XQStrToFloat(XQString const& text, float* value);
/// Reads one number ("%lf"); false for blank text or when none was read.
bool XQStrToDouble(XQString const& text, double* value);
/// Reads one integer ("%d"); false for blank text or when none was read.
bool XQStrToInt(XQString const& text, int* value);
/// Reads x, y, z separated by commas or by white space; false unless all three were read.
bool XQStrToVector(XQString const& text, XQVector* vector, bool commaSeparated);
/// Reads red, green, blue integers, clamped to 0..255; with allowClamp false a value that needs clamping
/// makes the result false (colour untouched).
bool XQStrToColor(XQString const& text, XQByteColor* color, bool commaSeparated, bool allowClamp);
/// Parses an index list such as "1,4-7,12" into distinct values in order of first appearance. A blank
/// token ends the list. False (values untouched, reason logged) for a malformed list or a range or list
/// with more than XQ_MAX_INDEX_LIST_VALUES values.
bool XQStrToIntArray(XQString text, XQIntArray* values);

/// The smallest of 1, 2, 5 and 10 times 10^floor(log10 x) that is at least x; 0 for x < 0 or |x| < 1e-30.
float XQNiceNumber(float x);
/// Number of decimal digits of n; 0 for 0.
int XQGetNumDigits(unsigned int n);

/// RS hash of the first count characters (unsigned 32-bit arithmetic); 0 for count < 1.
unsigned int XQCreateHashKey(wchar_t const* text, int count);
/// RS hash of the string's characters; 0 for an empty or null string.
unsigned int XQCreateHashKey(XQString const& text);

/// The text as UTF-8 followed by a zero byte, in a buffer the caller frees with delete[]; byteCount
/// counts the zero byte. An empty or null string gives one zero byte. A character that is not a Unicode
/// scalar value gives null and byteCount -1. Independent of the locale.
char* XQStringToUTF8(XQString const& text, int& byteCount);
/// Decodes UTF-8 bytes up to the terminating zero (and, for length > 0, within length bytes); invalid
/// sequences become U+FFFD. Null bytes give the null string. Independent of the locale.
XQString XQStringFromUTF8(char const* bytes, int length);
/// The text as little-endian 16-bit units (characters above U+FFFF as surrogate pairs, characters that are
/// not Unicode scalar values as U+FFFD), no terminator, in a buffer the caller frees with delete[];
/// byteCount is twice the number of units. An empty or null string gives null and byteCount -1.
unsigned char* XQStringToUCS2(XQString const& text, int& byteCount);
/// A string from count little-endian 16-bit units (surrogate pairs combined, a zero unit ends the text);
/// null data or count <= 0 gives the empty string.
XQString XQStringFromUCS2(unsigned char const* data, int count);

/// Bounded concatenation into dst of size characters: with replace dst becomes first, else first is
/// appended; then second is appended; the result is cut to size - 1 characters and terminated. Null
/// arguments are skipped; a null dst or size 0 does nothing. Returns dst.
wchar_t* XQStrnCat(wchar_t* dst, wchar_t const* first, wchar_t const* second, unsigned long size, bool replace);
/// Replaces every line feed of the text by a terminating zero.
void XQConvertNewlineToNull(wchar_t* text);

/// A calendar time stamp.
struct XQSystemTime
{
    /// Four-digit year.
    int year;
    /// Month 1..12.
    int month;
    /// Day of the month 1..31.
    int day;
    /// Hour 0..23.
    int hour;
    /// Minute 0..59.
    int minute;
    /// Second 0..60.
    int second;
    /// Milliseconds (0 from XQGetSystemTime).
    int milliseconds;
};

/// Fills the record with the current time, local or UTC; milliseconds are 0.
void XQGetSystemTime(XQSystemTime* time, bool localTime);
/// -1, 0 or 1 as a is earlier than, equal to or later than b.
int XQSystemTimeCompare(XQSystemTime const& a, XQSystemTime const& b);
/// "YYYY-MM-DDThh:mm:ss" (milliseconds are not written).
XQString XQSystemTimeToString(XQSystemTime const& time);

/// Subtracts 1 from each value in order; stops at the first result below 0 (logged at debug level) and
/// returns false. False for a null pointer or a negative count.
bool XQArrayOneToZeroBased(int* values, int count);
/// Fills order with the permutation that sorts ids ascending; false for null pointers or count < 1.
bool XQSortUserIDs(int const* ids, int* order, int count);
/// Replaces the user IDs in references by item indices through the ascending permutation order of ids;
/// stops at the first unknown ID (logged at debug level) and returns false.
bool XQConvertIDsToIndices(int const* ids, int const* order, int count, int* references, int numReferences);
/// True when both are zero or both are non-zero.
inline bool XQBooleanEq(unsigned int a, unsigned int b)
{
    return (a == 0) == (b == 0);
}
/// Whether the machine stores the most significant byte first.
bool XQIsBigEndian();
/// Whether pointers are 64 bits wide.
inline bool XQIs64Bit()
{
    return sizeof(void*) == 8;
}
