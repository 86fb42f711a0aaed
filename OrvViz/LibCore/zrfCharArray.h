#pragma once

#include <cstddef>
#include <vector>

namespace zrf {

// Growable 8-bit character buffer that always ends with a NUL byte.
class CharArray
{
public:
    // Just the terminating NUL.
    CharArray();
    // Copy of the bytes up to the first NUL; null gives an empty array.
    CharArray(const char* str);
    // size copies of c.
    CharArray(size_t size, char c);

    // Number of characters, not counting the terminating NUL.
    size_t size() const { return m_data.size() - 1; }
    // Character at index (no range check).
    char& operator[](size_t index) { return m_data[index]; }
    const char& operator[](size_t index) const { return m_data[index]; }

    // New characters are NUL; the terminating NUL follows the last character.
    void resize(size_t size);
    // Appends c before the terminating NUL.
    void push_back(char c);

    // The NUL-terminated text.
    const char* ptr() const;
    char* ptr();

private:
    std::vector<char> m_data;
};

} // namespace zrf
