// Main document, case listing, images and property sets of XQFxAccess.
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibIo/zrfXmlReadObserver.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructXQFx/Xqfx/XQFxImageJpeg.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

const wchar_t kMainDocumentName[] = L"XQF.xml";

// Text of the named child element; empty when it is missing.
zrf::String mainDocChildText(zrf::XmlElement const* element, char const* name)
{
    zrf::XmlElement const* child = element ? element->firstChildElement(name) : nullptr;
    return child ? child->valueText() : zrf::String();
}

// The stored UTF-8 of the named child element's text (its first text node, as valueText() decodes it); null when
// the child or its text is missing.
std::string const* mainDocChildTextUtf8(zrf::XmlElement const* element, char const* name)
{
    zrf::XmlElement const* child = element ? element->firstChildElement(name) : nullptr;
    if (child) zrf::xmlNoteTextRead(*zrf::xmlParsedElement(*child));
    for (TiXmlNode const* node = child ? zrf::xmlParsedElement(*child)->FirstChild() : nullptr; node; node = node->NextSibling())
        if (TiXmlText const* text = node->ToText()) return &text->ValueStr();
    return nullptr;
}

// Extension of the entry name (from its last point, when no folder separator follows it), or empty.
XQString mainDocExtension(XQString const& name)
{
    const int dot = name.Find(L'.', -1, false);
    if (dot < 0) return XQString();
    XQString extension = name.Mid(dot);
    if (extension.Find(L'\\') >= 0 || extension.Find(L'/') >= 0) return XQString();
    return extension;
}

// The bytes of a picture of decodedBytes (three a pixel) on its way to the screen: the decoded picture and its
// copy converted for drawing (four a pixel), held together while it is converted; saturating.
uint64_t mainDocImageRoadBytes(uint64_t decodedBytes)
{
    const uint64_t converted = decodedBytes / 3 * 4 + (decodedBytes % 3 != 0 ? 4 : 0);
    return decodedBytes > UINT64_MAX - converted ? UINT64_MAX : decodedBytes + converted;
}

bool mainDocIsRawImage(XQString const& name)
{
    return mainDocExtension(name).CompareNoCase(XQString(L".raw")) == 0;
}

// Reads up to three integers separated by the character, as sscanf with "%d<c>%d<c>%d" does (white space
// before each number), storing each number read; a number outside the range of int ends the reading.
int mainDocScanThree(std::string const& text, char separator, int* a, int* b, int* c)
{
    int* targets[3] = {a, b, c};
    char const* p = text.c_str();
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            if (*p != separator) return i;
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || value < INT_MIN || value > INT_MAX) return i;
        *targets[i] = static_cast<int>(value);
        p = end;
    }
    return 3;
}

XQString mainDocCaseText(wchar_t const* text, int caseId)
{
    return XQString(text) + XQString::Make(caseId) + XQString(L")");
}

// The child element at the index (a negative index takes the first), or null.
zrf::XmlElement const* mainDocChildAt(zrf::XmlElement const* parent, int index)
{
    zrf::XmlElement const* child = parent->firstChildElement();
    for (int i = 0; child && i < index; ++i) child = child->nextSiblingElement();
    return child;
}

int mainDocNumChildren(zrf::XmlElement const* parent)
{
    int n = 0;
    for (zrf::XmlElement const* child = parent->firstChildElement(); child; child = child->nextSiblingElement()) ++n;
    return n;
}

// The first child element with the ID attribute, or null.
zrf::XmlElement const* mainDocChildWithId(zrf::XmlElement const* parent, int id)
{
    for (zrf::XmlElement const* child = parent->firstChildElement(); child; child = child->nextSiblingElement())
        if (child->getAttributeInt("ID", -1) == id) return child;
    return nullptr;
}

// The attribute's text (empty when missing), decoded from the stored UTF-8 straight into the string: a case's
// or database's name may be long.
XQString mainDocAttributeText(zrf::XmlElement const* element, char const* name)
{
    std::string const* text = zrf::xmlAttributeUtf8(*element, name);
    return XQStringFromUtf8(text ? text->data() : nullptr, text ? text->size() : 0);
}

// The listed folder of a database or case. A folder longer than an entry's name can be holds no entry: it is
// logged and taken as none, so that its documents are not found (without copies of it on the way).
XQString mainDocFolder(zrf::XmlElement const* element, zrf::Logger* logger)
{
    std::string const* text = zrf::xmlAttributeUtf8(*element, "Folder");
    if (!text) return XQString();
    if (text->size() > XQFxZipArchive::MAX_NAME_BYTES)
    {
        ZRF_LOG_ERROR(logger, zrf::String("The folder of <%1> ID %2 (%3 bytes) is longer than any entry's name can be")
                                  .arg(element->name()).arg(element->getAttributeInt("ID", -1)).arg(static_cast<unsigned long>(text->size())));
        return XQString();
    }
    return XQStringFromUtf8(text->data(), text->size());
}

void mainDocFillDatabase(zrf::XmlElement const* element, XQFxInfoDatabase* info, zrf::Logger* logger, bool withName = true)
{
    const XQString folder = mainDocFolder(element, logger);
    info->m_xmlFile = folder + XQFxAccess::GetPathSeparator() + XQString(L"Database.xml");
    info->m_id = element->getAttributeInt("ID", -1);
    info->m_folder = folder;
    // A name may be long: it is decoded only for a caller that uses it.
    if (withName) info->m_name = mainDocAttributeText(element, "Name");
}

