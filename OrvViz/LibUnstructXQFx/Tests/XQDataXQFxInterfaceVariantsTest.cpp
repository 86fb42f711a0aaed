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

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The handed-over containers of the readers' test data and the reader's own fixtures.
struct VariantSource
{
    std::string name;
    std::vector<unsigned char> bytes;
    /// The one entry whose further variants are walked (all when empty).
    std::string only;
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

namespace {

// The file the variants are walked from. A variant differs from the one before it in one entry and the records
// after it, so only the bytes from the first that differs are written again: a container of megabytes is not
// rewritten whole for a change of a few bytes in a document behind its large entries.
class VariantFile
{
public:
    explicit VariantFile(std::string path)
        : m_path(std::move(path))
    {
    }

    // Makes the file hold the bytes (which it keeps to compare the next ones with).
    void Write(std::vector<unsigned char>&& bytes)
    {
        // Compared a page at a time: the first page that differs is written again, with all after it.
        constexpr size_t kPage = 4096;
        size_t same = 0;
        size_t const common = m_written ? std::min(bytes.size(), m_bytes.size()) : 0;
        while (same + kPage <= common && std::memcmp(bytes.data() + same, m_bytes.data() + same, kPage) == 0) same += kPage;
        int const fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0) << m_path;
        size_t at = same;
        while (at < bytes.size())
        {
            ssize_t const n = ::pwrite(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        bool const truncated = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
        ::close(fd);
        ASSERT_EQ(at, bytes.size()) << m_path;
        ASSERT_TRUE(truncated) << m_path;
        m_bytes = std::move(bytes);
        m_written = true;
    }

    std::string const& Path() const { return m_path; }

private:
    std::string m_path;
    std::vector<unsigned char> m_bytes;
    bool m_written = false;
};

// Walks the variants of every source (the first set, or with further what it leaves out: of the source's
// only entry where it names one) down the whole reader road, each within the bound of its source's own road,
// and returns how many were walked. The bound: what the untouched container's road allocates, a few times over
// (a document or value entry rewritten to its bounds backs no more than the original), plus 16 MiB for the
// reader's own working sets. A figure checked after the allocation it sizes (10^8 or 2^31 - 1 items, an entry
// of 2^32 - 1 bytes) allocates hundreds of megabytes and breaks it. The variants are made one at a time, and
// one whose change was walked already is not made at all.
size_t walkVariants(std::vector<VariantSource> const& sources, bool further, size_t leastPerSource)
{
    auto const bound = [](size_t original) { return 4 * original + (size_t(16) << 20); };
    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    xqfxtest::TempFolder folder;
    VariantFile file(folder.File("variant.xqfx"));
    size_t numVariants = 0;
    // A change of an entry that an earlier container holds byte for byte was walked there already.
    std::set<std::string> walked;
    for (VariantSource const& source : sources)
    {
        SCOPED_TRACE(source.name);
        EXPECT_FALSE(source.bytes.empty());
        auto walk = [&](std::vector<unsigned char>&& bytes, size_t* largest, size_t* total) {
            file.Write(std::move(bytes));
            xqfxtest::LargestAllocation allocations;
            XQReaderRoad::Take(new XQDataXQFxInterface, file.Path());
            *largest = allocations.Bytes();
            *total = allocations.TotalBytes();
            capture.capture()->clear();
        };
        size_t originalLargest = 0, originalTotal = 0;
        walk(std::vector<unsigned char>(source.bytes), &originalLargest, &originalTotal);
        size_t numOfSource = 0;
        bool made = false;
        xqfxtest::VisitContainerVariants(
            source.bytes, further, source.only, [&](std::string const& key) { return made = walked.insert(key).second; },
            [&](xqfxtest::ContainerVariant&& variant) {
                ++numOfSource;
                if (!made) return;
                size_t largest = 0, total = 0;
                walk(std::move(variant.bytes), &largest, &total);
                EXPECT_LE(largest, bound(originalLargest)) << variant.label;
                EXPECT_LE(total, bound(originalTotal)) << variant.label;
                ++numVariants;
            });
        EXPECT_GE(numOfSource, leastPerSource);
    }
    return numVariants;
}

} // namespace

TEST(XQDataXQFxInterfaceVariants, DeclaredFiguresAtTheirBoundsLoadOrFailWithinTheirBytes)
{
    // The first entry of each kind: each integer of its document, its children, its size once extracted.
    EXPECT_GT(walkVariants(variantSources(), false, 21), 500u);
}

TEST(XQDataXQFxInterfaceVariants, FurtherEntriesLargeDocumentsAndStoredSizesLoadOrFailWithinTheirBytes)
{
    // What the first set leaves out, on fixture A (small, and holding several entries of most kinds): the
    // further entries of each kind (the values of later states, further blocks), the size every entry declares
    // as stored, and, with its first node document padded past 1 MiB by a comment, the documents over 1 MiB.
    xqfxfixture::FixtureOptions options;
    std::vector<VariantSource> sources = {{"fixture A", xqfxfixture::WriteFixtureA(options)}};
    std::string nodes;
    for (std::string const& name : xqfxtest::ContainerEntryNames(sources[0].bytes))
    {
        if (nodes.empty() && name.find("Nodes") != std::string::npos && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            nodes = name;
    }
    ASSERT_FALSE(nodes.empty());
    std::string padded = xqfxtest::ContainerEntryText(sources[0].bytes, nodes);
    size_t const root = padded.find("?>");
    ASSERT_NE(root, std::string::npos);
    padded.insert(root + 2, "\n<!--" + std::string((size_t(1) << 20) + 1, ' ') + "-->");
    // The padded container differs from fixture A in that document alone: its variants are the ones walked.
    sources.push_back({"fixture A, node document over 1 MiB", xqfxtest::ContainerWithEntryText(sources[0].bytes, nodes, padded), nodes});
    std::vector<xqfxtest::ContainerVariant> const large = xqfxtest::FurtherContainerVariants(sources[1].bytes, nodes);
    EXPECT_TRUE(std::any_of(large.begin(), large.end(), [&](xqfxtest::ContainerVariant const& v) {
        return v.label.compare(0, nodes.size() + 1, nodes + " ") == 0 && v.label.find('=') != std::string::npos;
    }));
    EXPECT_GT(walkVariants(sources, true, 1), 100u);
}

TEST(XQDataXQFxInterfaceVariants, PositionResultFiguresAtTheirBoundsReadNoEntryTheyDoNotBack)
{
    // Fixture A with its first position block (element result 1, state 1) naming entries of kItems items on
    // element block 1, then each figure of that block's document and each size its entries declare set to a
    // boundary value. A figure the block's entries or the block it maps to do not back is refused before any
    // entry is read: the largest allocation of loading the state stays below half the smallest entry (the
    // element indices), where reading the entries before the refusal allocates the positions whole.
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
