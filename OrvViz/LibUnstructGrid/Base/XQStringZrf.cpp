// Conversions between XQString and the framework string, kept apart so that only their users link the
// framework string.

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"

#include "LibCore/zrfString.h"
#include "LibCore/zrfUtf8Decode.h"

#include <climits>
#include <cwchar>
#include <memory>

XQString::XQString(zrf::String const& text)
    : XQString(text.c_str())
{
}

XQString::operator zrf::String() const
{
    return zrf::String(~*this);
}

XQString XQStringFromUtf8(char const* text, size_t count)
{
    if (!text)
    {
        count = 0;
    }
    if (count >= static_cast<size_t>(INT_MAX))
    {
        return XQString(zrf::String::fromUtf8(text, count));
    }
    // Each byte gives at most one character: the text is decoded once into a buffer that nothing fills
    // beforehand, and ends at its first NUL.
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[count + 1]);
    size_t const decoded = count ? zrf::decodeUtf8Into(reinterpret_cast<unsigned char const*>(text), count, buffer.get()) : 0;
    wchar_t const* nul = decoded ? std::wmemchr(buffer.get(), 0, decoded) : nullptr;
    size_t const length = nul ? static_cast<size_t>(nul - buffer.get()) : decoded;
    buffer[length] = 0;
    XQString result;
    result.Assign(buffer.get(), static_cast<int>(length));
    return result;
}
