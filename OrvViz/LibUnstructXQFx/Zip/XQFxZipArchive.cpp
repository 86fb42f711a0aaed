#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipAes.h"
#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"
#include "LibUnstructXQFx/Zip/XQFxZipEntryReader.h"

#include <openssl/crypto.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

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

bool zipWriteAll(int fd, unsigned char const* bytes, size_t count)
{
    while (count > 0)
    {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Reads the whole file in one pass into a malloc'ed buffer: the snapshot every later read of the archive
// refers to, whatever happens to the file afterwards.
bool zipReadWholeFile(std::string const& path, unsigned char** bytes, size_t* length, std::string* errorText, bool* noMemory)
{
    *noMemory = false;
    *bytes = nullptr;
    *length = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        *errorText = std::string("Can't open file: ") + std::strerror(errno);
        return false;
    }
    struct stat info;
    size_t capacity = 65536;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) capacity = static_cast<size_t>(info.st_size) + 1; // + 1 meets the end at once
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    size_t size = 0;
    bool ok = buffer != nullptr;
    if (!ok)
    {
        *errorText = "Malloc failure";
        *noMemory = true;
    }
    while (ok)
    {
        if (size == capacity)
        {
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, capacity * 2));
            if (!grown)
            {
                *errorText = "Malloc failure";
                *noMemory = true;
                ok = false;
                break;
            }
            buffer = grown;
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, buffer + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
        {
            *errorText = std::string("Read error: ") + std::strerror(errno);
            ok = false;
        }
        if (n <= 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok)
    {
        std::free(buffer);
        return false;
    }
    *bytes = buffer;
    *length = size;
    return true;
}

// Opens libzip on the buffer source and keeps a reference of the layer's own on it (to take the new archive
// from it after zip_close). libzip does not release a source it failed to open: both references are dropped
// then, with the bytes the source owns, and the source becomes null.
zip_t* zipOpenOnSource(zip_source_t** source, int flags, zip_error_t* error)
{
    zip_source_keep(*source);
    zip_t* zip = zip_open_from_source(*source, flags, error);
    if (!zip)
    {
        zip_source_free(*source);
        zip_source_free(*source);
        *source = nullptr;
    }
    return zip;
}

} // namespace

struct XQFxZipArchive::Private
{
    // One slot per entry index: libzip's index of the same entry while libzip writes the archive.
    struct Slot
    {
        enum class Kind
        {
            Original,
            Added,
            Removed
        };
        Kind kind = Kind::Original;
        // Original: the entry's position in the directory. Added: the bytes (owned) and the methods.
        size_t directoryIndex = 0;
        std::string name;
        unsigned char* data = nullptr;
        size_t size = 0;
        uint16_t method = 0;
        bool encrypted = false;
    };

    // Disk archive: its path. Memory archive: the memory file (one reference held).
    std::string path;
    XQFxZipMemFile* memFile = nullptr;
    // libzip's buffer source of an archive it writes to memory (kept alive past zip_close to take the new
    // content from it): the snapshot of a read-write archive, which it owns, or nothing for a created memory
    // archive.
    zip_source_t* source = nullptr;
    // The snapshot: a disk file's bytes read at opening (owned until a read-write archive hands them to
    // libzip's source), or the memory file's bytes in place (a copy owned by the source when read-write).
    unsigned char* ownedBytes = nullptr;
    unsigned char const* bytes = nullptr;
    size_t length = 0;
    // The directory checked at opening; every read of an original entry goes through it.
    XQFxZipDirectory directory;
    XQFxZipAes::KeyCache aesKeys;
    std::vector<Slot> slots;
    // Entry indexes by name, in index order (an archive made elsewhere may repeat a name: the first wins).
    std::unordered_map<std::string, std::vector<int64_t>> names;
    bool changed = false;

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
    void FreeAdded()
    {
        for (Slot& slot : slots)
        {
            std::free(slot.data);
            slot.data = nullptr;
        }
    }
    void AddSlot(Slot slot)
    {
        names[slot.name].push_back(static_cast<int64_t>(slots.size()));
        slots.push_back(std::move(slot));
    }
    Slot const* Live(int64_t index) const
    {
        if (index < 0 || static_cast<uint64_t>(index) >= slots.size()) return nullptr;
        Slot const& slot = slots[static_cast<size_t>(index)];
        return slot.kind == Slot::Kind::Removed ? nullptr : &slot;
    }
    bool AnyLive() const
    {
        for (Slot const& slot : slots)
            if (slot.kind != Slot::Kind::Removed) return true;
        return false;
    }
};

