/*
 * Reads, checks and writes the XML that describes one block of an XQFx database, and creates the
 * block object for a given type. Reading starts from m_type, m_id and m_xmlFilename: the root
 * element must carry the type's name and the block's ID before its children are used. ReadListing
 * takes long texts through XQFxXmlListing and others as a whole document; both paths give callers
 * TinyXML elements, which the Listed functions turn into values. Writing goes through
 * CreateRootElement and WriteBlockXml to whichever database m_database points to at that moment.
 * The text tables serve both directions, from text to enum value and back.
 */
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfWorkCounter.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibIo/zrfXmlNestingCheck.h"
#include "LibIo/zrfXmlReadObserver.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxXmlListing.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One row ties an enum value to its texts. A null pointer makes the row one-way: without a key it
// is only written, without a text only read. Searches take the first row that fits, so a value may
// have several keys but should have one written text.
struct BlockEnumText
{
    int value;
    wchar_t const* key;  // upper-case key read, null when the value has none
    wchar_t const* text; // mixed-case text written
};

const BlockEnumText kResultTypeTexts[] = {
    {XQ_RESTYPE_NONE, nullptr, L"None"},
    {XQ_RESTYPE_SCALAR, L"SCALAR", L"Scalar"},
    {XQ_RESTYPE_VECTOR, L"VECTOR", L"Vector"},
    {XQ_RESTYPE_DISPLACEMENT, L"DISPLACEMENT", L"Displacement"},
    {XQ_RESTYPE_VISIBILITY, L"VISIBILITY", L"Visibility"},
    {XQ_RESTYPE_TENSOR, L"TENSOR", L"Tensor"},
    {XQ_RESTYPE_ELEMENT, L"ELEMENT", L"Element"},
};

// None needs no key: GetStrainType and ListedStrainType fall back to XQ_STRAIN_NONE for text that
// matches no row.
const BlockEnumText kStrainTypeTexts[] = {
    {XQ_STRAIN_NONE, nullptr, L"None"},
    {XQ_STRAIN_ENGINEERING, L"ENGINEERING", L"Engineering"},
    {XQ_STRAIN_STANDARD, L"STANDARD", L"Standard"},
};

// Keys only; the written texts of the mappings follow the first four rows.
const BlockEnumText kMappingTexts[] = {
    {XQFEM_RESMAPPING_NODES, L"NODE", L"Node"},
    {XQFEM_RESMAPPING_ELEMENT, L"ELEMENT", L"Element"},
    {XQFEM_RESMAPPING_ELEMENT_NODES, L"ELEMENTNODE", L"ElementNode"},
    {XQFEM_RESMAPPING_ELEMENT_FACE, L"SURFACE", L"Surface"},
    {XQFEM_RESMAPPING_UNKNOWN, L"SURFACENODE", nullptr},
    {XQFEM_RESMAPPING_ELEMENT, L"POLYGON", nullptr},
    {XQFEM_RESMAPPING_ELEMENT_NODES, L"POLYGONNODE", nullptr},
};

