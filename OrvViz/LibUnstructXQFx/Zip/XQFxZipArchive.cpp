#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipAesCheck.h"
#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"

#include <openssl/crypto.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

// The 22-byte end record of an archive without entries.
const unsigned char kZipEmptyArchive[22] = {0x50, 0x4b, 0x05, 0x06};

std::string zipCodeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool zipWriteWholeFile(std::string const& path, unsigned char const* bytes, size_t count, std::string* errorText)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        *errorText = std::string("Can't open file: ") + std::strerror(errno);
        return false;
    }
    bool ok = (count == 0 || std::fwrite(bytes, 1, count, file) == count);
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) *errorText = "Write error";
    return ok;
}

} // namespace

struct XQFxZipArchive::Private
{
    // Disk archive: its path. Memory archive: the memory file (one reference held) and libzip's buffer
    // source, kept alive past zip_close to take the new content from it.
    std::string path;
    XQFxZipMemFile* memFile = nullptr;
    zip_source_t* memSource = nullptr;
    // Central directory as found in the file at opening; libzip's indexes of the original entries equal
    // the positions in it until the archive is closed.
    XQFxZipDirectory directory;
    XQFxZipAesCheck::KeyCache aesKeys;
    bool changed = false;
    // Bytes of the entries added since opening, by index: libzip reads them at zip_close and cannot
    // extract an entry before it is written, so reads of added entries are served from here.
    std::map<int64_t, std::pair<unsigned char*, size_t>> added;
    // Added entries that will be encrypted (libzip reports them as plain until they are written).
    std::set<int64_t> addedEncrypted;

    void FreeAdded()
    {
        for (auto& item : added) std::free(item.second.first);
        added.clear();
        addedEncrypted.clear();
    }
    // Streamed entry, buffered until it is closed.
    std::string streamName;
    int streamLevel = -1;
    int streamSmartness = 0;
    unsigned char* streamData = nullptr;
    size_t streamSize = 0;
    size_t streamCapacity = 0;

    void DropStream()
    {
        std::free(streamData);
        streamData = nullptr;
        streamSize = streamCapacity = 0;
        streamName.clear();
    }
    // Reads count bytes of the archive as it was opened, at the offset.
    bool ReadOriginal(uint64_t offset, void* buffer, size_t count) const
    {
        if (memFile)
        {
            if (offset > memFile->Length() || count > memFile->Length() - offset) return false;
            std::memcpy(buffer, memFile->Bytes() + offset, count);
            return true;
        }
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        bool ok = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, count, file) == count;
        std::fclose(file);
        return ok;
    }
};

XQFxZipArchive::XQFxZipArchive() : d(new Private) {}

XQFxZipArchive::~XQFxZipArchive()
{
    Discard();
}

bool XQFxZipArchive::AesSupported()
{
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) && zip_encryption_method_supported(ZIP_EM_AES_256, 0);
}

bool XQFxZipArchive::UnsafeName(std::string const& name)
{
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return true;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool XQFxZipArchive::Fail(std::string const& text)
{
    m_errorText = text;
    return false;
}

bool XQFxZipArchive::FailFromZip()
{
    m_errorText = m_zip ? zip_error_strerror(zip_get_error(m_zip)) : "Archive is not open";
    return false;
}

bool XQFxZipArchive::Open(std::string const& path, Mode mode)
{
    if (IsOpen()) return Fail("Archive is already open");
    m_mode = mode;
    d->path = path;
    int flags = 0;
    if (mode == Mode::Create)
    {
        // An empty archive replaces any file at once, as the caller asked; libzip writes only at close.
        if (!zipWriteWholeFile(path, kZipEmptyArchive, sizeof(kZipEmptyArchive), &m_errorText)) return false;
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    }
    else
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return Fail(std::string("Can't open file: ") + std::strerror(errno));
        std::string text;
        bool ok = d->directory.Read(file, &text);
        std::fclose(file);
        if (!ok) return Fail(text);
        flags = (mode == Mode::ReadOnly) ? ZIP_RDONLY : 0;
    }
    int code = 0;
    m_zip = zip_open(path.c_str(), flags, &code);
    if (!m_zip) return Fail(zipCodeText(code));
    return OpenInternal(mode);
}

