/*
 * Carries framework strings into and out of the public Str by reaching directly into its private
 * part.
 */
#include "OrvCore/Str_p.h"

#include "OrvCore/Str.h"

#include <utility>

namespace orv {

StrPrivate::StrPrivate()
{
}

StrPrivate::StrPrivate(const zrf::String& str) : m_string(str)
{
}

StrPrivate::StrPrivate(zrf::String&& str) : m_string(std::move(str))
{
}

const zrf::String& StrPrivate::toZrf(const Str& str)
{
    return str.m_pimpl->m_string;
}

Str StrPrivate::fromZrf(const zrf::String& str)
{
    Str result;
    result.m_pimpl->m_string = str;
    return result;
}

Str StrPrivate::fromZrf(zrf::String&& str)
{
    Str result;
    result.m_pimpl->m_string = std::move(str);
    return result;
}

wchar_t StrPrivate::widenFillChar(char c)
{
    // Goes through a one-character string, so the fill character is widened exactly like other
    // 8-bit text.
    return zrf::String(c)[0];
}

} // namespace orv