XQFxZipArchive::XQFxZipArchive() : d(new Private) {}

XQFxZipArchive::~XQFxZipArchive()
{
    Discard();
}

bool XQFxZipArchive::AesSupported()
{
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0;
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

namespace
{

// The failure of an extraction that did not succeed.
XQFxZipArchive::Failure ZipOutcomeFailure(XQFxZipEntryReader::Outcome outcome)
{
    switch (outcome)
    {
    case XQFxZipEntryReader::Outcome::Unsupported: return XQFxZipArchive::Failure::Unsupported;
    case XQFxZipEntryReader::Outcome::NoMemory: return XQFxZipArchive::Failure::NoMemory;
    default: return XQFxZipArchive::Failure::Error;
    }
}

} // namespace

bool XQFxZipArchive::Fail(std::string const& text, Failure kind)
{
    m_errorText = text;
    m_failure = kind;
    return false;
}

bool XQFxZipArchive::FailFromZip()
{
    return Fail(m_zip ? zip_error_strerror(zip_get_error(m_zip)) : "Archive is not open");
}

bool XQFxZipArchive::Open(std::string const& path, Mode mode)
{
    if (IsOpen()) return Fail("Archive is already open", Failure::Refused);
    m_mode = mode;
    d->path = path;
    if (mode == Mode::Create)
    {
        // An empty archive replaces any file at once, as the caller asked; libzip writes only at close.
        if (!zipWriteWholeFile(path, kZipEmptyArchive, sizeof(kZipEmptyArchive), &m_errorText)) return Fail(m_errorText);
        int code = 0;
        m_zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!m_zip) return Fail(zipCodeText(code));
        d->changed = true;
        m_open = true;
        return true;
    }
    bool noMemory = false;
    if (!zipReadWholeFile(path, &d->ownedBytes, &d->length, &m_errorText, &noMemory))
    {
        Fail(m_errorText, noMemory ? Failure::NoMemory : Failure::Error);
        Discard();
        return false;
    }
    d->bytes = d->ownedBytes;
    return OpenSnapshot(mode);
}

bool XQFxZipArchive::Open(XQFxZipMemFile* memFile, Mode mode)
{
    if (IsOpen()) return Fail("Archive is already open", Failure::Refused);
    if (!memFile) return Fail("No memory file", Failure::Refused);
    m_mode = mode;
    d->memFile = memFile;
    memFile->addRef();
    if (mode != Mode::Create)
    {
        // Read in place: the memory file's content stays as it is while the archive is open.
        d->bytes = memFile->Bytes();
        d->length = memFile->Length();
        return OpenSnapshot(mode);
    }
    zip_error_t error;
    zip_error_init(&error);
    d->source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (d->source) m_zip = zipOpenOnSource(&d->source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_zip)
    {
        Fail(zip_error_strerror(&error));
        zip_error_fini(&error);
        Discard();
        return false;
    }
    zip_error_fini(&error);
    d->changed = true;
    m_open = true;
    return true;
}

bool XQFxZipArchive::OpenSnapshot(Mode mode)
{
    // The directory and the entry table are made here: without memory for them the archive is not opened, and
    // nothing of it is kept.
    try
    {
        return OpenSnapshotWithin(mode);
    }
    catch (std::bad_alloc const&)
    {
        Discard();
        return Fail("Malloc failure", Failure::NoMemory);
    }
}

