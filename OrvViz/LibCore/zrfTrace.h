#pragma once

#include "LibCore/zrfString.h"

namespace zrf {

// Plain debug output to standard error, one line per call. Text is written as 8-bit characters.
class Trace
{
public:
    // Writes the message and a newline.
    static void show(String message);
    // printf-style formatting (output cut at 4000 characters), then as above.
    static void show(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    // Writes "file(line)" and, for a non-empty message, ": msg: " and the message; then a newline.
    static void showFileLineNumber(const String& file, int line, const String& message);
    // Writes the text, followed by a newline when addNewLine is true.
    static void showTraceOutput(String text, bool addNewLine);
};

} // namespace zrf