// Whether the stored flag reads "true" in any case. Every character takes one byte at least and only the four
// letters lower-case to those of "true", so a flag of another length is false without being decoded.
bool mainDocIsTrue(std::string const* text)
{
    static char const kTrue[] = "true";
    if (!text || text->size() != sizeof(kTrue) - 1) return false;
    for (size_t i = 0; i < text->size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>((*text)[i]);
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != static_cast<unsigned char>(kTrue[i])) return false;
    }
    return true;
}

void mainDocFillCase(zrf::XmlElement const* element, XQFxInfoCase* info, bool withFullDatabase, bool withName,
                     std::string* nameUtf8, zrf::Logger* logger)
{
    const XQString folder = mainDocFolder(element, logger);
    info->m_xmlFile = folder + XQFxAccess::GetPathSeparator() + XQString(L"Case.xml");
    info->m_id = element->getAttributeInt("ID", -1);
    info->m_folder = folder;
    // A name may be long: it is converted only for a caller that uses it now.
    if (nameUtf8)
    {
        std::string const* text = zrf::xmlAttributeUtf8(*element, "Name");
        nameUtf8->assign(text ? *text : std::string());
    }
    else if (withName)
    {
        ZRF_LOG_DEBUG(logger, zrf::String("Decoding the name of case ID %1").arg(info->m_id));
        info->m_name = mainDocAttributeText(element, "Name");
    }
    info->m_databaseId = element->getAttributeInt("DatabaseID", -1);
    if (withFullDatabase) info->m_fullDatabase = mainDocIsTrue(zrf::xmlAttributeUtf8(*element, "FullDatabase"));
}

// Copies the listed attributes as text (empty when absent; defaults where given) onto the listing element.
void mainDocCopyAttributes(zrf::XmlElement const* from, zrf::XmlElement* to, std::vector<std::pair<char const*, char const*>> const& names)
{
    for (auto const& name : names) to->setAttributeString(name.first, from->getAttributeString(name.first, name.second));
}

// How a database or case document is stored in its folder and listed in the main document.
struct MainDocListing
{
    char const* rootName;
    wchar_t const* fileName;
    char const* missingRootText;
    char const* missingListText;
    char const* writeFailedText;
    // Attributes copied onto the listing element, with their defaults.
    std::vector<std::pair<char const*, char const*>> attributes;
};

const MainDocListing kMainDocDatabaseListing = {"Database",
                                                L"Database.xml",
                                                "<Database> not found in database Xml document.",
                                                "Database root not found in main document",
                                                "Could not overwrite main document with new database info",
                                                {{"ID", ""}, {"Name", ""}, {"Folder", ""}}};

const MainDocListing kMainDocCaseListing = {"Case",
                                            L"Case.xml",
                                            "<Case> not found in case Xml document.",
                                            "Could not find case root element in main document",
                                            "Could not overwrite main document with new case info",
                                            {{"ID", ""}, {"Name", ""}, {"DatabaseID", ""}, {"Folder", ""}, {"FullDatabase", "False"}}};

} // namespace

zrf::ref<zrf::XmlDocument> XQFxAccess::CreateMainDocument(XQString const& exportApplication, XQString const& vendorName, int vendorId,
                                                          XQSystemTime const* exportTime)
{
    XQSystemTime now;
    std::memset(&now, 0, sizeof(now));
    if (!exportTime)
    {
        XQGetSystemTime(&now, true);
        exportTime = &now;
    }
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document.p() ? document->createRootElement("XQF", -1, XQString(XQFX_NAMESPACE_URI)) : nullptr;
    zrf::XmlElement* fileInfo = root ? root->addChildElement("FileInfo") : nullptr;
    if (!fileInfo) return nullptr;
    char text[64];
    std::snprintf(text, sizeof(text), "%.4d-%.2d-%.2d", exportTime->year, exportTime->month, exportTime->day);
    if (!fileInfo->addChildElement("ExportDate", text)) return nullptr;
    std::snprintf(text, sizeof(text), "%.2d:%.2d:%.2d", exportTime->hour, exportTime->minute, exportTime->second);
    if (!fileInfo->addChildElement("ExportTime", text)) return nullptr;
    if (!fileInfo->addChildElement("ExportApplication", exportApplication)) return nullptr;
    if (!fileInfo->addChildElement("VendorName", vendorName)) return nullptr;
    if (!fileInfo->addChildElement("VendorID", zrf::String(vendorId))) return nullptr;
    if (!root->addChildElement("Cases") || !root->addChildElement("Databases")) return nullptr;
    return document;
}

bool XQFxAccess::WriteMainDocumentFile(zrf::XmlDocument const* document)
{
    return WriteXmlFile(kMainDocumentName, document, true);
}

zrf::ref<zrf::XmlDocument> XQFxAccess::MainDocument(LogMode logMode)
{
    if (m_mainDocument.notNull()) return m_mainDocument;
    // A container is often open in more than one access at a time (the listing of its cases and the reader of
    // one of them): its text is parsed by the first of them only.
    uint64_t charge = 0;
    zrf::ref<zrf::XmlDocument> document = SharedMainDocument(&charge);
    if (document.notNull())
    {
        ZRF_LOG_DEBUG(m_logger, "Taking the main document (XQF.xml) kept by another open of the same container");
        // Kept as a text read here is, and charged to this archive's text allowance alike.
        KeepSharedDocument(kMainDocumentName, document, charge);
    }
    else
    {
        ZRF_LOG_DEBUG(m_logger, "Reading the main document (XQF.xml)");
        document = ReadXmlDocument(kMainDocumentName, logMode);
        if (document.isNull())
        {
            if (logMode == LOG_ERRORS) ZRF_LOG_ERROR(m_logger, "Error reading main document (XQF.xml) file.");
            return nullptr;
        }
    }
    // Parsed once while the archive stays open as it is: every change of the archive, a new password, a close
    // or an open drops it.
    if (!IsClosed())
    {
        m_mainDocument = document;
        OfferMainDocument();
    }
    return document;
}

