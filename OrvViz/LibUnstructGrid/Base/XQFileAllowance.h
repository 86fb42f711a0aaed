#pragma once

// The one allowance of a file's documents and pictures: what they may need together, sized by the bytes the
// file holds. A container's texts and images share it (XQFxAccess), and so does a block file's snapshot.

#include <cstdint>

/// Eight times 16 MiB of free text and four times the bytes the file holds (as far as its stored bytes back
/// them), saturating at the largest value rather than wrapping.
inline uint64_t XQFileAllowance(uint64_t heldBytes)
{
    const uint64_t freeBytes = uint64_t(16) << 20;
    const uint64_t weighted = heldBytes > UINT64_MAX / 8 ? UINT64_MAX / 2 : heldBytes * 4;
    const uint64_t sum = freeBytes + weighted;
    return sum > UINT64_MAX / 8 ? UINT64_MAX : sum * 8;
}
