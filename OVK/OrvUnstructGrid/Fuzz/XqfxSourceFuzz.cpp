// libFuzzer target of the SDK's container road: the input is held in an XQFxMemoryFile (setFromRawData) and
// browsed with XQFxFileBrowser (cases, snapshots, descriptions, file information, user text files), then
// every listed case (up to a bound) is opened by DataSourceXQFx, once without and, when the container has
// encrypted entries, once with the fixtures' password: the case's identity, its property sets and images,
// its 2D plots and loadState of every state (up to a bound) with every result and set the directory lists,
// followed by the ranges and a discard.
// It takes its input as the container reader's target XqfxReaderFuzz does: the same custom mutator
// (XqfxEntryMutator) and the seeds of OrvViz/LibUnstructXQFx/Fuzz/reader-corpus.
// Failed assertions abort (the start-up action): a damaged file must never reach one.

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/SetInfo.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"
#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include "LibUnstructXQFx/Fuzz/XqfxEntryMutator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Bounds that keep one input's work small.
const size_t kSourceFuzzMaxCases = 4;
const size_t kSourceFuzzMaxStates = 8;
const size_t kSourceFuzzMaxIds = 16;
const size_t kSourceFuzzMaxPlots = 16;

std::vector<int> SourceFuzzIds(const std::vector<ResultInfo>& infos)
{
    std::vector<int> ids;
    for (size_t i = 0; i < infos.size() && i < kSourceFuzzMaxIds; ++i) ids.push_back(infos[i].id());
    return ids;
}

void SourceFuzzBrowse(XQFxMemoryFile* memory)
{
    XQFxFileBrowser browser;
    browser.setPassword(Str(xqfxfixture::kFixturePassword));
    if (!browser.initialize(memory)) return;
    browser.isPasswordValid();
    const size_t count = std::min(browser.caseCount(), kSourceFuzzMaxCases);
    for (size_t i = 0; i < count; ++i)
    {
        browser.caseName(i);
        browser.caseDescriptionHtml(i);
        browser.caseIndex(browser.caseId(i));
        browser.caseSnapshot(i);
    }
    PtrRef<orv::PropertySet> info = new orv::PropertySet(Str("file_info"));
    browser.fileInfo(info.get());
    browser.isLegacyFile();
    const size_t texts = std::min(browser.userTextFileCount(), kSourceFuzzMaxIds);
    for (size_t i = 0; i <= texts; ++i)
    {
        browser.userTextFileName(i);
        browser.userTextFileContent(i);
    }
    browser.readTextFile(Str("XQF.xml"));
}

void SourceFuzzCase(DataSourceXQFx* source)
{
    source->isDisplayModelOnly();
    source->caseId();
    source->caseName();
    source->caseDescription();
    source->primaryFilename();
    {
        PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
        PtrRef<orv::ImageResources> images = new orv::ImageResources;
        source->caseProperties(properties.get(), images.get());
    }
    const size_t plots = std::min(source->plotDataCount(), kSourceFuzzMaxPlots);
    for (size_t p = 0; p <= plots; ++p)
    {
        source->plotDataName(p);
        const size_t variables = std::min(source->plotDataVariableCount(p), kSourceFuzzMaxIds);
        for (size_t v = 0; v <= variables; ++v)
        {
            source->plotDataVariableName(p, v);
            source->plotDataVariableValues(p, v);
        }
    }

    const DataSourceDirectory* directory = source->directory();
    if (!directory) return;
    DataStateSpec spec;
    spec.setScalarResultIds(SourceFuzzIds(directory->scalarResultInfos()));
    spec.setVectorResultIds(SourceFuzzIds(directory->vectorResultInfos()));
    spec.setDisplacementResultIds(SourceFuzzIds(directory->displacementResultInfos()));
    spec.setSymmetricTensorResultIds(SourceFuzzIds(directory->symmetricTensorResultInfos()));
    spec.setLoadTransformationResult(true);
    std::vector<int> setIds;
    for (const SetInfo& set : directory->setInfos())
        if (setIds.size() < kSourceFuzzMaxIds) setIds.push_back(set.id());
    spec.setSetIds(setIds);
    const std::vector<StateInfo> states = directory->stateInfos();
    for (size_t s = 0; s < states.size() && s < kSourceFuzzMaxStates; ++s)
    {
        const int stateId = states[s].id();
        Error error;
        source->loadState(stateId, spec, &error);
        double min = 0.0;
        double max = 0.0;
        if (!spec.scalarResultIds().empty()) source->scalarRange(stateId, spec.scalarResultIds()[0], &min, &max);
        if (!spec.vectorResultIds().empty()) source->vectorRange(stateId, spec.vectorResultIds()[0], &min, &max);
        if (!spec.displacementResultIds().empty()) source->displacementRange(stateId, spec.displacementResultIds()[0], &min, &max);
        if (s % 2 == 1) source->discardState(stateId);
    }
}

// The number of cases the container lists with the password, read as the source reads it; 0 when unreadable.
size_t SourceFuzzCaseCount(XQFxMemoryFile* memory, const Str& password)
{
    XQFxAccess access;
    int count = 0;
    if (!access.Open(memory->internal_xqfxZipMemFile(), XQ_ZIP_READ_ONLY)) return 0;
    access.SetPassword(XQString(password.toStdWString().c_str()));
    if (!access.GetNumCases(&count) || count < 0) return 0;
    return static_cast<size_t>(count);
}

void SourceFuzzOpenCases(XQFxMemoryFile* memory, const Str& password)
{
    const size_t count = std::min(SourceFuzzCaseCount(memory, password), kSourceFuzzMaxCases);
    for (size_t i = 0; i < count; ++i)
    {
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(1);
        source->setPassword(password);
        source->setReadShellsOnly(i % 2 == 1);
        Error error;
        if (!source->openCase(memory, i, &error)) continue;
        SourceFuzzCase(source.get());
        source->close();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Bad input is logged by design; the fuzzer only looks for crashes, hangs, failed assertions and
    // excessive memory.
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return XqfxFuzzMutateContainer(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size > (16u << 20)) return 0;
    std::vector<unsigned char> bytes(data, data + size);
    PtrRef<XQFxMemoryFile> memory = new XQFxMemoryFile;
    memory->setFromRawData(bytes.data(), bytes.size());
    SourceFuzzBrowse(memory.get());
    SourceFuzzOpenCases(memory.get(), Str());
    // The password matters only for an archive with encrypted entries.
    bool encrypted = false;
    {
        XQFxAccess access;
        encrypted = access.Open(memory->internal_xqfxZipMemFile(), XQ_ZIP_READ_ONLY) && access.IsEncrypted();
    }
    if (encrypted) SourceFuzzOpenCases(memory.get(), Str(xqfxfixture::kFixturePassword));
    return 0;
}
