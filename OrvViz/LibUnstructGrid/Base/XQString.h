#pragma once

#include <cstdarg>
#include <cstdint>
#include <cwchar>

namespace zrf
{
class String;
}

/// The static empty wide text handed out for a null string by operator~.
inline constexpr wchar_t XQ_EMPTY_STRING[1] = {0};

/// Wide-character string of the data libraries.
///
/// A plain value class holding a zero-terminated text of 32-bit wide characters. A null string (no text)
/// differs from the empty string for equality, IsNull and Compare; both sort first. The string caches its
/// length (-1 when unknown), carries a token position for the tokenising and number-parsing operations and
/// keeps a narrow copy made by ShortChar. Every operation that produces a new text allocates an exact-size
/// buffer.
class XQString
{
public:
    /// The null string.
    XQString();
    /// Converts a narrow multibyte text under the current locale; null or unconvertible text gives null.
    XQString(char const* text);
    /// Copies a wide text; a null pointer gives the null string.
    XQString(wchar_t const* text);
    /// A one-character string; the character 0 gives the empty string.
    XQString(wchar_t c);
    /// Copies the framework string's characters; never null.
    XQString(zrf::String const& text);
    /// Decimal text of the integer ("%d").
    explicit XQString(int value);
    /// Text of the float ("%g", widened to double).
    explicit XQString(float value);
    /// Text of the double ("%g").
    explicit XQString(double value);
    /// Exact copy of the other string's text; the narrow copy is not copied and the token position is 0.
    XQString(XQString const& other);
    /// Takes over the other string's text, which becomes null.
    XQString(XQString&& other) noexcept;
    /// Frees the text and the narrow copy.
    ~XQString();

    /// Replaces the text by a copy of other's text and resets the token position; self-assignment is safe.
    XQString& operator=(XQString const& other);
    /// Takes over other's text (other becomes null) and resets the token position.
    XQString& operator=(XQString&& other) noexcept;
    /// Replaces the text by a copy of the wide text (null makes the string null); resets the token position.
    XQString& operator=(wchar_t const* text);

    /// Copies at most count characters into a buffer of count + 1 elements (count < 0: the whole text);
    /// a null text makes the string null. The token position is kept.
    void Assign(wchar_t const* text, int count);
    /// Forgets the buffers without freeing them; the string becomes null.
    void Ground();

    /// The framework string of the text; a null string gives an empty framework string.
    operator zrf::String() const;
    /// The text for reading; XQ_EMPTY_STRING for a null string, never null.
    wchar_t const* operator~() const { return m_text ? m_text : XQ_EMPTY_STRING; }
    /// A narrow copy of the text under the current locale, valid until the next ShortChar on this object.
    /// Null for a null string or a text with a character that has no multibyte form.
    char const* ShortChar() const;
    /// Writes the narrow text into buffer, converting at most size bytes; buffer[size] is always set to 0,
    /// so the buffer must hold size + 1 bytes. Returns false only for a null buffer or a negative size.
    bool GetShortChar(char* buffer, int size) const;

    /// Decimal text of an int.
    static XQString Make(int value);
    /// Decimal text of an unsigned int.
    static XQString Make(unsigned int value);
    /// Text of a float ("%g").
    static XQString Make(float value);
    /// Text of a double ("%g").
    static XQString Make(double value);
    /// Narrow printf formatting (at most 3,999 bytes), converted as XQString(char const*).
    static XQString MakeForm(char const* format, ...) __attribute__((format(printf, 1, 2)));
    /// Narrow printf formatting from an argument list.
    static XQString MakeFormArgList(char const* format, va_list args) __attribute__((format(printf, 1, 0)));
    /// Wide printf formatting (at most 3,999 characters, longer output is cut).
    static XQString MakeFormWide(wchar_t const* format, ...);
    /// Wide printf formatting from an argument list.
    static XQString MakeFormArgListWide(wchar_t const* format, va_list args);
    /// Narrow formatting into this string; resets the token position.
    void FormatV(char const* format, va_list args) __attribute__((format(printf, 2, 0)));
    /// Wide formatting into this string.
    void FormatV(wchar_t const* format, va_list args);

