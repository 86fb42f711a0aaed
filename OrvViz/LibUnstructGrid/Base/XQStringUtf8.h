#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <cstddef>

/// The text of count bytes of UTF-8, decoded as the framework string decodes it and ending at the first NUL:
/// the same string as XQString(zrf::String::fromUtf8(text, count)), never null, decoded straight into the
/// string's buffer without the framework string's wide copy in between (which a long text would make
/// touch its memory twice).
XQString XQStringFromUtf8(char const* text, size_t count);
