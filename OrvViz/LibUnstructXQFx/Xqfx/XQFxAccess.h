#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibIo/zrfPropertyXmlStreamReader.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class XQFloatArray;
class XQFxInfoCase;
class XQFxInfoDatabase;
class XQFxZipArchive;
class XQFxZipMemFile;
class XQFxZipRawData;
class XQIntArray;
class XQMatrix4;
class XQRGBImage;
class XQStringArray;
class XQUbyteArray;
class XQVectorFloatArray;
struct XQSystemTime;

namespace zrf {
class PropertySetCollection;
class XmlDocument;
class XmlElement;
} // namespace zrf

/// How XQFxAccess::Open opens an archive.
enum XQZipAccessMode
{
    /// The file must exist; entries can be read, added and removed.
    XQ_ZIP_READ_WRITE = 0,
    /// The file must exist; every write fails with "The file is read only.".
    XQ_ZIP_READ_ONLY = 1,
    /// A new, empty archive; an existing file or memory content is replaced.
    XQ_ZIP_CREATE = 2
};

/// The one gateway to the zip archive of an XQFx container: open and close (disk path or in-memory file),
/// password (WinZip AES-256), entry lookup and listing, whole-entry, streamed and typed reads and writes,
/// XML entries, and the main document and case listing.
///
/// Entries are named inside the program by internal paths separated by backslashes (GetPathSeparator); the
/// archive stores "/" and every lookup turns backslashes into "/" and compares case-sensitively.
/// Failures log one error on "orv.zrf.unstruct.xqfx" and return false (-1 for an index). Any error of the
/// zip library closes the archive at once without writing; the caller must open it again. The password is
/// never logged nor returned in any text.
class XQFxAccess
{
public:
    /// Log mode of the lookups and reads: LOG_SILENT is used for existence tests.
    enum LogMode
    {
        LOG_ERRORS = 0,
        LOG_SILENT = 1
    };

    /// An archive opened, or an entry read, without the memory it needs is no failure of the file: the operation
    /// throws std::bad_alloc (an archive being opened is closed first; one being read stays open).

    /// A closed access object with the archive parameters (-1, 7, 65536, 65536).
    XQFxAccess();
    /// Closes the archive (writing it) and releases the memory file.
    virtual ~XQFxAccess();
    XQFxAccess(XQFxAccess const&) = delete;
    XQFxAccess& operator=(XQFxAccess const&) = delete;

    // ---- Archive ------------------------------------------------------------------------------------

    /// Compression level (-1 default deflate, 0 stored, 1..9), smartness flags (7: empty entries and
    /// folders never encrypted, entries under 5 bytes stored), add buffer size and a fourth value that no
    /// operation uses; all apply to entries added afterwards.
    void SetArchiveParameters(int compressionLevel, int smartness, int addBufferSize, int fourth);
    /// Every data write removes an existing entry of its name first. Nothing clears the flag.
    void SetForceCheckForExistingFileAndDelete();
    /// Opens a disk file. Modes 0 and 1 need an existing file; mode 2 replaces any file at the path.
    bool Open(XQString const& path, XQZipAccessMode mode);
    /// Opens an in-memory container (a reference is kept until the next Open from a path or the end of
    /// this object). Mode 2 replaces the content by an empty archive.
    bool Open(XQFxZipMemFile* memFile, XQZipAccessMode mode);
    /// Opens again what was opened last (memory file, else path), read-only when it was read-only, else
    /// read-write. The archive must be closed.
    bool ReOpenFile();
    /// Closes the archive, writing a changed one (disk file or memory file). True when nothing was open;
    /// false, with "Error writing archive. ..." logged, when the archive could not be written.
    bool Close();
    /// True when no archive is open.
    bool IsClosed() const;
    /// The path of the disk file opened last (empty after opening a memory file).
    XQString const& GetFilename() const { return m_filename; }
    /// Sets the password that encrypts added entries (WinZip AES-256; empty: no encryption) and decrypts
    /// read ones, until the archive is closed (set it again after each Open). Not checked here: a wrong
    /// password shows when an encrypted entry is read.
    bool SetPassword(XQString const& password);
    /// True when an archive is open and at least one entry is encrypted.
    bool IsEncrypted();

    // ---- Lookup and listing -------------------------------------------------------------------------

