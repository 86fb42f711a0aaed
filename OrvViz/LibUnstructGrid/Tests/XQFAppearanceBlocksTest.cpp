/*
 * Checks the material, colour and texture blocks by parsing short texts or hand-built binary files
 * and by writing blocks and reading them back. Material values and the texture's size, name and
 * category are known after parsing, while colours and pixels need ReadBlock first. Written files
 * are opened again through a second ParsedFile, so the comparison sees only what reached the disk.
 * Cases with bad input expect a null or failed result together with a logged message.
 */
#include "LibUnstructGrid/Tests/XQFMiscTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFColorBlock.h"
#include "LibUnstructGrid/Xqf/XQFMaterialBlock.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"

#include <gtest/gtest.h>

using namespace XQFTestSupport;
using namespace XQFMiscTestSupport;

namespace
{

// A 640 x 480 image with a pattern in every channel.
unsigned char* MakePixels(int width, int height)
{
    // Three bytes per pixel, allocated with new[]. Every call returns a separate buffer, which
    // SnapshotReads needs: it keeps one for comparison and gives another to the block on each
    // pass.
    auto* pixels = new unsigned char[static_cast<size_t>(width) * height * 3];
    for (int i = 0; i < width * height; ++i)
    {
        // The three patterns differ so that swapped channels or shifted rows do not go unnoticed.
        // Pixel 641 of the 640 wide image, the second one in row 1, gets 139, 1 and 135. The
        // second channel divides by a fixed 640, so it follows the rows only at that width.
        pixels[3 * i] = static_cast<unsigned char>(i % 251);
        pixels[3 * i + 1] = static_cast<unsigned char>((i / 640) % 256);
        pixels[3 * i + 2] = static_cast<unsigned char>((i * 7) % 256);
    }
    return pixels;
}

} // namespace

// Only the diffuse colour is given, so the other checks fix the defaults: ambient 0.2, specular 0,
// shininess 0 and alpha 1. All of them are available before ReadBlock.
TEST(XQFMaterialBlock, TextValuesAndDefaults)
{
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQFMaterialBlock>(&file, "*MATERIALS 1\n%DIFFUSE 1 0 0\n", XQF_MATERIALS);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 1);
    EXPECT_EQ(block->GetColor(XQFMaterialBlock::DIFFUSE)[0], 1.0f);
    EXPECT_EQ(block->GetColor(XQFMaterialBlock::DIFFUSE)[1], 0.0f);
    EXPECT_EQ(block->GetColor(XQFMaterialBlock::AMBIENT)[2], 0.2f);
    EXPECT_EQ(block->GetColor(XQFMaterialBlock::SPECULAR)[0], 0.0f);
    EXPECT_EQ(block->GetShininess(), 0.0f);
    EXPECT_EQ(block->GetAlpha(), 1.0f);
    // The block is the last of the file: reading still works.
    EXPECT_TRUE(block->ReadBlock());

    // Written back and read again.
    std::string const path = XqfTestFiles::TempPath("xqf-material");
    // The lambda returns true whatever happens and passes the result of the block out through this
    // flag, so a file that cannot be written and a block that refuses to write fail in different
    // lines.
    bool written = false;
    ASSERT_TRUE(WriteFile(path, XqfTestFiles::TEXT, [&](XQFParser& parser) {
        written = WriteInto(parser, block);
        return true;
    }));
    ASSERT_TRUE(written);
    ParsedFile again(path);
    ASSERT_TRUE(again.Parse());
    auto* read = again.Get<XQFMaterialBlock>(XQF_MATERIALS, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetColor(XQFMaterialBlock::DIFFUSE)[0], 1.0f);
    // Ambient was never in the source text. It has to read back as 0.2 whether it was written out
    // or filled in again as the default.
    EXPECT_EQ(read->GetColor(XQFMaterialBlock::AMBIENT)[1], 0.2f);
    EXPECT_EQ(read->GetAlpha(), 1.0f);
}

// Each text fails while parsing, with the block type and ID in the message. A line of bare numbers
// counts as an unknown identifier, as a material is described by directives alone.
TEST(XQFMaterialBlock, TextErrors)
{
    struct Case
    {
        char const* body;
        char const* message;
    };
    Case const cases[] = {
        {"*MATERIALS 1\n%SHININESS 1 2\n", "Not 3 parameters to %SHININESS section\nBlock Type: *MATERIALS. ID: 1"},
        {"*MATERIALS 1\n%AMBIENT 1 2\n", "Not 3 parameters to %AMBIENT section\nBlock Type: *MATERIALS. ID: 1"},
        {"*MATERIALS 1\n1 2 3\n", "Unknown Identifier found in block.\nBlock Type: *MATERIALS. ID: 1"},
    };
    for (Case const& c : cases)
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::unique_ptr<ParsedFile> file;
        EXPECT_EQ(ParseText<XQFMaterialBlock>(&file, c.body, XQF_MATERIALS), nullptr) << c.body;
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.body;
    }
}