// Unlike the tables above, NONE has a key here, because the fallback for unmatched text is
// XQ_DERIVE_UNKNOWN and the two must stay distinct. Keys have to be upper case, or the upper-cased
// input never equals them.
const BlockEnumText kDeriveTexts[] = {
    {XQ_DERIVE_NONE, L"NONE", L"None"},
    {XQ_DERIVE_VECTOR_X, L"X COMPONENT", L"X Component"},
    {XQ_DERIVE_VECTOR_Y, L"Y COMPONENT", L"Y Component"},
    {XQ_DERIVE_VECTOR_Z, L"Z COMPONENT", L"Z Component"},
    {XQ_DERIVE_VECTOR_LENGTH, L"MAGNITUDE", L"Magnitude"},
    {XQ_DERIVE_TENSOR_XX, L"XX COMPONENT", L"XX Component"},
    {XQ_DERIVE_TENSOR_YY, L"YY COMPONENT", L"YY Component"},
    {XQ_DERIVE_TENSOR_ZZ, L"ZZ COMPONENT", L"ZZ Component"},
    {XQ_DERIVE_TENSOR_XY, L"XY COMPONENT", L"XY Component"},
    {XQ_DERIVE_TENSOR_YZ, L"YZ COMPONENT", L"YZ Component"},
    {XQ_DERIVE_TENSOR_ZX, L"ZX COMPONENT", L"ZX Component"},
    {XQ_DERIVE_TENSOR_VON_MISES, L"VON MISES", L"Von Mises"},
    {XQ_DERIVE_TENSOR_PRINCIPAL_1, L"1ST PRINCIPAL", L"1st Principal"},
    {XQ_DERIVE_TENSOR_PRINCIPAL_2, L"2ND PRINCIPAL", L"2nd Principal"},
    {XQ_DERIVE_TENSOR_PRINCIPAL_3, L"3RD PRINCIPAL", L"3rd Principal"},
    {XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1, L"1ST PRINCIPAL VECTOR", L"1st Principal Vector"},
    {XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_2, L"2ND PRINCIPAL VECTOR", L"2nd Principal Vector"},
    {XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_3, L"3RD PRINCIPAL VECTOR", L"3rd Principal Vector"},
    {XQ_DERIVE_DISPLACEMENT_VECTOR, L"DISPLACEMENT VECTOR", L"Displacement Vector"},
};

// Compares the whole text regardless of case: "von Mises" becomes "VON MISES" and matches, while
// "Mises" alone gives the fallback. Nothing is trimmed here, so blanks around a word count.
template <size_t N>
int blockEnumFromText(BlockEnumText const (&table)[N], XQString const& text, int fallback)
{
    const XQString upper = text.AsUpper();
    for (BlockEnumText const& row : table)
    {
        if (row.key && upper == row.key) return row.value;
    }
    return fallback;
}

// The fallback when the listed attribute's value decodes to more characters than the longest key, without decoding it;
// otherwise blockEnumFromText of its text (or of the default, when the attribute is missing). The decoder ends a text
// at its first NUL and makes one character of at most four bytes, so a value whose bytes before the first NUL number
// more than four times the longest key decodes to more characters than any key has; towupper() may map a character
// outside ASCII to a key's letter, so only the number of characters decides, not that of bytes.
template <size_t N>
int blockEnumFromListed(BlockEnumText const (&table)[N], TiXmlElement const* element, char const* name, char const* defaultValue,
                        int fallback)
{
    if (std::string const* text = XQFxBlock::ListedAttribute(element, name))
    {
        // In kMappingTexts the longest keys, such as SURFACENODE, have 11 characters, so a value
        // of more than 44 bytes before its first NUL can't match and is not decoded.
        size_t longestKey = 0;
        for (BlockEnumText const& row : table)
        {
            if (row.key) longestKey = std::max(longestKey, std::wcslen(row.key));
        }
        if (XQFxBlock::LongerThanKeywords(*text, longestKey)) return fallback;
        return blockEnumFromText(table, XQStringFromUtf8(text->data(), XQFxBlock::BytesBeforeNul(*text)), fallback);
    }
    // Without a default the text is empty, which equals no key, so a missing attribute ends at the
    // fallback.
    return blockEnumFromText(table, XQString(defaultValue ? zrf::String(defaultValue) : zrf::String()), fallback);
}

// Rows without a written text are skipped, so a value that has only such rows gets the fallback
// text.
template <size_t N>
XQString blockEnumToText(BlockEnumText const (&table)[N], int value, wchar_t const* fallback)
{
    for (BlockEnumText const& row : table)
    {
        if (row.text && row.value == value) return XQString(row.text);
    }
    return XQString(fallback);
}

} // namespace

// A new block has no valid type yet. m_type must be set before any XML is read or written, as it
// determines the root element's name and the file name.
XQFxBlock::XQFxBlock(XQFxDatabase* database, int id)
    : m_id(id)
    , m_type(XQFX_BLOCK_INVALID)
    , m_database(database)
    , m_loaded(false)
    , m_metaDataRead(false)
    , m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"))
{
}

XQFxBlock::~XQFxBlock() = default;

