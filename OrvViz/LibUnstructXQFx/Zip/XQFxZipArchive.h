#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XQFxZipMemFile;

/// Small zip archive layer: one archive on disk or in an XQFxZipMemFile, opened for creating, read-write or
/// read-only.
///
/// Reading uses one snapshot of the archive's bytes: a disk file opened read-only is mapped at opening (its
/// pages are read as entries are read, never copied whole into the heap; mapping and directory are shared by the
/// archives open on the same unchanged file, see SharingScope), one opened read-write is read into
/// memory once (a memory file is read in place), and everything afterwards, the checks and the reads, refers
/// to those bytes only. A mapped file that is changed on disk while open (written over in place, cut short) is
/// refused by every later read of an entry; a file replaced by another (renamed over) keeps being read. The layer reads the central directory itself (XQFxZipDirectory, which refuses ambiguous and
/// damaged archives before anything is sized from their claims) and extracts entries itself
/// (XQFxZipEntryReader: WinZip AES authenticated and decrypted, stored, deflate and bzip2). libzip only
/// writes: an archive opened read-write is handed to it as the same snapshot, and its listing must match the
/// layer's entry for entry; the new archive replaces the file (or the memory file's content) at Close. The
/// layer owns the bytes of every added entry until then.
///
/// Every failing operation sets the error text (ErrorText) and its kind (LastFailure); after an Error the
/// caller discards the archive. The password is kept only in memory, wiped when replaced or discarded, and
/// never part of a text.
class XQFxZipArchive
{
public:
    enum class Mode
    {
        Create,
        ReadWrite,
        ReadOnly
    };
    /// Encryption methods reported per entry (libzip's numbers).
    enum : uint16_t
    {
        ENCRYPTION_NONE = 0,
        ENCRYPTION_TRAD_PKWARE = 1,
        ENCRYPTION_AES_128 = 0x0101,
        ENCRYPTION_AES_192 = 0x0102,
        ENCRYPTION_AES_256 = 0x0103,
        ENCRYPTION_UNKNOWN = 0xffff
    };
    /// Smartness flags of Add.
    enum : int
    {
        /// Entries shorter than 5 bytes are stored.
        SMART_STORE_TINY = 1,
        /// Empty entries are not encrypted.
        SMART_PLAIN_EMPTY = 2,
        /// Folder entries (name ending in "/") are not encrypted.
        SMART_PLAIN_FOLDERS = 4
    };
    static constexpr uint64_t MAX_ENTRIES = 1048576;
    static constexpr uint64_t MAX_ENTRY_SIZE = 2147483647;
    /// The longest entry name an archive can hold, in bytes: its records give a name's length in 16 bits.
    static constexpr size_t MAX_NAME_BYTES = 65535;
    /// Bytes of a central directory record without name, extra field and comment.
    static constexpr uint64_t CENTRAL_RECORD_SIZE = 46;

    /// Kind of the last failure.
    enum class Failure
    {
        /// The archive or its data failed (damaged data, wrong password, libzip's error).
        Error,
        /// There was no memory for the archive's bytes, its directory or an entry (the layer's or libzip's
        /// allocation): nothing is told about the archive's format.
        NoMemory,
        /// A request refused before anything changed (bad name or size, existing name, read-only archive), or
        /// an archive that Open refuses (damaged, ambiguous, an unsafe name or size).
        Refused,
        /// An entry compressed or encrypted by a method this layer does not read.
        Unsupported
    };

    struct EntryInfo
    {
        /// Stored name ("/"-separated), raw bytes as UTF-8.
        std::string name;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        /// The stored bytes of its content: the compressed size less what encryption adds to it.
        uint64_t contentSize = 0;
        uint16_t compressionMethod = 0;
        uint16_t encryptionMethod = ENCRYPTION_NONE;
    };

    XQFxZipArchive();
    /// Discards an open archive (nothing written) and wipes the password.
    ~XQFxZipArchive();
    XQFxZipArchive(XQFxZipArchive const&) = delete;
    XQFxZipArchive& operator=(XQFxZipArchive const&) = delete;

    /// Opens the disk file at the UTF-8 path. Create replaces any file there by an empty archive.
    bool Open(std::string const& path, Mode mode);
    /// Opens the memory file's content (a reference is held while open). Create replaces the content by an
    /// empty archive; read-only opening reads the content in place.
    bool Open(XQFxZipMemFile* memFile, Mode mode);
    /// Closes normally: a changed archive is written (into the memory file for a memory archive). False
    /// when it could not be written; the archive is closed either way and a memory file keeps its content.
    bool Close();
    /// Closes after an error: nothing is written.
    void Discard();
    bool IsOpen() const { return m_open; }
    bool IsReadOnly() const { return m_mode == Mode::ReadOnly; }

