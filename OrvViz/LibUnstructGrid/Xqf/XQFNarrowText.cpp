#include "LibUnstructGrid/Xqf/XQFNarrowText.h"

#include <climits>
#include <cstring>
#include <cwchar>

std::string XQFToNarrowText(XQString const& text)
{
    std::string out;
    wchar_t const* p = ~text;
    out.reserve(std::wcslen(p));
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (; *p != L'\0'; ++p)
    {
        size_t const n = std::wcrtomb(buffer, *p, &state);
        if (n == static_cast<size_t>(-1))
        {
            out.push_back('?');
            state = std::mbstate_t{};
        }
        else
        {
            out.append(buffer, n);
        }
    }
    return out;
}

namespace
{

// Converts n narrow bytes into out (when not null), a byte that is no character of the locale as Latin-1;
// returns the number of wide characters.
size_t WidenNarrowText(char const* bytes, size_t n, wchar_t* out)
{
    std::mbstate_t state{};
    size_t count = 0;
    size_t i = 0;
    while (i < n)
    {
        wchar_t c = 0;
        size_t used = std::mbrtowc(&c, bytes + i, n - i, &state);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0)
        {
            c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
            state = std::mbstate_t{};
            used = 1;
        }
        if (out)
        {
            out[count] = c;
        }
        ++count;
        i += used;
    }
    return count;
}

// A string of length characters to be written through its buffer.
XQString StringOfLength(size_t length)
{
    XQString text(L"");
    if (length > 0 && length < static_cast<size_t>(INT_MAX))
    {
        text.SetBufferLength(static_cast<int>(length) + 1);
    }
    return text;
}

} // namespace

XQString XQFFromNarrowText(char const* bytes, int n)
{
    if (!bytes || n <= 0)
    {
        return XQString(L"");
    }
    void const* zero = std::memchr(bytes, 0, static_cast<size_t>(n));
    size_t const length = zero ? static_cast<size_t>(static_cast<char const*>(zero) - bytes) : static_cast<size_t>(n);
    // Measured first, then converted into the string itself: the text is held wide once.
    size_t const count = WidenNarrowText(bytes, length, nullptr);
    XQString result = StringOfLength(count);
    if (result.GetBufferLength() == static_cast<int>(count) + 1)
    {
        wchar_t* out = result.GetBuffer();
        WidenNarrowText(bytes, length, out);
        out[count] = L'\0';
    }
    return result;
}