// Calls onRoot once the root is accepted, then onChild for the children named childName; either
// stops the reading by returning false, which makes the result false. The reset callback can run
// twice, when slicing is given up and the whole text is parsed instead, so it must undo everything
// the other callbacks have gathered. Otherwise children already delivered would be counted twice.
bool XQFxBlock::ReadListing(char const* childName, std::function<bool(TiXmlElement const* root, size_t numChildren)> const& onRoot,
                            std::function<bool(TiXmlElement const* child)> const& onChild, std::function<void()> const& reset,
                            bool logInvalid)
{
    // The whole text parsed at once: short texts, texts written otherwise, and slices that did not hold only
    // listed children.
    auto whole = [&]() {
        reset();
        // Holds the document while the callbacks run. The root and children point into it, so
        // callbacks must copy what they need instead of keeping pointers.
        zrf::ref<zrf::XmlDocument> doc;
        zrf::XmlElement* element = logInvalid ? ReadRootElement(&doc) : GetRootElement(&doc);
        if (!element) return false;
        TiXmlElement const* root = zrf::xmlParsedElement(*element);
        size_t numChildren = 0;
        // The children are counted in a pass of their own because onRoot is told their number
        // before the first one arrives.
        for (TiXmlElement const* e = root->FirstChildElement(childName); e; e = e->NextSiblingElement(childName)) ++numChildren;
        if (!onRoot(root, numChildren)) return false;
        for (TiXmlElement const* e = root->FirstChildElement(childName); e; e = e->NextSiblingElement(childName))
            if (!onChild(e)) return false;
        return true;
    };
    m_xmlNumBytes = 0;
    size_t length = 0;
    std::shared_ptr<XQFxZipRawData const> const raw =
        m_database ? m_database->ReadLongXmlText(m_xmlFilename, XQFxXmlListing::SLICED_TEXT_BYTES, &length) : nullptr;
    // Without a database, or when no long text is returned, nothing has been read yet and the
    // whole document is parsed.
    if (!raw) return whole();
    // The view doesn't own its bytes; raw must stay alive until the listing has been read.
    std::string_view const text(reinterpret_cast<char const*>(raw->DataPtr()), length);
    std::string const rootName = zrf::String(XQFxDatabase::GetBlockElementName(m_type)).toUtf8String();
    m_xmlNumBytes = length;
    reset();
    // The lambda applies the same ID test as GetRootElement: a missing ID reads as -1 and so
    // differs from any block ID of 0 or more.
    switch (XQFxXmlListing::Read(
        text, rootName, childName, [this](TiXmlElement const* root) { return ListedInt(root, "ID", -1) == m_id; }, onRoot, onChild))
    {
    case XQFxXmlListing::Outcome::Done: return true;
    // A stopped read is final. Only the Whole outcome leaves the switch and tries again with the
    // complete text.
    case XQFxXmlListing::Outcome::Stopped: return false;
    case XQFxXmlListing::Outcome::Whole: break;
    }
    // The length of the sliced text no longer applies; GetRootElement sets the number anew when it
    // reads the document.
    m_xmlNumBytes = 0;
    return whole();
}

// Gives away a name that was kept from an earlier read. The first call moves it out, leaving
// nothing usable in kept, so the flag sends later calls back to the XML for it. Both pointers must
// therefore refer to the same name throughout.
XQString XQFxBlock::TakeListedName(XQString* kept, bool* taken, char const* childName)
{
    if (!*taken)
    {
        *taken = true;
        return std::move(*kept);
    }
    XQString name;
    // Only the root matters here, so the child callback accepts everything. The reset clears a
    // name taken from a sliced read that is then repeated as a whole.
    ReadListing(
        childName,
        [&name](TiXmlElement const* root, size_t) {
            name = ListedString(root, "Name");
            return true;
        },
        [](TiXmlElement const*) { return true; }, [&name] { name = XQString(); }, true);
    return name;
}

