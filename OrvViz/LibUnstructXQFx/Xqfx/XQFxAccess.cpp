#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFileAllowance.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxXmlBounds.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

std::string accessUtf8(XQString const& text)
{
    return zrf::String(text).toUtf8String();
}

XQString accessFromUtf8(std::string const& text)
{
    return XQString(zrf::String::fromUtf8(text));
}

XQString accessNativeName(XQString const& name)
{
    XQString native = name;
    native.Replace(L'\\', L'/');
    return native;
}

// Number of backslashes in a folder path.
int accessDepth(XQString const& folder)
{
    int n = 0;
    for (int i = 0; i < folder.Length(); ++i)
        if ((~folder)[i] == L'\\') ++n;
    return n;
}

// Whether folder is the folder asked for or lies below it, comparing whole components.
bool accessInFolder(XQString const& folder, XQString const& asked)
{
    const int n = asked.Length();
    if (folder.Length() < n || folder.Compare(asked, n) != 0) return false;
    return folder.Length() == n || (~folder)[n] == L'\\';
}

// Whether the name is longer than any entry's can be: each of its units takes one byte at least once encoded.
bool accessBeyondEntryNames(XQString const& name)
{
    return static_cast<size_t>(name.Length()) > XQFxZipArchive::MAX_NAME_BYTES;
}

// The first units of a name that no entry can have, as messages show it: a name read from a damaged document
// may be megabytes long, and every message naming it would hold it whole.
constexpr int kAccessShownNameUnits = 256;

XQString accessFill(wchar_t const* before, XQString const& value, wchar_t const* after)
{
    if (accessBeyondEntryNames(value)) return XQString(before) + value.Left(kAccessShownNameUnits) + XQString(L"...") + XQString(after);
    return XQString(before) + value + XQString(after);
}

// What the texts of a container (its XML documents, its descriptions) may take together: one allowance for the
// whole container, spent as its texts are taken, each once per open, so that a container whose documents are
// padded far beyond what they list runs out of it however many it holds. It is a function of the container alone,
// so that a container opens or is refused alike on every machine: room for its free text (names and descriptions,
// drawn or listed whole), and for what its entries hold: the listing lines that name a block and its data, and
// the block's own document, parsed whole, come to a few times the bytes the block stores at most. An entry holds
// the bytes it declares as far as its stored bytes back them (a compressed entry's declared size alone backs
// nothing: zeros compress beyond any ratio), so that entries added only to raise the allowance, empty or not,
// raise it by no more than the bytes they add to the file. A block file's snapshot takes the same allowance of its
// file (XQFileAllowance).

// What parsing a text whole takes at its peak, as the framework's documents parse it: the inflated text, the
// parser's copy of it, the strings of names, values and texts (a value grows by doubling as the parser appends to
// it, old and new buffer side by side at its last growth; a name is copied into the kept tree: at most three times
// the bytes they are made of), and for every node and attribute the parser's object and the kept document's one
// (allocator rounding and the strings' own overhead included). Each markup node begins with a
// "<", each text node ends before one, each attribute takes an "=": counting those bytes never counts fewer nodes
// than the parser builds. An end tag ("</") makes no node within an element; outside the root the parser keeps it
// as a node of its own tree only. A text read as it is (a listing read in slices) takes its bytes.
constexpr uint64_t kAccessParsedTextFactor = 5;
constexpr uint64_t kAccessParsedMarkupBytes = 496;
constexpr uint64_t kAccessParsedEndTagBytes = 128;
constexpr uint64_t kAccessParsedTextNodeBytes = 304;
constexpr uint64_t kAccessParsedAttributeBytes = 352;

// What a text of that many bytes takes of the allowance under the weight.
uint64_t accessTextCharge(uint64_t numBytes, uint64_t weight)
{
    return numBytes > UINT64_MAX / weight ? UINT64_MAX : numBytes * weight;
}

// The parser's white space (TinyXML in the "C" locale).
bool accessBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What the text takes once parsed whole (see kAccessParsedTextFactor), counted as far as it stays within limit:
// a count that passes it stops there, and *complete becomes false.
uint64_t accessParsedCharge(unsigned char const* data, size_t numBytes, uint64_t limit, bool* complete)
{
    uint64_t charge = accessTextCharge(numBytes, kAccessParsedTextFactor);
    // A text node lies between the ">" that ends a markup node and the next "<" and holds a byte that is no white
    // space: a byte other than white space after the first ">" since the last "<" may begin one (a ">" within a
    // value or comment only makes the count larger).
    bool closed = false;
    bool text = false;
    size_t i = 0;
    // The parser stops at the first zero byte.
    for (; i < numBytes && data[i] != 0 && charge <= limit; ++i)
    {
        unsigned char const c = data[i];
        if (c == '<')
        {
            const bool endTag = i + 1 < numBytes && data[i + 1] == '/';
            charge += (endTag ? kAccessParsedEndTagBytes : kAccessParsedMarkupBytes) + (text ? kAccessParsedTextNodeBytes : 0);
            closed = false;
            text = false;
            continue;
        }
        if (c == '=') charge += kAccessParsedAttributeBytes;
        if (closed && !accessBlank(c)) text = true;
        if (c == '>') closed = true;
    }
    if (text) charge += kAccessParsedTextNodeBytes;
    *complete = charge <= limit;
    return charge;
}

