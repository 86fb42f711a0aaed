// Conversions between XQString and the framework string, kept apart so that only their users link the
// framework string.

#include "LibUnstructGrid/Base/XQString.h"

#include "LibCore/zrfString.h"

XQString::XQString(zrf::String const& text)
    : XQString(text.c_str())
{
}

XQString::operator zrf::String() const
{
    return zrf::String(~*this);
}