    /// Number of entry slots (removed entries keep their slot until Close; GetEntryInfo is false for them).
    int64_t GetNumEntries() const;
    /// Name, sizes and methods of the entry at the index; false for a bad or removed index.
    bool GetEntryInfo(int64_t index, EntryInfo* info) const;
    /// The entry's data as the archive stores it (compressed, encrypted), in place in the bytes read at opening:
    /// valid until the archive is closed. False for an entry added since, a bad or removed index, or an
    /// archive that is not read-only.
    bool GetStoredData(int64_t index, unsigned char const** data, uint64_t* numBytes) const;
    /// Index of the entry of exactly that name (case-sensitive), or -1.
    int64_t Find(std::string const& name) const;
    /// Decompresses and decrypts the entry into a malloc'ed buffer handed to the caller (null for an empty
    /// entry). False with the error text on any failure, a wrong or missing password among them; an entry of
    /// an unknown method fails as Failure::Unsupported.
    bool Extract(int64_t index, unsigned char** data, size_t* numBytes);
    /// As Extract, into the caller's buffer of numBytes, which must be the entry's size (GetEntryInfo):
    /// another size is refused (Failure::Refused) before anything is read.
    bool ExtractInto(int64_t index, unsigned char* into, size_t numBytes);
    /// Extracts the entry in pieces handed to the sink as they are produced (see XQFxZipEntryReader::ExtractStream):
    /// the entry is never held whole. A sink that returns false stops the reading at once (Failure::Refused,
    /// the archive stays usable).
    bool ExtractStream(int64_t index, std::function<bool(unsigned char const* bytes, size_t count)> const& sink);
    /// Adds an entry holding a copy of the bytes at the compression level (-1 default, 0 stored, 1..9
    /// deflate) with the smartness flags, encrypted when a password is set. Backslashes in the name are
    /// stored as "/". Refuses (Failure::Refused) unsafe names (UnsafeName), names longer than MAX_NAME_BYTES,
    /// existing names and more than MAX_ENTRY_SIZE bytes.
    bool Add(std::string const& name, unsigned char const* data, size_t numBytes, int level, int smartness);
    /// As Add, taking over a malloc'ed buffer (freed by the layer, also on failure).
    bool AddOwned(std::string const& name, unsigned char* data, size_t numBytes, int level, int smartness);
    /// Removes the entry.
    bool Remove(int64_t index);

    /// Starts a streamed entry; its bytes are buffered and added at CloseStream.
    bool OpenStream(std::string const& name, int level, int smartness);
    bool WriteStream(void const* data, size_t numBytes);
    bool CloseStream();
    bool IsStreamOpen() const { return m_streamOpen; }

    /// Password for entries read and added afterwards (WinZip AES-256; empty: none), until the archive is
    /// closed or discarded. False while a streamed entry is open.
    bool SetPassword(std::string const& password);
    bool HasPassword() const { return !m_password.empty(); }

    /// Description and kind of the last failure.
    std::string const& ErrorText() const { return m_errorText; }
    Failure LastFailure() const { return m_failure; }

    /// Whether the name is absolute ("/x", "\x", "C:x") or has a ".." component.
    static bool UnsafeName(std::string_view name);
    /// Whether this libzip encrypts WinZip AES-256 (the layer decrypts it itself).
    static bool AesSupported();

    /// While a scope lives on a thread, the directories of the disk archives opened read-only on that thread
    /// (their mapping, checks and name table, or their refusal) are kept when their archives close, so that the
    /// checks and opens of one file that follow each other read its directory once. Without a scope an archive
    /// opened read-only shares the directory of another one open on the same unchanged file (same file, size
    /// and modification time). Scopes nest: the outermost keeps what is read within it, until it ends.
    class SharingScope
    {
    public:
        SharingScope();
        ~SharingScope();
        SharingScope(SharingScope const&) = delete;
        SharingScope& operator=(SharingScope const&) = delete;

    private:
        friend class XQFxZipArchive;
        struct Kept;
        std::unique_ptr<Kept> m_kept;
    };

private:
    struct Private;
    bool Fail(std::string const& text, Failure kind = Failure::Error);
    /// Opens a disk file read-only on its shared snapshot (see SharingScope).
    bool OpenShared(std::string const& path);
    /// The failure text of an index that names no live entry.
    char const* MissingEntryText(int64_t index) const;
    bool FailFromZip();
    bool MappedFileUnchanged();
    bool OpenSnapshot(Mode mode);
    bool OpenSnapshotWithin(Mode mode);
    bool CommitToFile();

    std::unique_ptr<Private> d;
    struct zip* m_zip = nullptr;
    Mode m_mode = Mode::ReadOnly;
    std::string m_password;
    std::string m_errorText;
    Failure m_failure = Failure::Error;
    bool m_open = false;
    bool m_streamOpen = false;
};