// Returns a pointer into the element, valid only while the element lives and is unchanged, or null
// when the attribute is missing. Names must match exactly, including case. Each lookup counts as
// work and is reported to the observer, even if it finds nothing.
std::string const* XQFxBlock::ListedAttribute(TiXmlElement const* element, char const* name)
{
    zrf::WorkCounter::add(1);
    if (zrf::XmlReadObserver* observer = zrf::xmlReadObserver()) observer->attributeRead(*element, name);
    for (TiXmlAttribute const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        if (attribute->NameTStr() == name) return &attribute->ValueStr();
    return nullptr;
}

// A missing attribute is passed on as null together with the default, so the converter handles
// both cases; ListedFloat and ListedBool do the same.
int XQFxBlock::ListedInt(TiXmlElement const* element, char const* name, int defaultValue, bool* found)
{
    return zrf::xmlIntFromUtf8(ListedAttribute(element, name), defaultValue, found);
}

float XQFxBlock::ListedFloat(TiXmlElement const* element, char const* name, float defaultValue)
{
    return zrf::xmlFloatFromUtf8(ListedAttribute(element, name), defaultValue);
}

bool XQFxBlock::ListedBool(TiXmlElement const* element, char const* name, bool defaultValue)
{
    return zrf::xmlBoolFromUtf8(ListedAttribute(element, name), defaultValue);
}

// The default stands in only for a missing attribute. One that is present but empty gives an empty
// string.
XQString XQFxBlock::ListedString(TiXmlElement const* element, char const* name, char const* defaultValue)
{
    if (std::string const* text = ListedAttribute(element, name)) return XQStringFromUtf8(text->data(), text->size());
    return XQString(defaultValue ? zrf::String(defaultValue) : zrf::String());
}

XQFEMResultType XQFxBlock::ListedResultType(TiXmlElement const* element, char const* name, char const* defaultValue)
{
    return static_cast<XQFEMResultType>(blockEnumFromListed(kResultTypeTexts, element, name, defaultValue, XQ_RESTYPE_SCALAR));
}

XQFEMStrainType XQFxBlock::ListedStrainType(TiXmlElement const* element, char const* name)
{
    return static_cast<XQFEMStrainType>(blockEnumFromListed(kStrainTypeTexts, element, name, nullptr, XQ_STRAIN_NONE));
}

// Missing and unrecognised attributes both give XQFEM_RESMAPPING_UNKNOWN, which is also the value
// of the key SURFACENODE, so callers can't tell these cases apart.
XQFEMResultMappingType XQFxBlock::ListedMappingType(TiXmlElement const* element, char const* name)
{
    return static_cast<XQFEMResultMappingType>(blockEnumFromListed(kMappingTexts, element, name, nullptr, XQFEM_RESMAPPING_UNKNOWN));
}

XQFEMResultDeriveOperation XQFxBlock::ListedDeriveOperation(TiXmlElement const* element, char const* name, char const* defaultValue)
{
    return static_cast<XQFEMResultDeriveOperation>(blockEnumFromListed(kDeriveTexts, element, name, defaultValue, XQ_DERIVE_UNKNOWN));
}

size_t XQFxBlock::BytesBeforeNul(std::string const& text)
{
    void const* nul = std::memchr(text.data(), 0, text.size());
    return nul ? static_cast<size_t>(static_cast<char const*>(nul) - text.data()) : text.size();
}

// True only when the text is certainly longer than length characters after trimming; false leaves
// the question open, and the caller has to decode the text to know. This avoids decoding very long
// values.
bool XQFxBlock::TrimmedIsLonger(std::string const& text, size_t length)
{
    size_t const bytes = BytesBeforeNul(text);
    // A character takes at most four bytes: more than 4 * length bytes between two kept characters are more than
    // length characters.
    if (bytes <= 4 * length + 1) return false;
    // Bytes outside printable ASCII are skipped at both ends, since they may belong to a space
    // character that trimming would remove. The test works whether char is signed or not: such
    // bytes are either negative or above 0x7f.
    auto printable = [](char c) { return c > ' ' && c < 0x7f; };
    size_t first = 0;
    while (first < bytes && !printable(text[first])) ++first;
    size_t last = bytes;
    while (last > first && !printable(text[last - 1])) --last;
    // If no printable byte is found, last equals first and the unsigned subtraction would wrap, so
    // that case is excluded first. For length 5, kept bytes at 2 and 29 are 27 apart, more than
    // 20, so the answer is true.
    return last > first && last - 1 - first > 4 * length;
}

// The TinyXML counterpart of XQFxAccess::GetIntArray: it appends to the array, ignores the
// children's names and goes by their order.
void XQFxBlock::ListedIntArray(TiXmlElement const* element, XQIntArray* values)
{
    if (!element) return;
    for (TiXmlElement const* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        zrf::WorkCounter::add(1);
        // The element's value text is its first text node.
        TiXmlNode const* node = child->FirstChild();
        while (node && !node->ToText()) node = node->NextSibling();
        // A child without a text node still adds an item, with the value 0, so positions in the
        // array keep matching the children.
        values->AddGrow(static_cast<int>(std::strtol(node ? node->Value() : "", nullptr, 10)));
    }
}

// There is nothing to read at this level, so it only records that the step is done.
bool XQFxBlock::ReadMetaData()
{
    m_metaDataRead = true;
    return true;
}

// Writes the block into another database by pointing m_database at it for the duration of the
// call, then restores the old one whether or not writing succeeded. Anything WriteBlock() fetches
// through m_database meanwhile comes from the target as well.
bool XQFxBlock::WriteBlock(XQFxDatabase* database)
{
    XQFxDatabase* previous = m_database;
    m_database = database;
    const bool ok = WriteBlock();
    m_database = previous;
    return ok;
}

// The returned element belongs to the document in *doc, so the caller must keep that reference as
// long as it uses the element. Null means no document, a wrong root name or a wrong ID; in the
// last two cases *doc still holds the parsed document.
zrf::XmlElement* XQFxBlock::GetRootElement(zrf::ref<zrf::XmlDocument>* doc)
{
    m_xmlNumBytes = 0;
    if (!doc) return nullptr;
    *doc = m_database ? m_database->ReadXmlDocument(m_xmlFilename, &m_xmlNumBytes) : nullptr;
    if (doc->isNull()) return nullptr;
    const XQString elementName = XQFxDatabase::GetBlockElementName(m_type);
    zrf::XmlElement* root = (*doc)->getRootElement(elementName);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Illegal root element in %1 block Xml '%2'").arg(elementName).arg(m_xmlFilename));
        return nullptr;
    }
    // An absent ID reads as -1 and is reported as a mismatch for any block with an ID of 0 or
    // more.
    const int fileId = root->getAttributeInt("ID", -1);
    if (fileId != m_id)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("%1 block ID %2 in '%3' does not match ID %4 in Database-TOC")
                                    .arg(elementName).arg(fileId).arg(m_xmlFilename).arg(m_id));
        return nullptr;
    }
    return root;
}