std::string accessKey(XQString const& name)
{
    return accessUtf8(accessNativeName(name));
}

} // namespace

struct XQFxAccess::TextCache
{
    struct Text
    {
        std::shared_ptr<XQFxZipRawData const> raw;
        /// The text's length up to its first zero byte, and the bytes it was inflated to (kept when the text
        /// itself is dropped once parsed).
        size_t length = 0;
        size_t numBytes = 0;
        /// What the text took of the allowance (once, even when it is inflated again; more once it is parsed whole),
        /// and whether that is what its parse takes.
        uint64_t charged = 0;
        bool parseCharged = false;
        /// What its parse would have taken beyond that when it was refused (0: not refused).
        uint64_t parseRefused = 0;
        /// What the property sets read from it hold (ReadPropertySets), taken once per open, and what they would
        /// have taken beyond that when they were refused (0: not refused).
        uint64_t setsCharged = 0;
        uint64_t setsRefused = 0;
        zrf::ref<zrf::XmlDocument> document;
        bool parseFailed = false;
    };
    std::map<std::string, Text> texts;
    /// What each image entry took of the allowance.
    std::map<std::string, uint64_t> images;
    uint64_t spent = 0;
    std::map<std::string, EntryReads> reads;
    /// What the entries hold (GetTextAllowance), summed over that many entry slots (-1: not summed yet).
    uint64_t held = 0;
    int64_t heldSlots = -1;
};

XQFxAccess::XQFxAccess()
    : m_zipArchive(new XQFxZipArchive)
    , m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"))
    , m_texts(new TextCache)
{
}

XQFxAccess::~XQFxAccess()
{
    Close();
    m_zipArchive.reset();
    XQRefCountClass::SafeRelease(m_memFile);
    m_memFile = nullptr;
}

void XQFxAccess::SetArchiveParameters(int compressionLevel, int smartness, int addBufferSize, int fourth)
{
    m_compressionLevel = compressionLevel;
    m_compressionSmartness = smartness;
    m_addBufferSize = addBufferSize;
    m_archiveParameter4 = fourth;
}

void XQFxAccess::SetForceCheckForExistingFileAndDelete()
{
    m_forceCheckAndDelete = true;
}

void XQFxAccess::CloseAfterError()
{
    ForgetMainDocument();
    m_zipArchive->Discard();
}

XQString XQFxAccess::LibraryErrorText() const
{
    return accessFromUtf8(m_zipArchive->ErrorText());
}

bool XQFxAccess::IsClosed() const
{
    return !m_zipArchive->IsOpen();
}

bool XQFxAccess::Open(XQString const& path, XQZipAccessMode mode)
{
    if (!IsClosed())
    {
        ZRF_LOG_ERROR(m_logger, "The archive is open, close it before opening.");
        return false;
    }
    if (path.IsBlank())
    {
        ZRF_LOG_ERROR(m_logger, "No filename specified.");
        return false;
    }
    if (mode == XQ_ZIP_READ_WRITE || mode == XQ_ZIP_READ_ONLY)
    {
        struct stat info;
        if (::stat(accessUtf8(path).c_str(), &info) != 0)
        {
            ZRF_LOG_ERROR(m_logger, accessFill(L"File not found. '", path, L"'"));
            return false;
        }
    }
    if (mode != XQ_ZIP_READ_WRITE && mode != XQ_ZIP_READ_ONLY && mode != XQ_ZIP_CREATE)
    {
        ZRF_LOG_ERROR(m_logger, "File still closed after opening it.");
        return false;
    }
    m_filename = path;
    XQRefCountClass::SafeRelease(m_memFile);
    m_memFile = nullptr;
    return OpenArchive(path, nullptr, mode);
}

bool XQFxAccess::Open(XQFxZipMemFile* memFile, XQZipAccessMode mode)
{
    if (!IsClosed())
    {
        ZRF_LOG_ERROR(m_logger, "The archive is open, close it before opening.");
        return false;
    }
    m_filename = XQString(L"");
    XQRefCountClass::SafeAddRef(memFile);
    XQRefCountClass::SafeRelease(m_memFile);
    m_memFile = memFile;
    if (!memFile || (mode != XQ_ZIP_READ_WRITE && mode != XQ_ZIP_READ_ONLY && mode != XQ_ZIP_CREATE))
    {
        ZRF_LOG_ERROR(m_logger, "File still closed after opening it.");
        return false;
    }
    if (!OpenArchive(XQString(), memFile, mode))
    {
        ZRF_LOG_ERROR(m_logger, "File still closed after opening it.");
        return false;
    }
    return true;
}

bool XQFxAccess::OpenArchive(XQString const& path, XQFxZipMemFile* memFile, XQZipAccessMode mode)
{
    const XQFxZipArchive::Mode zipMode = mode == XQ_ZIP_CREATE      ? XQFxZipArchive::Mode::Create
                                         : mode == XQ_ZIP_READ_ONLY ? XQFxZipArchive::Mode::ReadOnly
                                                                    : XQFxZipArchive::Mode::ReadWrite;
    m_readOnly = (mode == XQ_ZIP_READ_ONLY);
    ForgetMainDocument();
    m_texts->reads.clear();
    const bool opened = memFile ? m_zipArchive->Open(memFile, zipMode) : m_zipArchive->Open(accessUtf8(path), zipMode);
    if (!opened)
    {
        CloseAfterError();
        ThrowIfNoMemory();
        if (mode == XQ_ZIP_CREATE)
            ZRF_LOG_ERROR(m_logger, XQString(L"File creation error. Error returned from file access library : ") + LibraryErrorText());
        else
            ZRF_LOG_ERROR(m_logger, XQString(L"Error opening file. Error returned from file access library : ") + LibraryErrorText());
        return false;
    }
    return true;
}