    /// Index of the entry of that exact name (backslashes taken as "/"), or -1.
    int InternalFindFile(XQString const& name, LogMode logMode);
    /// Whether the entry exists; logs nothing.
    bool IsFileInArchive(XQString const& name);
    /// One backslash.
    static XQString GetPathSeparator();
    /// The folder part of the entry's stored name (empty at the root), separated by backslashes. False for
    /// an index with no entry.
    bool GetInternalFilePath(int index, XQString* folder);
    /// Appends the stored names ("/"-separated) of the entries in the folder (whole folder components are
    /// compared), and with includeDeeper of those in its sub folders. An empty folder lists the root and
    /// the top-level folders (or everything with includeDeeper).
    bool FindFiles(XQString const& folder, bool includeDeeper, XQStringArray* names);
    /// Appends the direct sub folders of the folder (with includeDeeper every folder below it and the folder
    /// itself) as backslash-separated internal paths, then sorts the whole list and drops repeats.
    bool FindSubFolders(XQString const& folder, bool includeDeeper, XQStringArray* folders);
    /// One more than the largest number of the sub folders of parent named prefix followed by a number;
    /// 1 or more.
    int GetNextFolderIdx(XQString const& parent, XQString const& prefix);

    // ---- Whole entries --------------------------------------------------------------------------------

    /// Extracts one entry (decompressed, decrypted) into rawData, which owns the bytes.
    bool InternalReadDataRaw(XQString const& name, LogMode logMode, XQFxZipRawData* rawData);
    /// InternalReadDataRaw with LOG_ERRORS.
    bool ReadDataRaw(XQString const& name, XQFxZipRawData* rawData);
    /// The size of the entry once extracted, as its record declares it (extraction checks it); false, logged,
    /// when the entry is not in the archive.
    bool GetEntrySize(XQString const& name, uint64_t* numBytes);
    /// Extracts one entry into the caller's buffer of exactly its size (GetEntrySize), with no copy of its
    /// own; false, logged, when the entry cannot be read or has another size.
    bool ReadDataInto(XQString const& name, void* into, size_t numBytes);
    /// Extracts one entry in pieces handed to the sink as they are produced, never holding it whole; a sink
    /// that returns false stops the reading (false, nothing logged here: the sink says why). Other failures
    /// are logged.
    bool ReadDataStream(XQString const& name, std::function<bool(unsigned char const* bytes, size_t count)> const& sink);
    /// Adds an entry with the bytes (zero bytes: an empty entry). An existing entry of the name is replaced
    /// with overwrite or the force flag, else the write is refused.
    bool WriteDataRaw(XQString const& name, void const* data, unsigned int numBytes, bool overwrite);
    /// Adds the whole content of the memory file as an entry (default level and smartness); logs nothing.
    bool AddNewFile(XQFxZipMemFile* memFile, XQString const& name);
    /// Reads the entry as an XML document of the caller's own (an empty entry gives an empty document), for a
    /// caller that changes it; numBytes, when given, receives the length of the entry's text. The text is
    /// taken as ReadText takes it. Text whose attributes would cost the parser more than linear work
    /// (XQFxXmlBounds) is refused as damaged.
    bool InternalReadXmlFile(XQString const& name, LogMode logMode, zrf::XmlDocument* document, size_t* numBytes = nullptr);
    /// InternalReadXmlFile with LOG_ERRORS.
    bool ReadXmlFile(XQString const& name, zrf::XmlDocument* document, size_t* numBytes = nullptr);
    /// The entry's XML document, parsed once while the archive stays as it is and shared by every caller,
    /// who must not change it (an empty entry gives an empty document). Null, logged under logMode, when its
    /// text cannot be taken (ReadText) or does not parse; numBytes, when given, receives the length of its text.
    /// The text is dropped once parsed: a caller of ReadText still holding it keeps it until it lets it go.
    zrf::ref<zrf::XmlDocument> ReadXmlDocument(XQString const& name, LogMode logMode, size_t* numBytes = nullptr);
    /// The bytes of a text entry (a document, a description), inflated once while the archive stays as it is
    /// and then kept until ReadXmlDocument parses it. The texts of the container share one allowance
    /// (GetTextAllowance): an entry whose declared size would take more than is left of it is refused before
    /// anything of it is inflated, and logged under logMode. A text parsed whole (ReadXmlDocument,
    /// InternalReadXmlFile) takes what its parse holds at its peak: five times its bytes, refused before it is
    /// inflated when that does not fit, and its nodes and attributes, counted over the inflated bytes before it is
    /// parsed and no further than the allowance, refused before anything of it is parsed. forParsing counts the
    /// hand-out as a parse of the text (GetEntryReads). Null on failure.
    std::shared_ptr<XQFxZipRawData const> ReadText(XQString const& name, LogMode logMode, bool forParsing);
    /// What the texts of this container may take in all, each counted once per open as it is taken (a text
    /// parsed whole, what its parse holds; see ReadText): what its free text (names and descriptions) and what its
    /// entries hold take parsed, eight times 16 MiB and four times the bytes its entries hold (the bytes each
    /// declares, as far as its stored bytes back them; an empty entry holds none). A function of the container
    /// alone: the same container opens or is refused alike on every machine. 0 when closed.
    uint64_t GetTextAllowance() const;
    /// What the texts taken since the archive was opened took of the allowance; a text dropped once parsed keeps
    /// its share for as long as its document is kept (until the archive is closed, opened again or changed).
    uint64_t GetTextSpent() const;
    /// What the entry's text took of the allowance since the archive was opened, with what the property sets read
    /// from it hold (0 when it took nothing).
    uint64_t GetTextCharge(XQString const& name) const;
    /// The bytes of the texts kept now (those read and not parsed into a kept document).
    uint64_t GetTextHeld() const;
    /// How often an entry was inflated, and (a text) parsed, since the archive was opened.
    struct EntryReads
    {
        int inflations = 0;
        int parses = 0;
    };
    EntryReads GetEntryReads(XQString const& name) const;
    /// Adds the document's text as an entry; an existing entry is replaced only with overwrite.
    bool WriteXmlFile(XQString const& name, zrf::XmlDocument const* document, bool overwrite);