bool XQFxZipArchive::OpenSnapshotWithin(Mode mode)
{
    std::string text;
    if (!d->directory.Read(d->bytes, d->length, &text))
    {
        // A zip archive that its checks refuse, or bytes that are no zip archive at all.
        Fail(text, d->directory.FoundEndRecord() ? Failure::Refused : Failure::Error);
        Discard();
        return false;
    }
    std::vector<XQFxZipDirectory::Entry> const& entries = d->directory.Entries();
    d->slots.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        Private::Slot slot;
        slot.directoryIndex = i;
        slot.name = entries[i].name;
        d->AddSlot(std::move(slot));
    }
    if (mode == Mode::ReadWrite)
    {
        // libzip writes from the same snapshot and must see the same entries at the same indexes: it copies
        // the original entries from what it reads, and the layer's indexes address its entries. Its buffer
        // source owns the snapshot (it may hand the bytes on to the new archive and free them at Close); a
        // memory file's content is copied for it. The layer reads the snapshot until Close.
        unsigned char* snapshot = d->ownedBytes;
        if (!snapshot && d->length)
        {
            snapshot = static_cast<unsigned char*>(std::malloc(d->length));
            if (!snapshot)
            {
                Fail("Malloc failure", Failure::NoMemory);
                Discard();
                return false;
            }
            std::memcpy(snapshot, d->bytes, d->length);
        }
        zip_error_t error;
        zip_error_init(&error);
        d->source = zip_source_buffer_create(snapshot, d->length, 1, &error);
        if (!d->source && snapshot != d->ownedBytes) std::free(snapshot);
        if (d->source)
        {
            d->ownedBytes = nullptr;
            d->bytes = snapshot;
            m_zip = zipOpenOnSource(&d->source, 0, &error);
            if (!m_zip) d->bytes = nullptr; // freed with the source
        }
        if (!m_zip) Fail(zip_error_strerror(&error), zip_error_code_zip(&error) == ZIP_ER_MEMORY ? Failure::NoMemory : Failure::Error);
        zip_error_fini(&error);
        bool same = m_zip && static_cast<uint64_t>(zip_get_num_entries(m_zip, 0)) == entries.size();
        for (size_t i = 0; same && i < entries.size(); ++i)
        {
            XQFxZipDirectory::Entry const& e = entries[i];
            zip_stat_t st;
            same = zip_stat_index(m_zip, i, ZIP_FL_ENC_RAW, &st) == 0 && (st.valid & ZIP_STAT_NAME) && e.name == st.name &&
                   (st.valid & ZIP_STAT_SIZE) && st.size == e.size && (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size == e.compressedSize &&
                   (!(st.valid & ZIP_STAT_COMP_METHOD) || st.comp_method == e.DataMethod()) &&
                   (!(st.valid & ZIP_STAT_CRC) || st.crc == e.crc) &&
                   (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || (st.encryption_method != ZIP_EM_NONE) == e.Encrypted());
        }
        if (m_zip && !same) Fail("Zip archive inconsistent");
        if (!same)
        {
            Discard();
            return false;
        }
    }
    m_open = true;
    return true;
}

