/*
 * Keeps the terminating NUL as the vector's last element; each constructor puts it there, and
 * resize() and push_back() depend on it.
 */
#include "LibCore/zrfCharArray.h"

#include "LibCore/zrfAssert.h"

#include <cstring>

namespace zrf {

CharArray::CharArray() : m_data(1, '\0')
{
}

CharArray::CharArray(const char* str)
{
    const size_t length = str ? std::strlen(str) : 0;
    m_data.reserve(length + 1);
    if (length > 0) m_data.assign(str, str + length);
    m_data.push_back('\0');
}

CharArray::CharArray(size_t size, char c) : m_data(size + 1, c)
{
    m_data[size] = '\0';
}

void CharArray::resize(size_t size)
{
    m_data.back() = '\0';
    m_data.resize(size + 1, '\0');
    // Shrinking leaves an old character in the last slot: "abcd" resized to 2 holds 'a', 'b', 'c'
    // until this turns 'c' into the NUL.
    m_data[size] = '\0';
}

void CharArray::push_back(char c)
{
    m_data.back() = c;
    m_data.push_back('\0');
}

const char* CharArray::ptr() const
{
    ZRF_ASSERT(m_data.size() > 0);
    ZRF_ASSERT(m_data[m_data.size() - 1] == '\0');
    return m_data.data();
}

char* CharArray::ptr()
{
    ZRF_ASSERT(m_data.size() > 0);
    ZRF_ASSERT(m_data[m_data.size() - 1] == '\0');
    return m_data.data();
}

} // namespace zrf