    // ---- Streamed entry (one at a time: open, write any number of times, close) ---------------------

    /// Starts a new entry of the name.
    bool OpenNewFile(XQString const& name);
    /// Appends the text (ASCII) to the streamed entry.
    bool WriteNewFile(XQString const& text);
    /// Finishes the streamed entry and adds it to the archive.
    bool CloseNewFile();

    // ---- Typed value entries (little-endian, no header) ---------------------------------------------

    /// The entry's 32-bit integers (trailing bytes ignored); the array is emptied first.
    bool ReadDataInt(XQString const& name, XQIntArray* values);
    /// The entry's 32-bit floats; the array is emptied first.
    bool ReadDataFloat(XQString const& name, XQFloatArray* values);
    /// The entry's float 3-vectors; the array is emptied first.
    bool ReadDataVectorAsFloat(XQString const& name, XQVectorFloatArray* values);
    /// The entry's bytes; the array is emptied first.
    bool ReadData(XQString const& name, XQUbyteArray* values);
    /// A text entry: UTF-8 up to the first zero byte or the end of the entry.
    bool ReadDataString(XQString const& name, XQString* text);
    /// Adds an entry of the integers.
    bool WriteDataInt(XQString const& name, XQIntArray const& values);
    /// Adds an entry of the floats.
    bool WriteDataFloat(XQString const& name, XQFloatArray const& values);
    /// Adds an entry of the vectors (three floats each).
    bool WriteDataVectorAsFloat(XQString const& name, XQVectorFloatArray const& values);
    /// Adds an entry of the bytes.
    bool WriteData(XQString const& name, XQUbyteArray const& values);
    /// Adds a text entry: the text as UTF-8 and one zero byte.
    bool WriteDataString(XQString const& name, XQString const& text);

    // ---- XML value helpers ---------------------------------------------------------------------------

    /// Adds children "Value0", "Value1", ... holding the integers in decimal.
    static bool SetIntArray(zrf::XmlElement* element, XQIntArray const& values);
    /// Appends the integer text of every child element, whatever its name (0 when not a number).
    static void GetIntArray(zrf::XmlElement const* element, XQIntArray* values);
    /// Adds children "Row1" to "Row4", each the matrix row as "%f %f %f %f".
    static bool SetMatrix(zrf::XmlElement* element, XQMatrix4 const& matrix);
    /// Reads the rows present; missing rows keep their values. False when a present row holds fewer than
    /// four numbers or a word that is no number.
    static bool GetMatrix(zrf::XmlElement const* element, XQMatrix4* matrix);