    /// Number of characters (0 for null); measures without storing when the cached length is unknown.
    int Length() const;
    /// Number of characters; stores a measured length.
    int Length();
    /// Measures and stores the length.
    void UpdateStringLength();
    /// True for the null string.
    bool IsNull() const { return m_text == nullptr; }
    /// True for the null or empty string.
    bool IsEmpty() const;
    /// True for null, empty, or a text of TAB, LF, CR and space only.
    bool IsBlank() const;
    /// The text for writing (null for null); the cached length becomes unknown.
    wchar_t* GetBuffer();
    /// Writes c at index (inside the buffer); the cached length becomes unknown.
    void SetAt(int index, wchar_t c);
    /// Number of allocated elements, terminator included (0 for null).
    int GetBufferLength() const { return m_bufferLength; }
    /// Reallocates to size elements, keeping the first size - 1 characters; false for size <= 0.
    bool SetBufferLength(int size);
    /// Reallocates to exactly length + 1 elements.
    void TrimBuffer();
    /// Index of the first terminator in the buffer, writing one into the last element when there is none;
    /// -1 for a null string.
    int ZeroTerminate();

    /// Equal when both are null or both texts are equal.
    bool operator==(XQString const& other) const;
    /// Equal when both are null or both texts are equal.
    bool operator==(wchar_t const* text) const;
    /// Negation of operator==.
    bool operator!=(XQString const& other) const { return !(*this == other); }
    /// Negation of operator==.
    bool operator!=(wchar_t const* text) const { return !(*this == text); }
    /// Orders texts; null and empty sort first and are equivalent.
    bool operator<(XQString const& other) const;
    /// Orders texts; null and empty sort first and are equivalent.
    bool operator>(XQString const& other) const;
    /// Negative, zero or positive; a null string is below any non-null one. count -1 compares whole texts.
    int Compare(XQString const& other, int count = -1) const;
    /// -1, 0 or 1 comparing upper-cased characters; null rules as Compare; count 0 or below (not -1) gives 0.
    int CompareNoCase(XQString const& other, int count = -1) const;
    /// True when the text begins with prefix (a null prefix matches only a null string).
    bool StartsWith(XQString const& prefix) const;
    /// StartsWith ignoring letter case.
    bool StartsWithNoCase(XQString const& prefix) const;
    /// True when s occurs in the text.
    bool Contains(XQString const& s) const { return Find(s, 0, true, true) >= 0; }
    /// True when s occurs in the text, ignoring letter case.
    bool ContainsNoCase(XQString const& s) const { return Find(s, 0, true, false) >= 0; }

    /// Index of the first match of pattern from start (-1: the last fitting position) in the direction; -1 if none.
    int Find(XQString const& pattern, int start = 0, bool forward = true, bool caseSensitive = true) const;
    /// Index of the first c from start (-1: the last character) in the direction; -1 if none.
    int Find(wchar_t c, int start = 0, bool forward = true, bool caseSensitive = true) const;
    /// Number of occurrences of c from start (-1: the last index) to the end or down to 0.
    int FindAll(wchar_t c, int start = 0, bool forward = true) const;
    /// Replaces occurrences of what by with (count 0: all); returns the number replaced.
    int Replace(XQString const& what, XQString const& with, int count = 0, bool caseSensitive = true);
    /// Replaces characters in place (count 0: all); returns the number replaced.
    int Replace(wchar_t what, wchar_t with, int count = 0, bool caseSensitive = true);
    /// Removes every c; returns how many were removed.
    int StripCharacter(wchar_t c);
    /// Writes the terminator at index (inside the buffer).
    void Trunc(int index);
    /// Cuts the text at the first c from start in the direction; returns whether c was found.
    bool Trunc(wchar_t c, int start, bool forward);
    /// As the wide form after converting the byte c; false when it does not convert.
    bool Trunc(char c, int start, bool forward);
    /// Cuts the text at the first occurrence of s; returns whether it was found.
    bool Trunc(XQString const& s, int start, bool forward);

    /// Characters first to last inclusive (last < 0: to the end); empty when out of range, never null.
    XQString GetSubString(int first, int last = -1) const;
    /// count characters from first (count < 0: the rest); empty when first is outside, never null.
    XQString Mid(int first, int count = -1) const;
    /// The first count characters (count < 0: all); never null.
    XQString Left(int count) const;
    /// The last count characters; empty for count <= 0; never null.
    XQString Right(int count) const;

    /// Lower-cases in place.
    void ToLower();
    /// Upper-cases in place.
    void ToUpper();
    /// A lower-cased copy.
    XQString AsLower() const;
    /// An upper-cased copy.
    XQString AsUpper() const;
    /// Upper-cases the first character and each one following a space, lower-cases the others.
    void Capitalize();
    /// Upper-cases the first character and lower-cases the others.
    void DeCaptitalize();