namespace {

// A main document kept by an open read-only access, with the entry it was parsed from as the archive stores
// it: another access whose archive stores the same bytes for the entry gets the same text from it.
struct MainDocOffer
{
    XQFxAccess const* owner = nullptr;
    zrf::ref<zrf::XmlDocument> document;
    XQFxZipArchive::EntryInfo entry;
    std::vector<unsigned char> stored;
    /// What its parse took of the owner's text allowance.
    uint64_t charge = 0;
};

std::mutex& mainDocOffersMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The offers of the accesses that keep a main document now; each withdraws its own when it drops it.
std::vector<MainDocOffer>& mainDocOffers()
{
    static std::vector<MainDocOffer>* offers = new std::vector<MainDocOffer>;
    return *offers;
}

// The entry's record and its stored bytes in the archive, when it is an entry read from a read-only archive.
bool mainDocStoredEntry(XQFxZipArchive const& archive, int64_t index, XQFxZipArchive::EntryInfo* entry,
                        unsigned char const** data, uint64_t* numBytes)
{
    return index >= 0 && archive.GetEntryInfo(index, entry) && archive.GetStoredData(index, data, numBytes);
}

bool mainDocSameEntry(XQFxZipArchive::EntryInfo const& a, XQFxZipArchive::EntryInfo const& b)
{
    return a.size == b.size && a.compressedSize == b.compressedSize && a.compressionMethod == b.compressionMethod &&
           a.encryptionMethod == b.encryptionMethod;
}

} // namespace

zrf::ref<zrf::XmlDocument> XQFxAccess::SharedMainDocument(uint64_t* charge)
{
    *charge = 0;
    if (IsClosed() || !m_readOnly) return nullptr;
    const int index = InternalFindFile(kMainDocumentName, LOG_SILENT);
    XQFxZipArchive::EntryInfo entry;
    unsigned char const* data = nullptr;
    uint64_t numBytes = 0;
    if (!mainDocStoredEntry(*m_zipArchive, index, &entry, &data, &numBytes)) return nullptr;
    zrf::ref<zrf::XmlDocument> document;
    {
        std::lock_guard<std::mutex> lock(mainDocOffersMutex());
        for (MainDocOffer const& offer : mainDocOffers())
        {
            if (mainDocSameEntry(offer.entry, entry) && offer.stored.size() == numBytes &&
                (numBytes == 0 || std::memcmp(offer.stored.data(), data, static_cast<size_t>(numBytes)) == 0))
            {
                document = offer.document;
                *charge = offer.charge;
                break;
            }
        }
    }
    // The document takes its share of this archive's text allowance as a text parsed here does; a refusal is
    // reported by that parse.
    if (document.isNull() || !FitsTextAllowance(kMainDocumentName, entry.size, *charge, TEXT_PARSED, LOG_SILENT)) return nullptr;
    if (entry.encryptionMethod == XQFxZipArchive::ENCRYPTION_NONE) return document;
    // The same encrypted bytes give the same text only to the password that opens them: the entry's
    // authentication code is checked with the password set here before its first piece is decrypted, and the
    // reading stops at that piece.
    bool opens = false;
    m_zipArchive->ExtractStream(index, [&opens](unsigned char const*, size_t) {
        opens = true;
        return false;
    });
    return opens ? document : nullptr;
}

void XQFxAccess::OfferMainDocument()
{
    MainDocOffer offer;
    unsigned char const* data = nullptr;
    uint64_t numBytes = 0;
    const int index = IsClosed() || !m_readOnly ? -1 : InternalFindFile(kMainDocumentName, LOG_SILENT);
    if (m_mainDocument.isNull() || !mainDocStoredEntry(*m_zipArchive, index, &offer.entry, &data, &numBytes)) return;
    offer.owner = this;
    offer.document = m_mainDocument;
    offer.stored.assign(data, data + numBytes);
    offer.charge = GetTextCharge(kMainDocumentName);
    std::lock_guard<std::mutex> lock(mainDocOffersMutex());
    mainDocOffers().push_back(std::move(offer));
}

void XQFxAccess::ForgetMainDocument()
{
    if (m_mainDocument.notNull())
    {
        std::lock_guard<std::mutex> lock(mainDocOffersMutex());
        std::vector<MainDocOffer>& offers = mainDocOffers();
        offers.erase(std::remove_if(offers.begin(), offers.end(), [this](MainDocOffer const& offer) { return offer.owner == this; }),
                     offers.end());
    }
    m_mainDocument = nullptr;
    ForgetTexts();
}

bool XQFxAccess::ReadAndValidateMainDocumentFile(zrf::XmlDocument* document)
{
    if (!InternalReadXmlFile(kMainDocumentName, LOG_ERRORS, document))
    {
        ZRF_LOG_ERROR(m_logger, "Error reading main document (XQF.xml) file.");
        return false;
    }
    if (!document->getRootElement("XQF"))
    {
        ZRF_LOG_ERROR(m_logger, "Error validating main document file, <XQF> missing");
        return false;
    }
    return true;
}

zrf::XmlElement* XQFxAccess::GetDatabaseRoot(zrf::XmlDocument* document)
{
    zrf::XmlElement* root = document ? document->getRootElement("XQF") : nullptr;
    return root ? root->firstChildElement("Databases") : nullptr;
}

zrf::XmlElement* XQFxAccess::GetCaseRoot(zrf::XmlDocument* document)
{
    zrf::XmlElement* root = document ? document->getRootElement("XQF") : nullptr;
    return root ? root->firstChildElement("Cases") : nullptr;
}