// Colours are held as a flat list of floats from 0 to 1, three per colour. With %FLOAT_COLORS the
// numbers are taken as they are and clamped: 1.5 becomes 1 and -1 becomes 0.
TEST(XQFColorBlock, ScalesAndClamps)
{
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQFColorBlock>(&file, "*COLORS 1\n%FLOAT_COLORS\n0.5 1.5 -1\n", XQF_COLORS);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(block->GetColors().GetNumItems(), 3);
    EXPECT_EQ(block->GetColors()[0], 0.5f);
    EXPECT_EQ(block->GetColors()[1], 1.0f);
    EXPECT_EQ(block->GetColors()[2], 0.0f);

    // Without %FLOAT_COLORS the components run from 0 to 255 and are divided by 255, so 128 gives
    // about 0.502. With %WITH_ID the first number of each line is the ID and is not scaled.
    block = ParseText<XQFColorBlock>(&file, "*COLORS 1\n%WITH_ID\n4 255 128 0\n9 0 0 255\n", XQF_COLORS);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 2);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetColors()[0], 1.0f);
    EXPECT_NEAR(block->GetColors()[1], 0.502f, 1e-3f);
    EXPECT_EQ(block->GetIDs()[1], 9);
}

// The block holds scaled floats, so it must write %FLOAT_COLORS; otherwise reading would divide by
// 255 a second time. Small components such as 1/255 are compared exactly, so the text has to carry
// enough digits to restore the same float.
TEST(XQFColorBlock, WrittenColorsReadBackUnchanged)
{
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQFColorBlock>(&file, "*COLORS 1\n%WITH_ID\n4 255 128 0\n9 1 2 3\n", XQF_COLORS);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    std::string const path = XqfTestFiles::TempPath("xqf-colors");
    bool written = false;
    ASSERT_TRUE(WriteFile(path, XqfTestFiles::TEXT, [&](XQFParser& parser) {
        written = WriteInto(parser, block);
        return true;
    }));
    ASSERT_TRUE(written);
    EXPECT_NE(XqfTestFiles::ReadBytes(path).find("%FLOAT_COLORS"), std::string::npos);
    ParsedFile again(path);
    ASSERT_TRUE(again.Parse());
    auto* read = again.Get<XQFColorBlock>(XQF_COLORS, 1);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetColors(), block->GetColors());
    EXPECT_EQ(read->GetIDs(), block->GetIDs());
}

TEST(XQFColorBlock, EdgeCases)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::unique_ptr<ParsedFile> file;
    // Three values with "%WITH_ID": refused only when fast parsing is off.
    EXPECT_NE(ParseText<XQFColorBlock>(&file, "*COLORS 1\n%WITH_ID\n1 2 3\n", XQF_COLORS), nullptr);
    // The final false turns fast parsing off, and only then are the values on each line counted.
    EXPECT_EQ(ParseText<XQFColorBlock>(&file, "*COLORS 1\n%WITH_ID\n1 2 3\n", XQF_COLORS, 1, false), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Error in normal values. \nEach line must contain 4 values when using %WITH_ID\nBlock "
                                  "Type: *COLORS. ID: 1"));
    EXPECT_EQ(ParseText<XQFColorBlock>(&file, "*COLORS 1\n%RGB\n", XQF_COLORS), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Unknown Identifier found in block.\nBlock Type: *COLORS. ID: 1"));

    // Without colour lines: an empty list when another block follows, a failure at the end of the file.
    auto* block = ParseText<XQFColorBlock>(&file, "*COLORS 1\n%NO_ID\n*DIRECTIONS 1\n1 0 0\n", XQF_COLORS);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetColors().GetNumItems(), 0);
    // The same text without a following block still parses, but ReadBlock then meets the end of
    // the file while skipping directives and fails.
    block = ParseText<XQFColorBlock>(&file, "*COLORS 1\n%NO_ID\n", XQF_COLORS);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "Error skipping directives\nBlock Type: *COLORS. ID: 1"));
    // The failed read left no colours, and a block without colours refuses to be written.
    EXPECT_FALSE(block->WriteBlock());
    EXPECT_TRUE(HasMessage(scope, "No normals in block\nBlock Type: *COLORS. ID: 1"));
}