bool XQFxZipArchive::Open(XQFxZipMemFile* memFile, Mode mode)
{
    if (IsOpen()) return Fail("Archive is already open");
    if (!memFile) return Fail("No memory file");
    m_mode = mode;
    d->path.clear();
    std::string text;
    if (mode != Mode::Create && !d->directory.Read(memFile->Bytes(), memFile->Length(), &text)) return Fail(text);

    zip_error_t error;
    zip_error_init(&error);
    // Create starts from no bytes and read-only reads the content in place. Read-write hands libzip a
    // copy it owns: its buffer source releases the original buffer when it commits the new archive.
    zip_source_t* source = nullptr;
    if (mode == Mode::Create) source = zip_source_buffer_create(nullptr, 0, 0, &error);
    else if (mode == Mode::ReadOnly || memFile->Length() == 0) source = zip_source_buffer_create(memFile->Bytes(), memFile->Length(), 0, &error);
    else
    {
        void* copy = std::malloc(memFile->Length());
        if (!copy) return Fail("Malloc failure");
        std::memcpy(copy, memFile->Bytes(), memFile->Length());
        source = zip_source_buffer_create(copy, memFile->Length(), 1, &error);
        if (!source) std::free(copy);
    }
    if (!source)
    {
        m_errorText = zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    zip_source_keep(source);
    int flags = (mode == Mode::Create) ? (ZIP_CREATE | ZIP_TRUNCATE) : (mode == Mode::ReadOnly ? ZIP_RDONLY : 0);
    m_zip = zip_open_from_source(source, flags, &error);
    if (!m_zip)
    {
        m_errorText = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        zip_source_free(source);
        return false;
    }
    zip_error_fini(&error);
    d->memSource = source;
    d->memFile = memFile;
    memFile->addRef();
    return OpenInternal(mode);
}

bool XQFxZipArchive::OpenInternal(Mode mode)
{
    d->changed = (mode == Mode::Create);
    if (mode == Mode::Create) d->directory.Clear();
    else if (static_cast<uint64_t>(zip_get_num_entries(m_zip, 0)) != d->directory.Entries().size())
    {
        Discard();
        return Fail("Zip archive inconsistent");
    }
    zip_set_default_password(m_zip, m_password.empty() ? nullptr : m_password.c_str());
    return true;
}

bool XQFxZipArchive::Close()
{
    if (!IsOpen()) return true;
    d->DropStream();
    m_streamOpen = false;
    const bool writes = (m_mode != Mode::ReadOnly) && d->changed;
    const bool empty = zip_get_num_entries(m_zip, 0) == 0 || [this] {
        for (zip_int64_t i = 0; i < zip_get_num_entries(m_zip, 0); ++i)
        {
            zip_stat_t st;
            if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &st) == 0) return false;
        }
        return true;
    }();
    if (zip_close(m_zip) != 0)
    {
        FailFromZip();
        Discard();
        return false;
    }
    m_zip = nullptr;
    d->FreeAdded(); // written: the added bytes are no longer needed
    bool ok = true;
    if (writes && !d->memFile && empty)
    {
        // libzip removes an archive left without entries; the caller expects an empty archive file.
        ok = zipWriteWholeFile(d->path, kZipEmptyArchive, sizeof(kZipEmptyArchive), &m_errorText);
    }
    else if (writes && d->memFile)
    {
        // The new archive goes straight from libzip's buffer into the memory file, when it fits.
        zip_stat_t st;
        zip_stat_init(&st);
        if (empty || zip_source_stat(d->memSource, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
        {
            if (!d->memFile->ReplaceContent(kZipEmptyArchive, sizeof(kZipEmptyArchive))) ok = Fail("The memory file cannot hold the archive");
        }
        else if (unsigned char* target = d->memFile->PrepareContent(st.size))
        {
            ok = zip_source_open(d->memSource) == 0;
            zip_uint64_t done = 0;
            while (ok && done < st.size)
            {
                const zip_int64_t n = zip_source_read(d->memSource, target + done, st.size - done);
                if (n <= 0) ok = false;
                else done += static_cast<zip_uint64_t>(n);
            }
            if (ok) zip_source_close(d->memSource);
            if (ok) d->memFile->CommitContent(st.size);
            else Fail("Read error");
        }
        else
        {
            ok = Fail("The memory file cannot hold the archive (" + std::to_string(st.size) + " bytes in a buffer of " +
                      std::to_string(d->memFile->Capacity()) + ")");
        }
    }
    Discard();
    return ok;
}

void XQFxZipArchive::Discard()
{
    d->DropStream();
    m_streamOpen = false;
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
    if (d->memSource) zip_source_free(d->memSource);
    d->memSource = nullptr;
    if (d->memFile) d->memFile->release();
    d->memFile = nullptr;
    d->FreeAdded();
    d->directory.Clear();
    d->changed = false;
    // The password lives no longer than the archive it was set for.
    if (!m_password.empty()) OPENSSL_cleanse(&m_password[0], m_password.size());
    m_password.clear();
    d->aesKeys.Wipe();
}

int64_t XQFxZipArchive::GetNumEntries() const
{
    return m_zip ? zip_get_num_entries(m_zip, 0) : 0;
}

bool XQFxZipArchive::GetEntryInfo(int64_t index, EntryInfo* info) const
{
    if (!m_zip || index < 0) return false;
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return false;
    info->name = (st.valid & ZIP_STAT_NAME) ? st.name : "";
    info->size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    info->compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : info->size;
    info->compressionMethod = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
    info->encryptionMethod = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : static_cast<uint16_t>(ENCRYPTION_NONE);
    if (d->addedEncrypted.count(index)) info->encryptionMethod = ENCRYPTION_AES_256;
    return true;
}

int64_t XQFxZipArchive::Find(std::string const& name) const
{
    if (!m_zip || name.empty()) return -1;
    return zip_name_locate(m_zip, name.c_str(), 0);
}

bool XQFxZipArchive::Extract(int64_t index, unsigned char** data, size_t* numBytes)
{
    *data = nullptr;
    *numBytes = 0;
    if (!m_zip) return Fail("Archive is not open");
    zip_stat_t st;
    if (index < 0 || zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return FailFromZip();
    auto added = d->added.find(index);
    if (added != d->added.end())
    {
        if (added->second.second == 0) return true;
        *data = static_cast<unsigned char*>(std::malloc(added->second.second));
        if (!*data) return Fail("Malloc failure");
        std::memcpy(*data, added->second.first, added->second.second);
        *numBytes = added->second.second;
        return true;
    }
    const uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    if (declared > MAX_ENTRY_SIZE) return Fail("Entry too large (" + std::to_string(declared) + " bytes)");

    // An original AE-2 entry: its authentication code is checked here (see the class comment).
    XQFxZipDirectory::Entry const* original = nullptr;
    if (static_cast<uint64_t>(index) < d->directory.Entries().size() && !d->changed) original = &d->directory.Entries()[static_cast<size_t>(index)];
    else if (static_cast<uint64_t>(index) < d->directory.Entries().size())
    {
        XQFxZipDirectory::Entry const& e = d->directory.Entries()[static_cast<size_t>(index)];
        if ((st.valid & ZIP_STAT_NAME) && e.name == st.name) original = &e;
    }
    const bool ae2 = original && original->aesVersion == 2;

    // Methods libzip cannot handle are refused before it builds its reading chain: libzip 1.7.3 leaks the
    // decryption layer of an encrypted entry whose compression method it does not support.
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) return Fail(zipCodeText(ZIP_ER_COMPNOTSUPP));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE && !zip_encryption_method_supported(st.encryption_method, 0))
        return Fail(zipCodeText(ZIP_ER_ENCRNOTSUPP));
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) return FailFromZip();
    if (ae2)
    {
        std::string text;
        auto reader = [this](uint64_t offset, void* buffer, size_t count) { return d->ReadOriginal(offset, buffer, count); };
        if (!XQFxZipAesCheck::Verify(*original, m_password, reader, &d->aesKeys, &text))
        {
            zip_fclose(file);
            return Fail(text);
        }
    }

    // The buffer grows with the bytes produced, never with the declared size alone.
    unsigned char* buffer = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    const size_t limit = static_cast<size_t>(declared) + 1; // one byte more shows output beyond the size
    bool ok = true;
    for (;;)
    {
        if (size == capacity)
        {
            if (capacity >= limit)
            {
                ok = Fail("Entry holds more data than its declared size");
                break;
            }
            size_t next = capacity < 65536 ? 65536 : capacity * 2;
            if (next > limit) next = limit;
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, next));
            if (!grown)
            {
                ok = Fail("Malloc failure");
                break;
            }
            buffer = grown;
            capacity = next;
        }
        zip_int64_t n = zip_fread(file, buffer + size, capacity - size);
        if (n == 0) break;
        if (n < 0)
        {
            zip_error_t* error = zip_file_get_error(file);
            // libzip 1.7.3 checks the CRC of AE-2 entries, whose stored CRC is 0: the end of such an entry
            // reports a CRC error once all its bytes are delivered. Its code was verified above.
            if (ae2 && original->crc == 0 && zip_error_code_zip(error) == ZIP_ER_CRC && size == declared) break;
            m_errorText = zip_error_strerror(error);
            ok = false;
            break;
        }
        size += static_cast<size_t>(n);
        if (size > declared)
        {
            ok = Fail("Entry holds more data than its declared size");
            break;
        }
    }
    zip_fclose(file);
    if (ok && size != declared) ok = Fail("Premature end of file");
    if (!ok || size == 0)
    {
        std::free(buffer);
        return ok;
    }
    *data = buffer;
    *numBytes = size;
    return true;
}