zrf::XmlElement const* XQFxAccess::ReadListingRoot(zrf::ref<zrf::XmlDocument>* document, bool cases)
{
    *document = ValidMainDocument();
    if (document->isNull()) return nullptr;
    zrf::XmlElement const* root = cases ? GetCaseRoot(document->p()) : GetDatabaseRoot(document->p());
    if (!root) ZRF_LOG_ERROR(m_logger, cases ? "Cases root not found in main document" : "Databases root not found in main document");
    return root;
}

zrf::ref<zrf::XmlDocument> XQFxAccess::ValidMainDocument()
{
    zrf::ref<zrf::XmlDocument> document = MainDocument(LOG_ERRORS);
    if (document.notNull() && !document->getRootElement("XQF"))
    {
        ZRF_LOG_ERROR(m_logger, "Error validating main document file, <XQF> missing");
        return nullptr;
    }
    return document;
}

bool XQFxAccess::GetNumDatabases(int* count)
{
    if (count) *count = 0;
    zrf::ref<zrf::XmlDocument> document;
    zrf::XmlElement const* databases = ReadListingRoot(&document, false);
    if (!databases) return false;
    if (count) *count = mainDocNumChildren(databases);
    return true;
}

bool XQFxAccess::GetNumCases(int* count)
{
    if (count) *count = 0;
    zrf::ref<zrf::XmlDocument> document;
    zrf::XmlElement const* cases = ReadListingRoot(&document, true);
    if (!cases) return false;
    if (count) *count = mainDocNumChildren(cases);
    return true;
}

bool XQFxAccess::GetDatabase(int index, XQFxInfoDatabase* info)
{
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return false;
    zrf::XmlElement const* databases = GetDatabaseRoot(document.p());
    zrf::XmlElement const* element = databases ? mainDocChildAt(databases, index) : nullptr;
    if (!element) return false;
    mainDocFillDatabase(element, info, m_logger.p());
    return true;
}

bool XQFxAccess::GetCase(int index, XQFxInfoCase* info, bool withName, std::string* nameUtf8)
{
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return false;
    zrf::XmlElement const* cases = GetCaseRoot(document.p());
    zrf::XmlElement const* element = cases ? mainDocChildAt(cases, index) : nullptr;
    if (!element) return false;
    mainDocFillCase(element, info, true, withName, nameUtf8, m_logger.p());
    return true;
}

bool XQFxAccess::GetCaseName(int index, zrf::String* name)
{
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return false;
    zrf::XmlElement const* cases = GetCaseRoot(document.p());
    zrf::XmlElement const* element = cases ? mainDocChildAt(cases, index) : nullptr;
    if (!element) return false;
    ZRF_LOG_DEBUG(m_logger.p(), zrf::String("Decoding the name of case ID %1").arg(element->getAttributeInt("ID", -1)));
    std::string const* text = zrf::xmlAttributeUtf8(*element, "Name");
    *name = text ? zrf::String::fromUtf8(*text) : zrf::String();
    size_t const length = std::wcslen(name->c_str());
    if (length < name->size()) *name = name->subString(0, length);
    return true;
}

bool XQFxAccess::GetDatabaseByID(int id, XQFxInfoDatabase* info, bool withName)
{
    info->m_id = -1;
    zrf::ref<zrf::XmlDocument> document;
    zrf::XmlElement const* databases = ReadListingRoot(&document, false);
    if (!databases) return false;
    if (zrf::XmlElement const* element = mainDocChildWithId(databases, id)) mainDocFillDatabase(element, info, m_logger.p(), withName);
    return true;
}

bool XQFxAccess::GetCaseByID(int id, XQFxInfoCase* info, std::string* nameUtf8, bool withName)
{
    info->m_id = -1;
    if (nameUtf8) nameUtf8->clear();
    zrf::ref<zrf::XmlDocument> document;
    zrf::XmlElement const* cases = ReadListingRoot(&document, true);
    if (!cases) return false;
    if (zrf::XmlElement const* element = mainDocChildWithId(cases, id)) mainDocFillCase(element, info, false, withName, withName ? nameUtf8 : nullptr, m_logger.p());
    return true;
}

bool XQFxAccess::AddListedDocument(zrf::XmlDocument const* listedDocument, bool overwrite, bool isCase)
{
    MainDocListing const& listing = isCase ? kMainDocCaseListing : kMainDocDatabaseListing;
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    if (!ReadAndValidateMainDocumentFile(document.p())) return false;
    zrf::XmlElement const* root = listedDocument ? listedDocument->getRootElement(listing.rootName) : nullptr;
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, listing.missingRootText);
        return false;
    }
    const XQString entry = XQString(root->getAttributeString("Folder", zrf::String())) + GetPathSeparator() + XQString(listing.fileName);
    if (!WriteXmlFile(entry, listedDocument, overwrite))
    {
        ZRF_LOG_ERROR(m_logger, "Error writing Xml file.");
        return false;
    }
    zrf::XmlElement* list = isCase ? GetCaseRoot(document.p()) : GetDatabaseRoot(document.p());
    if (!list)
    {
        ZRF_LOG_ERROR(m_logger, listing.missingListText);
        return false;
    }
    mainDocCopyAttributes(root, list->addChildElement(root->name()), listing.attributes);
    if (!WriteMainDocumentFile(document.p()))
    {
        ZRF_LOG_ERROR(m_logger, listing.writeFailedText);
        return false;
    }
    return true;
}

bool XQFxAccess::AddDatabase(zrf::XmlDocument const* databaseDocument, bool overwrite)
{
    return AddListedDocument(databaseDocument, overwrite, false);
}