void XQFxAccess::ThrowIfNoMemory() const
{
    if (m_zipArchive->LastFailure() == XQFxZipArchive::Failure::NoMemory) throw std::bad_alloc();
}

void XQFxAccess::AdoptArchive(XQString const& path, std::unique_ptr<XQFxZipArchive> archive)
{
    // The archive open before goes only now, as when a container is checked first and opened after.
    Close();
    m_filename = path;
    XQRefCountClass::SafeRelease(m_memFile);
    m_memFile = nullptr;
    m_readOnly = true;
    ForgetMainDocument();
    m_texts->reads.clear();
    m_zipArchive = std::move(archive);
}

bool XQFxAccess::ReOpenFile()
{
    const XQZipAccessMode mode = m_readOnly ? XQ_ZIP_READ_ONLY : XQ_ZIP_READ_WRITE;
    if (m_memFile) return Open(m_memFile, mode);
    return Open(m_filename, mode);
}

bool XQFxAccess::Close()
{
    ForgetMainDocument();
    if (IsClosed()) return true;
    if (!m_zipArchive->Close())
    {
        ZRF_LOG_ERROR(m_logger, XQString(L"Error writing archive. Error returned from file access library : ") + LibraryErrorText());
        return false;
    }
    return true;
}

bool XQFxAccess::SetPassword(XQString const& password)
{
    if (IsClosed())
    {
        ZRF_LOG_ERROR(m_logger, "Cannot set password, file is closed");
        return false;
    }
    if (!XQFxZipArchive::AesSupported())
    {
        ZRF_LOG_ERROR(m_logger, "Failed to set archive encryption method");
        return false;
    }
    ForgetMainDocument();
    std::string bytes = accessUtf8(password);
    const bool ok = m_zipArchive->SetPassword(bytes);
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (!ok)
    {
        ZRF_LOG_ERROR(m_logger, "Failed to set password on file");
        return false;
    }
    return true;
}

bool XQFxAccess::IsEncrypted()
{
    if (IsClosed()) return false;
    const int64_t count = m_zipArchive->GetNumEntries();
    XQFxZipArchive::EntryInfo info;
    for (int64_t i = 0; i < count; ++i)
        if (m_zipArchive->GetEntryInfo(i, &info) && info.encryptionMethod != XQFxZipArchive::ENCRYPTION_NONE) return true;
    return false;
}

int XQFxAccess::InternalFindFile(XQString const& name, LogMode logMode)
{
    if (IsClosed())
    {
        if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, "Archive is not open.");
        return -1;
    }
    // No entry has a name this long: it is neither copied nor encoded to be looked for.
    if (accessBeyondEntryNames(name)) return -1;
    const XQString native = accessNativeName(name);
    if (native.IsBlank())
    {
        if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, "No filename specified.");
        return -1;
    }
    if (m_zipArchive->GetNumEntries() <= 0) return -1;
    const int64_t index = m_zipArchive->Find(accessUtf8(native));
    return (index >= 0 && index <= 0x7fffffff) ? static_cast<int>(index) : -1;
}

bool XQFxAccess::IsFileInArchive(XQString const& name)
{
    return InternalFindFile(name, LOG_SILENT) >= 0;
}

XQString XQFxAccess::GetPathSeparator()
{
    return XQString(L"\\");
}

bool XQFxAccess::GetInternalFilePath(int index, XQString* folder)
{
    XQFxZipArchive::EntryInfo info;
    if (IsClosed() || !m_zipArchive->GetEntryInfo(index, &info)) return false;
    const size_t last = info.name.find_last_of("/\\");
    XQString path = accessFromUtf8(last == std::string::npos ? std::string() : info.name.substr(0, last));
    path.Replace(L'/', L'\\');
    *folder = path;
    return true;
}

bool XQFxAccess::FindFiles(XQString const& folder, bool includeDeeper, XQStringArray* names)
{
    if (IsClosed()) return true;
    const int64_t count = m_zipArchive->GetNumEntries();
    const int q = accessDepth(folder);
    XQFxZipArchive::EntryInfo info;
    for (int64_t i = 0; i < count && i <= 0x7fffffff; ++i)
    {
        XQString d;
        if (!GetInternalFilePath(static_cast<int>(i), &d) || !m_zipArchive->GetEntryInfo(i, &info)) continue;
        const int n = d.IsEmpty() ? -1 : accessDepth(d);
        if (folder.IsEmpty())
        {
            if (!includeDeeper && n > 0) continue;
        }
        else
        {
            if (!accessInFolder(d, folder)) continue;
            if (!includeDeeper && n != q) continue;
        }
        names->AddGrow(accessFromUtf8(info.name));
    }
    return true;
}

