#include "LibUnstructGrid/Xqf/XQFNarrowText.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <vector>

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

XQString XQFFromNarrowText(char const* bytes, int n)
{
    if (!bytes || n <= 0)
    {
        return XQString(L"");
    }
    void const* zero = std::memchr(bytes, 0, static_cast<size_t>(n));
    size_t const length = zero ? static_cast<size_t>(static_cast<char const*>(zero) - bytes) : static_cast<size_t>(n);
    std::vector<wchar_t> wide;
    wide.reserve(length + 1);
    std::mbstate_t state{};
    size_t i = 0;
    while (i < length)
    {
        wchar_t c = 0;
        size_t const used = std::mbrtowc(&c, bytes + i, length - i, &state);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0)
        {
            // Not a character of the locale: the byte itself, as Latin-1.
            wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        wide.push_back(c);
        i += used;
    }
    wide.push_back(L'\0');
    XQString result;
    result.Assign(wide.data(), static_cast<int>(wide.size() - 1));
    return result.IsNull() ? XQString(L"") : result;
}