bool XQFxAccess::AddCase(zrf::XmlDocument const* caseDocument, bool overwrite)
{
    return AddListedDocument(caseDocument, overwrite, true);
}

bool XQFxAccess::SetVendorInfo(int vendorId, XQString const& vendorName, XQString const& exportApplication)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    if (!ReadAndValidateMainDocumentFile(document.p()))
    {
        ZRF_LOG_ERROR(m_logger, "Main document file (XQF.xml) is either missing or invalid");
        return false;
    }
    zrf::XmlElement* root = document->getRootElement("XQF");
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading main document file, <XQF> missing");
        return false;
    }
    zrf::XmlElement* fileInfo = root->firstChildElement("FileInfo");
    if (!fileInfo)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading main document file, <FileInfo> missing");
        return false;
    }
    zrf::XmlElement* idElement = fileInfo->firstChildElement("VendorID");
    if (!idElement)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading main document file, <VendorID> missing");
        return false;
    }
    zrf::XmlElement* nameElement = fileInfo->firstChildElement("VendorName");
    if (!nameElement)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading main document file, <VendorName> missing");
        return false;
    }
    zrf::XmlElement* applicationElement = fileInfo->firstChildElement("ExportApplication");
    if (!applicationElement)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading main document file, <ExportApplication> missing");
        return false;
    }
    idElement->setValueText(zrf::String(vendorId));
    nameElement->setValueText(vendorName);
    applicationElement->setValueText(exportApplication);
    if (!WriteMainDocumentFile(document.p()))
    {
        ZRF_LOG_ERROR(m_logger, "Could not overwrite main document with new database info");
        return false;
    }
    return true;
}

bool XQFxAccess::GetVendorInfo(int* vendorId, XQString* vendorName, XQString* exportApplication)
{
    if (vendorId) *vendorId = -1;
    if (vendorName) *vendorName = XQString(L"");
    if (exportApplication) *exportApplication = XQString(L"");
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return false;
    zrf::XmlElement const* fileInfo = document->getRootElement("XQF")->firstChildElement("FileInfo");
    if (!fileInfo) return true;
    if (zrf::XmlElement const* element = fileInfo->firstChildElement("VendorID"))
        if (vendorId) *vendorId = XQString(element->valueText()).AsInt(0);
    if (zrf::XmlElement const* element = fileInfo->firstChildElement("VendorName"))
        if (vendorName) *vendorName = XQString(element->valueText());
    if (zrf::XmlElement const* element = fileInfo->firstChildElement("ExportApplication"))
        if (exportApplication) *exportApplication = XQString(element->valueText());
    return true;
}

zrf::ref<zrf::XmlDocument> XQFxAccess::GetFileInfoUtf8(std::string const** vendorName, std::string const** exportApplication,
                                                       std::string const** databaseName)
{
    for (std::string const** text : {vendorName, exportApplication, databaseName})
        if (text) *text = nullptr;
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return nullptr;
    zrf::XmlElement const* fileInfo = document->getRootElement("XQF")->firstChildElement("FileInfo");
    if (vendorName) *vendorName = mainDocChildTextUtf8(fileInfo, "VendorName");
    if (exportApplication) *exportApplication = mainDocChildTextUtf8(fileInfo, "ExportApplication");
    zrf::XmlElement const* databases = GetDatabaseRoot(document.p());
    zrf::XmlElement const* database = databases ? databases->firstChildElement() : nullptr;
    if (databaseName && database) *databaseName = zrf::xmlAttributeUtf8(*database, "Name");
    return document;
}

bool XQFxAccess::GetExportDate(XQSystemTime* time, bool* valid)
{
    std::memset(time, 0, sizeof(*time));
    if (valid) *valid = false;
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return false;
    zrf::XmlElement const* fileInfo = document->getRootElement("XQF")->firstChildElement("FileInfo");
    const XQString date(mainDocChildText(fileInfo, "ExportDate"));
    const XQString clock(mainDocChildText(fileInfo, "ExportTime"));
    if (!date.IsBlank() && !clock.IsBlank())
    {
        const std::string dateText = zrf::String(date).toUtf8String();
        const std::string clockText = zrf::String(clock).toUtf8String();
        const int numDate = mainDocScanThree(dateText, '-', &time->year, &time->month, &time->day);
        const int numClock = mainDocScanThree(clockText, ':', &time->hour, &time->minute, &time->second);
        if (valid) *valid = (numDate == 3 && numClock == 3);
    }
    return true;
}

bool XQFxAccess::IsDisplayModelOnly(bool* flag)
{
    zrf::ref<zrf::XmlDocument> document = ValidMainDocument();
    if (document.isNull()) return false;
    zrf::XmlElement const* fileInfo = document->getRootElement("XQF")->firstChildElement("FileInfo");
    zrf::XmlElement const* exportType = fileInfo ? fileInfo->firstChildElement("ExportType") : nullptr;
    if (!exportType) return false;
    *flag = (exportType->valueText() == zrf::String("DisplayModelOnly"));
    return true;
}

