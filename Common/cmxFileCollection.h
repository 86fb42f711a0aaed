#pragma once

#include "cmxFileInterface.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"

#include <cstdint>
#include <map>

namespace cmx {

// The open result files by file id. A path is served by the container format when it opens as one, else by
// the block format. Case-level questions take the case index first and the file id second; an id that is not
// open gives 0, null, false or an empty text without any error.
class FileCollection : public orv::RefCountedObject
{
public:
    FileCollection();
    ~FileCollection() override;

    // Tries a new container interface, then a new block-file interface on the same error holder (either may
    // be null); the opened interface (its id written to fileId), or null. A failure is logged on
    // "orv.viewer".
    static orv::PtrRef<FileInterface> openFile(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId);

    // On success the new file replaces every open file; on failure the open files and fileId stay as they
    // were.
    bool open(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId);
    // As open(), with the new file joining the open ones.
    bool add(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId);

    size_t numFiles() const;
    size_t numCases(uint64_t fileId) const;
    CaseInfo* caseInfo(size_t caseIndex, uint64_t fileId) const;
    orv::PtrRef<orv::ug::UnstructGridModel> caseModel(size_t caseIndex, uint64_t fileId) const;
    void casePropertiesXQFx(size_t caseIndex, uint64_t fileId, orv::PropertySetCollection* properties,
                            orv::ImageResources* images) const;
    bool fileProperties(uint64_t fileId, orv::PropertySet* properties) const;
    orv::Str fileName(uint64_t fileId) const;
    // The interface of an open file; null for an id that is not open.
    FileInterface* fileInterface(uint64_t fileId) const;

    // Releases every interface.
    void clear();
    // Closes the file of the id; nothing when no such file is open.
    void remove(uint64_t fileId);

private:
    // Inserts an opened interface under its id and writes the id.
    bool add(const orv::PtrRef<FileInterface>& file, uint64_t* fileId);

    std::map<uint64_t, orv::PtrRef<FileInterface>> m_files;
};

} // namespace cmx
