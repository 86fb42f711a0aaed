/*
 * Holds a list of cross sections and converts it from and to XML, one "CrossSection" element each.
 * An element carries a type keyword followed by named float parameters, kept as two parallel
 * arrays in attribute order. Reading turns keywords into types by their position in a name table,
 * and writing uses the same table the other way round. The block owns the section objects through
 * plain pointers and deletes them when it is freed or destroyed.
 */
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <tinyxml.h>

#include <algorithm>

#include <cfloat>
#include <charconv>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The position in this table is the numeric value of the type, so the order must follow the
// enumeration and the count below must match.
wchar_t const* const kCrossSectionNames[] = {L"IORH", L"PIPE", L"BOX", L"CYLINDER", L"L", L"CHANNEL", L"BAR", L"UNSYMMETRIC_I", L"CONE"};
constexpr int kNumCrossSectionNames = 9;

// The type a cross section's "Type" names, read as GetCrossSectionTypeFromName reads it. The names (and "UNKNOWN")
// are short: a value too long to be any of them is not decoded, and is reported as any other unknown name is.
XQCrossectionType crossSectionType(zrf::XmlElement const& element)
{
    // Worked out once from the table; at present it is 13, the length of "UNSYMMETRIC_I".
    static const size_t longestName = [] {
        size_t longest = std::wcslen(L"UNKNOWN");
        for (wchar_t const* name : kCrossSectionNames) longest = std::max(longest, std::wcslen(name));
        return longest;
    }();
    std::string const* text = zrf::xmlAttributeUtf8(element, "Type");
    if (text && XQFxBlock::TrimmedIsLonger(*text, longestName))
    {
        ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unhandled cross section");
        return XQ_CROSSSECTION_EMPTY;
    }
    return XQFxCrossSectionsBlock::GetCrossSectionTypeFromName(element.getAttributeString("Type", zrf::String()));
}

// A float in the C form; anything that is not wholly a number gives the largest float.
float crossSectionValue(std::string const& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    // Blank text has no first character to parse from.
    if (first == std::string::npos) return FLT_MAX;
    char const* begin = text.data() + first;
    char const* end = text.data() + last + 1;
    // std::from_chars does not accept a leading plus sign.
    if (*begin == '+') ++begin;
    float value = FLT_MAX;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // The end check rejects trailing text: "1.5mm" stops at the first "m" and gives FLT_MAX, not
    // 1.5. A number out of range for a float fails through the error code.
    if (result.ec != std::errc() || result.ptr != end) return FLT_MAX;
    return value;
}

} // namespace

XQFxCrossSectionsBlock::XQFxCrossSectionsBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_CROSS_SECTIONS;
}

XQFxCrossSectionsBlock::~XQFxCrossSectionsBlock()
{
    DeleteCrossSections();
}

void XQFxCrossSectionsBlock::DeleteCrossSections()
{
    for (int i = 0; i < m_crossSections.GetSize(); ++i) delete m_crossSections[i];
    m_crossSections.RemoveAll();
}

void XQFxCrossSectionsBlock::FreeBlock()
{
    DeleteCrossSections();
    m_loaded = false;
}

// Takes over the object, which must come from new because DeleteCrossSections deletes it. A null
// pointer is not added and gives -1.
int XQFxCrossSectionsBlock::Add(XQFxCrossSectionData* data)
{
    return data ? m_crossSections.Add(data) : -1;
}

XQString XQFxCrossSectionsBlock::GetCrossSectionNameFromType(XQCrossectionType type)
{
    // A value outside the table is written as "UNKNOWN", which reads back as
    // XQ_CROSSSECTION_EMPTY; it is logged unless it was that type already.
    if (type >= 0 && type < kNumCrossSectionNames) return XQString(kCrossSectionNames[type]);
    if (type != XQ_CROSSSECTION_EMPTY) ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unhandled cross section type");
    return XQString(L"UNKNOWN");
}

XQCrossectionType XQFxCrossSectionsBlock::GetCrossSectionTypeFromName(XQString const& name)
{
    // White space and letter case do not matter: " pipe " becomes "PIPE", entry 1 of the table.
    const XQString key = name.AsTrimmed().AsUpper();
    for (int type = 0; type < kNumCrossSectionNames; ++type)
        if (key == kCrossSectionNames[type]) return static_cast<XQCrossectionType>(type);
    if (key != L"UNKNOWN") ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unhandled cross section");
    return XQ_CROSSSECTION_EMPTY;
}

bool XQFxCrossSectionsBlock::ReadParameters(XQFxCrossSectionData* data, zrf::XmlElement* element)
{
    if (!data || !element) return false;
    // Every attribute after the first (the type, which is not converted again) is a parameter, read in place.
    TiXmlElement const* parsed = zrf::xmlParsedElement(*element);
    TiXmlAttribute const* attribute = parsed->FirstAttribute();
    // The first attribute is skipped by position, not by name, so "Type" has to come first in the
    // element.
    for (attribute = attribute ? attribute->Next() : nullptr; attribute; attribute = attribute->Next())
    {
        data->m_parameterNames.AddGrow(XQString(zrf::String::fromUtf8(attribute->NameTStr())));
        // An unreadable value is still added, as FLT_MAX, so that names and values stay aligned by
        // index.
        data->m_parameterValues.AddGrow(crossSectionValue(zrf::String::fromUtf8(attribute->ValueStr()).toUtf8String()));
    }
    return true;
}

bool XQFxCrossSectionsBlock::SetParameters(XQFxCrossSectionData const* data, zrf::XmlElement* element)
{
    if (!data || !element) return false;
    // The arrays can differ in length when filled from outside; only complete pairs are written.
    const int n = std::min(data->m_parameterValues.GetNumItems(), data->m_parameterNames.GetNumItems());
    for (int i = 0; i < n; ++i) element->setAttributeFloat(data->m_parameterNames[i], data->m_parameterValues[i]);
    return true;
}

// Appends to whatever the list already holds, so sections added before loading stay in front of
// those read. A root without any "CrossSection" child still counts as loaded.
bool XQFxCrossSectionsBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    for (zrf::XmlElement* element = root->firstChildElement("CrossSection"); element; element = element->nextSiblingElement("CrossSection"))
    {
        auto* data = new XQFxCrossSectionData;
        data->m_type = crossSectionType(*element);
        ReadParameters(data, element);
        // The list owns the object from here on.
        m_crossSections.Add(data);
    }
    m_loaded = true;
    return true;
}

bool XQFxCrossSectionsBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    for (int i = 0; i < m_crossSections.GetSize(); ++i)
    {
        XQFxCrossSectionData const* data = m_crossSections[i];
        zrf::XmlElement* element = root->addChildElement("CrossSection");
        // Set before the parameters, because ReadParameters takes the first attribute to be the
        // type.
        element->setAttributeString("Type", GetCrossSectionNameFromType(static_cast<XQCrossectionType>(data->m_type)));
        SetParameters(data, element);
    }
    return WriteBlockXml(*doc);
}
