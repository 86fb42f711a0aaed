#pragma once

#include <cstddef>

namespace zrf {

// Bounded memory and C-string functions. None of them writes outside the given sizes.
class System
{
public:
    // Always true on the supported platforms.
    static bool is64Bit();
    // Always false on the supported platforms.
    static bool isBigEndian();

    // Copies count bytes when destinationSize >= count, destinationSize > 0 and both pointers are
    // set; otherwise copies nothing and returns false. Overlapping ranges are allowed.
    static bool memcpy(void* destination, size_t destinationSize, const void* source, size_t count);
    // Copies the text with its NUL when it fits; otherwise copies nothing and returns false.
    static bool strcpy(char* destination, size_t destinationSize, const char* source);
    // Appends source when the existing text, source and a NUL fit; otherwise returns false unchanged.
    static bool strcat(char* destination, size_t destinationSize, const char* source);
    // printf into buffer, cut to bufferSize - 1 characters and NUL-terminated. Returns -1 for a bad
    // argument or when the full length equals bufferSize, otherwise the full formatted length.
    static int sprintf(char* buffer, size_t bufferSize, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Wide printf into buffer (size in characters), NUL-terminated; -1 for a bad argument or when
    // the output did not fit.
    static int swprintf(wchar_t* buffer, size_t bufferSize, const wchar_t* format, ...);
    // Length of the text, 0 for null.
    static size_t strlen(const char* str);
    // C comparison; null sorts before any text, two nulls are equal.
    static int strcmp(const char* a, const char* b);
};

} // namespace zrf
