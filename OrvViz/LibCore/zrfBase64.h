#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"

#include <cstddef>
#include <string>

namespace zrf_base64 {

// Standard base64 text (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks) of size bytes.
std::string base64_encode(unsigned char const* data, size_t size);

// Bytes of standard base64 text. The text must consist of alphabet characters only, optionally
// followed by "=" padding that completes the last group of four; unpadded final groups of two or
// three characters are accepted. Any other text (white space, other characters, misplaced "=", a
// single leftover character) is refused: the result is empty and ok (when given) is false.
std::string base64_decode(std::string const& text, bool* ok = nullptr);

} // namespace zrf_base64

namespace zrf {

// Base64 encoding and decoding of byte arrays (RFC 4648, section 4).
class Base64
{
public:
    // Base64 text of the array's bytes; "" for an empty array.
    static std::string encode(const Array<unsigned char>& data);
    // Base64 text of size bytes; "" when size is 0.
    static std::string encode(const unsigned char* data, size_t size);
    // New array of the decoded bytes; null for empty text, for text that is not valid base64
    // (see zrf_base64::base64_decode) and when decoding yields no byte.
    static ref<Array<unsigned char>> decode(const std::string& text);
};

} // namespace zrf
