// Opens of a block file and of a container that run out of memory: with an allocation of the open failing, at
// every allocation of the open (a block file's header, state list, geometry and result listings; a container's
// zip directory, entries and documents), the memory back at once or not. Nothing is thrown, the open is refused
// as wanting memory (never as a file of another kind), the source keeps nothing of it, and a source opened
// before stays whole. A container larger than the memory left is refused with the same reason.

#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "UgObjectTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include "Tests/Support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::ug;

namespace {

// A container of the first picture holding two cases, written on first use; empty when writing failed.
const std::string& openOomContainer()
{
    static const std::string path = [] {
        const std::string target = XqfTestFiles::TempPath("OpenOutOfMemory", ".xqfx");
        const std::vector<first_picture::ContainerCase> cases(2);
        return first_picture::WriteContainerCases(first_picture::ModelFile(XqfTestFiles::BINARY), target, std::string(), cases)
                   ? target
                   : std::string();
    }();
    return path;
}

// One way to open a file: the source it makes and its open.
struct OpenOomRoad
{
    const char* name;
    std::function<std::string()> path;
    std::function<PtrRef<DataSourceInterface>()> make;
    std::function<bool(DataSourceInterface*, const Str&, Error*)> open;
};

std::vector<OpenOomRoad> openOomRoads()
{
    auto blockSource = [] { return PtrRef<DataSourceInterface>(new DataSourceXQF(7)); };
    auto containerSource = [] { return PtrRef<DataSourceInterface>(new DataSourceXQFx(7)); };
    auto container = [](DataSourceInterface* source) { return static_cast<DataSourceXQFx*>(source); };
    return {
        {"block file", [] { return first_picture::ModelFile(XqfTestFiles::BINARY); }, blockSource,
         [](DataSourceInterface* source, const Str& path, Error* error) { return source->open(path, error); }},
        {"container, first case", openOomContainer, containerSource,
         [container](DataSourceInterface* source, const Str& path, Error* error) {
             return container(source)->openCase(path, 0, error);
         }},
        {"container, second case", openOomContainer, containerSource,
         [container](DataSourceInterface* source, const Str& path, Error* error) {
             return container(source)->openCase(path, 1, error);
         }},
    };
}


// A source opened before: its directory lists the states and a state loads.
bool openOomWhole(DataSourceInterface* source, size_t stateCount)
{
    if (!source->internal_database() || !source->directory() || source->directory()->stateIds().size() != stateCount) return false;
    DataStateSpec spec;
    spec.setScalarResultIds({first_picture::NODE_SCALAR});
    const int stateId = source->directory()->stateIds().front();
    source->discardState(stateId);
    return source->loadState(stateId, spec, nullptr);
}

} // namespace

TEST(OpenOutOfMemoryTest, EveryAllocationOfAnOpenFailingIsARefusalForMemory)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    ASSERT_FALSE(openOomContainer().empty());
    PtrRef<DataSourceXQF> before = new DataSourceXQF(1);
    ASSERT_TRUE(before->open(Str(first_picture::ModelFile(XqfTestFiles::BINARY)), nullptr));
    const size_t stateCount = before->directory()->stateIds().size();

    for (const OpenOomRoad& road : openOomRoads())
    {
        SCOPED_TRACE(road.name);
        const std::string path = road.path();
        // Made before any allocation fails: the open's own allocations are under test.
        const Str pathText(path);
        int64_t allocations = 0;
        {
            PtrRef<DataSourceInterface> source = road.make();
            XQHeapCounter::FailAt count(0);
            ASSERT_TRUE(road.open(source.get(), pathText, nullptr));
            allocations = count.Allocations();
        }
        ASSERT_GT(allocations, 0);
        // Every allocation of a small open; a spread of them over a larger one.
        int refused = 0;
        XQHeapCounter::ForSampledFailures(allocations, 600, [&](int64_t n, XQHeapCounter::FailAt::Then then) {
            const bool memoryBack = then == XQHeapCounter::FailAt::Then::Succeed;
            zrf::LogCaptureScope log;
            PtrRef<DataSourceInterface> source = road.make();
            Error error;
            bool opened = false;
            bool failed = false;
            {
                XQHeapCounter::FailAt fail(n, then);
                EXPECT_NO_THROW(opened = road.open(source.get(), pathText, &error));
                failed = fail.Failed();
            }
            if (!failed) return;
            if (opened)
            {
                // The memory came back and the open did without what it was refused.
                EXPECT_TRUE(openOomWhole(source.get(), stateCount));
                return;
            }
            ++refused;
            EXPECT_EQ(nullptr, source->internal_database());
            EXPECT_EQ(Error::OUT_OF_MEMORY, error.errorCode());
            // With memory out, the log's record cannot be had either.
            if (memoryBack)
            {
                EXPECT_TRUE(ugLogged(log, ("Not enough memory to open '" + path + "'").c_str()));
                EXPECT_FALSE(ugLogged(log, "is not a .xqfx file"));
            }
            // With the memory back the same source opens.
            EXPECT_TRUE(road.open(source.get(), pathText, nullptr));
            EXPECT_TRUE(openOomWhole(source.get(), stateCount));
        });
        EXPECT_GT(refused, 0);
    }
    EXPECT_TRUE(openOomWhole(before.get(), stateCount));
}

// A container larger than the address space left: the file is read whole to be opened, and its want of memory
// is told as such, not as a file that is no container. In a child process, whose address space is limited.
TEST(OpenOutOfMemoryTest, ContainerLargerThanTheMemoryLeftIsRefusedForMemory)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    ASSERT_FALSE(openOomContainer().empty());
    const std::string path = XqfTestFiles::TempPath("OpenOutOfMemoryLarge", ".xqfx");
    {
        std::ifstream in(openOomContainer(), std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
    }
    constexpr size_t PADDING = size_t(64) << 20;
    {
        std::vector<unsigned char> bytes(PADDING);
        std::minstd_rand random(129);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(path, XQFxZipArchive::Mode::ReadWrite)) << archive.ErrorText();
        ASSERT_TRUE(archive.Add("padding.bin", bytes.data(), bytes.size(), 0, 0)) << archive.ErrorText();
        ASSERT_TRUE(archive.Close()) << archive.ErrorText();
    }
    {
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(3);
        ASSERT_TRUE(source->openCase(Str(path), 0, nullptr)) << "the padded container opens with memory";
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        int failures = 0;
        {
            zrf::LogCaptureScope log;
            PtrRef<DataSourceXQFx> source = new DataSourceXQFx(4);
            Error error;
            bool opened = true;
            {
                const orv::test::AddressSpaceLimit limit(PADDING / 2);
                if (!limit.set()) _exit(64);
                try
                {
                    opened = source->openCase(Str(path), 0, &error);
                }
                catch (...)
                {
                    failures |= 1;
                }
            }
            if (opened) failures |= 2;
            if (!ugLogged(log, ("Not enough memory to open '" + path + "'").c_str())) failures |= 4;
            if (ugLogged(log, "is not a .xqfx file")) failures |= 8;
            if (error.errorCode() != Error::OUT_OF_MEMORY) failures |= 16;
        }
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: an exception escaped, 2: opened, 4: no memory refusal logged, "
                                         "8: called no container, 16: not told as memory, 64: no limit set";
    std::remove(path.c_str());
}
