// Writes large files for a run of the real program, with the project's own writers:
//   LargeModelFixtures <folder> [file name ...]
// every file below into the folder (or only the ones named), each with the time it took. Then, with a copy of
// text-node-entry-control.xqfx beside them (the program's run measures against it):
//   scripts/hostile-program.sh <folder> [release build folder]
//
// A model of a thousand parts of one hexahedron (10 x 10 x 10 parts over [0, 10]^3, XqfTestFiles::WriteHexParts's
// blocks) with results over every part for states 1 and 2: the node scalar 1 (x + y + z, half a unit more in state
// 2), the node vector 1 (a swirl about the axis x = y = 5, stronger in state 2) and a relative displacement 1 (none
// in state 1), written by LargeModelWriters (which the application-road sweeps share). Its containers (no password), one case each over states 1 and 2 with the fringes of the scalar and
// the vectors, whose case stores:
//   thousand-parts-isovolumes.xqfx            250 isovolumes of the scalar
//   thousand-parts-isosurfaces.xqfx           250 isosurfaces of the scalar
//   thousand-parts-cutting-planes.xqfx        250 cutting planes
//   thousand-parts-traces-one-seed.xqfx       240 particle trace groups of one seed each, over the vector
//   thousand-parts-trace-4000-seeds.xqfx      one particle trace group of 4,000 seeds
//   thousand-parts-mixed.xqfx                 60 planes, 60 isosurfaces, 60 isovolumes and a group of 1,150 seeds
//   thousand-parts-precomputed-isovolumes.xqfx 250 isovolumes computed by the writer and stored state by state
//                                             (the writer stores them with the displayed surfaces' model)
// and two files of their own:
//   million-steps.xqf                         a bzip2-compressed block file of one hexahedron whose scalar result
//                                             lists 1,000,000 steps (states 1 to 1,000,000), about 1 MB
//   large-805mb.xqfx                          a container of 8 cases ("Load case 1" to 8), each a database of its
//                                             own block file: one part of 30^3 hexahedra over as many states as
//                                             make the container 805 MB on disk (125 each; stored uncompressed:
//                                             values that do not compress), each state's scalar, vector and
//                                             displacement
// The large container is written through block files in the temporary folder, about as large, removed after.

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibCore/zrfVector3.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"
#include "LibUnstructXQFx/Tests/LargeModelWriters.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using large_models::AddNodeResult;
using large_models::AddStepBlocks;
using large_models::RESULT_ID;
using large_models::ResultStep;
constexpr uint64_t TARGET_BYTES = 805ull * 1024 * 1024;

// Deterministic values in [0, 1).
struct Sequence
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    double next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

zrf::PropertySet* newSet(zrf::PropertySetCollection* sets, const char* classType, int id)
{
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(classType);
    set->setValue("id", zrf::Variant(id));
    set->setValue("visible", zrf::Variant(true));
    sets->addPropertySet(set.p());
    return set.p();
}

