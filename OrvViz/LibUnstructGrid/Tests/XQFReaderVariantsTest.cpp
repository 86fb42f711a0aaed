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

// The most a walk of a variant may hold on the heap at once: far above what these small files need (below
// 64 KB), far below what a declared count of a million items would take.
constexpr int64_t HEAP_BOUND = int64_t(1) << 20;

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
            ASSERT_TRUE(XqfTestFiles::WriteBytes(path, variant.m_bytes));
            XQHeapCounter::Scope heap;
            XQReaderRoad::Outcome const road = XQReaderRoad::Take(new XQDataXQFInterface(), path);
            ReadEveryBlock(path);
            EXPECT_LE(heap.PeakBytes(), HEAP_BOUND) << variant.m_what;
            ++variants;
            opened += road.m_opened ? 1 : 0;
        });
        EXPECT_GT(variants, 0);
        // Some variants open, so the road goes past the checks of the file's header.
        EXPECT_GT(opened, 0);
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
            ASSERT_TRUE(XqfTestFiles::WriteBytes(path, variant.m_bytes));
            XQHeapCounter::Scope heap;
            XQReaderRoad::Outcome const road = XQReaderRoad::Take(new XQDataXQFInterface(), path);
            ReadEveryBlock(path);
            EXPECT_LE(heap.PeakBytes(), HEAP_BOUND) << variant.m_what;
            ++variants;
            opened += road.m_opened ? 1 : 0;
            inflated += variant.m_what.find("inflated") == 0 ? 1 : 0;
        });
        EXPECT_GT(variants, 0);
        EXPECT_GT(opened, 0);
    }
    EXPECT_GT(inflated, 0);
}
