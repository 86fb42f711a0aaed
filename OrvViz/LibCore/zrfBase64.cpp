/*
 * Converts between bytes and base64 text by packing three bytes into a 24-bit group and cutting it
 * into four 6-bit alphabet positions, or the reverse. The free functions do the work, and the
 * class adapts them to reference-counted arrays. Decoding gives all bytes or none: a refused text
 * yields an empty string with ok false, which the class turns into a null reference.
 */
#include "LibCore/zrfBase64.h"

#include <array>

namespace zrf_base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Has the two top bits set, which no position from 0 to 63 has, so OR-ing several looked-up values
// still reveals one invalid character.
constexpr unsigned char kInvalid = 0xFF;

// Position in the alphabet of each byte value; kInvalid for bytes outside it.
constexpr std::array<unsigned char, 256> makeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    // Zero is the valid position of "A", so unused entries need an explicit marker.
    for (size_t i = 0; i < table.size(); ++i) table[i] = kInvalid;
    for (unsigned char i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<unsigned char, 256> kDecodeTable = makeDecodeTable();

} // namespace

std::string base64_encode(unsigned char const* data, size_t size)
{
    std::string text;
    if (!data || size == 0) return text;

    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.resize((size + 2) / 3 * 4);
    char* out = &text[0];

    size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        // Bytes 1, 2, 3 form 0x010203, which splits into positions 0, 16, 8, 3 and gives "AQID".
        const unsigned int group = (static_cast<unsigned int>(data[i]) << 16) | (static_cast<unsigned int>(data[i + 1]) << 8) | data[i + 2];
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = kAlphabet[group & 0x3F];
    }

    const size_t rest = size - i;
    if (rest == 1)
    {
        // One byte fills 8 of the 12 bits written and the rest are zero: 0xFF gives "/w==".
        const unsigned int group = static_cast<unsigned int>(data[i]) << 16;
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = '=';
        *out++ = '=';
    }
    else if (rest == 2)
    {
        const unsigned int group = (static_cast<unsigned int>(data[i]) << 16) | (static_cast<unsigned int>(data[i + 1]) << 8);
        *out++ = kAlphabet[(group >> 18) & 0x3F];
        *out++ = kAlphabet[(group >> 12) & 0x3F];
        *out++ = kAlphabet[(group >> 6) & 0x3F];
        *out++ = '=';
    }

    return text;
}

std::string base64_decode(std::string const& text, bool* ok)
{
    // Set first so that every early return reports failure; only the end of the function sets
    // true.
    if (ok) *ok = false;
    std::string bytes;

    // Split off the padding: at most two "=" at the very end, completing a group of four.
    size_t dataLength = text.size();
    size_t padding = 0;
    // A third "=" stays in the data part, where the table lookup refuses it.
    while (dataLength > 0 && text[dataLength - 1] == '=' && padding < 2)
    {
        --dataLength;
        ++padding;
    }
    // "QQ==" and "QQ" pass, but "QQ=" is refused because its padding does not complete the group.
    if (padding > 0 && text.size() % 4 != 0) return bytes;

    // A final group of one character cannot hold a byte.
    const size_t rest = dataLength % 4;
    if (rest == 1) return bytes;

    // A final group of two characters adds one byte and one of three adds two, so 6 characters
    // give 3 + 1 = 4 bytes.
    bytes.resize(dataLength / 4 * 3 + (rest == 0 ? 0 : rest - 1));
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
    char* out = bytes.empty() ? nullptr : &bytes[0];

    size_t i = 0;
    for (; i + 4 <= dataLength; i += 4)
    {
        const unsigned char a = kDecodeTable[in[i]];
        const unsigned char b = kDecodeTable[in[i + 1]];
        const unsigned char c = kDecodeTable[in[i + 2]];
        const unsigned char d = kDecodeTable[in[i + 3]];
        if ((a | b | c | d) & 0xC0) // an invalid character (alphabet positions are below 64)
        {
            bytes.clear();
            return bytes;
        }
        const unsigned int group = (static_cast<unsigned int>(a) << 18) | (static_cast<unsigned int>(b) << 12) | (static_cast<unsigned int>(c) << 6) | d;
        *out++ = static_cast<char>((group >> 16) & 0xFF);
        *out++ = static_cast<char>((group >> 8) & 0xFF);
        *out++ = static_cast<char>(group & 0xFF);
    }

    if (rest > 0)
    {
        // Characters go to shifts 18, 12 and 6, as in a full group with its missing positions
        // zero. Bits below the last whole byte are dropped.
        unsigned int group = 0;
        for (size_t k = 0; k < rest; ++k)
        {
            const unsigned char v = kDecodeTable[in[i + k]];
            if (v == kInvalid)
            {
                // Discards the bytes of earlier groups too, so no partial result gets out.
                bytes.clear();
                return bytes;
            }
            group |= static_cast<unsigned int>(v) << (18 - 6 * k);
        }
        *out++ = static_cast<char>((group >> 16) & 0xFF);
        if (rest == 3) *out++ = static_cast<char>((group >> 8) & 0xFF);
    }

    if (ok) *ok = true;
    return bytes;
}

} // namespace zrf_base64

namespace zrf {

std::string Base64::encode(const Array<unsigned char>& data)
{
    return zrf_base64::base64_encode(data.ptr(), data.size());
}

std::string Base64::encode(const unsigned char* data, size_t size)
{
    return zrf_base64::base64_encode(data, size);
}

ref<Array<unsigned char>> Base64::decode(const std::string& text)
{
    if (text.empty()) return ref<Array<unsigned char>>();

    bool ok = false;
    const std::string bytes = zrf_base64::base64_decode(text, &ok);
    // The array constructor asserts a size above zero, so an empty result has to leave before it.
    if (!ok || bytes.empty()) return ref<Array<unsigned char>>();

    return ref<Array<unsigned char>>(new Array<unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

} // namespace zrf