bool XQFxAccess::FindSubFolders(XQString const& folder, bool includeDeeper, XQStringArray* folders)
{
    if (!IsClosed())
    {
        const int64_t count = m_zipArchive->GetNumEntries();
        const int q = accessDepth(folder);
        for (int64_t i = 0; i < count && i <= 0x7fffffff; ++i)
        {
            XQString d;
            if (!GetInternalFilePath(static_cast<int>(i), &d) || d.IsEmpty()) continue;
            const int n = accessDepth(d);
            if (folder.IsEmpty())
            {
                if (includeDeeper || n == 0) folders->AddGrow(d);
            }
            else if (accessInFolder(d, folder) && (includeDeeper || n == q + 1))
            {
                folders->AddGrow(d);
            }
        }
    }
    folders->RemoveDuplicates(false);
    return true;
}

int XQFxAccess::GetNextFolderIdx(XQString const& parent, XQString const& prefix)
{
    XQStringArray folders;
    FindSubFolders(parent, false, &folders);
    int largest = 0;
    for (int i = 0; i < folders.GetNumItems(); ++i)
    {
        XQString const& path = folders[i];
        const int slash = path.Find(L'\\', -1, false);
        const XQString component = slash >= 0 ? path.Mid(slash + 1) : path;
        wchar_t const* text = ~component;
        const int length = component.Length();
        int digit = 0;
        while (digit < length && !(text[digit] >= L'0' && text[digit] <= L'9')) ++digit;
        XQString stem = component;
        int number = 0;
        if (digit < length)
        {
            int start = digit;
            if (start > 0 && (text[start - 1] == L'+' || text[start - 1] == L'-')) --start;
            number = component.Mid(start).AsInt(0);
            if (start > 0) stem = component.Left(start);
        }
        if (stem == prefix && number > largest) largest = number;
    }
    return largest + 1;
}

bool XQFxAccess::InternalReadDataRaw(XQString const& name, LogMode logMode, XQFxZipRawData* rawData)
{
    const int index = InternalFindFile(name, logMode);
    if (index < 0)
    {
        if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, accessFill(L"Unable to read raw data from '", name, L"', file not found."));
        return false;
    }
    unsigned char* data = nullptr;
    size_t numBytes = 0;
    CountInflation(name);
    if (!m_zipArchive->Extract(index, &data, &numBytes))
    {
        // An entry of a method the layer does not read fails without a message; the archive stays open, as it
        // does when there is no memory for the entry.
        ThrowIfNoMemory();
        if (m_zipArchive->LastFailure() == XQFxZipArchive::Failure::Unsupported) return false;
        CloseAfterError();
        if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, XQString(L"Error returned from file access library : ") + LibraryErrorText());
        return false;
    }
    rawData->SetPayload(data, static_cast<unsigned int>(numBytes));
    return true;
}

bool XQFxAccess::ReadDataRaw(XQString const& name, XQFxZipRawData* rawData)
{
    return InternalReadDataRaw(name, LOG_ERRORS, rawData);
}

void XQFxAccess::CountInflation(XQString const& name)
{
    ++m_texts->reads[accessKey(name)].inflations;
}

void XQFxAccess::KeepSharedDocument(XQString const& name, zrf::ref<zrf::XmlDocument> const& document, uint64_t charge)
{
    XQFxZipArchive::EntryInfo entry;
    const int index = InternalFindFile(name, LOG_SILENT);
    if (index < 0 || !m_zipArchive->GetEntryInfo(index, &entry)) return;
    TextCache::Text& text = m_texts->texts[accessKey(name)];
    if (charge > text.charged) m_texts->spent += charge - text.charged;
    text.charged = std::max(text.charged, charge);
    text.parseCharged = true;
    text.numBytes = static_cast<size_t>(entry.size);
    text.document = document;
}

uint64_t XQFxAccess::GetTextCharge(XQString const& name) const
{
    const auto found = m_texts->texts.find(accessKey(name));
    return found != m_texts->texts.end() ? found->second.charged + found->second.setsCharged : 0;
}

void XQFxAccess::ForgetTexts()
{
    m_texts->heldSlots = -1;
    m_texts->texts.clear();
    m_texts->images.clear();
    m_texts->spent = 0;
}

uint64_t XQFxAccess::GetImageCharge(XQString const& name) const
{
    const auto found = m_texts->images.find(accessKey(name));
    return found != m_texts->images.end() ? found->second : 0;
}

bool XQFxAccess::TakeImageCharge(XQString const& name, uint64_t numBytes, uint64_t charge)
{
    const std::string key = accessKey(name);
    const auto found = m_texts->images.find(key);
    const uint64_t charged = found != m_texts->images.end() ? found->second : 0;
    if (charge <= charged) return true;
    if (!FitsTextAllowance(name, numBytes, charge - charged, IMAGE_DECODED, LOG_ERRORS)) return false;
    m_texts->spent += charge - charged;
    m_texts->images[key] = charge;
    return true;
}

XQFxAccess::EntryReads XQFxAccess::GetEntryReads(XQString const& name) const
{
    const auto found = m_texts->reads.find(accessKey(name));
    return found != m_texts->reads.end() ? found->second : EntryReads();
}

