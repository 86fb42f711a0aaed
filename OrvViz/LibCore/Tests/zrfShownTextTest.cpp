#include "LibCore/zrfShownText.h"
#include "LibCore/zrfString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string repeated(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += part;
    return text;
}

// count lines, each the line's text; separated by line breaks, with one after the last when closed.
std::string lines(const std::string& line, size_t count, bool closed)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += line + (i + 1 < count || closed ? "\n" : "");
    return text;
}

// A text stored as UTF-8 is shown as its decoded whole (up to the first NUL) would be, though only the lines kept
// are decoded: where a line is cut, where lines are left out, characters of one to four bytes and invalid
// sequences across the bytes that are decoded of a long line, and a NUL before, within and after what is kept.
TEST(ZrfShownText, AUtf8TextIsCutAsItsDecodedWhole)
{
    const std::string euro = "\xe2\x82\xac";
    const std::string clef = "\xf0\x9d\x84\x9e";
    const std::vector<std::string> texts = {
        "",
        "Vendor",
        "two\nlines",
        "closed\n",
        "\n\n\n",
        lines("a", 300, false),
        lines("line", 256, true),
        lines("line", 256, false),
        lines("line", 256, true) + "x",
        lines("line", 256, true) + "\n",
        lines("line", 256, true) + euro,
        repeated("\xc3\xa9", 1024),
        repeated("\xc3\xa9", 1025),
        repeated(clef, 1024) + "\nnext",
        repeated(clef, 1025) + "\nnext",
        repeated(euro, 2000) + "\n" + repeated(euro, 1023) + "x",
        "x" + repeated(clef, 1500),
        repeated("\xff\xfe", 3000) + "\nafter",
        repeated("\xe2\x82", 2500) + "\n" + repeated("\xf0\x9d\x84", 1500),
        repeated("a", 4099) + "\xf0\x9d\x84\x9e" + "tail\nnext",
        std::string("abc\0def", 7),
        repeated("a", 5000) + std::string("\0", 1) + "\nmore",
        lines("line", 256, true) + std::string("\0", 1) + "more",
        lines("line", 255, true) + std::string("\0", 1) + "\nmore",
        lines(repeated("w", 2047), 512, true),
    };
    for (size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::string& text = texts[i];
        const zrf::String whole = zrf::String::fromUtf8(std::string(text.c_str()));
        EXPECT_EQ(zrf::ShownText::cut(whole.c_str(), whole.size()), zrf::ShownText::cutUtf8(text.data(), text.size()));
        EXPECT_EQ(zrf::ShownText::firstLine(whole.c_str(), whole.size()),
                  zrf::ShownText::firstLineUtf8(text.data(), text.size()));
    }
    EXPECT_TRUE(zrf::ShownText::cutUtf8(nullptr, 0).empty());
}

} // namespace
