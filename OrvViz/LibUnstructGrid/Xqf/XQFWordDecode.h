#pragma once

#include <cstdint>
#include <cstring>

// Decoding of 32-bit words from a byte view of a binary block file, in the file's byte order. The bulk
// readers of the result blocks take one view of a whole item range and decode it with these, so that no
// value costs a call into the parser.

/// The 32 bits at p, byte-reversed when Swap is set.
template <bool Swap>
inline uint32_t XQFLoadWord(unsigned char const* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (Swap)
    {
        v = __builtin_bswap32(v);
    }
    return v;
}

/// The int32 at p.
template <bool Swap>
inline int XQFLoadInt(unsigned char const* p)
{
    return static_cast<int>(XQFLoadWord<Swap>(p));
}

/// The float32 at p.
template <bool Swap>
inline float XQFLoadFloat(unsigned char const* p)
{
    uint32_t const bits = XQFLoadWord<Swap>(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