bool XQFxZipArchive::Add(std::string const& name, unsigned char const* data, size_t numBytes, int level, int smartness)
{
    unsigned char* copy = nullptr;
    if (numBytes > 0)
    {
        copy = static_cast<unsigned char*>(std::malloc(numBytes));
        if (!copy) return Fail("Malloc failure");
        std::memcpy(copy, data, numBytes);
    }
    return AddOwned(name, copy, numBytes, level, smartness);
}

bool XQFxZipArchive::AddOwned(std::string const& rawName, unsigned char* data, size_t numBytes, int level, int smartness)
{
    std::string name = rawName;
    for (char& c : name)
        if (c == '\\') c = '/';
    if (!m_zip)
    {
        std::free(data);
        return Fail("Archive is not open");
    }
    if (m_mode == Mode::ReadOnly)
    {
        std::free(data);
        return Fail("Read-only archive");
    }
    if (name.empty() || UnsafeName(name) || numBytes > MAX_ENTRY_SIZE)
    {
        std::free(data);
        return Fail("Invalid argument");
    }
    if (Find(name) >= 0)
    {
        std::free(data);
        return Fail("File already exists");
    }
    zip_source_t* source = zip_source_buffer(m_zip, numBytes ? data : nullptr, numBytes, 0);
    if (!source)
    {
        std::free(data);
        return FailFromZip();
    }
    zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
    {
        zip_source_free(source);
        std::free(data);
        return FailFromZip();
    }
    d->added[index] = std::make_pair(data, numBytes);
    d->changed = true;
    const bool tiny = (smartness & SMART_STORE_TINY) && numBytes < 5;
    const bool store = tiny || level == 0;
    if (zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store || level < 0 ? 0 : static_cast<zip_uint32_t>(level > 9 ? 9 : level)) != 0)
        return FailFromZip();
    const bool folder = name.back() == '/';
    const bool plain = ((smartness & SMART_PLAIN_EMPTY) && numBytes == 0) || ((smartness & SMART_PLAIN_FOLDERS) && folder);
    if (!m_password.empty() && !plain &&
        zip_file_set_encryption(m_zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, m_password.c_str()) != 0)
        return FailFromZip();
    if (!m_password.empty() && !plain) d->addedEncrypted.insert(index);
    return true;
}

