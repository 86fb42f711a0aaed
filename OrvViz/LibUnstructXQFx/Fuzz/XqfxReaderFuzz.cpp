// libFuzzer target of the container reader: the input is opened from memory as a container, once without and
// (when it has encrypted entries) once with the fixtures' password. The first case and every further listed
// case (up to a bound, reached by switching cases) are read through the results database: metadata, the
// geometry and every result of every kind (derived ones included), transformations, visibility and sets of
// every state; then value queries with and without geometry, result ranges, 2D plots, case properties with
// their images, legacy properties and particle traces; the precomputed cutting planes, isosurfaces and isovolumes
// are registered with the frame set's managers and every one of them (and every precomputed cut surface) is read
// in every state its block lists; at the end a database switch and a reload.
// A custom mutator (XqfxEntryMutator, shared with the SDK's container source target) changes the content of
// single entries and writes the container again, so that mutations reach the documents and data entries past
// the archive's checksums.
//
// XQFX_FUZZ_WRITE_SEEDS=<folder> makes the target write its seed containers (the reader's test fixtures:
// binary and text, without and with password, with and without table of contents, older geometry form) into
// the folder and exit. The precomputed-feature fixtures and the hostile fixtures (damaged files found on this
// road, each of which must load or fail at once) are among them.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibUnstructXQFx/Tests/XQFxReaderWalk.h"

#include "XqfxEntryMutator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bounds that keep one input's work small; the formats' own limits are what is being tested (the walk of one
// case has its own, xqfxtest::kWalkMaxStates and kWalkMaxIDs).
const int kReaderFuzzMaxCases = 4;

// Opens the first case and reads it, then every further listed case through a case switch, then reloads.
void ReaderFuzzPass(XQFxZipMemFile* mem, bool withPassword)
{
    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    if (withPassword) reader->SetPassword(xqfxfixture::kFixturePassword);
    XQError error;
    if (!reader->Open(mem, -1, nullptr, &error)) return;
    xqfxtest::WalkCase(reader, database.p());
    std::vector<int> caseIDs;
    const int numCases = reader->GetNumCases();
    for (int i = 0; i < numCases && static_cast<int>(caseIDs.size()) < kReaderFuzzMaxCases; ++i)
    {
        XQFxInfoCase info;
        if (reader->GetCase(i, &info)) caseIDs.push_back(info.m_id);
    }
    const int first = reader->GetCurrentCaseID();
    for (int id : caseIDs)
    {
        bool changed = false;
        if (id != first && reader->SetCurrentCaseID(id, &changed)) xqfxtest::WalkCase(reader, database.p());
    }
    bool changed = false;
    reader->SetActiveDatabase(first, &changed);
    reader->SetCurrentCaseID(first, &changed);
    if (reader->Reload()) database->UpdateMetaData(nullptr, &error);
    database->Close();
}

void ReaderFuzzWriteSeed(std::string const& path, std::vector<unsigned char> const& bytes)
{
    if (!bytes.empty()) xqfxfixture::SaveFixture(bytes, path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Bad input is logged by design; the fuzzer only looks for crashes, hangs and excessive memory.
    zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx");
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    if (char const* folder = std::getenv("XQFX_FUZZ_WRITE_SEEDS"))
    {
        const std::string base(folder);
        for (int ascii = 0; ascii < 2; ++ascii)
        {
            for (int protect = 0; protect < 2; ++protect)
            {
                xqfxfixture::FixtureOptions options;
                options.ascii = ascii != 0;
                options.protect = protect != 0;
                const std::string suffix = std::string(ascii ? "-text" : "-binary") + (protect ? "-protected" : "");
                ReaderFuzzWriteSeed(base + "/fixture-a" + suffix + ".xqfx", xqfxfixture::WriteFixtureA(options));
                if (!protect) ReaderFuzzWriteSeed(base + "/fixture-b" + suffix + ".xqfx", xqfxfixture::WriteFixtureB(options));
            }
        }
        for (int variant = 0; variant < 4; ++variant)
        {
            xqfxfixture::PrecomputedFixtureOptions options;
            options.ascii = (variant & 1) != 0;
            options.protect = (variant & 2) != 0;
            const std::string suffix = std::string(options.ascii ? "-text" : "-binary") + (options.protect ? "-protected" : "");
            ReaderFuzzWriteSeed(base + "/fixture-p" + suffix + ".xqfx", xqfxfixture::WritePrecomputedFixtureP(options));
        }
        ReaderFuzzWriteSeed(base + "/fixture-q-binary.xqfx", xqfxfixture::WritePrecomputedFixtureQ(xqfxfixture::PrecomputedFixtureOptions()));
        xqfxfixture::FixtureOptions noToc;
        noToc.writeToc = false;
        ReaderFuzzWriteSeed(base + "/fixture-a-binary-no-toc.xqfx", xqfxfixture::WriteFixtureA(noToc));
        noToc.protect = true;
        ReaderFuzzWriteSeed(base + "/fixture-b-binary-protected-no-toc.xqfx", xqfxfixture::WriteFixtureB(noToc));
        ReaderFuzzWriteSeed(base + "/fixture-every-kind-binary.xqfx", xqfxfixture::WriteEveryKindFixture(xqfxfixture::FixtureOptions()));
        xqfxfixture::FixtureOptions older;
        older.olderGeometry = true;
        ReaderFuzzWriteSeed(base + "/fixture-a-binary-older-geometry.xqfx", xqfxfixture::WriteFixtureA(older));
        for (int fault = 0; fault < xqfxfixture::kNumHostileFixtures; ++fault)
        {
            const auto kind = static_cast<xqfxfixture::HostileFixture>(fault);
            ReaderFuzzWriteSeed(base + "/fixture-h-" + xqfxfixture::HostileFixtureName(kind) + ".xqfx", xqfxfixture::WriteHostileFixture(kind));
        }
        std::exit(0);
    }
    return 0;
}

// Three mutations in four change one entry's content; the others the archive's bytes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return XqfxFuzzMutateContainer(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size > (16u << 20)) return 0;
    std::vector<unsigned char> bytes(data, data + size);
    auto* mem = new XQFxZipMemFile;
    mem->addRef();
    mem->SetData(bytes.data(), static_cast<int>(bytes.size()));
    ReaderFuzzPass(mem, false);
    // The password matters only for an archive with encrypted entries.
    bool encrypted = false;
    {
        XQFxAccess access;
        encrypted = access.Open(mem, XQ_ZIP_READ_ONLY) && access.IsEncrypted();
    }
    if (encrypted) ReaderFuzzPass(mem, true);
    mem->release();
    return 0;
}