zrf::XmlElement* XQFxBlock::CreateRootElement(zrf::XmlDocument* doc) const
{
    if (!doc) return nullptr;
    // All negative IDs are written as -1, the value that GetRootElement also assumes for a missing
    // one.
    return doc->createRootElement(XQFxDatabase::GetBlockElementName(m_type), m_id >= 0 ? m_id : -1, XQString(XQFX_NAMESPACE_URI));
}

// Builds a folder and a file name from the element name, without extension. The ID is padded to at
// least four digits: 7 becomes 0007, while 12345 keeps all five.
XQString XQFxBlock::GetBaseFilename() const
{
    const XQString name = XQFxDatabase::GetBlockElementName(m_type);
    return name + XQFxAccess::GetPathSeparator() + name + XQString::MakeForm("%.4d", m_id);
}

// Needs m_database, which is the target database while WriteBlock(database) is running.
bool XQFxBlock::WriteBlockXml(zrf::XmlDocument const& doc)
{
    if (!m_database) return false;
    if (m_database->WriteBlock(XQFxDatabase::GetBlockElementName(m_type), m_id, GetBaseFilename() + L".xml", doc, true)) return true;
    ZRF_LOG_ERROR(m_logger, "File write error");
    return false;
}

// The caller owns the returned object, as no pointer to it is kept here, and must be ready for
// null. A new block type needs its own case, or it ends in the error below.
XQFxBlock* XQFxBlock::CreateBlock(XQFxBlockType type, XQFxDatabase* database, int id)
{
    switch (type)
    {
    case XQFX_BLOCK_NODES: return new XQFxNodeBlock(database, id);
    case XQFX_BLOCK_INDEXED_FACE_SET: return new XQFxIndexedFaceSetBlock(database, id);
    case XQFX_BLOCK_ELEMENTS: return new XQFxElementBlock(database, id);
    case XQFX_BLOCK_GEOMETRY: return new XQFxGeometryBlock(database, id);
    case XQFX_BLOCK_CROSS_SECTIONS: return new XQFxCrossSectionsBlock(database, id);
    case XQFX_BLOCK_RESULT_VALUES: return new XQFxResultValuesBlock(database, id);
    case XQFX_BLOCK_RESULTS: return new XQFxResultBlock(database, id);
    case XQFX_BLOCK_POSITION_RESULT_VALUES: return new XQFxPositionResultValuesBlock(database, id);
    case XQFX_BLOCK_STATE_INFO: return new XQFxStateInfoBlock(database, id);
    case XQFX_BLOCK_GEOMETRY_INFO: return new XQFxGeometryInfoBlock(database, id);
    case XQFX_BLOCK_SET: return new XQFxSetBlock(database, id);
    case XQFX_BLOCK_PLOT_2D: return new XQFx2DPlotDataBlock(database, id);
    case XQFX_BLOCK_TRANSFORMATION_RESULTS: return new XQFxTransformationResultsBlock(database, id);
    case XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES: return new XQFxTransformationResultValuesBlock(database, id);
    case XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE: return new XQFxPrecomputedCuttingPlaneBlock(database, id);
    case XQFX_BLOCK_PRECOMPUTED_ISOSURFACE: return new XQFxPrecomputedIsosurfaceBlock(database, id);
    case XQFX_BLOCK_PRECOMPUTED_ISOVOLUME: return new XQFxPrecomputedIsovolumeBlock(database, id);
    case XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP: return new XQFxPrecomputedParticleTraceGroupBlock(database, id);
    case XQFX_BLOCK_PRECOMPUTED_ITEM: return new XQFxPrecomputedItemBlock(database, id);
    default: break;
    }
    // Known names without a class (texture, user, directions, per-element properties) and any other value.
    ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx"), "Block type not implemented");
    return nullptr;
}