bool XQFxZipArchive::Remove(int64_t index)
{
    if (!m_zip) return Fail("Archive is not open");
    if (m_mode == Mode::ReadOnly) return Fail("Read-only archive");
    if (index < 0 || zip_delete(m_zip, static_cast<zip_uint64_t>(index)) != 0) return FailFromZip();
    d->changed = true;
    auto added = d->added.find(index);
    if (added != d->added.end())
    {
        std::free(added->second.first); // libzip freed the entry's source with the entry
        d->added.erase(added);
        d->addedEncrypted.erase(index);
    }
    return true;
}

bool XQFxZipArchive::OpenStream(std::string const& name, int level, int smartness)
{
    if (!m_zip) return Fail("Archive is not open");
    if (m_mode == Mode::ReadOnly) return Fail("Read-only archive");
    if (m_streamOpen) return Fail("Resource still in use");
    d->DropStream();
    d->streamName = name;
    d->streamLevel = level;
    d->streamSmartness = smartness;
    m_streamOpen = true;
    return true;
}

bool XQFxZipArchive::WriteStream(void const* data, size_t numBytes)
{
    if (!m_streamOpen) return Fail("Invalid argument");
    if (numBytes == 0) return true;
    if (numBytes > MAX_ENTRY_SIZE - d->streamSize) return Fail("Entry too large");
    if (d->streamSize + numBytes > d->streamCapacity)
    {
        size_t next = d->streamCapacity < 65536 ? 65536 : d->streamCapacity * 2;
        while (next < d->streamSize + numBytes) next *= 2;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(d->streamData, next));
        if (!grown) return Fail("Malloc failure");
        d->streamData = grown;
        d->streamCapacity = next;
    }
    std::memcpy(d->streamData + d->streamSize, data, numBytes);
    d->streamSize += numBytes;
    return true;
}

bool XQFxZipArchive::CloseStream()
{
    if (!m_streamOpen) return Fail("Invalid argument");
    m_streamOpen = false;
    unsigned char* data = d->streamData;
    size_t size = d->streamSize;
    std::string name = d->streamName;
    d->streamData = nullptr;
    d->DropStream();
    if (size == 0)
    {
        std::free(data);
        data = nullptr;
    }
    return AddOwned(name, data, size, d->streamLevel, d->streamSmartness);
}

bool XQFxZipArchive::SetPassword(std::string const& password)
{
    if (m_streamOpen) return Fail("Resource still in use");
    if (!m_password.empty()) OPENSSL_cleanse(&m_password[0], m_password.size());
    m_password.clear();
    m_password.shrink_to_fit();
    d->aesKeys.Wipe();
    m_password = password;
    if (m_zip && zip_set_default_password(m_zip, m_password.empty() ? nullptr : m_password.c_str()) != 0) return FailFromZip();
    return true;
}
