#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

class XQFxZipMemFile;

namespace orv {

class Str;

namespace ug {

class XQFxMemoryFilePrivate;

// An XQFx container held in memory instead of a file. The export writes into it; DataSourceXQFx and
// XQFxFileBrowser open it.
class XQFxMemoryFile : public RefCountedObject
{
public:
    // An empty container content (no bytes).
    XQFxMemoryFile();
    // The copy holds its own bytes, a copy of other's whole content.
    XQFxMemoryFile(const XQFxMemoryFile& other);
    ~XQFxMemoryFile() override;
    // Replaces the content by a copy of other's bytes; assigning a memory file to itself changes nothing.
    XQFxMemoryFile& operator=(const XQFxMemoryFile& other);

    // Uses the caller's buffer of size bytes as the content: not copied, not freed here. The caller keeps
    // it alive and unchanged while this memory file (or anything opened from it) is used.
    void setFromRawData(unsigned char* data, size_t size);
    // Writes the content to a file at the path; false when it cannot be created or written.
    bool save(const Str& path) const;

    // The in-memory zip file (inside the SDK and for the export).
    XQFxZipMemFile* internal_xqfxZipMemFile();
    const XQFxZipMemFile* internal_xqfxZipMemFile() const;

private:
    internal::PimplPointerHolder<XQFxMemoryFilePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