uint64_t XQFxAccess::GetTextAllowance() const
{
    if (IsClosed()) return 0;
    // Summed once while the archive keeps its entries (a write adds one).
    const int64_t slots = std::max<int64_t>(m_zipArchive->GetNumEntries(), 0);
    if (m_texts->heldSlots != slots)
    {
        uint64_t held = 0;
        XQFxZipArchive::EntryInfo info;
        for (int64_t i = 0; i < slots; ++i)
            if (m_zipArchive->GetEntryInfo(i, &info)) held += std::min(info.size, info.contentSize);
        m_texts->held = held;
        m_texts->heldSlots = slots;
    }
    return XQFileAllowance(m_texts->held);
}

uint64_t XQFxAccess::GetTextSpent() const
{
    return m_texts->spent;
}

uint64_t XQFxAccess::GetTextHeld() const
{
    uint64_t held = 0;
    for (auto const& text : m_texts->texts)
        if (text.second.raw) held += text.second.raw->NumBytes();
    return held;
}

bool XQFxAccess::FitsTextAllowance(XQString const& name, uint64_t numBytes, uint64_t charge, TextUse use, LogMode logMode)
{
    const uint64_t allowance = GetTextAllowance();
    const uint64_t left = allowance > m_texts->spent ? allowance - m_texts->spent : 0;
    if (charge <= left) return true;
    if (logMode == LOG_ERRORS && use == IMAGE_DECODED)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("The image '%1' (%2 bytes decoded and converted for drawing) needs more than the %3 bytes left of the %4 bytes "
                                            "that the documents and images of a container of %5 entries can need together")
                                    .arg(name)
                                    .arg(static_cast<unsigned long>(numBytes))
                                    .arg(static_cast<unsigned long>(left))
                                    .arg(static_cast<unsigned long>(allowance))
                                    .arg(static_cast<unsigned long>(m_zipArchive->GetNumEntries())));
    }
    else if (logMode == LOG_ERRORS)
    {
        const zrf::String size = use == TEXT_READ ? zrf::String("%1 bytes").arg(static_cast<unsigned long>(numBytes))
                                                  : zrf::String(use == TEXT_PARSED ? "%1 bytes, %2 bytes once parsed" : "%1 bytes, at least %2 bytes once parsed")
                                                        .arg(static_cast<unsigned long>(numBytes))
                                                        .arg(static_cast<unsigned long>(charge));
        ZRF_LOG_ERROR(m_logger, zrf::String("The text of '%1' (%2) is longer than the %3 bytes left of the %4 bytes that the "
                                            "documents of a container of %5 entries can need together")
                                    .arg(name)
                                    .arg(size)
                                    .arg(static_cast<unsigned long>(left))
                                    .arg(static_cast<unsigned long>(allowance))
                                    .arg(static_cast<unsigned long>(m_zipArchive->GetNumEntries())));
    }
    return false;
}

std::shared_ptr<XQFxZipRawData const> XQFxAccess::ReadText(XQString const& name, LogMode logMode, bool forParsing)
{
    return TakeText(name, logMode, forParsing, false);
}

std::shared_ptr<XQFxZipRawData const> XQFxAccess::TakeText(XQString const& name, LogMode logMode, bool forParsing, bool parsedWhole)
{
    const std::string key = accessKey(name);
    auto found = m_texts->texts.find(key);
    const bool known = found != m_texts->texts.end();
    const bool held = known && found->second.raw;
    const uint64_t charged = known ? found->second.charged : 0;
    const bool parseCharged = known && found->second.parseCharged;
    uint64_t numBytes = held ? found->second.raw->NumBytes() : 0;
    if (!held)
    {
        const int index = InternalFindFile(name, logMode);
        XQFxZipArchive::EntryInfo info;
        if (index < 0 || !m_zipArchive->GetEntryInfo(index, &info))
        {
            if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, accessFill(L"Unable to read raw data from '", name, L"', file not found."));
            return nullptr;
        }
        numBytes = info.size;
    }
    // A text whose parse was refused is not inflated again to be refused again.
    if (parsedWhole && known && found->second.parseRefused)
    {
        FitsTextAllowance(name, numBytes, found->second.parseRefused, TEXT_PARSED_AT_LEAST, logMode);
        return nullptr;
    }
    // Refused from its declared size before anything of it is inflated (the extraction never produces more): a
    // text parsed whole takes at least kAccessParsedTextFactor times its bytes. A text taken again (read whole
    // after its document dropped it, parsed whole after it was read as it is) takes only what it did not take
    // before.
    const bool parse = parsedWhole && !parseCharged;
    const uint64_t least = accessTextCharge(numBytes, parse ? kAccessParsedTextFactor : 1);
    if (least > charged && !FitsTextAllowance(name, numBytes, least - charged, parse ? TEXT_PARSED_AT_LEAST : TEXT_READ, logMode))
        return nullptr;
    if (!held)
    {
        auto raw = std::make_shared<XQFxZipRawData>();
        if (!InternalReadDataRaw(name, logMode, raw.get())) return nullptr;
        TextCache::Text& text = m_texts->texts[key];
        void const* zero = raw->NumBytes() ? std::memchr(raw->DataPtr(), 0, raw->NumBytes()) : nullptr;
        text.length = zero ? static_cast<size_t>(static_cast<unsigned char const*>(zero) - raw->DataPtr()) : raw->NumBytes();
        text.numBytes = raw->NumBytes();
        text.raw = std::move(raw);
    }
    TextCache::Text& text = m_texts->texts[key];
    uint64_t charge = least;
    if (parse)
    {
        // What the parse will hold, counted over the inflated bytes before anything of them is parsed, and no
        // further than what is left: a text of many small nodes holds many times its bytes.
        const uint64_t allowance = GetTextAllowance();
        const uint64_t left = allowance > m_texts->spent ? allowance - m_texts->spent : 0;
        const uint64_t limit = text.charged > UINT64_MAX - left ? UINT64_MAX : text.charged + left;
        bool complete = false;
        charge = accessParsedCharge(text.raw->DataPtr(), text.raw->NumBytes(), limit, &complete);
        if (charge > text.charged &&
            !FitsTextAllowance(name, numBytes, charge - text.charged, complete ? TEXT_PARSED : TEXT_PARSED_AT_LEAST, logMode))
        {
            // Nothing of it is parsed, and its bytes are let go: it keeps what it took as it was read before.
            text.parseRefused = charge - text.charged;
            text.raw.reset();
            return nullptr;
        }
        text.parseCharged = true;
    }
    if (charge > text.charged)
    {
        m_texts->spent += charge - text.charged;
        text.charged = charge;
    }
    if (forParsing) ++m_texts->reads[key].parses;
    return text.raw;
}