bool XQFxAccess::FindCaseEntry(int caseId, char const* childName, wchar_t const* missingText, XQString* entry)
{
    *entry = XQString();
    XQFxInfoCase info;
    if (!GetCaseByID(caseId, &info, nullptr, false)) return false;
    if (info.m_id == -1)
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(L"The specified case does not exist (case ID ", caseId));
        return false;
    }
    zrf::ref<zrf::XmlDocument> document = ReadXmlDocument(info.m_xmlFile, LOG_ERRORS);
    if (document.isNull())
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(L"Cannot read Case.xml (case ID ", caseId));
        return false;
    }
    zrf::XmlElement const* root = document->getRootElement("Case");
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(L"Invalid Case.xml file (case ID ", caseId));
        return false;
    }
    // A name longer than any entry's name can be (with the folder before it) names none, and is not decoded.
    std::string const* stored = mainDocChildTextUtf8(root, childName);
    if (stored && stored->size() + static_cast<size_t>(info.m_folder.Length()) + 1 > XQFxZipArchive::MAX_NAME_BYTES)
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(missingText, caseId));
        return false;
    }
    const zrf::String name = mainDocChildText(root, childName);
    if (name.isEmpty()) return true;
    *entry = info.m_folder + GetPathSeparator() + XQString(name);
    if (!IsFileInArchive(*entry))
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(missingText, caseId));
        return false;
    }
    return true;
}

bool XQFxAccess::GetCaseSnapshot(int caseId, XQRGBImage* image, int maxWidth, int maxHeight)
{
    image->Delete();
    XQString entry;
    if (!FindCaseEntry(caseId, "Snapshot", L"Cannot find snapshot (case ID ", &entry)) return false;
    if (entry.IsEmpty()) return true;
    if (!ReadImage(entry, image, maxWidth, maxHeight))
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(L"Error reading snapshot (case ID ", caseId));
        return false;
    }
    return true;
}

bool XQFxAccess::GetCaseDescription(int caseId, XQString* text)
{
    *text = XQString(L"");
    XQString entry;
    if (!FindCaseEntry(caseId, "Description", L"Cannot find description (case ID ", &entry)) return false;
    if (entry.IsEmpty()) return true;
    if (!ReadDataString(entry, text))
    {
        ZRF_LOG_ERROR(m_logger, mainDocCaseText(L"Error reading description(case ID ", caseId));
        return false;
    }
    return true;
}

bool XQFxAccess::ReadImage(XQString const& name, XQRGBImage* image, int maxWidth, int maxHeight, int* reduction)
{
    if (reduction) *reduction = 1;
    // The image is on the container's account from its declared size, before anything of it is inflated: a raw
    // image decodes to its entry's bytes less its two sizes, a JPEG stream is held whole while it is decoded.
    uint64_t declared = 0;
    if (!GetEntrySize(name, &declared)) return false;
    if (declared == 0)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading JPEG image from archive");
        return false;
    }
    // Its road to the screen is charged with it: the copy converted for drawing, four bytes for each three decoded.
    const bool raw = mainDocIsRawImage(name);
    const uint64_t pixelBytes = raw && declared >= 2 * sizeof(int32_t) ? declared - 2 * sizeof(int32_t) : declared;
    if (raw)
    {
        // The entry's two sizes, then the picture's road.
        const uint64_t roadBytes = mainDocImageRoadBytes(pixelBytes);
        const uint64_t sizes = declared - pixelBytes;
        if (!TakeImageCharge(name, roadBytes, roadBytes > UINT64_MAX - sizes ? UINT64_MAX : roadBytes + sizes)) return false;
        return ReadRawImage(name, declared, image, maxWidth, maxHeight, reduction);
    }
    if (!TakeImageCharge(name, pixelBytes, declared)) return false;

    XQFxZipRawData stream;
    if (!InternalReadDataRaw(name, LOG_ERRORS, &stream)) return false;
    if (stream.NumBytes() == 0)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading JPEG image from archive");
        return false;
    }
    // The picture its header states is refused before it is decoded when it does not fit what is left (with what
    // it took at an earlier read).
    const uint64_t allowance = GetTextAllowance();
    const uint64_t taken = GetImageCharge(name);
    xqfx_jpgFreeImage::JpegLoadBounds bounds;
    // The decoded bytes whose road (with their converted copy) fits what is left.
    bounds.maxBytes = ((allowance > GetTextSpent() ? allowance - GetTextSpent() : 0) + (taken > declared ? taken - declared : 0)) / 7 * 3;
    bounds.shownWidth = maxWidth;
    bounds.shownHeight = maxHeight;
    const bool decoded = XQFxImageJpeg::loadImageFromMemory(image, stream.DataPtr(), stream.NumBytes(), &bounds);
    const uint64_t statedRoad = mainDocImageRoadBytes(bounds.statedBytes);
    if (bounds.statedBytes > bounds.maxBytes)
    {
        TakeImageCharge(name, statedRoad, declared + statedRoad);
        return false;
    }
    if (!decoded)
    {
        ZRF_LOG_ERROR(m_logger, XQString(L"Error decoding JPEG image '") + name + XQString(L"'"));
        return false;
    }
    if (reduction) *reduction = static_cast<int>(bounds.reduction);
    return TakeImageCharge(name, statedRoad, declared + statedRoad);
}

