/*
 * Keeps the open files in a map from id to interface and answers questions about a case by finding
 * the file and passing the question on. Both ways of opening go through openFile(), which touches
 * no member, and the map changes only once an interface has opened. The private add() then files
 * it under the id it was given at construction. The lookups share fileInterface(), whose null
 * result each caller turns into its own empty answer.
 */
#include "cmxFileCollection.h"

#include "cmxError.h"
#include "cmxFileInterfaceXQF.h"
#include "cmxFileInterfaceXQFx.h"

#include "OrvCore/CodeLocation.h"

#include <new>

namespace cmx {

FileCollection::FileCollection() {}

FileCollection::~FileCollection() {}

orv::PtrRef<FileInterface> FileCollection::openFile(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId)
{
    // The container format goes first; the block format is tried on the same error holder, so a container's
    // password message survives the block-file test's code.
    Error ownError;
    // From here on the holder is never null, so the failure text can be logged even when the
    // caller passed no error.
    Error* holder = error ? error : &ownError;
    // A file that needs more memory than there is is refused with that reason, in either format and at any
    // point of its open: what the open made goes with it, and the files open before stay as they are.
    return Error::openWithinMemory(path, holder, ORV_CODE_LOCATION, orv::PtrRef<FileInterface>(), [&]() -> orv::PtrRef<FileInterface> {
        orv::PtrRef<FileInterface> file = FileInterfaceXQFx::create();
        if (!file->open(path, password, holder))
        {
            // The assignment lets go of the container interface that failed, and the block format
            // starts on a fresh object.
            file = FileInterfaceXQF::create();
            if (!file->open(path, password, holder))
            {
                // description() prefers a message over a code, so a text left by the container
                // attempt is logged even if the block attempt set only a code.
                Error::logError(orv::Str("Cannot open \"") + path + orv::Str("\": ") + holder->description(), ORV_CODE_LOCATION);
                return nullptr;
            }
        }
        // Reached only after a successful open, so a failure leaves the caller's id untouched.
        if (fileId) *fileId = static_cast<uint64_t>(file->id());
        return file;
    });
}

bool FileCollection::open(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId)
{
    orv::PtrRef<FileInterface> file = openFile(path, password, error, nullptr);
    if (file.isNull()) return false;
    // The old files go only now that the new one is open; clearing earlier would lose them when
    // the open fails.
    m_files.clear();
    return add(file, fileId);
}

bool FileCollection::add(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId)
{
    orv::PtrRef<FileInterface> file = openFile(path, password, error, nullptr);
    if (file.isNull()) return false;
    return add(file, fileId);
}

bool FileCollection::add(const orv::PtrRef<FileInterface>& file, uint64_t* fileId)
{
    // Ids come from a running counter, so opening the same path twice gives two entries rather
    // than replacing the first.
    const uint64_t id = static_cast<uint64_t>(file->id());
    m_files[id] = file;
    if (fileId) *fileId = id;
    return true;
}

size_t FileCollection::numFiles() const
{
    return m_files.size();
}

FileInterface* FileCollection::fileInterface(uint64_t fileId) const
{
    auto found = m_files.find(fileId);
    // The pointer is borrowed: after clear(), remove() or a replacing open() it is valid only if
    // someone else holds a reference.
    return found != m_files.end() ? found->second.get() : nullptr;
}

size_t FileCollection::numCases(uint64_t fileId) const
{
    FileInterface* file = fileInterface(fileId);
    return file ? file->numCases() : 0;
}

CaseInfo* FileCollection::caseInfo(size_t caseIndex, uint64_t fileId) const
{
    FileInterface* file = fileInterface(fileId);
    return file ? file->caseInfo(caseIndex) : nullptr;
}

orv::PtrRef<orv::ug::UnstructGridModel> FileCollection::caseModel(size_t caseIndex, uint64_t fileId) const
{
    FileInterface* file = fileInterface(fileId);
    return file ? file->caseModel(caseIndex) : nullptr;
}

void FileCollection::casePropertiesXQFx(size_t caseIndex, uint64_t fileId, orv::PropertySetCollection* properties,
                                        orv::ImageResources* images) const
{
    // For an id that is not open, properties and images are left exactly as the caller passed
    // them.
    if (FileInterface* file = fileInterface(fileId)) file->casePropertiesXQFx(caseIndex, properties, images);
}

bool FileCollection::fileProperties(uint64_t fileId, orv::PropertySet* properties) const
{
    FileInterface* file = fileInterface(fileId);
    return file ? file->fileProperties(properties) : false;
}

orv::Str FileCollection::fileName(uint64_t fileId) const
{
    FileInterface* file = fileInterface(fileId);
    return file ? file->fileName() : orv::Str();
}

void FileCollection::clear()
{
    m_files.clear();
}

void FileCollection::remove(uint64_t fileId)
{
    m_files.erase(fileId);
}

} // namespace cmx
