#pragma once

#include <cstddef>

namespace zrf {

// Decodes count bytes of UTF-8 as String::fromUtf8() does (each maximal invalid subsequence becomes one
// U+FFFD, a NUL byte one NUL unit) into out, which holds at least count units; returns the number of units
// written. Lets a reader of a long text decode it once, straight into its own buffer.
size_t decodeUtf8Into(const unsigned char* bytes, size_t count, wchar_t* out);

} // namespace zrf