namespace {

// Parses the text into the document; false (the document cleared) when it is damaged.
bool accessParse(XQFxZipRawData const& raw, zrf::XmlDocument* document)
{
    // The parser's attribute checks grow with the square of an element's attributes: text that would make
    // them outgrow its length is damaged and refused before it is parsed. The measure reads the same bytes
    // the parser reads.
    zrf::Array<unsigned char> bytes;
    bytes.setSharedPtr(raw.DataPtr(), raw.NumBytes());
    if (!XQFxXmlBounds::IsWithinParseWork(reinterpret_cast<char const*>(raw.DataPtr()), raw.NumBytes()) || !document->setFromRawData(bytes))
    {
        document->clear();
        return false;
    }
    return true;
}

} // namespace

zrf::ref<zrf::XmlDocument> XQFxAccess::ReadXmlDocument(XQString const& name, LogMode logMode, size_t* numBytes)
{
    if (numBytes) *numBytes = 0;
    const std::string key = accessKey(name);
    auto found = m_texts->texts.find(key);
    if (found != m_texts->texts.end() && (found->second.document.notNull() || found->second.parseFailed))
    {
        if (found->second.parseFailed)
        {
            if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
            return nullptr;
        }
        if (numBytes) *numBytes = found->second.numBytes;
        return found->second.document;
    }
    std::shared_ptr<XQFxZipRawData const> raw = TakeText(name, logMode, true, true);
    if (!raw)
    {
        // A text beyond the allowance is a damaged document; a missing or unreadable entry was reported.
        if (logMode == LOG_ERRORS && !IsClosed() && IsFileInArchive(name)) ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
        return nullptr;
    }
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    TextCache::Text& text = m_texts->texts[key];
    const bool parsed = raw->NumBytes() == 0 || accessParse(*raw, document.p());
    // The document is kept and its text dropped (a caller still reading it keeps it until it is done): the texts
    // of a container are not all held at once, however long they are. What it took of the allowance stays taken.
    text.raw.reset();
    if (!parsed)
    {
        text.parseFailed = true;
        if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
        return nullptr;
    }
    text.document = document;
    if (numBytes) *numBytes = raw->NumBytes();
    return document;
}

zrf::PropertyXmlStreamReader::Result XQFxAccess::ReadPropertySets(XQString const& name, char const* rootName, zrf::PropertySetCollection* properties)
{
    using Reader = zrf::PropertyXmlStreamReader;
    const std::string key = accessKey(name);
    auto found = m_texts->texts.find(key);
    if (found != m_texts->texts.end())
    {
        TextCache::Text const& known = found->second;
        if (known.parseFailed)
        {
            ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
            return Reader::DAMAGED;
        }
        // Sets refused once are not read again to be refused again (a text refused as a document may still be
        // read as it is walked).
        if (known.setsRefused)
        {
            FitsTextAllowance(name, known.numBytes, known.setsRefused, TEXT_PARSED_AT_LEAST, LOG_ERRORS);
            return Reader::BEYOND_LIMIT;
        }
        // A document of the text, parsed whole for another reader, is read where it is.
        if (known.document.notNull())
        {
            zrf::XmlElement const* root = known.document->getRootElement(rootName);
            if (!root) return Reader::NO_ROOT;
            zrf::XmlElement const* collection = root->firstChildElement("PropertySetCollection");
            if (!collection) return Reader::NO_COLLECTION;
            zrf::PropertyXmlSerializer::toPropertySetCollection(*collection, properties);
            return Reader::READ;
        }
    }

    // The text takes its bytes, and the sets what they come to hold, counted as they are built against what is
    // left; a text read again takes only what it did not take before.
    std::shared_ptr<XQFxZipRawData const> raw = TakeText(name, LOG_ERRORS, true, false);
    if (!raw)
    {
        if (!IsClosed() && IsFileInArchive(name)) ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
        return Reader::DAMAGED;
    }
    TextCache::Text& text = m_texts->texts[key];
    const uint64_t allowance = GetTextAllowance();
    const uint64_t left = allowance > m_texts->spent ? allowance - m_texts->spent : 0;
    // The reader walks a padded copy of the text, which takes the bytes the inflated text took: those are let go
    // before the walk.
    const uint64_t taken = text.setsCharged + raw->NumBytes();
    const uint64_t limit = taken > UINT64_MAX - left ? UINT64_MAX : taken + left;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(raw->NumBytes()) + Reader::TEXT_PADDING);
    bytes.assign(reinterpret_cast<char const*>(raw->DataPtr()), raw->NumBytes());
    text.raw.reset();
    raw.reset();
    uint64_t held = 0;
    const Reader::Result result = Reader::read(std::move(bytes), rootName, limit, properties, &held);
    if (result == Reader::READ && held > text.setsCharged)
    {
        m_texts->spent += held - text.setsCharged;
        text.setsCharged = held;
    }
    else if (result == Reader::BEYOND_LIMIT)
    {
        text.setsRefused = held > taken ? held - taken : 1;
        FitsTextAllowance(name, text.numBytes, text.setsRefused, TEXT_PARSED_AT_LEAST, LOG_ERRORS);
    }
    else if (result == Reader::DAMAGED)
    {
        text.parseFailed = true;
        ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
    }
    return result;
}

