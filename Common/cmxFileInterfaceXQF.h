#pragma once

#include "cmxFileInterface.h"

#include "OrvCore/PtrRef.h"
#include "OrvUnstructGrid/DataSourceXQF.h"

#include <vector>

namespace cmx {

// A block file: exactly one case, "Case 1", with the snapshot stored in the file. The password is not used.
class FileInterfaceXQF : public FileInterface
{
public:
    // A new interface held by one reference.
    static orv::PtrRef<FileInterfaceXQF> create();
    ~FileInterfaceXQF() override;

    bool isKnownFileType(const orv::Str& path) override;
    // Code 6 for a path that is not a block file, code 4 when the data source cannot open it.
    bool open(const orv::Str& path, const orv::Str& password, Error* error) override;
    void close() override;
    size_t numCases() const override;
    CaseInfo* caseInfo(size_t caseIndex) override;
    // A new model over the file's one data source on every call; null before an open or for an index other
    // than 0 (refused), or when the file holds no state or no geometry.
    orv::PtrRef<orv::ug::UnstructGridModel> caseModel(size_t caseIndex) override;
    // The property sets converted from the file's settings blocks.
    void casePropertiesXQFx(size_t caseIndex, orv::PropertySetCollection* properties, orv::ImageResources* images) override;
    // False: a block file has no file information.
    bool fileProperties(orv::PropertySet* properties) override;

    // The open file's data source; null before an open.
    orv::ug::DataSourceXQF* dataSource() const;

private:
    FileInterfaceXQF();

    orv::PtrRef<orv::ug::DataSourceXQF> m_dataSource;
    std::vector<orv::PtrRef<CaseInfo>> m_cases;
};

} // namespace cmx