    // ---- Main document, cases, images and property sets ----------------------------------------------

    /// A new main document ("XQF" with "FileInfo", empty "Cases" and "Databases"); the current local time
    /// when no time is given. Null when an element could not be made. Nothing is written.
    zrf::ref<zrf::XmlDocument> CreateMainDocument(XQString const& exportApplication, XQString const& vendorName, int vendorId,
                                                  XQSystemTime const* exportTime = nullptr);
    /// Writes the document as "XQF.xml", replacing it.
    bool WriteMainDocumentFile(zrf::XmlDocument const* document);
    /// Reads "XQF.xml" and checks its root "XQF".
    bool ReadAndValidateMainDocumentFile(zrf::XmlDocument* document);
    /// The "Databases" or "Cases" element under the root "XQF" of the document, or null.
    static zrf::XmlElement* GetDatabaseRoot(zrf::XmlDocument* document);
    static zrf::XmlElement* GetCaseRoot(zrf::XmlDocument* document);
    /// Number of databases or cases listed in the main document (set to 0 first).
    bool GetNumDatabases(int* count);
    bool GetNumCases(int* count);
    /// The database or case listed at the index (from 0).
    bool GetDatabase(int index, XQFxInfoDatabase* info);
    /// Without withName the case's name (which may be long) is left empty. With nameUtf8 the name is left
    /// empty too and given there as the listing stores it (UTF-8, empty when missing), for a caller that
    /// decodes it only when it is asked for.
    bool GetCase(int index, XQFxInfoCase* info, bool withName = true, std::string* nameUtf8 = nullptr);
    /// The name of the case listed at the index, decoded from the stored UTF-8 straight into the string (no
    /// copy on the way: a name may be long), ending at its first NUL; empty when the case has none.
    bool GetCaseName(int index, zrf::String* name);
    /// The first database or case listed with the ID; true with m_id -1 when there is none. Without withName
    /// (for a caller that needs the database's folder and document only) its name is left empty, not decoded.
    bool GetDatabaseByID(int id, XQFxInfoDatabase* info, bool withName = true);
    /// As GetCase; without withName (for a caller that needs the case's folder and documents only) the name
    /// is neither decoded nor copied.
    bool GetCaseByID(int id, XQFxInfoCase* info, std::string* nameUtf8 = nullptr, bool withName = true);
    /// Stores the document as the folder's "Database.xml" or "Case.xml" and lists it in the main document.
    bool AddDatabase(zrf::XmlDocument const* databaseDocument, bool overwrite);
    bool AddCase(zrf::XmlDocument const* caseDocument, bool overwrite);
    /// Replaces the vendor texts of the stored main document.
    bool SetVendorInfo(int vendorId, XQString const& vendorName, XQString const& exportApplication);
    /// The vendor texts of the main document (outputs may be null; preset to -1, empty, empty).
    bool GetVendorInfo(int* vendorId = nullptr, XQString* vendorName = nullptr, XQString* exportApplication = nullptr);
    /// The stored UTF-8 of the vendor's name and the export application of the main document's "FileInfo" and
    /// of the first database's name, each null when missing (outputs may be null), for a caller that reads only
    /// what it shows of them (a text from a file may be long). They stay valid while the returned document is
    /// held; null when the main document cannot be read.
    zrf::ref<zrf::XmlDocument> GetFileInfoUtf8(std::string const** vendorName, std::string const** exportApplication,
                                               std::string const** databaseName);
    /// The export date and time of the main document (zeroed first; valid when both texts read fully).
    bool GetExportDate(XQSystemTime* time, bool* valid = nullptr);
    /// Whether the main document says "DisplayModelOnly"; false when "ExportType" is missing.
    bool IsDisplayModelOnly(bool* flag);
    /// The snapshot image of the case (cleared first; empty when the case has none), read as ReadImage reads it
    /// (no larger than about maxWidth x maxHeight where they are given).
    bool GetCaseSnapshot(int caseId, XQRGBImage* image, int maxWidth = 0, int maxHeight = 0);
    /// The description text of the case (set empty first).
    bool GetCaseDescription(int caseId, XQString* text);
    /// Reads an image entry (".raw": width, height, RGB bytes; otherwise JPEG). An image takes what it decodes to,
    /// with the copy its caller converts for drawing (four bytes a pixel), of the container's one allowance, which
    /// its texts share (GetTextAllowance), once per open: from its entry's declared bytes before anything of it is
    /// inflated, and for a JPEG picture from the bytes its header states before it is decoded; beyond what is left it is refused with its reason. A raw picture is inflated straight into
    /// the image. With maxWidth and maxHeight above 0 the image is made at about the size it is shown: a raw
    /// picture averaged over square blocks as it is inflated, to no more than maxWidth x maxHeight; a JPEG
    /// picture decoded scaled (libjpeg, at most 8 times smaller) no further than it covers that size. reduction,
    /// when given, receives how many times smaller than its picture the image was made (1: whole).
    bool ReadImage(XQString const& name, XQRGBImage* image, int maxWidth = 0, int maxHeight = 0, int* reduction = nullptr);
    /// What the image entry took of the allowance since the archive was opened (0 when it took nothing).
    uint64_t GetImageCharge(XQString const& name) const;
    /// Writes an image entry, replacing it.
    bool WriteImage(XQString const& name, XQRGBImage const& image);
    /// Writes the property sets as an "XQFxProperties" document, replacing the entry.
    bool WriteProperties(XQString const& name, zrf::PropertySetCollection const& properties);
    /// Appends the property sets of an "XQFxProperties" entry, read as its text is walked (no document of it is
    /// built): the text takes its bytes of the container's allowance (GetTextAllowance), and what the sets come to
    /// hold is charged to it as they are built, once per open. Sets that would pass what is left are refused whole
    /// with the allowance's reason, and nothing is appended; so is a damaged text.
    bool ReadProperties(XQString const& name, zrf::PropertySetCollection* properties);
    /// Whether the path names a ".xqfx" file holding "XQF.xml" at its root. A ".xqfx" file that is a zip
    /// archive refused by its checks (damaged, ambiguous) is none: the reason goes to refusal when given,
    /// else it is logged as an error ("The container '%1' is refused: %2"). Logs nothing else. Without memory to
    /// read the file (it is read whole) nothing is told: std::bad_alloc is thrown.
    static bool IsXQFxFile(XQString const& path, XQString* refusal = nullptr);
    /// Opens the file at the path read-only when IsXQFxFile tells it is a container (with refusal as there),
    /// from the bytes that check read: the file is read once. False, the archive open before left open, when
    /// it is none.
    bool OpenXQFxFile(XQString const& path, XQString* refusal);
    /// Whether "XQF.xml" can be read with the current password (the archive is closed when it cannot).
    bool IsPasswordValid();
    /// Whether the archive stores "XQF.xml" encrypted; false when it is closed or has no such entry.
    bool IsMainDocumentEncrypted();
    /// Whether any entry is compressed, any is encrypted, any is binary (".dat"); outputs may be null.
    bool GetFileDetails(bool* compressed, bool* encrypted, bool* binary);

private:
    /// Closes the archive without writing (after a zip library error).
    void CloseAfterError();
    /// Throws std::bad_alloc when the zip layer's last failure was a want of memory.
    void ThrowIfNoMemory() const;
    /// The zip layer's error text, never holding the password.
    XQString LibraryErrorText() const;
    bool OpenArchive(XQString const& path, XQFxZipMemFile* memFile, XQZipAccessMode mode);
    /// Closes the archive open before and takes over the one opened read-only from the file at the path.
    void AdoptArchive(XQString const& path, std::unique_ptr<XQFxZipArchive> archive);
    /// Adds an entry; a refusal of the zip layer logs refusedText ("%1" the name; by default the data
    /// write's text) and leaves the archive open, its errors close it.
    bool AddEntry(XQString const& name, unsigned char const* data, size_t numBytes, int level, int smartness,
                  wchar_t const* refusedText = nullptr);
    bool RemoveEntryIfPresent(XQString const& name);
    /// Stores the text of an Xml entry as WriteXmlFile stores a document's (textGiven false when there is no
    /// document): the same checks, messages and replacement of an existing entry.
    bool WriteXmlText(XQString const& name, unsigned char const* text, size_t numBytes, bool textGiven, bool overwrite);
    /// Whether an entry of the name may be written (open, writable, named); logs notOpenText when closed.
    bool CanWriteEntry(XQString const& name, XQString const& notOpenText);
    /// The entry named by the child element of the case's "Case.xml" (empty when the element is missing or
    /// empty); logs and returns false when the case, its "Case.xml" or the named entry is missing.
    /// Reads the main document into the document and returns its "Databases" or "Cases" element; null (logged)
    /// when the document cannot be read or lacks the element.
    zrf::XmlElement const* ReadListingRoot(zrf::ref<zrf::XmlDocument>* document, bool cases);
    /// Stores a database (isCase false) or case document in its folder and lists it in the main document.
    bool AddListedDocument(zrf::XmlDocument const* listedDocument, bool overwrite, bool isCase);
    bool FindCaseEntry(int caseId, char const* childName, wchar_t const* missingText, XQString* entry);
    /// The main document read and validated (null, logged, when it cannot be). It is parsed once and kept
    /// until the archive is closed, opened again, given another password or changed.
    zrf::ref<zrf::XmlDocument> MainDocument(LogMode logMode);
    /// MainDocument with its root "XQF" checked (null, logged, without it).
    zrf::ref<zrf::XmlDocument> ValidMainDocument();
    /// Drops the kept main document and withdraws it from the other accesses; drops the kept texts too.
    void ForgetMainDocument();
    /// How a text takes its charge: read as it is, or parsed whole (a charge counted in full, or one that is at
    /// least what the parse would take).
    enum TextUse
    {
        TEXT_READ,
        TEXT_PARSED,
        TEXT_PARSED_AT_LEAST,
        IMAGE_DECODED
    };
    /// Whether a text of that declared size, taking charge more of the allowance, fits in what is left of it;
    /// logs a refusal under logMode.
    bool FitsTextAllowance(XQString const& name, uint64_t numBytes, uint64_t charge, TextUse use, LogMode logMode);
    /// ReadProperties' read of the sets of the entry, whose root element is rootName, with the reasons of a text
    /// that is not read and of a refusal logged.
    zrf::PropertyXmlStreamReader::Result ReadPropertySets(XQString const& name, char const* rootName, zrf::PropertySetCollection* properties);
    /// ReadText, the text parsed whole with parsedWhole (charged what its parse holds); what it took before is kept.
    std::shared_ptr<XQFxZipRawData const> TakeText(XQString const& name, LogMode logMode, bool forParsing, bool parsedWhole);
    /// The image entry's charge becomes charge (what it took before stays taken) when the rest fits what is left
    /// of the allowance; refused with its reason otherwise (numBytes: what the image decodes to, as known so far).
    bool TakeImageCharge(XQString const& name, uint64_t numBytes, uint64_t charge);
    /// ReadImage of a raw image entry of declared bytes.
    bool ReadRawImage(XQString const& name, uint64_t declared, XQRGBImage* image, int maxWidth, int maxHeight, int* reduction);
    /// Counts an inflation of the entry.
    void CountInflation(XQString const& name);
    /// Keeps a document parsed by another access as the entry's, charging it what its parse took there.
    void KeepSharedDocument(XQString const& name, zrf::ref<zrf::XmlDocument> const& document, uint64_t charge);
    /// Drops the kept texts and documents, and what they took of the allowance.
    void ForgetTexts();
    /// The main document kept by another open access whose read-only archive stores the same main document
    /// entry, byte for byte, as this one; for an encrypted entry only when the password set here opens it.
    /// Null when there is none, or when what its parse took there does not fit what is left of the allowance
    /// here: the entry is then read and parsed here. *charge receives what its parse took.
    zrf::ref<zrf::XmlDocument> SharedMainDocument(uint64_t* charge);
    /// Offers the kept main document to other accesses opening the same container while this one keeps it.
    void OfferMainDocument();

    XQString m_filename;
    XQFxZipMemFile* m_memFile = nullptr;
    bool m_readOnly = false;
    bool m_forceCheckAndDelete = false;
    std::unique_ptr<XQFxZipArchive> m_zipArchive;
    int m_compressionLevel = -1;
    int m_compressionSmartness = 7;
    int m_addBufferSize = 65536;
    int m_archiveParameter4 = 65536;
    zrf::ref<zrf::Logger> m_logger;
    /// The main document kept by MainDocument while the archive stays as it is.
    zrf::ref<zrf::XmlDocument> m_mainDocument;
    /// The texts and documents kept while the archive stays as it is, and the reads counted since it opened.
    struct TextCache;
    std::unique_ptr<TextCache> m_texts;
};
