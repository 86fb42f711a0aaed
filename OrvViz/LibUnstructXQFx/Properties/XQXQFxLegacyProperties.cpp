#include "LibUnstructXQFx/Properties/XQXQFxLegacyProperties.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropDocDirectory.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

namespace {

struct LegacyClassTypeName
{
    char const* name;
    int classType;
};

const LegacyClassTypeName kLegacyClassTypeNames[] = {
    {"XQ_CT_VIEW_CASE", XQ_CT_VIEW_CASE},
    {"XQ_CT_VIEW_SETTINGS", XQ_CT_VIEW_SETTINGS},
    {"XQ_CT_BACKGROUND", XQ_CT_BACKGROUND},
    {"XQ_CT_ANIMATION_CONTROL", XQ_CT_ANIMATION_CONTROL},
    {"XQ_CT_ANIMATION_FRAME", XQ_CT_ANIMATION_FRAME},
    {"XQ_CT_NAVIGATION_SETUP", XQ_CT_NAVIGATION_SETUP},
    {"XQ_CT_FRAME_SET_ATTRIBUTES", XQ_CT_FRAME_SET_ATTRIBUTES},
    {"XQ_CT_SCALAR_SETTINGS", XQ_CT_SCALAR_SETTINGS},
    {"XQ_CT_VECTOR_SETTINGS", XQ_CT_VECTOR_SETTINGS},
    {"XQ_CT_COLOR_LEGEND_SETTINGS", XQ_CT_COLOR_LEGEND_SETTINGS},
    {"XQ_CT_COLOR_LEGEND_LEVEL", XQ_CT_COLOR_LEGEND_LEVEL},
    {"XQ_CT_CLIPPING_SETTINGS", XQ_CT_CLIPPING_SETTINGS},
    {"XQ_CT_SET_ATTRIBUTES", XQ_CT_SET_ATTRIBUTES},
    {"XQ_CT_FRAME_GENERATOR_SETTINGS", XQ_CT_FRAME_GENERATOR_SETTINGS},
    {"XQ_CT_CUTPLANE", XQ_CT_CUTPLANE},
    {"XQ_CT_ISO_SURFACE", XQ_CT_ISO_SURFACE},
    {"XQ_CT_PARTICLE_TRACE", XQ_CT_PARTICLE_TRACE},
    {"XQ_CT_PARTICLE_TRACE_ATTRIBUTES", XQ_CT_PARTICLE_TRACE_ATTRIBUTES},
    {"XQ_CT_PART_ATTRIBUTES", XQ_CT_PART_ATTRIBUTES},
    {"XQ_CT_MIRROR_SETTINGS", XQ_CT_MIRROR_SETTINGS},
    {"XQ_CT_CUT_SURFACE", XQ_CT_CUT_SURFACE},
    {"XQ_CT_VIEW_TEXT", XQ_CT_VIEW_TEXT},
    {"XQ_CT_ANNOTATION", XQ_CT_ANNOTATION},
    {"XQ_CT_PARTICLE_TRACE_METHOD", XQ_CT_PARTICLE_TRACE_METHOD},
    {"XQ_CT_EMBEDDED_2D_PLOT", XQ_CT_EMBEDDED_2D_PLOT},
    {"XQ_CT_EMBEDDED_2D_PLOT_CURVE", XQ_CT_EMBEDDED_2D_PLOT_CURVE},
    {"XQ_CT_NAVIGATION_CUBE", XQ_CT_NAVIGATION_CUBE},
    {"XQ_CT_LIGHTING", XQ_CT_LIGHTING},
    {"XQ_CT_ISO_VOLUME", XQ_CT_ISO_VOLUME},
};

} // namespace

int XQXQFxLegacyProperties::GetClassTypeFromString(zrf::String const& text)
{
    for (LegacyClassTypeName const& entry : kLegacyClassTypeNames)
        if (text == zrf::String(entry.name)) return entry.classType;
    return text.toInt(0);
}

bool XQXQFxLegacyProperties::CreateProperties(zrf::XmlDocument const& doc, XQLegacyPropertyGroupAPI* root) const
{
    if (!root) return false;
    root->DeleteAllGroups();
    root->DeleteAllProperties();
    root->SetID(1);
    root->SetClassType(XQ_CT_VIEW_CASE);

    zrf::XmlElement const* collection = doc.getRootElement("XQPropertyGroupAPICollection");
    if (!collection) return true;
    for (zrf::XmlElement const* element = collection->firstChildElement("XQPropertyGroupAPI"); element;
         element = element->nextSiblingElement("XQPropertyGroupAPI"))
    {
        XQLegacyPropertyGroupAPI* group = new XQLegacyPropertyGroupAPI;
        root->AddGroup(group);
        group->SetClassType(GetClassTypeFromString(element->getAttributeString("XQClassType", zrf::String())));
        group->SetID(element->getAttributeInt("ID", -1));
        if (zrf::XmlElement const* contextList = element->firstChildElement("Contextlist"))
        {
            XQIntArray context;
            XQFxAccess::GetIntArray(contextList, &context);
            if (context.GetNumItems() > 0) group->SetContext(context);
        }
        GetPropertyGroup(element, group);
    }
    return true;
}

bool XQXQFxLegacyProperties::GetPropertyGroup(zrf::XmlElement const* groupElement, XQLegacyPropertyGroupAPI* group) const
{
    if (!groupElement || !group) return false;
    XQLegacyAPIPropDocDirectory const* directory = XQAPIGetLegacyPropDocDirectory();
    for (zrf::XmlElement const* element = groupElement->firstChildElement("Property"); element;
         element = element->nextSiblingElement("Property"))
    {
        const XQString idText(element->getAttributeString("ID", zrf::String()));
        const XQString valueText(element->getAttributeString("Value", zrf::String()));
        if (XQLegacyAPIPropDoc const* doc = directory->GetPropertyObject(idText))
        {
            XQPropertyValue* value = group->AddCreateProperty(doc->id, false);
            if (!value) return false;
            value->SetFromString(valueText, doc->type);
            continue;
        }
        const int id = idText.AsInt(0);
        if (!XQLegacyPropertyGroupAPI::IsUserProperty(id)) continue;
        XQPropertyValue* value = group->AddCreateProperty(id, false);
        if (!value) return false;
        // A user property's value is "<type code>:<text form>"; without a colon the whole text is the code.
        const int colon = valueText.Find(L':');
        const XQString typeText = colon >= 0 ? valueText.Left(colon) : valueText;
        const XQString rest = colon >= 0 ? valueText.Mid(colon + 1) : XQString(L"");
        value->SetFromString(rest, static_cast<XQPropertyType>(typeText.AsInt(XQ_PT_STRING)));
    }
    return true;
}
