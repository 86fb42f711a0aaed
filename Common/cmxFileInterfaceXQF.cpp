/*
 * Serves a block file as a file interface with one case. The open creates a data source, the case
 * information and the snapshot, and stores them once the source has opened. Later calls answer
 * from these stored objects: models are built over the shared data source, and the property sets
 * are read from it. Before a successful open there are no cases and no source, so case requests
 * are refused.
 */
#include "cmxFileInterfaceXQF.h"

#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxModelBuilder.h"

#include "OrvCore/Image.h"

#include <new>

namespace cmx {

orv::PtrRef<FileInterfaceXQF> FileInterfaceXQF::create()
{
    return new FileInterfaceXQF;
}

FileInterfaceXQF::FileInterfaceXQF() {}

FileInterfaceXQF::~FileInterfaceXQF() {}

bool FileInterfaceXQF::isKnownFileType(const orv::Str& path)
{
    return orv::ug::DataSourceXQF::isXQFFile(path);
}

bool FileInterfaceXQF::open(const orv::Str& path, const orv::Str& /*password*/, Error* error)
{
    if (!acceptsFileType(path, error)) return false;
    // The id is taken before the file is tried, so a failed open still uses one up.
    orv::PtrRef<orv::ug::DataSourceXQF> source = new orv::ug::DataSourceXQF(nextDataSourceId());
    orv::ug::Error sourceError;
    if (!source->open(path, &sourceError))
    {
        // The open's want of memory is the case layer's to tell (FileCollection::openFile).
        if (sourceError.errorCode() == orv::ug::Error::OUT_OF_MEMORY) throw std::bad_alloc();
        orv::ug::Error::safeSetErrorCode(error, orv::ug::Error::FILE_OPEN_ERROR);
        return false;
    }

    orv::PtrRef<CaseInfo> info = newCaseInfo("Case 1", "Description of Case 1", 0);
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    // The snapshot is optional: when it cannot be read or holds no bytes, the open still succeeds
    // and the case has no image.
    if (orv::ug::DataSourceXQF::snapshotImage(path, snapshot.get()) && snapshot->byteCount() > 0) info->setImage(snapshot.get());

    // Members change only from here on, so the failure returns above leave the earlier case and
    // data source in place.
    m_cases.clear();
    m_cases.push_back(info);
    m_dataSource = source;
    setFileName(path);
    return true;
}

void FileInterfaceXQF::close() {}

size_t FileInterfaceXQF::numCases() const
{
    return m_cases.size();
}

CaseInfo* FileInterfaceXQF::caseInfo(size_t caseIndex)
{
    CMX_REQUIRE(caseIndex < numCases(), nullptr);
    return m_cases[caseIndex].get();
}

orv::PtrRef<orv::ug::UnstructGridModel> FileInterfaceXQF::caseModel(size_t caseIndex)
{
    // Index 0 passes here even before an open; the next check then refuses the null source.
    CMX_REQUIRE(caseIndex == 0, nullptr);
    CMX_REQUIRE(m_dataSource.notNull(), nullptr);
    return ModelBuilder().buildModel(m_dataSource.get());
}

void FileInterfaceXQF::casePropertiesXQFx(size_t caseIndex, orv::PropertySetCollection* properties, orv::ImageResources* images)
{
    CMX_REQUIRE(caseIndex < numCases());
    CMX_REQUIRE(properties);
    if (m_dataSource.notNull()) m_dataSource->fileProperties(properties, images);
}

bool FileInterfaceXQF::fileProperties(orv::PropertySet* /*properties*/)
{
    return false;
}

orv::ug::DataSourceXQF* FileInterfaceXQF::dataSource() const
{
    return m_dataSource.get();
}

} // namespace cmx
