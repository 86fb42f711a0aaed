/*
 * Holds a container's bytes in one buffer that either belongs to the object or is borrowed from
 * the caller. m_state decides two things: whether Release frees the buffer, and whether a request
 * beyond m_capacity may reallocate it. New content arrives copied through ReplaceContent, or in
 * place through PrepareContent followed by CommitContent; m_length never exceeds m_capacity.
 */
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

const size_t kMemFileGrowStep = 1024;

std::string memFilePath(XQString const& path)
{
    return zrf::String(path).toUtf8String();
}

} // namespace

XQFxZipMemFile::XQFxZipMemFile() = default;

XQFxZipMemFile::~XQFxZipMemFile()
{
    Release();
}

void XQFxZipMemFile::Release()
{
    if (m_state != State::Attached) std::free(m_data);
    m_data = nullptr;
    m_length = m_capacity = 0;
    m_state = State::Owned;
}

void XQFxZipMemFile::SetData(unsigned char* buffer, int size)
{
    Release();
    m_data = buffer;
    // A null buffer or a size of zero or less counts as empty content; capacity equals length, so
    // nothing larger will fit.
    m_length = m_capacity = (buffer && size > 0) ? static_cast<size_t>(size) : 0;
    m_state = State::Attached;
}

bool XQFxZipMemFile::GetData(XQUbyteArray* data) const
{
    data->Free();
    if (m_length == 0) return true;
    if (m_length > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    data->AllocForOverwrite(static_cast<int>(m_length));
    std::memcpy(data->GetData(), m_data, m_length);
    return true;
}

bool XQFxZipMemFile::CopyData(XQUbyteArray const& data)
{
    return ReplaceContent(data.GetData(), data.GetNumItems() > 0 ? static_cast<size_t>(data.GetNumItems()) : 0);
}

bool XQFxZipMemFile::ReplaceContent(unsigned char const* bytes, size_t count)
{
    // The content's own bytes are already in place: only the length is set, with no copy.
    if (bytes == m_data && count <= m_length)
    {
        m_length = count;
        return true;
    }
    if (count > m_capacity)
    {
        if (m_state != State::Owned) return false;
        // Rounded up to whole steps: 1500 bytes give (1500 + 1023) / 1024 = 2 steps, or 2048
        // bytes.
        const size_t capacity = (count + kMemFileGrowStep - 1) / kMemFileGrowStep * kMemFileGrowStep;
        // On failure realloc leaves the old block valid, so m_data is replaced only after the
        // check.
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(m_data, capacity));
        if (!grown) return false;
        m_data = grown;
        m_capacity = capacity;
    }
    if (count) std::memmove(m_data, bytes, count);
    m_length = count;
    return true;
}

unsigned char* XQFxZipMemFile::PrepareContent(size_t count)
{
    if (count > m_capacity)
    {
        if (m_state != State::Owned) return nullptr;
        const size_t capacity = (count + kMemFileGrowStep - 1) / kMemFileGrowStep * kMemFileGrowStep;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(m_data, capacity));
        if (!grown) return nullptr;
        m_data = grown;
        m_capacity = capacity;
    }
    return m_data;
}

bool XQFxZipMemFile::Save(XQString const& path) const
{
    FILE* file = std::fopen(memFilePath(path).c_str(), "wb");
    if (!file) return false;
    bool ok = (m_length == 0 || std::fwrite(m_data, 1, m_length, file) == m_length);
    // fclose writes out what is still buffered, so its failure counts as well; it stands first so
    // that the file is closed even after a short write.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

bool XQFxZipMemFile::Load(XQString const& path)
{
    FILE* file = std::fopen(memFilePath(path).c_str(), "rb");
    if (!file) return false;
    bool ok = fseeko(file, 0, SEEK_END) == 0;
    const off_t length = ok ? ftello(file) : -1;
    ok = ok && length >= 0 && fseeko(file, 0, SEEK_SET) == 0;
    unsigned char* buffer = nullptr;
    if (ok && length > 0)
    {
        buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
        ok = buffer && std::fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    }
    std::fclose(file);
    if (!ok)
    {
        std::free(buffer);
        return false;
    }
    // The old content goes only now, once the whole file is read, so a failed load changes
    // nothing.
    Release();
    m_data = buffer;
    m_length = m_capacity = static_cast<size_t>(length);
    m_state = State::Loaded;
    return true;
}
