#pragma once

#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <cstddef>

namespace orv {
class ImageResources;
class PropertySet;
class PropertySetCollection;
} // namespace orv

namespace cmx {

class CaseInfo;
class Error;

// One opened result file behind the format's implementation: it tests whether a path is a file of its
// format, opens the file and lists its cases without loading results, creates a case's data source and grid
// model on demand and hands out the case's property sets and the file's information.
//
// Every interface takes the next file id of the process when it is constructed (also one made for an attempt
// that then fails); the data sources the interfaces create are numbered by a second process-wide counter.
// Neither counter is ever reused.
class FileInterface : public orv::RefCountedObject
{
public:
    FileInterface();
    ~FileInterface() override;

    // Whether the path names a file of this format.
    virtual bool isKnownFileType(const orv::Str& path) = 0;
    // Opens the file and reads its list of cases. On failure the error (may be null) tells why and the
    // interface keeps what it held before. Throws std::bad_alloc when memory runs out, keeping what it held
    // before all the same.
    virtual bool open(const orv::Str& path, const orv::Str& password, Error* error) = 0;
    // Does nothing: the data sources go with the interface.
    virtual void close() = 0;
    virtual size_t numCases() const = 0;
    // The stored case information itself (not a copy); null for an index not below numCases() (refused).
    virtual CaseInfo* caseInfo(size_t caseIndex) = 0;
    // A new grid model of the case over a data source of its own; null when it cannot be built. Throws
    // std::bad_alloc when memory runs out (the data source's refusal for want of memory among it), with nothing of
    // the case kept.
    virtual orv::PtrRef<orv::ug::UnstructGridModel> caseModel(size_t caseIndex) = 0;
    // Appends the case's property sets and fills the image resources, from the data source of the case's
    // latest model; nothing before a model was built.
    virtual void casePropertiesXQFx(size_t caseIndex, orv::PropertySetCollection* properties, orv::ImageResources* images) = 0;
    // Stores the file's information in the set; false when the format has none.
    virtual bool fileProperties(orv::PropertySet* properties) = 0;

    int id() const;
    // Empty until a successful open.
    const orv::Str& fileName() const;
    void setFileName(const orv::Str& path);
    // Empty until set (only containers have one).
    const orv::Str& password() const;
    void setPassword(const orv::Str& password);

    // The next data-source id of the process (then counted up).
    static int nextDataSourceId();

protected:
    // The first step of an open: false, with code 6 in the error (may be null), for a path that is not a
    // file of this format.
    bool acceptsFileType(const orv::Str& path, Error* error);
    // New information on the case of the index in this file.
    orv::PtrRef<CaseInfo> newCaseInfo(orv::Str name, orv::Str description, size_t fileCaseIndex) const;

private:
    int m_id;
    orv::Str m_fileName;
    orv::Str m_password;

    static int sm_nextFileId;
    static int sm_nextDataSourceId;
};

} // namespace cmx
