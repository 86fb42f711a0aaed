/*
 * Checks pointers and sizes around C library calls, with no state kept between them. The copying
 * functions test the room for the whole result before writing, so a refusal leaves the destination
 * untouched. The printf pair writes first and reports the outcome through its return value.
 */
#include "LibCore/zrfSystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace zrf {

bool System::is64Bit()
{
    return sizeof(void*) == 8;
}

bool System::isBigEndian()
{
    return false;
}

bool System::memcpy(void* destination, size_t destinationSize, const void* source, size_t count)
{
    if (!destination || !source || destinationSize == 0 || destinationSize < count) return false;
    if (count > 0) std::memmove(destination, source, count);
    return true;
}

bool System::strcpy(char* destination, size_t destinationSize, const char* source)
{
    if (!destination || !source) return false;
    const size_t length = std::strlen(source);
    if (length + 1 > destinationSize) return false;
    std::memcpy(destination, source, length + 1);
    return true;
}

bool System::strcat(char* destination, size_t destinationSize, const char* source)
{
    if (!destination || !source || destinationSize == 0) return false;
    // The search for the terminator stops at destinationSize, so an unterminated buffer is refused
    // instead of being read past its end.
    const size_t existing = strnlen(destination, destinationSize);
    if (existing == destinationSize) return false;
    const size_t added = std::strlen(source);
    if (existing + added + 1 > destinationSize) return false;
    std::memcpy(destination + existing, source, added + 1);
    return true;
}

int System::sprintf(char* buffer, size_t bufferSize, const char* format, ...)
{
    if (!buffer || !format || bufferSize == 0) return -1;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, bufferSize, format, args);
    va_end(args);
    buffer[bufferSize - 1] = '\0';
    // vsnprintf gives the length of the full text: with a size of 8, a result of 7 fitted, 8
    // becomes -1 and 9 comes back as 9, so a cut text shows as -1 or as a value above the size.
    if (length >= 0 && static_cast<size_t>(length) == bufferSize) return -1;
    return length;
}

int System::swprintf(wchar_t* buffer, size_t bufferSize, const wchar_t* format, ...)
{
    if (!buffer || !format || bufferSize == 0) return -1;
    va_list args;
    va_start(args, format);
    // Unlike vsnprintf, vswprintf answers a text that does not fit with a negative value, not with
    // the length needed.
    const int result = std::vswprintf(buffer, bufferSize, format, args);
    va_end(args);
    buffer[bufferSize - 1] = L'\0';
    return result;
}

size_t System::strlen(const char* str)
{
    return str ? std::strlen(str) : 0;
}

int System::strcmp(const char* a, const char* b)
{
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    return std::strcmp(a, b);
}

} // namespace zrf