bool XQFxAccess::ReadRawImage(XQString const& name, uint64_t declared, XQRGBImage* image, int maxWidth, int maxHeight,
                              int* reduction)
{
    // Width, height (machine byte order), then the RGB bytes, inflated straight into the image (or averaged
    // over blocks on the way for an image shown smaller): sizes that the entry's bytes cannot hold are refused
    // before anything is allocated for them.
    struct RawRead
    {
        unsigned char header[2 * sizeof(int32_t)] = {};
        size_t headerBytes = 0;
        bool refused = false;
        bool done = false;
        int width = 0;
        int height = 0;
        int block = 1;
        int outWidth = 0;
        int outHeight = 0;
        std::unique_ptr<unsigned char[]> pixels;
        uint64_t filled = 0; // picture bytes taken so far
        uint64_t total = 0;
        std::vector<unsigned char> row; // a source row being gathered (blocks above 1)
        std::vector<uint64_t> sums;     // the sums of the output row being made
    } read;
    const uint64_t available = declared - std::min<uint64_t>(declared, sizeof(read.header));

    auto start = [&]() {
        int32_t size[2];
        std::memcpy(size, read.header, sizeof(size));
        if (size[0] < 0 || size[1] < 0 || image->GetNumComponents() != 3 ||
            static_cast<uint64_t>(size[0]) * static_cast<uint64_t>(size[1]) * 3 > available ||
            !XQRGBImage::IsValidSize(size[0], size[1], 3))
        {
            return false;
        }
        read.width = size[0];
        read.height = size[1];
        read.total = static_cast<uint64_t>(read.width) * static_cast<uint64_t>(read.height) * 3;
        if (read.total == 0) return true;
        if (maxWidth > 0 && maxHeight > 0)
        {
            const int64_t across = (int64_t(read.width) + maxWidth - 1) / maxWidth;
            const int64_t down = (int64_t(read.height) + maxHeight - 1) / maxHeight;
            read.block = static_cast<int>(std::max<int64_t>(1, std::max(across, down)));
        }
        read.outWidth = std::max(1, read.width / read.block);
        read.outHeight = std::max(1, read.height / read.block);
        const size_t outBytes = static_cast<size_t>(read.outWidth) * static_cast<size_t>(read.outHeight) * 3;
        read.pixels.reset(new (std::nothrow) unsigned char[outBytes]);
        if (!read.pixels) return false;
        if (read.block > 1)
        {
            read.row.resize(static_cast<size_t>(read.width) * 3);
            read.sums.assign(static_cast<size_t>(read.outWidth) * 3, 0);
        }
        return true;
    };
    // Adds a whole source row to its output row, and writes that out when the row ends its block.
    auto addRow = [&](int y) {
        const int k = read.block;
        for (int x = 0; x < read.width; ++x)
        {
            const size_t column = static_cast<size_t>(std::min(x / k, read.outWidth - 1)) * 3;
            read.sums[column] += read.row[3 * static_cast<size_t>(x)];
            read.sums[column + 1] += read.row[3 * static_cast<size_t>(x) + 1];
            read.sums[column + 2] += read.row[3 * static_cast<size_t>(x) + 2];
        }
        const int outRow = std::min(y / k, read.outHeight - 1);
        const bool lastOfBlock = y + 1 == read.height || std::min((y + 1) / k, read.outHeight - 1) != outRow;
        if (!lastOfBlock) return;
        const int rows = y + 1 - outRow * k;
        unsigned char* out = read.pixels.get() + static_cast<size_t>(outRow) * static_cast<size_t>(read.outWidth) * 3;
        for (int x = 0; x < read.outWidth; ++x)
        {
            const int columns = (x + 1 == read.outWidth ? read.width : (x + 1) * k) - x * k;
            const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
            for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<unsigned char>(read.sums[3 * static_cast<size_t>(x) + c] / count);
        }
        std::fill(read.sums.begin(), read.sums.end(), uint64_t(0));
    };
    auto sink = [&](unsigned char const* bytes, size_t count) {
        while (count > 0 && read.headerBytes < sizeof(read.header))
        {
            read.header[read.headerBytes++] = *bytes++;
            --count;
            if (read.headerBytes == sizeof(read.header) && !start())
            {
                read.refused = true;
                return false;
            }
        }
        if (read.headerBytes < sizeof(read.header)) return true;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(count, read.total - read.filled));
        if (read.block == 1)
        {
            if (take > 0) std::memcpy(read.pixels.get() + read.filled, bytes, take);
            read.filled += take;
        }
        else
        {
            const size_t rowBytes = read.row.size();
            for (size_t used = 0; used < take;)
            {
                const size_t inRow = static_cast<size_t>(read.filled % rowBytes);
                const size_t part = std::min(take - used, rowBytes - inRow);
                std::memcpy(read.row.data() + inRow, bytes + used, part);
                used += part;
                read.filled += part;
                if (inRow + part == rowBytes) addRow(static_cast<int>(read.filled / rowBytes) - 1);
            }
        }
        // The bytes after the picture are not inflated.
        read.done = read.filled == read.total;
        return !read.done;
    };
    const bool streamed = ReadDataStream(name, sink);
    const bool complete = read.headerBytes == sizeof(read.header) && !read.refused && read.filled == read.total;
    bool stored = complete && (streamed || read.done);
    if (stored)
    {
        stored = read.total == 0 ? image->Alloc(read.width, read.height, true)
                                 : image->TakePixels(std::move(read.pixels), read.outWidth, read.outHeight);
    }
    if (!stored)
    {
        ZRF_LOG_ERROR(m_logger, XQString(L"Error reading raw image '") + name + XQString(L"'"));
        return false;
    }
    if (reduction) *reduction = read.block;
    return true;
}

bool XQFxAccess::WriteImage(XQString const& name, XQRGBImage const& image)
{
    std::vector<unsigned char> bytes;
    if (mainDocIsRawImage(name))
    {
        const int32_t size[2] = {image.GetSize().width, image.GetSize().height};
        const int numPixelBytes = image.GetImageDataPtr() ? image.GetNumImageBytes() : 0;
        bytes.resize(sizeof(size) + static_cast<size_t>(numPixelBytes > 0 ? numPixelBytes : 0));
        std::memcpy(bytes.data(), size, sizeof(size));
        if (numPixelBytes > 0) std::memcpy(bytes.data() + sizeof(size), image.GetImageDataPtr(), static_cast<size_t>(numPixelBytes));
    }
    else if (!XQFxImageJpeg::saveImageToMemory(&image, &bytes))
    {
        ZRF_LOG_ERROR(m_logger, "Error encoding JPEG image");
        return false;
    }
    if (bytes.size() > 0xffffffffu || !WriteDataRaw(name, bytes.data(), static_cast<unsigned int>(bytes.size()), true))
    {
        ZRF_LOG_ERROR(m_logger, "Error writing snapshot image to XQFx");
        return false;
    }
    return true;
}

