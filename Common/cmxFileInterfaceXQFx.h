#pragma once

#include "cmxFileInterface.h"

#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"

#include <map>
#include <memory>
#include <vector>

namespace cmx {

// A container file: its cases in the container's order, optionally protected by a password. Each model
// request opens the case through a new data source, which then replaces the case's earlier one.
class FileInterfaceXQFx : public FileInterface
{
public:
    // A new interface held by one reference.
    static orv::PtrRef<FileInterfaceXQFx> create();
    ~FileInterfaceXQFx() override;

    // Whether the container at the path is password-protected; false when it cannot be opened (also for want of
    // memory: its open then says so).
    static bool isEncrypted(const orv::Str& path);

    bool isKnownFileType(const orv::Str& path) override;
    // Code 6 for a path that is not a container, code 4 when it cannot be opened, the message "The password
    // is not valid." with code 4 for a wrong password.
    bool open(const orv::Str& path, const orv::Str& password, Error* error) override;
    void close() override;
    size_t numCases() const override;
    CaseInfo* caseInfo(size_t caseIndex) override;
    // Null for an index not below numCases() (refused), or when the case does not open or holds no state or
    // geometry (the case's earlier data source then stays).
    orv::PtrRef<orv::ug::UnstructGridModel> caseModel(size_t caseIndex) override;
    void casePropertiesXQFx(size_t caseIndex, orv::PropertySetCollection* properties, orv::ImageResources* images) override;
    // The browser's file information (texts as shown); false before an open. It is read from the file by the
    // open, not again on each ask.
    bool fileProperties(orv::PropertySet* properties) override;

    // The data source of the case's latest model; null when none was built.
    orv::ug::DataSourceXQFx* caseDataSource(size_t caseIndex) const;

private:
    FileInterfaceXQFx();

    std::vector<orv::PtrRef<CaseInfo>> m_cases;
    std::map<size_t, orv::PtrRef<orv::ug::DataSourceXQFx>> m_caseDataSources;
    std::unique_ptr<orv::ug::XQFxFileBrowser> m_browser;
    orv::PtrRef<orv::PropertySet> m_fileInfo; // read by the open
};

} // namespace cmx