    /// Removes leading white space (and control characters with the flag).
    void TrimLeft(bool controlToo = false);
    /// Removes trailing white space (and control characters with the flag).
    void TrimRight(bool controlToo = false);
    /// TrimLeft then TrimRight.
    void Trim(bool controlToo = false);
    /// A copy without leading and trailing white space.
    XQString AsTrimmed() const;
    /// Trims, turns TABs into spaces and collapses runs of spaces.
    void Nicify();

    /// Adds q in front and behind unless already there; returns true.
    bool Quote(wchar_t q);
    /// Removes a leading q and, when present, a trailing q, ignoring surrounding white space and control
    /// characters (which go too). False when the text does not begin with q (unchanged); otherwise true
    /// when the closing q was there or requireBoth is false.
    bool Unquote(wchar_t q, bool requireBoth);
    /// Fills with c up to length (after the text when atEnd), or cuts to length when truncate; returns true.
    bool Pad(int length, wchar_t c, bool atEnd, bool truncate);

    /// Appends other's text, in place when the buffer has spare room (also for self-append).
    XQString& operator+=(XQString const& other);
    /// Appends a wide text.
    XQString& operator+=(wchar_t const* text);
    /// This text followed by other's; a copy of the other when one of them is null.
    XQString operator+(XQString const& other) const;

    // Tokens, words and numbers.

    /// Restarts the tokeniser and returns the first token; null (found false) for a null or empty text.
    XQString GetFirstToken(wchar_t separator, bool* found = nullptr);
    /// The text from the token position to the next separator; null (found false) at the end.
    XQString GetNextToken(wchar_t separator, bool* found = nullptr);
    /// As GetFirstToken with a separator text.
    XQString GetFirstToken(XQString const& separator, bool* found = nullptr);
    /// As GetNextToken with a separator text.
    XQString GetNextToken(XQString const& separator, bool* found = nullptr);
    /// As GetFirstToken, but separators inside quotes do not end a token.
    XQString GetFirstToken(wchar_t separator, wchar_t openQuote, wchar_t closeQuote, bool* found = nullptr);
    /// As GetNextToken, but separators inside quotes do not end a token.
    XQString GetNextToken(wchar_t separator, wchar_t openQuote, wchar_t closeQuote, bool* found = nullptr);
    /// Number of tokens (runs of separators count once, a trailing separator adds none); 1 for empty.
    int GetNumTokens(wchar_t separator, wchar_t openQuote, wchar_t closeQuote) const;

    /// Restarts the tokeniser and returns the first word.
    XQString GetFirstWord();
    /// The next word (separated by TAB, space or comma); empty, not null, when none is left.
    XQString GetNextWord();
    /// The word with the 0-based index; empty when there are fewer.
    XQString GetWord(int index);
    /// The text from the token position to the end; empty at the end.
    XQString GetRest() const;
    /// Number of words.
    int GetNumWords() const;
    /// Number of lines; 0 for null or empty; a final LF adds no line.
    int GetNumLines() const;

    /// The leading integer (" %d "), else defaultValue.
    int AsInt(int defaultValue = 0) const;
    /// The leading 64-bit integer (" %lld "), else defaultValue.
    int64_t AsInt64(int64_t defaultValue = 0) const;
    /// The number (only white space may follow), rounded to float, else defaultValue.
    float AsFloat(float defaultValue = 0.0f) const;
    /// The number (only white space may follow), else defaultValue.
    double AsDouble(double defaultValue = 0.0) const;
    /// Decided by the first character (0 F N f n / 1 T Y t y), else defaultValue.
    bool AsBool(bool defaultValue = false) const;
    /// True when the text holds one number-like run (digits, signs, points, exponents; D with allowD).
    bool IsNumber(bool allowD = false) const;
    /// Index of the first digit, or of the sign directly before it; -1 if none.
    int FindFirstNumber() const;
    /// The first number at or after start as a float; FLT_MAX when there is none.
    float GetFirstFloat(int start = 0) const;
    /// Number of integer-like words (no point).
    int GetNumInts();
    /// Number of real-like words (with a point).
    int GetNumFloats();

private:
    // Releases the text (not the narrow copy) and sets the string null.
    void FreeText();
    // Takes ownership of an exact-size buffer holding length characters and a terminator.
    void Adopt(wchar_t* text, int length);
    // Makes a string of exactly count characters copied from text.
    static XQString FromRange(wchar_t const* text, int count);
    // Shared core of the integer and real word counters.
    int CountNumberWords(bool withPoint);

    wchar_t* m_text;
    int m_stringLength;
    int m_bufferLength;
    int m_tokenPosition;
    mutable char* m_shortChar;
};