bool XQFxAccess::GetEntrySize(XQString const& name, uint64_t* numBytes)
{
    const int index = InternalFindFile(name, LOG_ERRORS);
    XQFxZipArchive::EntryInfo info;
    if (index < 0 || !m_zipArchive->GetEntryInfo(index, &info))
    {
        ZRF_LOG_ERROR(m_logger, accessFill(L"Unable to read raw data from '", name, L"', file not found."));
        return false;
    }
    *numBytes = info.size;
    return true;
}

bool XQFxAccess::ReadDataInto(XQString const& name, void* into, size_t numBytes)
{
    const int index = InternalFindFile(name, LOG_ERRORS);
    if (index < 0)
    {
        ZRF_LOG_ERROR(m_logger, accessFill(L"Unable to read raw data from '", name, L"', file not found."));
        return false;
    }
    CountInflation(name);
    if (m_zipArchive->ExtractInto(index, static_cast<unsigned char*>(into), numBytes)) return true;
    // An entry of a method the layer does not read fails without a message, one of another size is refused
    // before anything is read; the archive stays open for both.
    ThrowIfNoMemory();
    const XQFxZipArchive::Failure failure = m_zipArchive->LastFailure();
    if (failure == XQFxZipArchive::Failure::Unsupported) return false;
    if (failure != XQFxZipArchive::Failure::Refused) CloseAfterError();
    ZRF_LOG_ERROR(m_logger, XQString(L"Error returned from file access library : ") + LibraryErrorText());
    return false;
}

bool XQFxAccess::ReadDataStream(XQString const& name, std::function<bool(unsigned char const* bytes, size_t count)> const& sink)
{
    const int index = InternalFindFile(name, LOG_ERRORS);
    if (index < 0)
    {
        ZRF_LOG_ERROR(m_logger, accessFill(L"Unable to read raw data from '", name, L"', file not found."));
        return false;
    }
    CountInflation(name);
    if (m_zipArchive->ExtractStream(index, sink)) return true;
    // Stopped by the sink, or of a method the layer does not read: the archive stays open.
    ThrowIfNoMemory();
    const XQFxZipArchive::Failure failure = m_zipArchive->LastFailure();
    if (failure == XQFxZipArchive::Failure::Unsupported || failure == XQFxZipArchive::Failure::Refused) return false;
    CloseAfterError();
    ZRF_LOG_ERROR(m_logger, XQString(L"Error returned from file access library : ") + LibraryErrorText());
    return false;
}

bool XQFxAccess::RemoveEntryIfPresent(XQString const& name)
{
    const int index = InternalFindFile(name, LOG_SILENT);
    if (index < 0) return true;
    ForgetMainDocument();
    if (m_zipArchive->Remove(index)) return true;
    CloseAfterError();
    ZRF_LOG_ERROR(m_logger, XQString(L"Error returned from file access library : ") + LibraryErrorText());
    return false;
}

bool XQFxAccess::AddEntry(XQString const& name, unsigned char const* data, size_t numBytes, int level, int smartness, wchar_t const* refusedText)
{
    ForgetMainDocument();
    if (m_zipArchive->Add(accessUtf8(name), data, numBytes, level, smartness)) return true;
    if (m_zipArchive->LastFailure() == XQFxZipArchive::Failure::Refused)
    {
        // Refused before anything changed (a name too long, too many bytes): the archive stays open.
        if (!refusedText) refusedText = numBytes ? L"Could not add file '%1' to archive" : L"Could not add empty file '%1' to archive";
        XQString text(refusedText);
        text.Replace(XQString(L"%1"), name);
        ZRF_LOG_ERROR(m_logger, text);
        return false;
    }
    CloseAfterError();
    ZRF_LOG_ERROR(m_logger, XQString(L"Error returned from file access library : ") + LibraryErrorText());
    return false;
}

bool XQFxAccess::CanWriteEntry(XQString const& name, XQString const& notOpenText)
{
    if (IsClosed())
    {
        ZRF_LOG_ERROR(m_logger, notOpenText);
        return false;
    }
    if (m_readOnly)
    {
        ZRF_LOG_ERROR(m_logger, "The file is read only.");
        return false;
    }
    if (name.IsBlank())
    {
        ZRF_LOG_ERROR(m_logger, "No filename specified.");
        return false;
    }
    return true;
}

