/*
 * Turns messages into text and writes them to standard error, every path ending in
 * showTraceOutput().
 */
#include "LibCore/zrfTrace.h"

#include <cstdarg>
#include <cstdio>

namespace zrf {

void Trace::show(String message)
{
    showTraceOutput(message, true);
}

void Trace::show(const char* format, ...)
{
    if (!format) return;

    char buffer[4001];
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // A negative result is a formatting error; the buffer is emptied so that unreliable contents
    // are not printed, leaving just a newline.
    if (written < 0) buffer[0] = '\0';
    buffer[sizeof(buffer) - 1] = '\0';

    showTraceOutput(String(buffer), true);
}

void Trace::showFileLineNumber(const String& file, int line, const String& message)
{
    String text = file + "(" + String(line) + ")";
    if (!message.isEmpty()) text += String(": msg: ") + message;
    showTraceOutput(text, true);
}

void Trace::showTraceOutput(String text, bool addNewLine)
{
    const CharArray bytes = text.toAscii();
    // Empty text skips the write but still gets its newline when one is asked for.
    if (bytes.size() > 0) fwrite(bytes.ptr(), 1, bytes.size(), stderr);
    if (addNewLine) fputc('\n', stderr);
}

} // namespace zrf
