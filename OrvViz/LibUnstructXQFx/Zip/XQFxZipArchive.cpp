#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipAes.h"
#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"
#include "LibUnstructXQFx/Zip/XQFxZipEntryReader.h"

#include <openssl/crypto.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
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

// Maps a read-only archive's file instead of reading it: its pages are read when an entry is read, shared with
// the page cache, and never copied into the heap, so an open costs what it reads, not the file's size. The
// descriptor is kept to tell later whether the file is still the one mapped (zipFileUnchanged).
bool zipMapFile(std::string const& path, int* fd, struct stat* opened, void** mapped, size_t* length, std::string* errorText, bool* noMemory)
{
    *noMemory = false;
    *mapped = nullptr;
    *length = 0;
    *fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (*fd < 0)
    {
        *errorText = std::string("Can't open file: ") + std::strerror(errno);
        return false;
    }
    if (::fstat(*fd, opened) != 0 || !S_ISREG(opened->st_mode))
    {
        *errorText = "Not a regular file";
        ::close(*fd);
        *fd = -1;
        return false;
    }
    if (opened->st_size <= 0) return true; // nothing to map: the directory read refuses it
    void* address = ::mmap(nullptr, static_cast<size_t>(opened->st_size), PROT_READ, MAP_PRIVATE, *fd, 0);
    if (address == MAP_FAILED)
    {
        *noMemory = errno == ENOMEM;
        *errorText = *noMemory ? "Malloc failure" : std::string("Read error: ") + std::strerror(errno);
        ::close(*fd);
        *fd = -1;
        return false;
    }
    *mapped = address;
    *length = static_cast<size_t>(opened->st_size);
    return true;
}

// Reads count bytes at the offset of the file, all of them or false.
bool zipReadAt(int fd, uint64_t offset, unsigned char* into, size_t count)
{
    while (count > 0)
    {
        const ssize_t n = ::pread(fd, into, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Whether the mapped file is as it was when mapped: written over in place (or cut short), its pages would show
// other bytes (or none) than the directory checked at opening. Its size and modification time tell; the change
// time does not, as a file renamed over this one changes it while the bytes stay.
bool zipFileUnchanged(int fd, struct stat const& opened)
{
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_size == opened.st_size && now.st_mtim.tv_sec == opened.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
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

// The bytes an archive is read from and the directory read from them. A disk file opened read-only is mapped
// (zipMapFile) and its snapshot is shared by every archive opened read-only on the same unchanged file while one
// of them is open, or while a SharingScope keeps it: the checks and opens of one file that follow each other read
// its directory once. Other archives have a snapshot of their own, with the bytes held by the archive.
struct XQFxZipSnapshot
{
    // The file's identity when it was mapped: a file changed since (written in place, replaced) is another.
    struct Key
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        time_t modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
        bool operator<(Key const& other) const
        {
            return std::tie(device, inode, size, modifiedSeconds, modifiedNanoseconds) <
                   std::tie(other.device, other.inode, other.size, other.modifiedSeconds, other.modifiedNanoseconds);
        }
    };

    XQFxZipSnapshot() = default;
    XQFxZipSnapshot(XQFxZipSnapshot const&) = delete;
    XQFxZipSnapshot& operator=(XQFxZipSnapshot const&) = delete;
    ~XQFxZipSnapshot()
    {
        if (mapped) ::munmap(mapped, mappedLength);
        if (fd >= 0) ::close(fd);
    }

    // A mapped file: the mapping, its descriptor and what the file was when mapped.
    void* mapped = nullptr;
    size_t mappedLength = 0;
    int fd = -1;
    struct stat opened = {};
    XQFxZipDirectory directory;
    // A refused directory of a shared file: its reason (the mapping is not kept).
    bool refused = false;
    bool foundEndRecord = false;
    std::string refusal;
};

namespace {

XQFxZipSnapshot::Key zipSnapshotKey(struct stat const& info)
{
    XQFxZipSnapshot::Key key;
    key.device = info.st_dev;
    key.inode = info.st_ino;
    key.size = info.st_size;
    key.modifiedSeconds = info.st_mtim.tv_sec;
    key.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return key;
}

// The snapshots of the files mapped read-only, while something holds them.
struct ZipSnapshotRegistry
{
    std::mutex mutex;
    std::map<XQFxZipSnapshot::Key, std::weak_ptr<XQFxZipSnapshot>> snapshots;

    static ZipSnapshotRegistry& Instance()
    {
        static ZipSnapshotRegistry registry;
        return registry;
    }
    std::shared_ptr<XQFxZipSnapshot> Find(XQFxZipSnapshot::Key const& key)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = snapshots.find(key);
        if (found == snapshots.end()) return nullptr;
        std::shared_ptr<XQFxZipSnapshot> snapshot = found->second.lock();
        if (!snapshot) snapshots.erase(found);
        return snapshot;
    }
    void Add(XQFxZipSnapshot::Key const& key, std::shared_ptr<XQFxZipSnapshot> const& snapshot)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto i = snapshots.begin(); i != snapshots.end();)
            i = i->second.expired() ? snapshots.erase(i) : std::next(i);
        snapshots[key] = snapshot;
    }
};

thread_local XQFxZipArchive::SharingScope* t_zipSharingScope = nullptr;

} // namespace