bool XQFxAccess::WriteProperties(XQString const& name, zrf::PropertySetCollection const& properties)
{
    if (name.IsBlank())
    {
        ZRF_LOG_ERROR(m_logger, "No file name.");
        return false;
    }
    // Printed straight into the entry's text: a document of a node per value would cost many times the text for
    // a large array.
    std::string text;
    zrf::PropertyXmlSerializer::appendDocumentText(properties, "XQFxProperties", XQString(XQFX_NAMESPACE_URI), &text);
    if (!WriteXmlText(name, reinterpret_cast<unsigned char const*>(text.data()), text.size(), true, true))
    {
        ZRF_LOG_ERROR(m_logger, "Unable to write properties Xml to archive");
        return false;
    }
    return true;
}

bool XQFxAccess::ReadProperties(XQString const& name, zrf::PropertySetCollection* properties)
{
    ZRF_ASSERT_RETURN_VALUE(properties, false);
    switch (ReadPropertySets(name, "XQFxProperties", properties))
    {
        case zrf::PropertyXmlStreamReader::READ: return true;
        case zrf::PropertyXmlStreamReader::NO_ROOT: ZRF_LOG_ERROR(m_logger, "No valid root element found in Xml"); return false;
        case zrf::PropertyXmlStreamReader::NO_COLLECTION: ZRF_LOG_ERROR(m_logger, "No PropertySetCollection element found in Xml"); return false;
        case zrf::PropertyXmlStreamReader::DAMAGED:
        case zrf::PropertyXmlStreamReader::BEYOND_LIMIT: break;
    }
    ZRF_LOG_ERROR(m_logger, "Unable to read properties Xml from archive");
    return false;
}

namespace {

// Opens the archive at the path read-only when the path names a ".xqfx" file holding "XQF.xml" at its root, as
// IsXQFxFile tells; the archive is closed again when it is no such file.
bool mainDocOpenContainer(XQString const& path, XQString* refusal, XQFxZipArchive* archive)
{
    if (refusal) *refusal = XQString();
    if (mainDocExtension(path).CompareNoCase(XQString(L".xqfx")) != 0) return false;
    const std::string file = zrf::String(path).toUtf8String();
    struct stat info;
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (!archive->Open(file, XQFxZipArchive::Mode::ReadOnly))
    {
        // Without memory to read it nothing is known of the file: it is neither refused nor called no container.
        if (archive->LastFailure() == XQFxZipArchive::Failure::NoMemory)
        {
            archive->Discard();
            throw std::bad_alloc();
        }
        // A zip archive that the layer refuses is a container that cannot be opened, and says why; bytes that
        // are no zip archive are no container.
        if (archive->LastFailure() == XQFxZipArchive::Failure::Refused)
        {
            const XQString reason(zrf::String::fromUtf8(archive->ErrorText()));
            if (refusal) *refusal = reason;
            else
                ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"),
                              zrf::String("The container '%1' is refused: %2").arg(path).arg(reason));
        }
        archive->Discard();
        return false;
    }
    const bool found = archive->Find("XQF.xml") >= 0;
    if (!found) archive->Close();
    return found;
}

} // namespace

bool XQFxAccess::IsXQFxFile(XQString const& path, XQString* refusal)
{
    XQFxZipArchive archive;
    const bool found = mainDocOpenContainer(path, refusal, &archive);
    archive.Close();
    return found;
}

bool XQFxAccess::OpenXQFxFile(XQString const& path, XQString* refusal)
{
    auto archive = std::make_unique<XQFxZipArchive>();
    if (!mainDocOpenContainer(path, refusal, archive.get())) return false;
    AdoptArchive(path, std::move(archive));
    return true;
}

bool XQFxAccess::IsPasswordValid()
{
    if (IsClosed()) return false;
    return MainDocument(LOG_SILENT).notNull();
}

bool XQFxAccess::IsMainDocumentEncrypted()
{
    const int index = IsClosed() ? -1 : InternalFindFile(kMainDocumentName, LOG_SILENT);
    XQFxZipArchive::EntryInfo entry;
    return index >= 0 && m_zipArchive->GetEntryInfo(index, &entry) && entry.encryptionMethod != XQFxZipArchive::ENCRYPTION_NONE;
}

bool XQFxAccess::GetFileDetails(bool* compressed, bool* encrypted, bool* binary)
{
    if (IsClosed())
    {
        ZRF_LOG_ERROR(m_logger, "Archive is not open.");
        return false;
    }
    bool anyCompressed = false;
    bool anyBinary = false;
    const int64_t count = m_zipArchive->GetNumEntries();
    XQFxZipArchive::EntryInfo entry;
    for (int64_t i = 0; i < count && !(anyCompressed && anyBinary); ++i)
    {
        // Removed entries keep their slot until the archive is written; they are no entries.
        if (!m_zipArchive->GetEntryInfo(i, &entry)) continue;
        if (entry.size == 0 || static_cast<float>(entry.compressedSize) / static_cast<float>(entry.size) < 1.0f) anyCompressed = true;
        const XQString extension = mainDocExtension(XQString(zrf::String::fromUtf8(entry.name)));
        if (extension.CompareNoCase(XQString(L".DAT")) == 0) anyBinary = true;
    }
    if (compressed) *compressed = anyCompressed;
    if (binary) *binary = anyBinary;
    // Whether entries are encrypted, not whether a password happens to be set.
    if (encrypted) *encrypted = IsEncrypted();
    return true;
}
