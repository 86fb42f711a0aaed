// Variants of the handed-over containers and of the reader's own fixtures, each declared count, size and ID
// rewritten to a boundary value: each loads or fails on the whole reader road, allocating no more than the
// bytes that back it can need.
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The handed-over containers of the readers' test data and the reader's own fixtures.
struct VariantSource
{
    std::string name;
    std::vector<unsigned char> bytes;
};

std::vector<VariantSource> variantSources()
{
    std::vector<VariantSource> sources;
    for (char const* file : {"node-entry-deflating-to-2GiB.xqfx", "main-document-16MiB-attribute.xqfx", "text-node-entry-of-300MB-for-12-nodes.xqfx",
                             "text-node-entry-control.xqfx", "geometry-info-part-id-below-zero.xqfx", "failed-first-state-stored-state-list-play.xqfx",
                             "failed-first-state-cutting-plane-play.xqfx", "case-naming-a-missing-displacement-result.xqfx",
                             "container-node-block-without-nodes.xqfx"})
    {
        std::string const path = XQReaderRoad::ReaderDataFile(file);
        sources.push_back({file, path.empty() ? std::vector<unsigned char>() : xqfxtest::ReadFile(path)});
    }
    xqfxfixture::FixtureOptions options;
    sources.push_back({"fixture A", xqfxfixture::WriteFixtureA(options)});
    sources.push_back({"fixture B", xqfxfixture::WriteFixtureB(options)});
    options.ascii = true;
    sources.push_back({"fixture A text entries", xqfxfixture::WriteFixtureA(options)});
    return sources;
}

} // namespace

TEST(XQDataXQFxInterfaceVariants, DeclaredFiguresAtTheirBoundsLoadOrFailWithinTheirBytes)
{
    // The bound a variant's road must stay within: what the untouched container's road allocates, a few times
    // over (a document or value entry rewritten to its bounds backs no more than the original), plus 16 MiB
    // for the reader's own working sets. A figure checked after the allocation it sizes (10^8 or 2^31 - 1
    // items, an entry of 2^32 - 1 bytes) allocates hundreds of megabytes and breaks it. A build without
    // AddressSanitizer counts 0 bytes and still takes every variant down the road.
    auto const bound = [](size_t original) { return 4 * original + (size_t(16) << 20); };
    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("variant.xqfx");
    size_t numVariants = 0;
    // A change of an entry that an earlier container holds byte for byte was walked there already.
    std::set<std::string> walked;
    for (VariantSource const& source : variantSources())
    {
        SCOPED_TRACE(source.name);
        ASSERT_FALSE(source.bytes.empty());
        auto walk = [&](std::vector<unsigned char> const& bytes, size_t* largest, size_t* total) {
            xqfxtest::WriteFile(path, bytes);
            xqfxtest::LargestAllocation allocations;
            XQReaderRoad::Take(new XQDataXQFxInterface, path);
            *largest = allocations.Bytes();
            *total = allocations.TotalBytes();
            capture.capture()->clear();
        };
        size_t originalLargest = 0, originalTotal = 0;
        walk(source.bytes, &originalLargest, &originalTotal);
        std::vector<xqfxtest::ContainerVariant> const variants = xqfxtest::ContainerVariants(source.bytes);
        ASSERT_GT(variants.size(), 20u);
        for (xqfxtest::ContainerVariant const& variant : variants)
        {
            if (!walked.insert(variant.key).second) continue;
            size_t largest = 0, total = 0;
            walk(variant.bytes, &largest, &total);
            EXPECT_LE(largest, bound(originalLargest)) << variant.label;
            EXPECT_LE(total, bound(originalTotal)) << variant.label;
            ++numVariants;
        }
    }
    EXPECT_GT(numVariants, 500u);
}

TEST(XQDataXQFxInterfaceVariants, PositionResultFiguresAtTheirBoundsReadNoEntryTheyDoNotBack)
{
    // Fixture A with its first position block (element result 1, state 1) naming entries of kItems items on
    // element block 1, then each figure of that block's document and each size its entries declare set to a
    // boundary value. A figure the block's entries or the block it maps to do not back is refused before any
    // entry is read: the largest allocation of loading the state stays below half the smallest entry (the
    // element indices), where reading the entries before the refusal allocates the positions whole. (A build
    // without AddressSanitizer counts 0 bytes and still loads every variant.)
    constexpr int kItems = 500000;
    constexpr size_t kIndexBytes = size_t(4) * kItems;
    xqfxtest::PositionResultContainer const written = xqfxtest::LargePositionResultContainer(kItems);
    ASSERT_FALSE(written.bytes.empty());

    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("variant.xqfx");
    bool loaded = false;
    auto const load = [&](std::vector<unsigned char> const& bytes) {
        xqfxtest::WriteFile(path, bytes);
        xqfxtest::LargestAllocation allocations;
        loaded = xqfxtest::LoadPositionResultState(path);
        capture.capture()->clear();
        return allocations.Bytes();
    };
    // The written block is read, and its positions are allocated whole.
    size_t const writtenLargest = load(written.bytes);
    EXPECT_TRUE(loaded);
    EXPECT_GE(writtenLargest, size_t(12) * kItems);
    std::vector<xqfxtest::ContainerVariant> const variants = xqfxtest::PositionResultVariants(written);
    EXPECT_EQ(variants.size(), 5u * 5u + 3u + 12u);
    for (xqfxtest::ContainerVariant const& variant : variants)
    {
        SCOPED_TRACE(variant.label);
        ASSERT_FALSE(variant.bytes.empty());
        size_t const largest = load(variant.bytes);
        EXPECT_FALSE(loaded);
        EXPECT_LT(largest, kIndexBytes / 2);
    }
}