XQFEMResultType XQFxBlock::GetResultType(XQString const& text)
{
    return static_cast<XQFEMResultType>(blockEnumFromText(kResultTypeTexts, text, XQ_RESTYPE_SCALAR));
}

XQString XQFxBlock::GetResultType(XQFEMResultType type)
{
    return blockEnumToText(kResultTypeTexts, type, L"Unknown");
}

XQFEMStrainType XQFxBlock::GetStrainType(XQString const& text)
{
    return static_cast<XQFEMStrainType>(blockEnumFromText(kStrainTypeTexts, text, XQ_STRAIN_NONE));
}

XQString XQFxBlock::GetStrainType(XQFEMStrainType type)
{
    // Unlisted values share the text of XQ_STRAIN_NONE, so they are read back as that value.
    return blockEnumToText(kStrainTypeTexts, type, L"None");
}

XQFEMResultMappingType XQFxBlock::GetMappingType(XQString const& text)
{
    return static_cast<XQFEMResultMappingType>(blockEnumFromText(kMappingTexts, text, XQFEM_RESMAPPING_UNKNOWN));
}

// XQFEM_RESMAPPING_UNKNOWN has a row without a written text and so becomes "Unknown". No key
// equals that, so reading it gives XQFEM_RESMAPPING_UNKNOWN again.
XQString XQFxBlock::GetMappingType(XQFEMResultMappingType type)
{
    return blockEnumToText(kMappingTexts, type, L"Unknown");
}

XQFEMResultDeriveOperation XQFxBlock::GetDeriveOperation(XQString const& text)
{
    return static_cast<XQFEMResultDeriveOperation>(blockEnumFromText(kDeriveTexts, text, XQ_DERIVE_UNKNOWN));
}

XQString XQFxBlock::GetDeriveOperation(XQFEMResultDeriveOperation operation)
{
    // XQ_DERIVE_UNKNOWN has no row and is written as "Unknown", which GetDeriveOperation turns
    // back into the same value through its fallback.
    return blockEnumToText(kDeriveTexts, operation, L"Unknown");
}
