#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <string>

// The 8-bit texts of the binary block forms (strings of the properties block, internal strings): wide
// text is converted under the current locale, and bytes that do not convert back are taken as Latin-1
// characters, so a text never comes back empty because of one bad byte.

/// The text as narrow bytes; a character without a narrow form becomes '?'.
std::string XQFToNarrowText(XQString const& text);
/// The wide text of n narrow bytes (up to the first zero byte); never null.
XQString XQFFromNarrowText(char const* bytes, int n);