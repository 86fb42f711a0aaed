/*
 * Reads the legacy property groups stored as XML into a tree of group objects below one root
 * group. CreateProperties clears the root, adds one child per group element with its class type,
 * ID and context, and leaves the properties to GetPropertyGroup. There, a property ID known to the
 * legacy directory gets its type from the directory, while a user property carries its type code
 * inside its value. Values are kept as UTF-8 until LegacyValueText has cut them to the length
 * their type can use, so that an overlong text is not widened in full.
 */
#include "LibUnstructXQFx/Properties/XQXQFxLegacyProperties.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropDocDirectory.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include <algorithm>
#include <string>

namespace {

// Pairs the name of a class type as written in the XML with its constant, so files stay readable
// by name whatever number the constant has.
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

// The bytes of a value's text that a value of a fixed size can read: a number or a flag per word is a few dozen
// characters, so 64 bytes for each word the kind reads hold any value a writer stores. The text beyond is not
// widened; when it holds more than blanks, a word of its own stands for it, so that a number followed by
// something else is still no number. Texts of a variable size (a string, a pointer's text) are read whole.
constexpr size_t kLegacyBytesPerWord = 64;

// The result sets how much text LegacyValueText keeps: 64 bytes for an integer, 16 * 64 = 1024 for
// a matrix. Zero means that the size is not fixed and the text is kept whole, so a new type of
// fixed size needs a case here to be bounded.
int LegacyWordsRead(XQPropertyType type)
{
    switch (type)
    {
    case XQ_PT_INT:
    case XQ_PT_FLOAT:
    case XQ_PT_BOOL:
        return 1;
    case XQ_PT_RESULT_ID:
        return 2;
    case XQ_PT_VECTOR:
    case XQ_PT_COLOR:
        return 3;
    case XQ_PT_RGBA_COLOR:
        return 4;
    case XQ_PT_PART_ITEM:
        return 6;
    case XQ_PT_MATRIX:
        return 16;
    default:
        return 0;
    }
}

// A missing attribute gives an empty text, not an error.
XQString LegacyValueText(std::string const* utf8, XQPropertyType type)
{
    if (!utf8) return XQString(L"");
    const int words = LegacyWordsRead(type);
    size_t head = words > 0 ? std::min(utf8->size(), static_cast<size_t>(words) * kLegacyBytesPerWord) : utf8->size();
    // Not inside a character of several bytes.
    while (head < utf8->size() && head > 0 && (static_cast<unsigned char>((*utf8)[head]) & 0xC0) == 0x80) --head;
    std::string text = utf8->substr(0, head);
    // For an integer, "5" followed by 100 blanks is cut to 64 bytes and still reads as 5. If "abc"
    // follows those blanks, " x" is added to the cut text, so the leftover is still noticed. When
    // nothing was cut, the search starts at the end and finds nothing.
    if (utf8->find_first_not_of(" \t\n\v\f\r", head) != std::string::npos) text += " x";
    return XQString(zrf::String::fromUtf8(text));
}

} // namespace

// Accepts both forms of the attribute: a name from the table, compared exactly, or else the number
// itself as text, with 0 as the fallback.
int XQXQFxLegacyProperties::GetClassTypeFromString(zrf::String const& text)
{
    for (LegacyClassTypeName const& entry : kLegacyClassTypeNames)
        if (text == zrf::String(entry.name)) return entry.classType;
    return text.toInt(0);
}

bool XQXQFxLegacyProperties::CreateProperties(zrf::XmlDocument const& doc, XQLegacyPropertyGroupAPI* root) const
{
    // A missing root is the only case that returns false. A document without the collection
    // element returns true and leaves an empty view case, cleared of what the root held before.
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
        // The group joins the root before it is filled, and nothing here deletes it afterwards.
        root->AddGroup(group);
        group->SetClassType(GetClassTypeFromString(element->getAttributeString("XQClassType", zrf::String())));
        group->SetID(element->getAttributeInt("ID", -1));
        if (zrf::XmlElement const* contextList = element->firstChildElement("Contextlist"))
        {
            XQIntArray context;
            XQFxAccess::GetIntArray(contextList, &context);
            // An empty context list is not applied, so the group keeps the context it was created
            // with.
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
        std::string const* valueUtf8 = zrf::xmlAttributeUtf8(*element, "Value");
        // The directory decides the type of a known property, whatever the text looks like. An ID
        // it does not know is then read as a number and kept only if it lies in the user property
        // range; others are skipped without ending the loop.
        if (XQLegacyAPIPropDoc const* doc = directory->GetPropertyObject(idText))
        {
            XQPropertyValue* value = group->AddCreateProperty(doc->id, false);
            // Gives up on the rest of the element, but the properties read before stay in the
            // group.
            if (!value) return false;
            value->SetFromString(LegacyValueText(valueUtf8, doc->type), doc->type);
            continue;
        }
        const XQString valueText(valueUtf8 ? zrf::String::fromUtf8(*valueUtf8) : zrf::String());
        const int id = idText.AsInt(0);
        if (!XQLegacyPropertyGroupAPI::IsUserProperty(id)) continue;
        XQPropertyValue* value = group->AddCreateProperty(id, false);
        if (!value) return false;
        // A user property's value is "<type code>:<text form>"; without a colon the whole text is the code.
        const int colon = valueText.Find(L':');
        const XQString typeText = colon >= 0 ? valueText.Left(colon) : valueText;
        const XQString rest = colon >= 0 ? valueText.Mid(colon + 1) : XQString(L"");
        // For "3:abc" the type code is 3 and the text "abc". A value of just "3" gives type 3 with
        // an empty text, and a code that is no number falls back to string.
        value->SetFromString(rest, static_cast<XQPropertyType>(typeText.AsInt(XQ_PT_STRING)));
    }
    return true;
}
