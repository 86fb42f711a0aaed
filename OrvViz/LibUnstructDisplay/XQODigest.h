#pragma once

#include <cstdint>
#include <cstring>

/// A 64-bit digest of values added one by one (FNV-1a over their bytes), by which a derived object tells whether
/// what it was computed over changed. Only values without padding bytes are added (numbers, flags, pointers).
class XQDigest
{
public:
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes) {
            m_value = (m_value ^ byte) * 1099511628211ull;
        }
    }
    /// Adds count bytes.
    void AddBytes(const unsigned char* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            m_value = (m_value ^ bytes[i]) * 1099511628211ull;
        }
    }
    /// Never 0, which stands for "not computed".
    uint64_t Value() const { return m_value != 0 ? m_value : 1; }

private:
    uint64_t m_value = 14695981039346656037ull;
};
