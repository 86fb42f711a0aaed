/*
 * Pins the Base64 encoder and decoder against fixed texts, malformed inputs and round trips. Two
 * helpers bridge std::string and the byte interface, so the expectations can be plain literals. A
 * refused decode comes back as a null array, which bytesOf() turns into a marker text, so that an
 * unexpected refusal fails as a readable mismatch.
 */
#include "LibCore/zrfBase64.h"

#include <gtest/gtest.h>

#include <string>

using namespace zrf;

namespace {

std::string bytesOf(const ref<Array<unsigned char>>& array)
{
    if (array.isNull()) return "<null>";
    return std::string(reinterpret_cast<const char*>(array->ptr()), array->size());
}

std::string encodeText(const std::string& text)
{
    return Base64::encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

} // namespace

TEST(Base64Test, EncodesStandardAlphabetWithPadding)
{
    EXPECT_EQ("YWJj", encodeText("abc"));
    EXPECT_EQ("YWI=", encodeText("ab"));
    EXPECT_EQ("YQ==", encodeText("a"));
    EXPECT_EQ("", encodeText(""));
    EXPECT_EQ("Zm9vYmFy", encodeText("foobar"));

    // The 24 bits split into 111110 111111 111110 111111, that is 62, 63, 62, 63, which reaches
    // both '+' and '/'.
    const unsigned char high[] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ("+/+/", Base64::encode(high, 3));

    Array<unsigned char> array(reinterpret_cast<const unsigned char*>("abcd"), 4);
    EXPECT_EQ("YWJjZA==", Base64::encode(array));
    EXPECT_EQ("", Base64::encode(Array<unsigned char>()));
}

TEST(Base64Test, DecodesPaddedAndUnpaddedText)
{
    const struct
    {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"YWJj", "abc"}, {"YWI=", "ab"}, {"YWI", "ab"}, {"YQ==", "a"}, {"YQ", "a"}, {"Zm9vYmFy", "foobar"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bytes, bytesOf(Base64::decode(c.text))) << c.text;
}

TEST(Base64Test, InvalidTextIsRefused)
{
    const char* invalid[] = {
        "",            // nothing to decode
        "Y",           // a single leftover character holds no byte
        "YWJjZ",       // the same after full groups
        "=YWJ",        // starts with padding
        "YW=j",        // padding inside
        "YQ=",         // padding that does not complete a group of four
        "YQ===",       // too much padding
        "YWJj\nYWJj",  // line break
        "YWJj YWJj",   // blank
        "YW-j",        // URL-safe alphabet
        "YW_j",
        "YWJj!",
    };
    for (const char* text : invalid) EXPECT_TRUE(Base64::decode(text).isNull()) << '"' << text << '"';

    // The flag starts opposite to the expected result before each call, so both failure and
    // success have to write it.
    bool ok = true;
    EXPECT_EQ("", zrf_base64::base64_decode("YW J", &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ("ab", zrf_base64::base64_decode("YWI=", &ok));
    EXPECT_TRUE(ok);
}

TEST(Base64Test, EveryByteSequenceRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    // The lengths are 1, 38, 75 and so on up to 223. As 37 leaves 1 when divided by 3, successive
    // lengths cycle through the three padding cases.
    for (size_t length = 1; length <= bytes.size(); length += 37)
    {
        const std::string part = bytes.substr(bytes.size() - length);
        EXPECT_EQ(part, bytesOf(Base64::decode(encodeText(part)))) << length;
    }
    for (size_t length = 1; length <= 4; ++length)
    {
        // Zero bytes must survive as data, so nothing on the way may treat them as a terminator.
        const std::string part(length, '\0');
        EXPECT_EQ(part, bytesOf(Base64::decode(encodeText(part))));
    }
}