// Writes a snapshot in both binary forms and compares it with a separately made image, byte by
// byte.
TEST(XQFTextureBlock, SnapshotReads)
{
    int const width = 640;
    int const height = 480;
    std::unique_ptr<unsigned char[]> expected(MakePixels(width, height));
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-texture");
        ASSERT_TRUE(WriteFile(path, format, [&](XQFParser& parser) {
            auto* block = new XQFTextureBlock(&parser, 1);
            block->SetName(XQString(L"snapshot"));
            block->SetSize(width, height);
            block->SetCategory(XQFTextureBlock::CATEGORY_SNAPSHOT);
            block->SetTextureData(MakePixels(width, height));
            return Write(parser, block);
        }));
        ParsedFile file(path);
        ASSERT_TRUE(file.Parse()) << FormatName(format);
        auto* block = file.Get<XQFTextureBlock>(XQF_TEXTURES, 1);
        ASSERT_NE(block, nullptr);
        // The size counts pixels, 640 * 480, and not the 921,600 bytes that they take up.
        EXPECT_EQ(block->GetSize(), 307200);
        EXPECT_EQ(block->GetWidth(), width);
        EXPECT_EQ(block->GetHeight(), height);
        EXPECT_EQ(block->GetCategory(), 1);
        EXPECT_EQ(block->GetName(), XQString(L"snapshot"));
        // Parsing takes in only the description. The pixels are null until ReadBlock loads them,
        // and FreeBlock makes them null again.
        EXPECT_EQ(block->GetTextureData(), nullptr);
        ASSERT_TRUE(block->ReadBlock());
        ASSERT_NE(block->GetTextureData(), nullptr);
        EXPECT_EQ(std::memcmp(block->GetTextureData(), expected.get(), static_cast<size_t>(width) * height * 3), 0);
        XQString const info = block->GetBlockInfo();
        EXPECT_TRUE(info.Contains(XQString(L"\nName: snapshot\nSize: 640 x 480\nCategory: Snapshot (1)")));
        block->FreeBlock();
        EXPECT_EQ(block->GetTextureData(), nullptr);
    }
}

TEST(XQFTextureBlock, ShortHeaderAndBadSizes)
{
    // A 96-byte header has no category: a texture of category 0.
    std::string const pixels(2 * 1 * 3, '\x7f');
    std::string const path = XqfTestFiles::TempPath("xqf-texture-96");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + Words({1020, 3, 96, 6}) + C80("tex") + Words({2, 1}) +
                                                   pixels + Words({XQF_END_OF_BLOCK})));
    ParsedFile file(path);
    ASSERT_TRUE(file.Parse());
    auto* block = file.Get<XQFTextureBlock>(XQF_TEXTURES, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetCategory(), 0);
    EXPECT_TRUE(block->GetBlockInfo().Contains(XQString(L"Category: Texture (0)")));
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetTextureData()[5], 0x7f);

    // The header here is 100 bytes, one word longer than above, and that word is the category. A
    // width of -1 is negative, and 100000 x 100000 is ten billion pixels, more than a 32-bit int
    // can count, against 6 bytes of data. Both must be refused from the header alone.
    for (int width : {-1, 100000})
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::string const bad = XqfTestFiles::TempPath("xqf-texture-bad");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(bad, BinaryHeader() + Words({1020, 3, 100, 6}) + C80("tex") +
                                                      Words({width, 100000, 1}) + pixels + Words({XQF_END_OF_BLOCK})));
        ParsedFile badFile(bad);
        bool const parsed = badFile.Parse();
        EXPECT_TRUE(!parsed || badFile.Get<XQFTextureBlock>(XQF_TEXTURES, 3) == nullptr);
        EXPECT_TRUE(HasMessage(scope, "Illegal texture size.\nBlock Type: *TEXTURES. ID: 3"));
    }

    // Textures exist only in the binary forms, so a text block of this type is refused with a
    // message when it is parsed.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::unique_ptr<ParsedFile> text;
    EXPECT_EQ(ParseText<XQFTextureBlock>(&text, "*TEXTURES 1\n", XQF_TEXTURES), nullptr);
    EXPECT_TRUE(HasMessage(scope, "ASCII version of Textures Block is not implemented yet.\nBlock Type: *TEXTURES. ID: 1"));
}