bool XQFxAccess::WriteDataRaw(XQString const& name, void const* data, unsigned int numBytes, bool overwrite)
{
    if (!CanWriteEntry(name, XQString(L"Archive is not open."))) return false;
    const bool empty = !data || numBytes == 0;
    // A second entry of a name would make later lookups pick one arbitrarily: refused unless replacing.
    if (XQFxZipArchive::UnsafeName(accessUtf8(accessNativeName(name))) ||
        (IsFileInArchive(name) && !overwrite && !m_forceCheckAndDelete))
    {
        ZRF_LOG_ERROR(m_logger, accessFill(empty ? L"Could not add empty file '" : L"Could not add file '", name, L"' to archive"));
        return false;
    }
    if (!RemoveEntryIfPresent(name)) return false;
    if (empty) return AddEntry(name, nullptr, 0, -1, 7);
    return AddEntry(name, static_cast<unsigned char const*>(data), numBytes, m_compressionLevel, m_compressionSmartness);
}

bool XQFxAccess::AddNewFile(XQFxZipMemFile* memFile, XQString const& name)
{
    if (!memFile || IsClosed() || m_readOnly || name.IsBlank() || XQFxZipArchive::UnsafeName(accessUtf8(accessNativeName(name))) ||
        IsFileInArchive(name))
        return false;
    ForgetMainDocument();
    if (m_zipArchive->Add(accessUtf8(name), memFile->Bytes(), memFile->Length(), -1, 7)) return true;
    CloseAfterError();
    return false;
}

bool XQFxAccess::InternalReadXmlFile(XQString const& name, LogMode logMode, zrf::XmlDocument* document, size_t* numBytes)
{
    document->clear();
    if (numBytes) *numBytes = 0;
    std::shared_ptr<XQFxZipRawData const> raw = TakeText(name, logMode, true, true);
    if (!raw)
    {
        if (logMode == LOG_ERRORS && !IsClosed() && IsFileInArchive(name)) ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
        return false;
    }
    if (raw->NumBytes() == 0) return true;
    if (numBytes) *numBytes = raw->NumBytes();
    if (!accessParse(*raw, document))
    {
        if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, "Error parsing Xml contents");
        return false;
    }
    return true;
}

bool XQFxAccess::ReadXmlFile(XQString const& name, zrf::XmlDocument* document, size_t* numBytes)
{
    return InternalReadXmlFile(name, LOG_ERRORS, document, numBytes);
}

bool XQFxAccess::WriteXmlFile(XQString const& name, zrf::XmlDocument const* document, bool overwrite)
{
    zrf::Array<unsigned char> bytes;
    if (document) document->getAsRawData(&bytes);
    return WriteXmlText(name, bytes.ptr(), bytes.size(), document != nullptr, overwrite);
}

bool XQFxAccess::WriteXmlText(XQString const& name, unsigned char const* text, size_t numBytes, bool textGiven, bool overwrite)
{
    if (!CanWriteEntry(name, accessFill(L"Cannot write Xml file '", name, L"', archive is not open."))) return false;
    if (IsFileInArchive(name) && !overwrite)
    {
        ZRF_LOG_ERROR(m_logger, accessFill(L"Xml file '", name, L"' exists in archive, and overwrite flag is not set"));
        return false;
    }
    if (!textGiven)
    {
        ZRF_LOG_ERROR(m_logger, accessFill(L"Could not write Xml file '", name, L"' to archive"));
        return false;
    }
    if (XQFxZipArchive::UnsafeName(accessUtf8(accessNativeName(name))))
    {
        ZRF_LOG_ERROR(m_logger, accessFill(L"Could not add file '", name, L"' to archive"));
        return false;
    }
    if (!RemoveEntryIfPresent(name)) return false;
    return AddEntry(name, text, numBytes, m_compressionLevel, m_compressionSmartness, L"Could not write Xml file '%1' to archive");
}

bool XQFxAccess::OpenNewFile(XQString const& name)
{
    if (IsClosed() || m_readOnly || name.IsBlank() || XQFxZipArchive::UnsafeName(accessUtf8(accessNativeName(name))) ||
        !m_zipArchive->OpenStream(accessUtf8(name), m_compressionLevel, m_compressionSmartness))
    {
        ZRF_LOG_ERROR(m_logger, "Error opening new file");
        return false;
    }
    return true;
}

bool XQFxAccess::WriteNewFile(XQString const& text)
{
    const std::string bytes = accessUtf8(text);
    if (!m_zipArchive->WriteStream(bytes.data(), bytes.size()))
    {
        ZRF_LOG_ERROR(m_logger, "Error writing new file");
        return false;
    }
    return true;
}

bool XQFxAccess::CloseNewFile()
{
    if (!m_zipArchive->IsStreamOpen())
    {
        ZRF_LOG_ERROR(m_logger, "Error closing new file.");
        return false;
    }
    ForgetMainDocument();
    if (m_zipArchive->CloseStream()) return true;
    CloseAfterError();
    ZRF_LOG_ERROR(m_logger, XQString(L"Error returned from file access library : ") + LibraryErrorText());
    return false;
}