void addIsovolumes(zrf::PropertySetCollection* sets, int count)
{
    for (int i = 0; i < count; ++i)
    {
        zrf::PropertySet* set = newSet(sets, XQFxPC_Isovolume::sm_classTypeString, i + 1);
        const double low = 0.25 + 0.1 * i;
        set->setValue(XQFxPC_Isovolume::ISO_SCALAR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
        set->setValue(XQFxPC_Isovolume::MIN_ISO_VALUE.keyword(), zrf::Variant(low));
        set->setValue(XQFxPC_Isovolume::MAX_ISO_VALUE.keyword(), zrf::Variant(low + 1.0));
        set->setValue(XQFxPC_Isovolume::MAP_SCALAR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
    }
}

void addIsosurfaces(zrf::PropertySetCollection* sets, int count)
{
    for (int i = 0; i < count; ++i)
    {
        zrf::PropertySet* set = newSet(sets, XQFxPC_Isosurface::sm_classTypeString, i + 1);
        set->setValue(XQFxPC_Isosurface::ISO_SCALAR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
        set->setValue(XQFxPC_Isosurface::ISO_VALUE.keyword(), zrf::Variant(0.25 + 0.1 * i));
        set->setValue(XQFxPC_Isosurface::MAP_SCALAR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
    }
}

void addCuttingPlanes(zrf::PropertySetCollection* sets, int count)
{
    for (int i = 0; i < count; ++i)
    {
        zrf::PropertySet* set = newSet(sets, XQFxPC_CuttingPlane::sm_classTypeString, i + 1);
        const double angle = 0.05 * i;
        set->setValue(XQFxPC_CuttingPlane::POINT.keyword(), zrf::Variant(zrf::Vec3d(0.2 + 9.6 * i / count, 5.0, 5.0)));
        set->setValue(XQFxPC_CuttingPlane::NORMAL.keyword(), zrf::Variant(zrf::Vec3d(std::cos(angle), std::sin(angle), 0.25)));
        set->setValue(XQFxPC_CuttingPlane::MAP_SCALAR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
    }
}

void addTraceGroup(zrf::PropertySetCollection* sets, int id, int seeds, Sequence* sequence)
{
    zrf::PropertySet* set = newSet(sets, XQFxPC_ParticleTraceGroup::sm_classTypeString, id);
    set->setValue(XQFxPC_ParticleTraceGroup::VECTOR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
    set->setValue(XQFxPC_ParticleTraceGroup::MAP_SCALAR_RESULT_ID.keyword(), zrf::Variant(RESULT_ID));
    std::vector<zrf::Variant> points;
    for (int i = 0; i < seeds; ++i)
    {
        const double x = 0.5 + 9.0 * sequence->next();
        const double y = 0.5 + 9.0 * sequence->next();
        const double z = 0.5 + 9.0 * sequence->next();
        points.push_back(zrf::Variant(zrf::Vec3d(x, y, z)));
    }
    set->setValue(XQFxPC_ParticleTraceGroup::SEED_POINTS.keyword(), zrf::Variant(points));
}

bool writeCase(const std::string& model, const std::string& path,
               const std::function<void(zrf::PropertySetCollection*)>& fill,
               const first_picture::ContainerFrames& frames = first_picture::ContainerFrames())
{
    zrf::ref<zrf::PropertySetCollection> sets = new zrf::PropertySetCollection;
    if (fill) fill(sets.p());
    first_picture::ContainerCase stored;
    stored.properties = sets.p();
    return first_picture::WriteContainerCasesOf(model, path, std::string(), {stored}, frames);
}

// A bzip2-compressed block file of one hexahedron whose scalar lists a million steps without names or times, each
// naming its one result.
bool writeMillionSteps(const std::string& path)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::COMPRESSED, false, [](XQFParser& parser) {
        bool ok = XqfTestFiles::AddHexPartsBlocks(parser, 1, 1);
        ok = AddNodeResult(parser, 1, 1, {0, 1, 1, 2, 1, 2, 2, 3}, 1) && ok;
        auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
        scalar->SetName(XQString(L"S"));
        scalar->SetResultID(RESULT_ID);
        for (int s = 1; s <= 1000000; ++s) ok = scalar->AddStep(ResultStep(s, {1}, false)) && ok;
        return XqfTestFiles::AddAndWrite(parser, scalar) && ok;
    });
}

// One part of cells^3 hexahedra with values that do not compress for every state, drawn from the seed.
bool writeManyStates(const std::string& path, int cells, int states, uint64_t seed)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [cells, states, seed](XQFParser& parser) {
        bool ok = XqfTestFiles::AddHexPartsBlocks(parser, 1, cells);
        const size_t nodes = static_cast<size_t>(cells + 1) * (cells + 1) * (cells + 1);
        Sequence sequence;
        sequence.state += seed;
        for (int s = 1; s <= states; ++s)
        {
            std::vector<float> scalars(nodes);
            std::vector<float> vectors(nodes * 3);
            std::vector<float> displacements(nodes * 3);
            for (float& v : scalars) v = static_cast<float>(100.0 * sequence.next());
            for (float& v : vectors) v = static_cast<float>(sequence.next() - 0.5);
            for (float& v : displacements) v = static_cast<float>(0.01 * sequence.next());
            ok = AddNodeResult(parser, 3 * s - 2, 1, scalars, 1) && ok;
            ok = AddNodeResult(parser, 3 * s - 1, 1, vectors, 3) && ok;
            ok = AddNodeResult(parser, 3 * s, 1, displacements, 3) && ok;
        }
        return AddStepBlocks(parser, states, [](int state, int kind) { return std::vector<int>{3 * state - 2 + kind}; }) && ok;
    });
}

uint64_t fileSize(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

std::vector<int> statesUpTo(int count)
{
    std::vector<int> states;
    for (int s = 1; s <= count; ++s) states.push_back(s);
    return states;
}

// The container of CASES cases of one part of 30^3 hexahedra over as many states as make it TARGET_BYTES or a
// little more: the size of a state is measured on containers of one case of 2 and 4 states first. Each case is
// a database of its own; a case's frames stay well within what the frame generator lets an animation hold.
bool writeLargeContainer(const std::string& path)
{
    constexpr int cells = 30;
    constexpr int cases = 8;
    auto write = [&path](int states, int caseCount) {
        first_picture::ContainerFrames frames;
        frames.states = statesUpTo(states);
        frames.compressionLevel = 0;
        std::vector<first_picture::ContainerCase> stored(static_cast<size_t>(caseCount));
        bool written = true;
        for (int c = 0; c < caseCount; ++c)
        {
            first_picture::ContainerCase& one = stored[static_cast<size_t>(c)];
            one.name = "Load case " + std::to_string(c + 1);
            one.xqfPath = XqfTestFiles::TempPath("large-model");
            written = written && writeManyStates(one.xqfPath, cells, states, static_cast<uint64_t>(c));
        }
        written = written && first_picture::WriteContainerCasesOf(stored[0].xqfPath, path, std::string(), stored, frames);
        for (const first_picture::ContainerCase& one : stored) std::remove(one.xqfPath.c_str());
        return written ? fileSize(path) : 0;
    };
    const uint64_t two = write(2, 1);
    const uint64_t four = write(4, 1);
    if (two == 0 || four <= two) return false;
    const uint64_t perState = (four - two) / 2;
    const uint64_t base = two - 2 * perState;
    const int states = static_cast<int>((TARGET_BYTES / cases - base + perState - 1) / perState);
    std::printf("  %llu bytes a state, %d cases of %d states\n", static_cast<unsigned long long>(perState), cases, states);
    return write(states, cases) >= TARGET_BYTES;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::fprintf(stderr, "Usage: LargeModelFixtures <folder> [file name ...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    std::string thousandParts;
    auto model = [&thousandParts]() -> const std::string& {
        if (thousandParts.empty())
        {
            thousandParts = XqfTestFiles::TempPath("thousand-parts");
            if (!large_models::WriteThousandParts(thousandParts)) thousandParts = "unwritten";
        }
        return thousandParts;
    };
    auto onThousandParts = [&model](const std::function<void(zrf::PropertySetCollection*)>& fill,
                                    const first_picture::ContainerFrames& frames = first_picture::ContainerFrames()) {
        return [&model, fill, frames](const std::string& path) { return writeCase(model(), path, fill, frames); };
    };
    first_picture::ContainerFrames precomputed;
    precomputed.polygonModel = true;
    precomputed.prepare = [](XQFrameSet* frameSet) {
        XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
        for (int i = 0; i < 250; ++i)
        {
            const int index = volumes->Add(-1, false);
            volumes->SetIsoScalarID(index, XQResultID(RESULT_ID, -1));
            volumes->SetMapScalarID(index, XQResultID(RESULT_ID, -1));
            volumes->SetMinIsoScalarValue(index, 0.25 + 0.1 * i);
            volumes->SetMaxIsoScalarValue(index, 1.25 + 0.1 * i);
        }
    };
    const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> files = {
        {"thousand-parts-isovolumes.xqfx", onThousandParts([](zrf::PropertySetCollection* s) { addIsovolumes(s, 250); })},
        {"thousand-parts-isosurfaces.xqfx", onThousandParts([](zrf::PropertySetCollection* s) { addIsosurfaces(s, 250); })},
        {"thousand-parts-cutting-planes.xqfx", onThousandParts([](zrf::PropertySetCollection* s) { addCuttingPlanes(s, 250); })},
        {"thousand-parts-traces-one-seed.xqfx", onThousandParts([](zrf::PropertySetCollection* s) {
             Sequence sequence;
             for (int i = 0; i < 240; ++i) addTraceGroup(s, i + 1, 1, &sequence);
         })},
        {"thousand-parts-trace-4000-seeds.xqfx", onThousandParts([](zrf::PropertySetCollection* s) {
             Sequence sequence;
             addTraceGroup(s, 1, 4000, &sequence);
         })},
        {"thousand-parts-mixed.xqfx", onThousandParts([](zrf::PropertySetCollection* s) {
             addCuttingPlanes(s, 60);
             addIsosurfaces(s, 60);
             addIsovolumes(s, 60);
             Sequence sequence;
             addTraceGroup(s, 1, 1150, &sequence);
         })},
        {"thousand-parts-precomputed-isovolumes.xqfx", onThousandParts(nullptr, precomputed)},
        {"million-steps.xqf", writeMillionSteps},
        {"large-805mb.xqfx", writeLargeContainer},
    };
    int failed = 0;
    for (const auto& file : files)
    {
        bool chosen = wanted.empty();
        for (const std::string& name : wanted) chosen = chosen || name == file.first;
        if (!chosen) continue;
        const std::string path = folder + "/" + file.first;
        const auto start = std::chrono::steady_clock::now();
        const bool written = file.second(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s %s: %llu bytes, %.1f s\n", written ? "wrote" : "FAILED", path.c_str(),
                    static_cast<unsigned long long>(fileSize(path)), seconds);
        std::fflush(stdout);
        if (!written) ++failed;
    }
    return failed == 0 ? 0 : 1;
}
