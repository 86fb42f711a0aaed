#include "cmxFileInterfaceXQFx.h"

#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxModelBuilder.h"

#include "OrvCore/Image.h"

#include <new>

namespace cmx {

orv::PtrRef<FileInterfaceXQFx> FileInterfaceXQFx::create()
{
    return new FileInterfaceXQFx;
}

FileInterfaceXQFx::FileInterfaceXQFx() {}

FileInterfaceXQFx::~FileInterfaceXQFx() {}

bool FileInterfaceXQFx::isEncrypted(const orv::Str& path)
{
    // Only a container can be protected. The container test goes first and quietly: opening a block file as
    // an archive would log the archive reader's refusal as an error.
    try
    {
        // Both read the file's directory once.
        orv::ug::XQFxFileBrowser::SharedReadScope sharedRead;
        return orv::ug::XQFxFileBrowser::isXQFxFile(path) && orv::ug::XQFxFileBrowser::isEncrypted(path);
    }
    catch (std::bad_alloc const&)
    {
        // Without memory to read the file nothing is known of it: its open tells why it cannot be had.
        return false;
    }
}

bool FileInterfaceXQFx::isKnownFileType(const orv::Str& path)
{
    return orv::ug::XQFxFileBrowser::isXQFxFile(path);
}

bool FileInterfaceXQFx::open(const orv::Str& path, const orv::Str& password, Error* error)
{
    // The type check and the browser read the file's directory once; the browser keeps it for the cases' opens.
    orv::ug::XQFxFileBrowser::SharedReadScope sharedRead;
    if (!acceptsFileType(path, error)) return false;
    // The browser is kept only once the file opened, so that a failed open leaves the interface as it was.
    std::unique_ptr<orv::ug::XQFxFileBrowser> browser(new orv::ug::XQFxFileBrowser);
    browser->setPassword(password);
    if (!browser->initialize(path))
    {
        orv::ug::Error::safeSetErrorCode(error, orv::ug::Error::FILE_OPEN_ERROR);
        return false;
    }
    if (!browser->isPasswordValid())
    {
        if (error) error->setError("The password is not valid.", orv::ug::Error::FILE_OPEN_ERROR);
        return false;
    }

    m_cases.clear();
    m_caseDataSources.clear();
    const size_t caseCount = browser->caseCount();
    for (size_t i = 0; i < caseCount; ++i)
    {
        orv::PtrRef<CaseInfo> info = newCaseInfo(browser->caseName(i), browser->caseDescriptionHtml(i), i);
        info->setImage(browser->caseSnapshot(i));
        m_cases.push_back(info);
    }
    m_browser = std::move(browser);
    m_fileInfo = new orv::PropertySet("File info");
    if (!m_browser->fileInfo(m_fileInfo.get())) m_fileInfo = nullptr;
    setFileName(path);
    setPassword(password);
    return true;
}

void FileInterfaceXQFx::close() {}

size_t FileInterfaceXQFx::numCases() const
{
    return m_cases.size();
}

CaseInfo* FileInterfaceXQFx::caseInfo(size_t caseIndex)
{
    CMX_REQUIRE(caseIndex < numCases(), nullptr);
    return m_cases[caseIndex].get();
}

orv::PtrRef<orv::ug::UnstructGridModel> FileInterfaceXQFx::caseModel(size_t caseIndex)
{
    CMX_REQUIRE(caseIndex < numCases(), nullptr);
    orv::PtrRef<orv::ug::DataSourceXQFx> source = new orv::ug::DataSourceXQFx(nextDataSourceId());
    source->setPassword(password());
    orv::ug::Error sourceError;
    if (!source->openCase(fileName(), caseIndex, &sourceError))
    {
        // The open's want of memory is the case layer's to tell (CaseManager's build of the case).
        if (sourceError.errorCode() == orv::ug::Error::OUT_OF_MEMORY) throw std::bad_alloc();
        return nullptr;
    }
    // Remembered once the model is built: a build that runs out of memory leaves nothing of the case behind.
    orv::PtrRef<orv::ug::UnstructGridModel> model = ModelBuilder().buildModel(source.get());
    m_caseDataSources[caseIndex] = source;
    return model;
}

void FileInterfaceXQFx::casePropertiesXQFx(size_t caseIndex, orv::PropertySetCollection* properties, orv::ImageResources* images)
{
    CMX_REQUIRE(caseIndex < numCases());
    CMX_REQUIRE(properties);
    auto found = m_caseDataSources.find(caseIndex);
    if (found != m_caseDataSources.end()) found->second->caseProperties(properties, images);
}

bool FileInterfaceXQFx::fileProperties(orv::PropertySet* properties)
{
    if (m_fileInfo.isNull() || !properties) return false;
    const std::vector<orv::Str> keys = m_fileInfo->allKeys();
    for (const orv::Str& key : keys) properties->setValue(key, m_fileInfo->value(key));
    return true;
}

orv::ug::DataSourceXQFx* FileInterfaceXQFx::caseDataSource(size_t caseIndex) const
{
    auto found = m_caseDataSources.find(caseIndex);
    return found != m_caseDataSources.end() ? found->second.get() : nullptr;
}

} // namespace cmx
