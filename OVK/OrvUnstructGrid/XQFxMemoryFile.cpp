#include "OrvUnstructGrid/XQFxMemoryFile.h"

#include "OrvUnstructGrid/Convert.h"

#include "OrvCore/Str.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <climits>

namespace orv {
namespace ug {

class XQFxMemoryFilePrivate
{
public:
    XQFxMemoryFilePrivate() : zipMemFile(new XQFxZipMemFile) {}

    zrf::ref<XQFxZipMemFile> zipMemFile;
};

XQFxMemoryFile::XQFxMemoryFile() : m_pimpl(new XQFxMemoryFilePrivate)
{
}

XQFxMemoryFile::XQFxMemoryFile(const XQFxMemoryFile& other) : RefCountedObject(), m_pimpl(new XQFxMemoryFilePrivate)
{
    *this = other;
}

XQFxMemoryFile::~XQFxMemoryFile()
{
}

XQFxMemoryFile& XQFxMemoryFile::operator=(const XQFxMemoryFile& other)
{
    if (this == &other) return *this;
    // A fresh owned content, so that an attached buffer of ours is never written over.
    zrf::ref<XQFxZipMemFile> copy(new XQFxZipMemFile);
    const XQFxZipMemFile* source = other.m_pimpl->zipMemFile.p();
    if (source->Length() > 0) copy->ReplaceContent(source->Bytes(), source->Length());
    m_pimpl->zipMemFile = copy;
    return *this;
}

void XQFxMemoryFile::setFromRawData(unsigned char* data, size_t size)
{
    // The zip layer counts a buffer's bytes in an int.
    if (size > static_cast<size_t>(INT_MAX))
    {
        ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid.xqfx"),
                      zrf::String("Memory XQFx file too large: %1 bytes").arg(static_cast<unsigned long>(size)));
        return;
    }
    // A new zip file: one that a reader or browser still holds keeps its content.
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    file->SetData(data, static_cast<int>(size));
    m_pimpl->zipMemFile = file;
}

bool XQFxMemoryFile::save(const Str& path) const
{
    return m_pimpl->zipMemFile->Save(Convert::toXQString(path));
}

XQFxZipMemFile* XQFxMemoryFile::internal_xqfxZipMemFile()
{
    return m_pimpl->zipMemFile.p();
}

const XQFxZipMemFile* XQFxMemoryFile::internal_xqfxZipMemFile() const
{
    return m_pimpl->zipMemFile.p();
}

} // namespace ug
} // namespace orv
