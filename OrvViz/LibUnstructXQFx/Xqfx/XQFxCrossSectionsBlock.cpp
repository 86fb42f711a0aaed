#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <cfloat>
#include <charconv>
#include <string>
#include <vector>

namespace {

wchar_t const* const kCrossSectionNames[] = {L"IORH", L"PIPE", L"BOX", L"CYLINDER", L"L", L"CHANNEL", L"BAR", L"UNSYMMETRIC_I", L"CONE"};
constexpr int kNumCrossSectionNames = 9;

// A float in the C form; anything that is not wholly a number gives the largest float.
float crossSectionValue(std::string const& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return FLT_MAX;
    char const* begin = text.data() + first;
    char const* end = text.data() + last + 1;
    if (*begin == '+') ++begin;
    float value = FLT_MAX;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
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

int XQFxCrossSectionsBlock::Add(XQFxCrossSectionData* data)
{
    return data ? m_crossSections.Add(data) : -1;
}

XQString XQFxCrossSectionsBlock::GetCrossSectionNameFromType(XQCrossectionType type)
{
    if (type >= 0 && type < kNumCrossSectionNames) return XQString(kCrossSectionNames[type]);
    if (type != XQ_CROSSSECTION_EMPTY) ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unhandled cross section type");
    return XQString(L"UNKNOWN");
}

XQCrossectionType XQFxCrossSectionsBlock::GetCrossSectionTypeFromName(XQString const& name)
{
    const XQString key = name.AsTrimmed().AsUpper();
    for (int type = 0; type < kNumCrossSectionNames; ++type)
        if (key == kCrossSectionNames[type]) return static_cast<XQCrossectionType>(type);
    if (key != L"UNKNOWN") ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf.unstruct.xqfx"), "Unhandled cross section");
    return XQ_CROSSSECTION_EMPTY;
}

bool XQFxCrossSectionsBlock::ReadParameters(XQFxCrossSectionData* data, zrf::XmlElement* element)
{
    if (!data || !element) return false;
    std::vector<zrf::String> names;
    std::vector<zrf::String> values;
    element->getAttributes(&names, &values);
    for (size_t i = 1; i < names.size() && i < values.size(); ++i)
    {
        data->m_parameterNames.AddGrow(XQString(names[i]));
        data->m_parameterValues.AddGrow(crossSectionValue(values[i].toUtf8String()));
    }
    return true;
}

bool XQFxCrossSectionsBlock::SetParameters(XQFxCrossSectionData const* data, zrf::XmlElement* element)
{
    if (!data || !element) return false;
    const int n = std::min(data->m_parameterValues.GetNumItems(), data->m_parameterNames.GetNumItems());
    for (int i = 0; i < n; ++i) element->setAttributeFloat(data->m_parameterNames[i], data->m_parameterValues[i]);
    return true;
}

bool XQFxCrossSectionsBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    for (zrf::XmlElement* element = root->firstChildElement("CrossSection"); element; element = element->nextSiblingElement("CrossSection"))
    {
        auto* data = new XQFxCrossSectionData;
        data->m_type = GetCrossSectionTypeFromName(element->getAttributeString("Type", zrf::String()));
        ReadParameters(data, element);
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
        element->setAttributeString("Type", GetCrossSectionNameFromType(static_cast<XQCrossectionType>(data->m_type)));
        SetParameters(data, element);
    }
    return WriteBlockXml(*doc);
}
