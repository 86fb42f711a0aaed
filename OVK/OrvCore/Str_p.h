#pragma once

#include "LibCore/zrfString.h"

namespace orv {

class Str;

// Private part of orv::Str: the framework string that carries out every operation.
class StrPrivate
{
public:
    StrPrivate();
    explicit StrPrivate(const zrf::String& str);
    // Takes over a temporary's characters without copying them (a text may be long).
    explicit StrPrivate(zrf::String&& str);

    // The framework string of a public one, and back (exact, embedded NULs included).
    static const zrf::String& toZrf(const Str& str);
    static Str fromZrf(const zrf::String& str);
    static Str fromZrf(zrf::String&& str);
    // The fill character of arg(), widened as the framework widens 8-bit text.
    static wchar_t widenFillChar(char c);

    zrf::String m_string;
};

} // namespace orv
