// Variants of the handed-over block files and of the project's own fixtures, each with one count, size or ID
// the file declares set to a boundary value, through the whole reader road and a read of every block: each
// loads or fails, and what they hold on the heap at once stays within a bound that the file's bytes set, not
// its declarations.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Tests/XqfVariants.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The most a walk of a file may hold at once, from the bytes the file has: what its data takes once loaded
// (single-precision values widened to double, each node and element with its ID and place in the index maps,
// the blocks read beside what is built of them) and a fixed allowance for the reader's own records. Far below
// what a declared count of a million items would take in a small file, and above what a real block of any size
// takes, on whatever road its arrays are allocated.
int64_t HeapBound(size_t fileBytes)
{
    return (int64_t(1) << 20) + 6 * static_cast<int64_t>(fileBytes);
}

// Every block of a file read and freed again through a parser of its own, whether the reader road asks for
// it or not.
void ReadEveryBlock(std::string const& path)
{
    XQFParser parser{XQString(path.c_str())};
    if (!parser.ParseFile())
    {
        return;
    }
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
    {
        XQFBlock* block = parser.GetBlock(i);
        if (block && block->ReadBlock())
        {
            block->FreeBlock();
        }
    }
}

// The variant written to the path, through the whole reader road and a read of every block, its peak heap held
// to the bound of its bytes; whether the road opened it.
bool TakeVariant(std::string const& path, XqfVariants::Variant const& variant)
{
    EXPECT_TRUE(XqfTestFiles::WriteBytes(path, variant.m_bytes));
    XQHeapCounter::Scope heap;
    XQReaderRoad::Outcome const road = XQReaderRoad::Take(new XQDataXQFInterface(), path);
    ReadEveryBlock(path);
    EXPECT_LE(heap.PeakBytes(), HeapBound(variant.m_bytes.size())) << variant.m_what;
    return road.m_opened;
}

} // namespace

TEST(XQFReaderVariantsTest, DeclaredNumbersAtTheirBoundsCostWhatTheFileHolds)
{
    std::string const path = XqfTestFiles::TempPath("xqf-variant");
    for (auto const& source : XqfVariants::Sources())
    {
        SCOPED_TRACE(source.first);
        ASSERT_FALSE(source.second.empty());
        zrf::LogCaptureScope quiet(zrf::String(), 0);
        int variants = 0;
        int opened = 0;
        XqfVariants::ForEachVariant(source.second, [&](XqfVariants::Variant const& variant) {
            ++variants;
            opened += TakeVariant(path, variant) ? 1 : 0;
        });
        EXPECT_GT(variants, 0);
        // Some variants open, so the road goes past the checks of the file's header.
        EXPECT_GT(opened, 0);
    }
}

TEST(XQFReaderVariantsTest, RealBlocksOfEverySizeStayWithinTheBound)
{
    // Hexahedron models of 60,000 and 200,000 nodes: the walk holds at least their node coordinates, seen
    // whether their arrays come from the heap or from huge page buffers, and no more than the bound allows.
    for (int cells : {38, 58})
    {
        SCOPED_TRACE(cells);
        std::string const path = XqfTestFiles::TempPath("xqf-hex-grid");
        ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [cells](XQFParser& parser) {
            return XqfTestFiles::AddHexGridBlocks(parser, cells, cells, cells, true);
        }));
        size_t const fileBytes = XqfTestFiles::ReadBytes(path).size();
        int64_t const nodes = int64_t(cells + 1) * (cells + 1) * (cells + 1);
        XQHeapCounter::Scope heap;
        XQReaderRoad::Outcome const road = XQReaderRoad::Take(new XQDataXQFInterface(), path);
        EXPECT_EQ(road.m_statesLoaded, 1);
        EXPECT_GE(heap.PeakBytes(), nodes * int64_t(sizeof(double) * 3));
        EXPECT_LE(heap.PeakBytes(), HeapBound(fileBytes)) << fileBytes << " bytes in the file";
    }
}

TEST(XQFReaderVariantsTest, SectionWordsAtTheirBoundsCostWhatTheFileHolds)
{
    // The project's small binary fixtures with the words of their sections at each boundary value: the counts
    // and IDs of step records and lists past the leading words of a raw section, those in the sections of a
    // compressed file (its element data and plot blocks are in no other source), and those of a deflated
    // section (a grid whose node and element sections pass 4 KB), which only show once it is inflated.
    std::vector<std::pair<std::string, std::string>> sources;
    for (auto const& source : XqfVariants::Sources())
    {
        if (source.first == "result model, binary" || source.first == "element data and plots, compressed")
        {
            sources.push_back(source);
        }
    }
    std::string const grid = XqfTestFiles::TempPath("xqf-section-variant-grid");
    ASSERT_TRUE(XqfTestFiles::WriteHexGrid(grid, 6, XqfTestFiles::COMPRESSED));
    sources.emplace_back("grid, compressed", XqfTestFiles::ReadBytes(grid));
    ASSERT_EQ(sources.size(), 3u);

    std::string const path = XqfTestFiles::TempPath("xqf-section-variant");
    int inflated = 0;
    for (auto const& source : sources)
    {
        SCOPED_TRACE(source.first);
        ASSERT_FALSE(source.second.empty());
        zrf::LogCaptureScope quiet(zrf::String(), 0);
        int variants = 0;
        int opened = 0;
        XqfVariants::ForEachSectionVariant(source.second, [&](XqfVariants::Variant const& variant) {
            ++variants;
            opened += TakeVariant(path, variant) ? 1 : 0;
            inflated += variant.m_what.find("inflated") == 0 ? 1 : 0;
        });
        EXPECT_GT(variants, 0);
        EXPECT_GT(opened, 0);
    }
    EXPECT_GT(inflated, 0);
}
