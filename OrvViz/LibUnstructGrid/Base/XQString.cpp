/*
 * Implements a wide-character string that owns its new[] buffer and tells a null text from an
 * empty one. m_stringLength caches the length, with -1 for unknown after edits that bypass it, and
 * m_bufferLength counts the allocated characters with the terminator. Edits either work inside the
 * buffer or fill a new one and pass it to Adopt, which releases the old one; substrings and copies
 * come from FromRange. Conversions to and from char text and the case functions depend on the
 * current C locale, and ShortChar() keeps its converted text in a second buffer owned by the
 * string.
 */
#include "LibUnstructGrid/Base/XQString.h"

#include "LibCore/zrfCLocale.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <new>
#include <vector>

namespace
{

// Output limit of the printf-style formatting, terminator included.
constexpr int FORMAT_BUFFER_SIZE = 4000;
// Buffer for the text of one number.
constexpr int NUMBER_BUFFER_SIZE = 64;

// Allocates a text buffer of n elements; counts beyond the int range are refused like any invalid array length.
wchar_t* NewText(size_t n)
{
    // n includes the terminator, so 0 is never a valid request, and the upper limit keeps lengths
    // and sizes within the int members.
    if (n == 0 || n > static_cast<size_t>(INT_MAX))
    {
        throw std::bad_array_new_length();
    }
    return new wchar_t[n];
}

bool IsBlankChar(wchar_t c)
{
    return c == L'\t' || c == L'\n' || c == L'\r' || c == L' ';
}

bool IsTrimChar(wchar_t c, bool controlToo)
{
    return std::iswspace(static_cast<wint_t>(c)) || (controlToo && std::iswcntrl(static_cast<wint_t>(c)));
}

wchar_t Upper(wchar_t c)
{
    // towupper maps one character to one character, so changing case never changes the length of a
    // text.
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

wchar_t Lower(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

} // namespace

// The null state: no buffer and both lengths 0. An empty string instead owns a buffer of one
// terminator.
XQString::XQString()
    : m_text(nullptr)
    , m_stringLength(0)
    , m_bufferLength(0)
    , m_tokenPosition(0)
    , m_shortChar(nullptr)
{
}

XQString::XQString(char const* text)
    : XQString()
{
    if (!text)
    {
        return;
    }
    // The first conversion only counts the characters the current locale yields; an invalid
    // sequence leaves the string null.
    size_t const count = std::mbstowcs(nullptr, text, std::strlen(text));
    if (count == static_cast<size_t>(-1))
    {
        return;
    }
    wchar_t* buffer = NewText(count + 1);
    std::mbstowcs(buffer, text, count + 1);
    buffer[count] = 0;
    Adopt(buffer, static_cast<int>(count));
}

XQString::XQString(wchar_t const* text)
    : XQString()
{
    if (text)
    {
        *this = FromRange(text, static_cast<int>(std::wcslen(text)));
    }
}

// A zero character gives an empty string, not a null one.
XQString::XQString(wchar_t c)
    : XQString()
{
    wchar_t const text[2] = {c, 0};
    *this = FromRange(text, c == 0 ? 0 : 1);
}

XQString::XQString(int value)
    : XQString(Make(value))
{
}

XQString::XQString(float value)
    : XQString(Make(value))
{
}

XQString::XQString(double value)
    : XQString(Make(value))
{
}

// Copies the text up to its terminator into a buffer of exactly that size; spare capacity, token
// position and ShortChar() text are not taken over.
XQString::XQString(XQString const& other)
    : XQString()
{
    if (other.m_text)
    {
        *this = FromRange(other.m_text, static_cast<int>(std::wcslen(other.m_text)));
    }
}

// Takes the buffer and leaves other as a null string. The ShortChar() text stays with other, so
// its pointer lives on until other converts again or is destroyed.
XQString::XQString(XQString&& other) noexcept
    : m_text(other.m_text)
    , m_stringLength(other.m_stringLength)
    , m_bufferLength(other.m_bufferLength)
    , m_tokenPosition(0)
    , m_shortChar(nullptr)
{
    other.m_text = nullptr;
    other.m_stringLength = 0;
    other.m_bufferLength = 0;
    other.m_tokenPosition = 0;
}

XQString::~XQString()
{
    delete[] m_text;
    delete[] m_shortChar;
}

XQString& XQString::operator=(XQString const& other)
{
    if (this != &other)
    {
        *this = other.m_text;
    }
    m_tokenPosition = 0;
    return *this;
}

XQString& XQString::operator=(XQString&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_text;
        m_text = other.m_text;
        m_stringLength = other.m_stringLength;
        m_bufferLength = other.m_bufferLength;
        other.m_text = nullptr;
        other.m_stringLength = 0;
        other.m_bufferLength = 0;
        other.m_tokenPosition = 0;
    }
    m_tokenPosition = 0;
    return *this;
}

XQString& XQString::operator=(wchar_t const* text)
{
    if (!text)
    {
        FreeText();
    }
    else
    {
        // The new buffer is filled before the old one goes, so text may point into this string.
        int const length = static_cast<int>(std::wcslen(text));
        wchar_t* buffer = NewText(static_cast<size_t>(length) + 1);
        std::wmemcpy(buffer, text, static_cast<size_t>(length) + 1);
        Adopt(buffer, length);
    }
    m_tokenPosition = 0;
    return *this;
}

void XQString::Assign(wchar_t const* text, int count)
{
    if (!text)
    {
        FreeText();
        return;
    }
    if (count < 0)
    {
        count = static_cast<int>(std::wcslen(text));
    }
    wchar_t* buffer = NewText(static_cast<size_t>(count) + 1);
    // wcsncpy stops at the terminator and fills up with zeros, or writes no terminator when text
    // is longer, so the next line sets one. For abc with count 5 the buffer has 6 characters and
    // the length is 3, hence the recount below.
    std::wcsncpy(buffer, text, static_cast<size_t>(count));
    buffer[count] = 0;
    // Released only after the copy, so text may point into this string.
    delete[] m_text;
    m_text = buffer;
    m_bufferLength = count + 1;
    m_stringLength = static_cast<int>(std::wcslen(buffer));
}

// Forgets both buffers without releasing them, so whatever they point to must have another owner
// or be no real buffer at all.
void XQString::Ground()
{
    m_text = nullptr;
    m_stringLength = 0;
    m_bufferLength = 0;
    m_tokenPosition = 0;
    m_shortChar = nullptr;
}

char const* XQString::ShortChar() const
{
    if (!m_text)
    {
        return nullptr;
    }
    size_t const count = std::wcstombs(nullptr, m_text, 0);
    // Each conversion replaces the previous one, so a pointer returned earlier is invalid from
    // here on; a text the locale cannot express gives null.
    delete[] m_shortChar;
    m_shortChar = nullptr;
    if (count == static_cast<size_t>(-1))
    {
        return nullptr;
    }
    char* narrow = new char[count + 1];
    std::wcstombs(narrow, m_text, count + 1);
    narrow[count] = 0;
    m_shortChar = narrow;
    return m_shortChar;
}

bool XQString::GetShortChar(char* buffer, int size) const
{
    if (!buffer || size < 0)
    {
        return false;
    }
    // Zeroing first leaves the converted prefix terminated when the conversion stops early.
    std::memset(buffer, 0, static_cast<size_t>(size));
    if (m_text)
    {
        // A character without a multibyte form stops the conversion; the converted prefix stays.
        std::wcstombs(buffer, m_text, static_cast<size_t>(size));
    }
    buffer[size] = 0;
    return true;
}

XQString XQString::Make(int value)
{
    wchar_t buffer[NUMBER_BUFFER_SIZE];
    std::swprintf(buffer, NUMBER_BUFFER_SIZE, L"%d", value);
    return XQString(static_cast<wchar_t const*>(buffer));
}

XQString XQString::Make(unsigned int value)
{
    wchar_t buffer[NUMBER_BUFFER_SIZE];
    std::swprintf(buffer, NUMBER_BUFFER_SIZE, L"%u", value);
    return XQString(static_cast<wchar_t const*>(buffer));
}

XQString XQString::Make(float value)
{
    return Make(static_cast<double>(value));
}

XQString XQString::Make(double value)
{
    const zrf::CLocaleScope cNumbers;
    wchar_t buffer[NUMBER_BUFFER_SIZE];
    // %g gives six significant digits: 0.1234567 becomes 0.123457 and 1234567 becomes 1.23457e+06.
    std::swprintf(buffer, NUMBER_BUFFER_SIZE, L"%g", value);
    return XQString(static_cast<wchar_t const*>(buffer));
}

XQString XQString::MakeForm(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    XQString result = MakeFormArgList(format, args);
    va_end(args);
    return result;
}

XQString XQString::MakeFormArgList(char const* format, va_list args)
{
    XQString result;
    result.FormatV(format, args);
    return result;
}

XQString XQString::MakeFormWide(wchar_t const* format, ...)
{
    va_list args;
    va_start(args, format);
    XQString result = MakeFormArgListWide(format, args);
    va_end(args);
    return result;
}

XQString XQString::MakeFormArgListWide(wchar_t const* format, va_list args)
{
    XQString result;
    result.FormatV(format, args);
    return result;
}

void XQString::FormatV(char const* format, va_list args)
{
    if (!format)
    {
        FreeText();
        m_tokenPosition = 0;
        return;
    }
    char buffer[FORMAT_BUFFER_SIZE];
    buffer[0] = 0;
    int written = 0;
    {
        // The block ends cNumbers before the constructor below converts the bytes to wide
        // characters, which depends on the current locale.
        const zrf::CLocaleScope cNumbers;
        written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    }
    // A formatting error gives a null string; output that is too long is cut at 3,999 bytes
    // instead.
    if (written < 0)
    {
        FreeText();
        m_tokenPosition = 0;
        return;
    }
    *this = XQString(static_cast<char const*>(buffer));
}

void XQString::FormatV(wchar_t const* format, va_list args)
{
    if (!format)
    {
        FreeText();
        return;
    }
    wchar_t buffer[FORMAT_BUFFER_SIZE];
    buffer[0] = 0;
    // Longer output is cut at 3,999 characters, as in the narrow form.
    {
        const zrf::CLocaleScope cNumbers;
        std::vswprintf(buffer, FORMAT_BUFFER_SIZE, format, args);
    }
    buffer[FORMAT_BUFFER_SIZE - 1] = 0;
    Assign(buffer, -1);
}

int XQString::Length() const
{
    if (!m_text)
    {
        return 0;
    }
    // This const form cannot store a recount, so with an unknown length each call walks the text;
    // the non-const form below caches it.
    return m_stringLength >= 0 ? m_stringLength : static_cast<int>(std::wcslen(m_text));
}

int XQString::Length()
{
    if (!m_text)
    {
        return 0;
    }
    if (m_stringLength < 0)
    {
        m_stringLength = static_cast<int>(std::wcslen(m_text));
    }
    return m_stringLength;
}

void XQString::UpdateStringLength()
{
    m_stringLength = m_text ? static_cast<int>(std::wcslen(m_text)) : 0;
}

bool XQString::IsEmpty() const
{
    // Looks at the text, not the cached length, so it holds after direct writes as well.
    return !m_text || m_text[0] == 0;
}

bool XQString::IsBlank() const
{
    if (!m_text)
    {
        return true;
    }
    for (wchar_t const* p = m_text; *p; ++p)
    {
        if (!IsBlankChar(*p))
        {
            return false;
        }
    }
    return true;
}

wchar_t* XQString::GetBuffer()
{
    // The caller may write through the pointer, so the length is counted anew on the next
    // Length(). Writes made after that count need another GetBuffer() or UpdateStringLength(), and
    // the pointer dies when an edit replaces the buffer.
    m_stringLength = -1;
    return m_text;
}

void XQString::SetAt(int index, wchar_t c)
{
    // The limit is the buffer, not the text: index may hit the terminator or spare space, and a
    // zero written earlier in the text shortens it.
    if (m_text && index >= 0 && index < m_bufferLength)
    {
        m_text[index] = c;
        m_stringLength = -1;
    }
}

bool XQString::SetBufferLength(int size)
{
    if (size == m_bufferLength)
    {
        return true;
    }
    if (size <= 0)
    {
        return false;
    }
    wchar_t* buffer = NewText(static_cast<size_t>(size));
    if (m_text)
    {
        // Shrinking cuts the text: hello with size 4 becomes hel, and its old length 5 exceeds 3,
        // so it is marked for a recount. Growing fills the rest with zeros and keeps the length.
        std::wcsncpy(buffer, m_text, static_cast<size_t>(size - 1));
    }
    else
    {
        std::wmemset(buffer, 0, static_cast<size_t>(size));
        m_stringLength = 0;
    }
    buffer[size - 1] = 0;
    delete[] m_text;
    m_text = buffer;
    m_bufferLength = size;
    if (m_stringLength > size - 1)
    {
        m_stringLength = -1;
    }
    return true;
}

void XQString::TrimBuffer()
{
    if (!m_text)
    {
        return;
    }
    int const length = static_cast<int>(std::wcslen(m_text));
    wchar_t* buffer = NewText(static_cast<size_t>(length) + 1);
    std::wmemcpy(buffer, m_text, static_cast<size_t>(length) + 1);
    Adopt(buffer, length);
}

int XQString::ZeroTerminate()
{
    if (!m_text || m_bufferLength <= 0)
    {
        return -1;
    }
    for (int i = 0; i < m_bufferLength; ++i)
    {
        if (m_text[i] == 0)
        {
            return i;
        }
    }
    // No terminator found: the last character is given up for one. m_stringLength is not touched.
    m_text[m_bufferLength - 1] = 0;
    return m_bufferLength - 1;
}

bool XQString::operator==(XQString const& other) const
{
    if (m_text && other.m_text)
    {
        // Different lengths settle it without reading the texts, but only when neither is -1.
        if (m_stringLength >= 0 && other.m_stringLength >= 0 && m_stringLength != other.m_stringLength)
        {
            return false;
        }
        return std::wcscmp(m_text, other.m_text) == 0;
    }
    // A null string equals only another null string, not an empty one.
    return !m_text && !other.m_text;
}

bool XQString::operator==(wchar_t const* text) const
{
    if (m_text && text)
    {
        return std::wcscmp(m_text, text) == 0;
    }
    return !m_text && !text;
}

// Null and empty rank alike here, before every other text, though == tells them apart; Compare()
// puts null before empty.
bool XQString::operator<(XQString const& other) const
{
    if (IsEmpty())
    {
        return !other.IsEmpty();
    }
    if (other.IsEmpty())
    {
        return false;
    }
    return std::wcscmp(m_text, other.m_text) < 0;
}

bool XQString::operator>(XQString const& other) const
{
    if (IsEmpty())
    {
        return false;
    }
    if (other.IsEmpty())
    {
        return true;
    }
    return std::wcscmp(m_text, other.m_text) > 0;
}

int XQString::Compare(XQString const& other, int count) const
{
    if (!m_text)
    {
        return other.m_text ? -1 : 0;
    }
    if (!other.m_text)
    {
        return 1;
    }
    if (count < 0)
    {
        return std::wcscmp(m_text, other.m_text);
    }
    return std::wcsncmp(m_text, other.m_text, static_cast<size_t>(count));
}

int XQString::CompareNoCase(XQString const& other, int count) const
{
    if (!m_text)
    {
        return other.m_text ? -1 : 0;
    }
    if (!other.m_text)
    {
        return 1;
    }
    // Only -1 means the whole text; 0 and other negative counts compare nothing and give 0.
    if (count != -1 && count <= 0)
    {
        return 0;
    }
    for (int i = 0; count == -1 || i < count; ++i)
    {
        wchar_t const a = Upper(m_text[i]);
        wchar_t const b = Upper(other.m_text[i]);
        // The shorter text sorts first, and stopping at either terminator keeps i inside both
        // buffers.
        if (a == 0 || b == 0)
        {
            if (a == b)
            {
                return 0;
            }
            return a == 0 ? -1 : 1;
        }
        if (a != b)
        {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

bool XQString::StartsWith(XQString const& prefix) const
{
    if (!prefix.m_text)
    {
        return !m_text;
    }
    if (!m_text)
    {
        return false;
    }
    // wcsncmp stops at this string's terminator, so a prefix longer than the text simply fails to
    // match. An empty prefix matches any non-null string.
    return std::wcsncmp(m_text, prefix.m_text, static_cast<size_t>(prefix.Length())) == 0;
}

bool XQString::StartsWithNoCase(XQString const& prefix) const
{
    if (!prefix.m_text)
    {
        return !m_text;
    }
    if (!m_text)
    {
        return false;
    }
    for (int i = 0; prefix.m_text[i]; ++i)
    {
        if (m_text[i] == 0 || Upper(m_text[i]) != Upper(prefix.m_text[i]))
        {
            return false;
        }
    }
    return true;
}

int XQString::Find(XQString const& pattern, int start, bool forward, bool caseSensitive) const
{
    int const length = Length();
    int const patternLength = pattern.Length();
    if (!pattern.m_text || patternLength == 0)
    {
        return -1;
    }
    if (start == -1)
    {
        // -1 stands for the last place where the pattern fits. In banana, ana searched backward
        // from -1 starts at 6 - 3 = 3 and is found there; a pattern longer than the text gives a
        // negative start and the result -1.
        start = length - patternLength;
    }
    if (start < 0 || start >= length || start + patternLength > length)
    {
        return -1;
    }
    wchar_t const* text = m_text;
    wchar_t const* what = pattern.m_text;
    auto matchesAt = [&](int position) {
        if (caseSensitive)
        {
            return std::wmemcmp(text + position, what, static_cast<size_t>(patternLength)) == 0;
        }
        for (int k = 0; k < patternLength; ++k)
        {
            if (Upper(text[position + k]) != Upper(what[k]))
            {
                return false;
            }
        }
        return true;
    };
    if (forward)
    {
        for (int i = start; i <= length - patternLength; ++i)
        {
            if (matchesAt(i))
            {
                return i;
            }
        }
    }
    else
    {
        for (int i = start; i >= 0; --i)
        {
            if (matchesAt(i))
            {
                return i;
            }
        }
    }
    return -1;
}

int XQString::Find(wchar_t c, int start, bool forward, bool caseSensitive) const
{
    int const length = Length();
    if (start == -1)
    {
        start = length - 1;
    }
    if (start < 0 || start >= length)
    {
        return -1;
    }
    wchar_t const wanted = caseSensitive ? c : Lower(c);
    int const step = forward ? 1 : -1;
    // end is the first position not visited, on either side of the text, so a forward search stops
    // before the terminator and a backward one after index 0.
    int const end = forward ? length : -1;
    for (int i = start; i != end; i += step)
    {
        wchar_t const here = caseSensitive ? m_text[i] : Lower(m_text[i]);
        if (here == wanted)
        {
            return i;
        }
    }
    return -1;
}

int XQString::FindAll(wchar_t c, int start, bool forward) const
{
    int const length = Length();
    if (start == -1)
    {
        // Counting runs from start in the chosen direction, so -1 with forward looks at the last
        // character only.
        start = length - 1;
    }
    if (start < 0 || start >= length)
    {
        return 0;
    }
    int count = 0;
    int const step = forward ? 1 : -1;
    int const end = forward ? length : -1;
    for (int i = start; i != end; i += step)
    {
        if (m_text[i] == c)
        {
            ++count;
        }
    }
    return count;
}

int XQString::Replace(XQString const& what, XQString const& with, int count, bool caseSensitive)
{
    int position = Find(what, 0, true, caseSensitive);
    if (position < 0)
    {
        return 0;
    }
    int const length = Length();
    int const whatLength = what.Length();
    int const withLength = with.Length();
    std::vector<int> found;
    while (position >= 0)
    {
        found.push_back(position);
        if (count > 0 && static_cast<int>(found.size()) == count)
        {
            break;
        }
        // Continues behind the match, so matches do not overlap: aa occurs once in aaa.
        int const next = position + whatLength;
        position = next < length ? Find(what, next, true, caseSensitive) : -1;
    }
    // 64-bit, because many matches times a longer replacement can exceed int; NewText() then
    // refuses the size. Replacing X by yz in aXbX finds 1 and 3 and needs 4 + 2 * (2 - 1) = 6
    // characters.
    int64_t const newLength =
        static_cast<int64_t>(length) + static_cast<int64_t>(found.size()) * (withLength - whatLength);
    wchar_t* buffer = NewText(static_cast<size_t>(newLength) + 1);
    wchar_t* out = buffer;
    int from = 0;
    for (int at : found)
    {
        std::wmemcpy(out, m_text + from, static_cast<size_t>(at - from));
        out += at - from;
        if (withLength > 0)
        {
            std::wmemcpy(out, with.m_text, static_cast<size_t>(withLength));
        }
        out += withLength;
        from = at + whatLength;
    }
    std::wmemcpy(out, m_text + from, static_cast<size_t>(length - from));
    out += length - from;
    *out = 0;
    // The old buffer goes only now, so what and with may be this string itself.
    Adopt(buffer, static_cast<int>(newLength));
    m_tokenPosition = 0;
    return static_cast<int>(found.size());
}

int XQString::Replace(wchar_t what, wchar_t with, int count, bool caseSensitive)
{
    int const length = Length();
    if (length == 0)
    {
        return 0;
    }
    wchar_t const wanted = caseSensitive ? what : Lower(what);
    int replaced = 0;
    for (int i = 0; i < length; ++i)
    {
        wchar_t const here = caseSensitive ? m_text[i] : Lower(m_text[i]);
        if (here == wanted)
        {
            m_text[i] = with;
            ++replaced;
            if (count > 0 && replaced == count)
            {
                break;
            }
        }
    }
    // Writing zeros ends the text at the first one, so the old length no longer holds.
    if (replaced > 0 && with == 0)
    {
        m_stringLength = -1;
    }
    return replaced;
}

int XQString::StripCharacter(wchar_t c)
{
    int const length = Length();
    if (c == 0 || length == 0)
    {
        return 0;
    }
    int removed = 0;
    for (int i = 0; i < length; ++i)
    {
        if (m_text[i] == c)
        {
            ++removed;
        }
    }
    if (removed == 0)
    {
        return 0;
    }
    int const newLength = length - removed;
    wchar_t* buffer = NewText(static_cast<size_t>(newLength) + 1);
    int k = 0;
    for (int i = 0; i < length; ++i)
    {
        if (m_text[i] != c)
        {
            buffer[k++] = m_text[i];
        }
    }
    buffer[k] = 0;
    Adopt(buffer, newLength);
    return removed;
}

void XQString::Trunc(int index)
{
    if (m_text && index >= 0 && index < m_bufferLength)
    {
        // The buffer keeps its size; an index behind the text's end changes nothing visible.
        m_text[index] = 0;
        m_stringLength = -1;
    }
}

bool XQString::Trunc(wchar_t c, int start, bool forward)
{
    int const index = Find(c, start, forward, true);
    if (index < 0)
    {
        return false;
    }
    // The found character goes too: path.ext cut at the dot becomes path.
    Trunc(index);
    return true;
}

bool XQString::Trunc(char c, int start, bool forward)
{
    wchar_t wide = 0;
    if (std::mbtowc(&wide, &c, 1) < 0)
    {
        return false;
    }
    return Trunc(wide, start, forward);
}

bool XQString::Trunc(XQString const& s, int start, bool forward)
{
    int const index = Find(s, start, forward, true);
    if (index < 0)
    {
        return false;
    }
    Trunc(index);
    return true;
}

XQString XQString::GetSubString(int first, int last) const
{
    int const length = Length();
    if (last < 0)
    {
        last = length - 1;
    }
    // Both ends are inclusive and last is not clipped: for abcdef, 2 to 4 gives cde, but 2 to 9
    // gives an empty string, where Mid(2, 9) gives cdef.
    if (first < 0 || first >= length || last < first || last >= length)
    {
        return FromRange(nullptr, 0);
    }
    return FromRange(m_text + first, last - first + 1);
}

XQString XQString::Mid(int first, int count) const
{
    int const length = Length();
    if (first < 0 || first >= length)
    {
        return FromRange(nullptr, 0);
    }
    int const available = length - first;
    return FromRange(m_text + first, count < 0 ? available : (count < available ? count : available));
}

XQString XQString::Left(int count) const
{
    int const length = Length();
    if (length == 0)
    {
        return FromRange(nullptr, 0);
    }
    // A negative count takes everything here, while Right() returns an empty string for it.
    return FromRange(m_text, count < 0 ? length : (count < length ? count : length));
}

XQString XQString::Right(int count) const
{
    int const length = Length();
    if (count <= 0 || length == 0)
    {
        return FromRange(nullptr, 0);
    }
    int const taken = count < length ? count : length;
    return FromRange(m_text + length - taken, taken);
}

void XQString::ToLower()
{
    int const length = Length();
    for (int i = 0; i < length; ++i)
    {
        m_text[i] = Lower(m_text[i]);
    }
}

void XQString::ToUpper()
{
    int const length = Length();
    for (int i = 0; i < length; ++i)
    {
        m_text[i] = Upper(m_text[i]);
    }
}

XQString XQString::AsLower() const
{
    XQString copy(*this);
    copy.ToLower();
    return copy;
}

XQString XQString::AsUpper() const
{
    XQString copy(*this);
    copy.ToUpper();
    return copy;
}

void XQString::Capitalize()
{
    int const length = Length();
    // Starting from a space makes the first character a word start. Only spaces separate words, so
    // hELLO wORLD-x becomes Hello World-x.
    wchar_t previous = L' ';
    for (int i = 0; i < length; ++i)
    {
        m_text[i] = previous == L' ' ? Upper(m_text[i]) : Lower(m_text[i]);
        previous = m_text[i];
    }
}

void XQString::DeCaptitalize()
{
    int const length = Length();
    for (int i = 0; i < length; ++i)
    {
        m_text[i] = i == 0 ? Upper(m_text[i]) : Lower(m_text[i]);
    }
}

void XQString::TrimLeft(bool controlToo)
{
    int const length = Length();
    int skip = 0;
    while (skip < length && IsTrimChar(m_text[skip], controlToo))
    {
        ++skip;
    }
    if (skip > 0)
    {
        // The ranges overlap, hence wmemmove, and the extra character carries the terminator
        // along.
        std::wmemmove(m_text, m_text + skip, static_cast<size_t>(length - skip) + 1);
        m_stringLength = length - skip;
    }
}

void XQString::TrimRight(bool controlToo)
{
    int length = Length();
    if (!m_text)
    {
        return;
    }
    while (length > 0 && IsTrimChar(m_text[length - 1], controlToo))
    {
        --length;
    }
    m_text[length] = 0;
    m_stringLength = length;
}

void XQString::Trim(bool controlToo)
{
    TrimLeft(controlToo);
    TrimRight(controlToo);
}

XQString XQString::AsTrimmed() const
{
    if (!m_text)
    {
        return XQString();
    }
    int first = 0;
    int end = Length();
    while (first < end && IsTrimChar(m_text[first], false))
    {
        ++first;
    }
    while (end > first && IsTrimChar(m_text[end - 1], false))
    {
        --end;
    }
    return FromRange(m_text + first, end - first);
}

void XQString::Nicify()
{
    Trim(false);
    // Tabs must become spaces before the runs are collapsed: a, space, tab, space, b is reduced to
    // a, one space, b. Line breaks inside the text stay.
    Replace(L'\t', L' ', 0, true);
    int const length = Length();
    if (length == 0)
    {
        return;
    }
    wchar_t* buffer = NewText(static_cast<size_t>(length) + 1);
    int k = 0;
    for (int i = 0; i < length; ++i)
    {
        // Looks back in the source, not the output, so the first space of a run survives and the
        // others drop out.
        if (m_text[i] == L' ' && i > 0 && m_text[i - 1] == L' ')
        {
            continue;
        }
        buffer[k++] = m_text[i];
    }
    buffer[k] = 0;
    *this = FromRange(buffer, k);
    delete[] buffer;
}

bool XQString::Quote(wchar_t q)
{
    int const length = Length();
    bool const front = length > 0 && m_text[0] == q;
    bool const back = length > 0 && m_text[length - 1] == q;
    // Each side is added only when missing, so quoting twice changes nothing; a null or empty
    // string becomes two quote characters, and a text that is a single q counts as quoted.
    if (front && back)
    {
        return true;
    }
    int const newLength = length + (front ? 0 : 1) + (back ? 0 : 1);
    wchar_t* buffer = NewText(static_cast<size_t>(newLength) + 1);
    int k = 0;
    if (!front)
    {
        buffer[k++] = q;
    }
    if (length > 0)
    {
        std::wmemcpy(buffer + k, m_text, static_cast<size_t>(length));
    }
    k += length;
    if (!back)
    {
        buffer[k++] = q;
    }
    buffer[k] = 0;
    Adopt(buffer, newLength);
    return true;
}

bool XQString::Unquote(wchar_t q, bool requireBoth)
{
    if (!m_text)
    {
        return false;
    }
    XQString copy(*this);
    // Trimming a copy drops blanks and control characters around the quotes and leaves this string
    // unchanged when there is no opening quote.
    copy.Trim(true);
    int const length = copy.Length();
    if (length == 0 || copy.m_text[0] != q)
    {
        return false;
    }
    if (length == 1)
    {
        *this = FromRange(nullptr, 0);
        return !requireBoth;
    }
    bool const closing = copy.m_text[length - 1] == q;
    // The result starts behind the opening quote: 'ab' has length 4, so end is 3 and 2 characters
    // are taken. Without a closing quote the opening one is still removed, also when requireBoth
    // makes the result false.
    int const end = closing ? length - 1 : length;
    *this = FromRange(copy.m_text + 1, end - 1);
    return closing || !requireBoth;
}

bool XQString::Pad(int length, wchar_t c, bool atEnd, bool truncate)
{
    int const current = Length();
    if (length == current)
    {
        return true;
    }
    if (length < current)
    {
        if (truncate)
        {
            Trunc(length < 0 ? 0 : length);
        }
        return true;
    }
    int const fill = length - current;
    wchar_t* buffer = NewText(static_cast<size_t>(length) + 1);
    // Padding 7 to length 3 with 0 at the front has fill 2: the text goes to buffer + 2 and the
    // result is 007.
    wchar_t* textAt = atEnd ? buffer : buffer + fill;
    wchar_t* fillAt = atEnd ? buffer + current : buffer;
    if (current > 0)
    {
        std::wmemcpy(textAt, m_text, static_cast<size_t>(current));
    }
    std::wmemset(fillAt, c, static_cast<size_t>(fill));
    buffer[length] = 0;
    Adopt(buffer, length);
    m_tokenPosition = 0;
    return true;
}

XQString& XQString::operator+=(XQString const& other)
{
    // The shortcut needs the true end of the text, so an unknown length goes the long way.
    if (m_stringLength >= 0)
    {
        int const otherLength = other.Length();
        if (!other.m_text || otherLength == 0)
        {
            return *this;
        }
        // Strictly less leaves a slot for the terminator: length 3 plus 4 fits a buffer of 8, not
        // one of 7.
        if (m_text && m_stringLength + otherLength < m_bufferLength)
        {
            // Copies exactly otherLength characters, so appending the string to itself reads only the
            // characters in front of the ones being written.
            std::wmemcpy(m_text + m_stringLength, other.m_text, static_cast<size_t>(otherLength));
            m_stringLength += otherLength;
            m_text[m_stringLength] = 0;
            return *this;
        }
    }
    *this = *this + other;
    return *this;
}

XQString& XQString::operator+=(wchar_t const* text)
{
    *this = *this + XQString(text);
    return *this;
}

XQString XQString::operator+(XQString const& other) const
{
    // Null acts as neutral: the other operand is returned, and two null strings give null.
    if (!other.m_text)
    {
        return *this;
    }
    if (!m_text)
    {
        return other;
    }
    int const length = Length();
    int const otherLength = other.Length();
    size_t const total = static_cast<size_t>(length) + static_cast<size_t>(otherLength);
    wchar_t* buffer = NewText(total + 1);
    std::wmemcpy(buffer, m_text, static_cast<size_t>(length));
    std::wmemcpy(buffer + length, other.m_text, static_cast<size_t>(otherLength));
    buffer[total] = 0;
    XQString result;
    result.Adopt(buffer, static_cast<int>(total));
    return result;
}

void XQString::FreeText()
{
    delete[] m_text;
    m_text = nullptr;
    m_stringLength = 0;
    m_bufferLength = 0;
}

// Takes ownership of text, which must come from new[], hold length characters plus the terminator,
// and differ from the current buffer, since that is released first.
void XQString::Adopt(wchar_t* text, int length)
{
    delete[] m_text;
    m_text = text;
    m_stringLength = length;
    m_bufferLength = length + 1;
}

// The result is never null: count 0 or less gives an empty string, and text may then be null. A
// positive count must lie inside the source, as wmemcpy does not stop at a terminator.
XQString XQString::FromRange(wchar_t const* text, int count)
{
    if (count < 0)
    {
        count = 0;
    }
    wchar_t* buffer = NewText(static_cast<size_t>(count) + 1);
    if (count > 0)
    {
        std::wmemcpy(buffer, text, static_cast<size_t>(count));
    }
    buffer[count] = 0;
    XQString result;
    result.Adopt(buffer, count);
    return result;
}