struct XQFxZipArchive::SharingScope::Kept
{
    std::vector<std::shared_ptr<XQFxZipSnapshot>> snapshots;
    SharingScope* outer = nullptr;

    void Keep(std::shared_ptr<XQFxZipSnapshot> const& snapshot)
    {
        if (std::find(snapshots.begin(), snapshots.end(), snapshot) == snapshots.end()) snapshots.push_back(snapshot);
    }
};

XQFxZipArchive::SharingScope::SharingScope() : m_kept(new Kept)
{
    m_kept->outer = t_zipSharingScope;
    t_zipSharingScope = this;
}

XQFxZipArchive::SharingScope::~SharingScope()
{
    t_zipSharingScope = m_kept->outer;
}

struct XQFxZipArchive::Private
{
    // An entry added since opening (or added and removed again): its bytes (owned) and methods. Its index is
    // the number of the directory's entries plus its place here.
    struct Added
    {
        std::string name;
        unsigned char* data = nullptr;
        size_t size = 0;
        uint16_t method = 0;
        bool encrypted = false;
        bool removed = false;
    };

    // Disk archive: its path. Memory archive: the memory file (one reference held).
    std::string path;
    XQFxZipMemFile* memFile = nullptr;
    // libzip's buffer source of an archive it writes to memory (kept alive past zip_close to take the new
    // content from it): the snapshot of a read-write archive, which it owns, or nothing for a created memory
    // archive.
    zip_source_t* source = nullptr;
    // The bytes: a disk file's read at opening (owned until a read-write archive hands them to libzip's source),
    // the memory file's in place (a copy owned by the source when read-write), or a read-only file's mapping.
    unsigned char* ownedBytes = nullptr;
    // The directory checked at opening, with the mapping of a read-only disk archive (shared, see
    // XQFxZipSnapshot); every read of an original entry goes through it.
    std::shared_ptr<XQFxZipSnapshot> snapshot;
    unsigned char const* bytes = nullptr;
    size_t length = 0;
    XQFxZipAes::KeyCache aesKeys;
    // Entries of the directory removed since opening (one byte per entry, made at the first removal).
    std::vector<uint8_t> removed;
    std::vector<Added> added;
    // Indexes of the added entries by name, in index order (the first live one wins).
    std::unordered_map<std::string, std::vector<int64_t>> addedNames;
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
        for (Added& entry : added)
        {
            std::free(entry.data);
            entry.data = nullptr;
        }
    }
    int fd() const { return snapshot ? snapshot->fd : -1; }
    size_t NumOriginal() const { return snapshot ? snapshot->directory.Entries().size() : 0; }
    size_t NumSlots() const { return NumOriginal() + added.size(); }
    // The directory entry at a live index of the directory, or null.
    XQFxZipDirectory::Entry const* Original(int64_t index) const
    {
        if (index < 0 || static_cast<uint64_t>(index) >= NumOriginal()) return nullptr;
        if (static_cast<size_t>(index) < removed.size() && removed[static_cast<size_t>(index)]) return nullptr;
        return &snapshot->directory.Entries()[static_cast<size_t>(index)];
    }
    // The added entry at a live index, or null.
    Added const* LiveAdded(int64_t index) const
    {
        if (index < 0 || static_cast<uint64_t>(index) < NumOriginal() || static_cast<uint64_t>(index) >= NumSlots()) return nullptr;
        Added const& entry = added[static_cast<size_t>(index) - NumOriginal()];
        return entry.removed ? nullptr : &entry;
    }
    bool Live(int64_t index) const { return Original(index) || LiveAdded(index); }
    bool AnyLive() const
    {
        for (size_t i = 0; i < NumOriginal(); ++i)
            if (i >= removed.size() || !removed[i]) return true;
        for (Added const& entry : added)
            if (!entry.removed) return true;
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

bool XQFxZipArchive::UnsafeName(std::string_view name)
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

bool XQFxZipArchive::MappedFileUnchanged()
{
    // The file mapped at opening, changed since, is refused rather than read: its pages no longer hold what
    // the directory was checked against.
    if (d->fd() < 0 || zipFileUnchanged(d->fd(), d->snapshot->opened)) return true;
    return Fail("The file changed on disk after the archive was opened");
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
    if (mode == Mode::ReadOnly) return OpenShared(path);
    // Read-write: libzip writes the new archive from a buffer it owns, so the file is read whole.
    if (!zipReadWholeFile(path, &d->ownedBytes, &d->length, &m_errorText, &noMemory))
    {
        Fail(m_errorText, noMemory ? Failure::NoMemory : Failure::Error);
        Discard();
        return false;
    }
    d->bytes = d->ownedBytes;
    return OpenSnapshot(mode);
}

bool XQFxZipArchive::OpenShared(std::string const& path)
{
    // The file's snapshot while another archive or a sharing scope holds it: its directory is not read again.
    try
    {
        int fd = -1;
        struct stat opened = {};
        void* mapped = nullptr;
        size_t length = 0;
        bool noMemory = false;
        if (!zipMapFile(path, &fd, &opened, &mapped, &length, &m_errorText, &noMemory))
        {
            Fail(m_errorText, noMemory ? Failure::NoMemory : Failure::Error);
            Discard();
            return false;
        }
        const XQFxZipSnapshot::Key key = zipSnapshotKey(opened);
        std::shared_ptr<XQFxZipSnapshot> snapshot = ZipSnapshotRegistry::Instance().Find(key);
        if (snapshot)
        {
            if (mapped) ::munmap(mapped, length);
            ::close(fd);
        }
        else
        {
            snapshot = std::make_shared<XQFxZipSnapshot>();
            snapshot->fd = fd;
            snapshot->opened = opened;
            snapshot->mapped = mapped;
            snapshot->mappedLength = length;
            const int readFd = fd;
            std::string text;
            XQFxZipDirectory::LocalHeaderReader readLocal = [readFd](uint64_t offset, unsigned char* header, size_t count) {
                return zipReadAt(readFd, offset, header, count);
            };
            if (!snapshot->directory.Read(static_cast<unsigned char const*>(mapped), length, &text, readLocal))
            {
                // A refusal is shared as well: the file's checks and opens refuse it alike, from one reading.
                snapshot->refused = true;
                snapshot->foundEndRecord = snapshot->directory.FoundEndRecord();
                snapshot->refusal = text;
                if (snapshot->mapped) ::munmap(snapshot->mapped, snapshot->mappedLength);
                snapshot->mapped = nullptr;
                snapshot->mappedLength = 0;
            }
            ZipSnapshotRegistry::Instance().Add(key, snapshot);
        }
        // Kept by the outermost scope: it lives longest.
        SharingScope* outermost = t_zipSharingScope;
        while (outermost && outermost->m_kept->outer) outermost = outermost->m_kept->outer;
        if (outermost) outermost->m_kept->Keep(snapshot);
        if (snapshot->refused)
        {
            // A zip archive that its checks refuse, or bytes that are no zip archive at all.
            Fail(snapshot->refusal, snapshot->foundEndRecord ? Failure::Refused : Failure::Error);
            Discard();
            return false;
        }
        d->snapshot = std::move(snapshot);
        d->bytes = static_cast<unsigned char const*>(d->snapshot->mapped);
        d->length = d->snapshot->mappedLength;
        m_open = true;
        return true;
    }
    catch (std::bad_alloc const&)
    {
        Discard();
        return Fail("Malloc failure", Failure::NoMemory);
    }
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
        d->snapshot = std::make_shared<XQFxZipSnapshot>();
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
    XQFxZipDirectory& directory = d->snapshot->directory;
    if (!directory.Read(d->bytes, d->length, &text))
    {
        // A zip archive that its checks refuse, or bytes that are no zip archive at all.
        Fail(text, directory.FoundEndRecord() ? Failure::Refused : Failure::Error);
        Discard();
        return false;
    }
    std::vector<XQFxZipDirectory::Entry> const& entries = directory.Entries();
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
            same = zip_stat_index(m_zip, i, ZIP_FL_ENC_RAW, &st) == 0 && (st.valid & ZIP_STAT_NAME) && directory.Name(e) == st.name &&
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
    d->snapshot.reset();
    d->bytes = nullptr;
    d->length = 0;
    if (d->memFile) d->memFile->release();
    d->memFile = nullptr;
    d->FreeAdded();
    std::vector<Private::Added>().swap(d->added);
    std::vector<uint8_t>().swap(d->removed);
    d->addedNames.clear();
    d->changed = false;
    m_open = false;
    // The password lives no longer than the archive it was set for.
    if (!m_password.empty()) OPENSSL_cleanse(&m_password[0], m_password.size());
    m_password.clear();
    d->aesKeys.Wipe();
}

int64_t XQFxZipArchive::GetNumEntries() const
{
    return IsOpen() ? static_cast<int64_t>(d->NumSlots()) : 0;
}

bool XQFxZipArchive::GetStoredData(int64_t index, unsigned char const** data, uint64_t* numBytes) const
{
    XQFxZipDirectory::Entry const* e = IsOpen() && IsReadOnly() ? d->Original(index) : nullptr;
    if (!e) return false;
    if (e->dataOffset > d->length || e->compressedSize > d->length - e->dataOffset) return false;
    if (d->fd() >= 0 && !zipFileUnchanged(d->fd(), d->snapshot->opened)) return false;
    *data = d->bytes + e->dataOffset;
    *numBytes = e->compressedSize;
    return true;
}

bool XQFxZipArchive::GetEntryInfo(int64_t index, EntryInfo* info) const
{
    if (!IsOpen()) return false;
    if (Private::Added const* added = d->LiveAdded(index))
    {
        // Its compressed size is known once libzip has written it.
        info->name = added->name;
        info->size = info->compressedSize = info->contentSize = added->size;
        info->compressionMethod = added->method;
        info->encryptionMethod = added->encrypted ? static_cast<uint16_t>(ENCRYPTION_AES_256) : static_cast<uint16_t>(ENCRYPTION_NONE);
        return true;
    }
    XQFxZipDirectory::Entry const* found = d->Original(index);
    if (!found) return false;
    XQFxZipDirectory::Entry const& e = *found;
    info->name.assign(d->snapshot->directory.Name(e));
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
    if (d->snapshot)
    {
        const int64_t index = d->snapshot->directory.Find(name, &d->removed);
        if (index >= 0) return index;
    }
    auto found = d->addedNames.find(name);
    if (found == d->addedNames.end()) return -1;
    for (int64_t index : found->second)
        if (d->LiveAdded(index)) return index;
    return -1;
}

char const* XQFxZipArchive::MissingEntryText(int64_t index) const
{
    return index >= 0 && static_cast<uint64_t>(index) < d->NumSlots() ? "Entry has been deleted" : "Invalid argument";
}

bool XQFxZipArchive::Extract(int64_t index, unsigned char** data, size_t* numBytes)
{
    *data = nullptr;
    *numBytes = 0;
    if (!IsOpen()) return Fail("Archive is not open");
    if (Private::Added const* added = d->LiveAdded(index))
    {
        // libzip cannot extract an entry before it is written: added entries are served from their bytes.
        if (added->size == 0) return true;
        *data = static_cast<unsigned char*>(std::malloc(added->size));
        if (!*data) return Fail("Malloc failure", Failure::NoMemory);
        std::memcpy(*data, added->data, added->size);
        *numBytes = added->size;
        return true;
    }
    XQFxZipDirectory::Entry const* entry = d->Original(index);
    if (!entry) return Fail(MissingEntryText(index));
    if (!MappedFileUnchanged()) return false;
    std::string text;
    const XQFxZipEntryReader::Outcome outcome = XQFxZipEntryReader::Extract(*entry, d->bytes, m_password, &d->aesKeys, data, numBytes, &text);
    if (outcome == XQFxZipEntryReader::Outcome::Done) return true;
    return Fail(text, ZipOutcomeFailure(outcome));
}

bool XQFxZipArchive::ExtractInto(int64_t index, unsigned char* into, size_t numBytes)
{
    if (!IsOpen()) return Fail("Archive is not open");
    if (Private::Added const* added = d->LiveAdded(index))
    {
        if (added->size != numBytes) return Fail("Invalid argument", Failure::Refused);
        if (numBytes > 0) std::memcpy(into, added->data, numBytes);
        return true;
    }
    XQFxZipDirectory::Entry const* entry = d->Original(index);
    if (!entry) return Fail(MissingEntryText(index));
    // Refused before anything is read: the caller's buffer is sized from the declared size.
    if (entry->size != numBytes) return Fail("Invalid argument", Failure::Refused);
    if (!MappedFileUnchanged()) return false;
    std::string text;
    const XQFxZipEntryReader::Outcome outcome = XQFxZipEntryReader::ExtractInto(*entry, d->bytes, m_password, &d->aesKeys, into, numBytes, &text);
    if (outcome == XQFxZipEntryReader::Outcome::Done) return true;
    return Fail(text, ZipOutcomeFailure(outcome));
}

bool XQFxZipArchive::ExtractStream(int64_t index, std::function<bool(unsigned char const* bytes, size_t count)> const& sink)
{
    if (!IsOpen()) return Fail("Archive is not open");
    if (Private::Added const* added = d->LiveAdded(index))
    {
        if (added->size > 0 && !sink(added->data, added->size)) return Fail("Reading stopped", Failure::Refused);
        return true;
    }
    XQFxZipDirectory::Entry const* entry = d->Original(index);
    if (!entry) return Fail(MissingEntryText(index));
    if (!MappedFileUnchanged()) return false;
    std::string text;
    const XQFxZipEntryReader::Outcome outcome = XQFxZipEntryReader::ExtractStream(*entry, d->bytes, m_password, &d->aesKeys, sink, &text);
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
    Private::Added entry;
    entry.name = name;
    entry.data = data;
    entry.size = numBytes;
    entry.method = store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    entry.encrypted = !plain;
    const bool sameIndex = static_cast<uint64_t>(index) == d->NumSlots();
    d->addedNames[name].push_back(static_cast<int64_t>(d->NumSlots()));
    d->added.push_back(std::move(entry));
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
    if (static_cast<uint64_t>(index) < d->NumOriginal())
    {
        if (d->removed.empty()) d->removed.assign(d->NumOriginal(), 0);
        d->removed[static_cast<size_t>(index)] = 1;
    }
    else
    {
        Private::Added& entry = d->added[static_cast<size_t>(index) - d->NumOriginal()];
        std::free(entry.data); // libzip freed the entry's source with the entry
        entry.data = nullptr;
        entry.removed = true;
    }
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