bool XQFxZipArchive::CommitToFile()
{
    // libzip wrote the new archive into its buffer source; it replaces the file in one rename.
    std::string temp = d->path + ".XXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0) return Fail(std::string("Can't open file: ") + std::strerror(errno));
    struct stat original;
    if (::stat(d->path.c_str(), &original) == 0) ::fchmod(fd, original.st_mode & 07777);
    bool ok = true;
    zip_stat_t st;
    zip_stat_init(&st);
    if (!d->AnyLive() || zip_source_stat(d->source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
    {
        ok = zipWriteAll(fd, kZipEmptyArchive, sizeof(kZipEmptyArchive));
    }
    else if (zip_source_open(d->source) == 0)
    {
        std::vector<unsigned char> chunk(1 << 20);
        for (;;)
        {
            const zip_int64_t n = zip_source_read(d->source, chunk.data(), chunk.size());
            if (n < 0) ok = false;
            if (n <= 0) break;
            ok = zipWriteAll(fd, chunk.data(), static_cast<size_t>(n));
            if (!ok) break;
        }
        zip_source_close(d->source);
    }
    else
    {
        ok = false;
    }
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), d->path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return Fail("Write error");
}

bool XQFxZipArchive::Close()
{
    if (!IsOpen()) return true;
    d->DropStream();
    m_streamOpen = false;
    if (m_mode == Mode::ReadOnly || !d->changed)
    {
        Discard();
        return true;
    }
    const bool empty = !d->AnyLive();
    if (zip_close(m_zip) != 0)
    {
        FailFromZip();
        Discard();
        return false;
    }
    m_zip = nullptr;
    d->FreeAdded(); // written: the added bytes are no longer needed
    bool ok = true;
    if (!d->memFile && m_mode == Mode::Create)
    {
        // libzip removes an archive left without entries; the caller expects an empty archive file.
        if (empty) ok = zipWriteWholeFile(d->path, kZipEmptyArchive, sizeof(kZipEmptyArchive), &m_errorText) || Fail(m_errorText);
    }
    else if (!d->memFile)
    {
        ok = CommitToFile();
    }
    else
    {
        // The new archive goes straight from libzip's buffer into the memory file, when it fits.
        zip_stat_t st;
        zip_stat_init(&st);
        if (empty || zip_source_stat(d->source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0)
        {
            if (!d->memFile->ReplaceContent(kZipEmptyArchive, sizeof(kZipEmptyArchive))) ok = Fail("The memory file cannot hold the archive");
        }
        else if (unsigned char* target = d->memFile->PrepareContent(st.size))
        {
            ok = zip_source_open(d->source) == 0;
            zip_uint64_t done = 0;
            while (ok && done < st.size)
            {
                const zip_int64_t n = zip_source_read(d->source, target + done, st.size - done);
                if (n <= 0) ok = false;
                else done += static_cast<zip_uint64_t>(n);
            }
            if (ok) zip_source_close(d->source);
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
    if (d->source) zip_source_free(d->source);
    d->source = nullptr;
    // The snapshot goes after libzip, which may read it until here.
    std::free(d->ownedBytes);
    d->ownedBytes = nullptr;
    d->bytes = nullptr;
    d->length = 0;
    if (d->memFile) d->memFile->release();
    d->memFile = nullptr;
    d->FreeAdded();
    d->slots.clear();
    d->names.clear();
    d->directory.Clear();
    d->changed = false;
    m_open = false;
    // The password lives no longer than the archive it was set for.
    if (!m_password.empty()) OPENSSL_cleanse(&m_password[0], m_password.size());
    m_password.clear();
    d->aesKeys.Wipe();
}

int64_t XQFxZipArchive::GetNumEntries() const
{
    return IsOpen() ? static_cast<int64_t>(d->slots.size()) : 0;
}

bool XQFxZipArchive::GetStoredData(int64_t index, unsigned char const** data, uint64_t* numBytes) const
{
    Private::Slot const* slot = IsOpen() && IsReadOnly() ? d->Live(index) : nullptr;
    if (!slot || slot->kind != Private::Slot::Kind::Original) return false;
    XQFxZipDirectory::Entry const& e = d->directory.Entries()[slot->directoryIndex];
    if (e.dataOffset > d->length || e.compressedSize > d->length - e.dataOffset) return false;
    *data = d->bytes + e.dataOffset;
    *numBytes = e.compressedSize;
    return true;
}

bool XQFxZipArchive::GetEntryInfo(int64_t index, EntryInfo* info) const
{
    Private::Slot const* slot = IsOpen() ? d->Live(index) : nullptr;
    if (!slot) return false;
    info->name = slot->name;
    if (slot->kind == Private::Slot::Kind::Added)
    {
        // Its compressed size is known once libzip has written it.
        info->size = info->compressedSize = info->contentSize = slot->size;
        info->compressionMethod = slot->method;
        info->encryptionMethod = slot->encrypted ? static_cast<uint16_t>(ENCRYPTION_AES_256) : static_cast<uint16_t>(ENCRYPTION_NONE);
        return true;
    }
    XQFxZipDirectory::Entry const& e = d->directory.Entries()[slot->directoryIndex];
    info->size = e.size;
    info->compressedSize = e.compressedSize;
    info->contentSize = e.compressedSize > e.EncryptionOverhead() ? e.compressedSize - e.EncryptionOverhead() : 0;
    info->compressionMethod = e.DataMethod();
    if (!e.Encrypted()) info->encryptionMethod = ENCRYPTION_NONE;
    else if (!e.Aes()) info->encryptionMethod = ENCRYPTION_TRAD_PKWARE;
    else if (e.aesStrength >= 1 && e.aesStrength <= 3) info->encryptionMethod = static_cast<uint16_t>(ENCRYPTION_AES_128 + e.aesStrength - 1);
    else info->encryptionMethod = ENCRYPTION_UNKNOWN;
    return true;
}

int64_t XQFxZipArchive::Find(std::string const& name) const
{
    if (!IsOpen() || name.empty()) return -1;
    auto found = d->names.find(name);
    if (found == d->names.end()) return -1;
    for (int64_t index : found->second)
        if (d->Live(index)) return index;
    return -1;
}

bool XQFxZipArchive::Extract(int64_t index, unsigned char** data, size_t* numBytes)
{
    *data = nullptr;
    *numBytes = 0;
    if (!IsOpen()) return Fail("Archive is not open");
    Private::Slot const* slot = d->Live(index);
    if (!slot) return Fail(index >= 0 && static_cast<uint64_t>(index) < d->slots.size() ? "Entry has been deleted" : "Invalid argument");
    if (slot->kind == Private::Slot::Kind::Added)
    {
        // libzip cannot extract an entry before it is written: added entries are served from their bytes.
        if (slot->size == 0) return true;
        *data = static_cast<unsigned char*>(std::malloc(slot->size));
        if (!*data) return Fail("Malloc failure", Failure::NoMemory);
        std::memcpy(*data, slot->data, slot->size);
        *numBytes = slot->size;
        return true;
    }
    std::string text;
    const XQFxZipEntryReader::Outcome outcome = XQFxZipEntryReader::Extract(d->directory.Entries()[slot->directoryIndex], d->bytes, m_password,
                                                                            &d->aesKeys, data, numBytes, &text);
    if (outcome == XQFxZipEntryReader::Outcome::Done) return true;
    return Fail(text, ZipOutcomeFailure(outcome));
}

bool XQFxZipArchive::ExtractInto(int64_t index, unsigned char* into, size_t numBytes)
{
    if (!IsOpen()) return Fail("Archive is not open");
    Private::Slot const* slot = d->Live(index);
    if (!slot) return Fail(index >= 0 && static_cast<uint64_t>(index) < d->slots.size() ? "Entry has been deleted" : "Invalid argument");
    if (slot->kind == Private::Slot::Kind::Added)
    {
        if (slot->size != numBytes) return Fail("Invalid argument", Failure::Refused);
        if (numBytes > 0) std::memcpy(into, slot->data, numBytes);
        return true;
    }
    XQFxZipDirectory::Entry const& entry = d->directory.Entries()[slot->directoryIndex];
    // Refused before anything is read: the caller's buffer is sized from the declared size.
    if (entry.size != numBytes) return Fail("Invalid argument", Failure::Refused);
    std::string text;
    const XQFxZipEntryReader::Outcome outcome =
        XQFxZipEntryReader::ExtractInto(entry, d->bytes, m_password, &d->aesKeys, into, numBytes, &text);
    if (outcome == XQFxZipEntryReader::Outcome::Done) return true;
    return Fail(text, ZipOutcomeFailure(outcome));
}

bool XQFxZipArchive::ExtractStream(int64_t index, std::function<bool(unsigned char const* bytes, size_t count)> const& sink)
{
    if (!IsOpen()) return Fail("Archive is not open");
    Private::Slot const* slot = d->Live(index);
    if (!slot) return Fail(index >= 0 && static_cast<uint64_t>(index) < d->slots.size() ? "Entry has been deleted" : "Invalid argument");
    if (slot->kind == Private::Slot::Kind::Added)
    {
        if (slot->size > 0 && !sink(slot->data, slot->size)) return Fail("Reading stopped", Failure::Refused);
        return true;
    }
    std::string text;
    const XQFxZipEntryReader::Outcome outcome =
        XQFxZipEntryReader::ExtractStream(d->directory.Entries()[slot->directoryIndex], d->bytes, m_password, &d->aesKeys, sink, &text);
    switch (outcome)
    {
    case XQFxZipEntryReader::Outcome::Done: return true;
    case XQFxZipEntryReader::Outcome::Stopped: return Fail(text, Failure::Refused);
    case XQFxZipEntryReader::Outcome::Unsupported: return Fail(text, Failure::Unsupported);
    case XQFxZipEntryReader::Outcome::NoMemory: return Fail(text, Failure::NoMemory);
    default: return Fail(text);
    }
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
    auto refuse = [&](char const* text) {
        std::free(data);
        return Fail(text, Failure::Refused);
    };
    if (!IsOpen()) return refuse("Archive is not open");
    if (m_mode == Mode::ReadOnly) return refuse("Read-only archive");
    if (name.empty() || name.size() > MAX_NAME_BYTES || UnsafeName(name) || numBytes > MAX_ENTRY_SIZE) return refuse("Invalid argument");
    if (Find(name) >= 0) return refuse("File already exists");
    zip_source_t* source = zip_source_buffer(m_zip, numBytes ? data : nullptr, numBytes, 0);
    if (!source)
    {
        std::free(data);
        return FailFromZip();
    }
    const zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
    {
        zip_source_free(source);
        std::free(data);
        return FailFromZip();
    }
    // The slot owns the bytes from here; libzip reads them at Close.
    const bool tiny = (smartness & SMART_STORE_TINY) && numBytes < 5;
    const bool store = tiny || level == 0;
    const bool folder = name.back() == '/';
    const bool plain = m_password.empty() || ((smartness & SMART_PLAIN_EMPTY) && numBytes == 0) || ((smartness & SMART_PLAIN_FOLDERS) && folder);
    Private::Slot slot;
    slot.kind = Private::Slot::Kind::Added;
    slot.name = name;
    slot.data = data;
    slot.size = numBytes;
    slot.method = store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    slot.encrypted = !plain;
    const bool sameIndex = static_cast<uint64_t>(index) == d->slots.size();
    d->AddSlot(std::move(slot));
    d->changed = true;
    if (!sameIndex) return Fail("Zip archive inconsistent");
    if (zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store || level < 0 ? 0 : static_cast<zip_uint32_t>(level > 9 ? 9 : level)) != 0)
        return FailFromZip();
    if (!plain && zip_file_set_encryption(m_zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, m_password.c_str()) != 0) return FailFromZip();
    return true;
}

bool XQFxZipArchive::Remove(int64_t index)
{
    if (!IsOpen()) return Fail("Archive is not open", Failure::Refused);
    if (m_mode == Mode::ReadOnly) return Fail("Read-only archive", Failure::Refused);
    if (!d->Live(index)) return Fail("Invalid argument", Failure::Refused);
    if (zip_delete(m_zip, static_cast<zip_uint64_t>(index)) != 0) return FailFromZip();
    d->changed = true;
    Private::Slot& slot = d->slots[static_cast<size_t>(index)];
    std::free(slot.data); // libzip freed the entry's source with the entry
    slot.data = nullptr;
    slot.kind = Private::Slot::Kind::Removed;
    return true;
}

bool XQFxZipArchive::OpenStream(std::string const& name, int level, int smartness)
{
    if (!IsOpen()) return Fail("Archive is not open", Failure::Refused);
    if (m_mode == Mode::ReadOnly) return Fail("Read-only archive", Failure::Refused);
    if (m_streamOpen) return Fail("Resource still in use", Failure::Refused);
    d->DropStream();
    d->streamName = name;
    d->streamLevel = level;
    d->streamSmartness = smartness;
    m_streamOpen = true;
    return true;
}

bool XQFxZipArchive::WriteStream(void const* data, size_t numBytes)
{
    if (!m_streamOpen) return Fail("Invalid argument", Failure::Refused);
    if (numBytes == 0) return true;
    if (numBytes > MAX_ENTRY_SIZE - d->streamSize) return Fail("Entry too large", Failure::Refused);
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
    if (!m_streamOpen) return Fail("Invalid argument", Failure::Refused);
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
    if (m_streamOpen) return Fail("Resource still in use", Failure::Refused);
    if (!m_password.empty()) OPENSSL_cleanse(&m_password[0], m_password.size());
    m_password.clear();
    m_password.shrink_to_fit();
    d->aesKeys.Wipe();
    m_password = password;
    return true;
}
