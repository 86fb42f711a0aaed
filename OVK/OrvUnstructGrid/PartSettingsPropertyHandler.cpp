/*
 * Translates between a part's settings and a property set, in both directions.
 * applyToPartSettings() reads the keys that are present and passes each value on through the
 * ordinary setters, while buildProperties() reads the getters and writes the keys. Both go through
 * one key table indexed by PropertyKey, and texture images travel as names looked up in the shared
 * image resources. The context, which says which part a set belongs to, is handled apart by
 * decodeContext() and encodeContext(), so a caller uses those as well to bind a set to its part.
 * Older spellings and codes are accepted on reading and are not written.
 */
#include "OrvUnstructGrid/PartSettingsPropertyHandler.h"

#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/Variant_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"

#include <algorithm>
#include <cstring>

namespace orv {
namespace ug {

// Holds the property set, the key table and the image resources for the handler, with the
// conversions of older and textual values. The 23 is the number of PropertyKey entries,
// CONTEXT_GEOMETRY_INDEX = 0 up to TEXTURE_FILTER_NEAREST = 22, so a new key means changing the
// enumeration, this number and the switch below together.
class PartSettingsPropertyHandlerPrivate : public PropertyHandlerRecord<PartSettingsPropertyHandlerPrivate, 23>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = PartSettingsPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_PartSettings::sm_classTypeString; }

    // Ties each enumerator to its property definition by name, so the order of the cases does not
    // matter. A key without a case fails an assertion and gets the empty definition.
    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = PartSettingsPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_GEOMETRY_INDEX: return XQFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX;
        case Keys::CONTEXT_PART_ID: return XQFxPC_PartSettings::CONTEXT_PART_ID;
        case Keys::VISIBLE: return XQFxPC_PartSettings::VISIBLE;
        case Keys::DRAW_STYLE: return XQFxPC_PartSettings::DRAW_STYLE;
        case Keys::COLOR: return XQFxPC_PartSettings::COLOR;
        case Keys::OPACITY: return XQFxPC_PartSettings::OPACITY;
        case Keys::SPECULAR_INTENSITY: return XQFxPC_PartSettings::SPECULAR_INTENSITY;
        case Keys::LIGHTING: return XQFxPC_PartSettings::LIGHTING;
        case Keys::SMOOTH_SHADING: return XQFxPC_PartSettings::SMOOTH_SHADING;
        case Keys::LINE_WIDTH: return XQFxPC_PartSettings::LINE_WIDTH;
        case Keys::POINT_SIZE: return XQFxPC_PartSettings::POINT_SIZE;
        case Keys::FRINGES_VISIBLE: return XQFxPC_PartSettings::FRINGES_VISIBLE;
        case Keys::CONTOUR_LINES_VISIBLE: return XQFxPC_PartSettings::CONTOUR_LINES_VISIBLE;
        case Keys::VECTORS_VISIBLE: return XQFxPC_PartSettings::VECTORS_VISIBLE;
        case Keys::DISPLACEMENT_VISIBLE: return XQFxPC_PartSettings::DISPLACEMENT_VISIBLE;
        case Keys::ELEMENTSET_FILTERING_ENABLED: return XQFxPC_PartSettings::ELEMENTSET_FILTERING_ENABLED;
        case Keys::EYE_LIFT_FACTOR: return XQFxPC_PartSettings::EYE_LIFT_FACTOR;
        case Keys::TEXTURE_IMAGE_NAME: return XQFxPC_PartSettings::TEXTURE_IMAGE_NAME;
        case Keys::TEXTURE_ENVIRONMENT_MAPPING: return XQFxPC_PartSettings::TEXTURE_ENVIRONMENT_MAPPING;
        case Keys::TEXTURE_REPEAT_FACTOR: return XQFxPC_PartSettings::TEXTURE_REPEAT_FACTOR;
        case Keys::TEXTURE_AUTO_IMAGE_SCALE: return XQFxPC_PartSettings::TEXTURE_AUTO_IMAGE_SCALE;
        case Keys::TEXTURE_MODULATE: return XQFxPC_PartSettings::TEXTURE_MODULATE;
        case Keys::TEXTURE_FILTER_NEAREST: return XQFxPC_PartSettings::TEXTURE_FILTER_NEAREST;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    PartSettingsPropertyHandlerPrivate(PropertySet* propSet, ImageResources* imageResources)
        : PropertyHandlerRecord(propSet)
    {
        ZRF_ASSERT(imageResources);
        m_imageResources = imageResources;
    }

    // Counted reference, so the images stay reachable by name for as long as the handler exists.
    PtrRef<ImageResources> m_imageResources;

    // The older spelling of the part id key, read when "context_part_id" is absent.
    static const Str& olderPartIdKeyword()
    {
        // Built on the first call and shared by all handlers afterwards, which spares a new string
        // for every part that is decoded.
        static const Str keyword("contextpart_id");
        return keyword;
    }

    // The older bool flag that lifts a part towards the eye.
    static const PropertyHandlerKey& visualPriorityKey()
    {
        // Written out by hand because this key has no PropertyKey entry and hence no place in the
        // key table. It is only read, in applyToPartSettings().
        static const PropertyHandlerKey key = {Str("visual_priority"), "visual_priority", Variant::BOOL};
        return key;
    }

    // Older numeric codes: 1 line, 2 point, 3 outline, 4 hidden line removed, 5 surface mesh, 6 surface
    // outline mesh, 7 none, any other surface.
    static PartSettings::DrawStyle drawStyleFromNumber(int code)
    {
        // These codes are not the values of DrawStyle, so a cast would give the wrong style: code
        // 1 means lines, which is 3 in the enumeration, while SURFACE_MESH is 1 there but 5 here.
        // Code 0 and negative codes end in the default.
        switch (code)
        {
        case 1: return PartSettings::LINES;
        case 2: return PartSettings::POINTS;
        case 3: return PartSettings::OUTLINE;
        case 4: return PartSettings::HIDDEN_LINE_REMOVED;
        case 5: return PartSettings::SURFACE_MESH;
        case 6: return PartSettings::SURFACE_OUTLINE_MESH;
        case 7: return PartSettings::NONE;
        default: return PartSettings::SURFACE;
        }
    }

    // Exact comparison with the texts of the draw styles; another text gives surface, silently.
    // Exact comparison with the texts of the draw styles (in the order of the enumeration), made where the set
    // stores the text (a text from a file may be of any length); another text gives surface, silently.
    static PartSettings::DrawStyle drawStyleFromText(const Variant& stored)
    {
        // The index of a text is cast straight to DrawStyle, so this order must follow the
        // enumeration and match drawStyleTexts(), or a written style would be read back as another
        // one.
        static const char* const texts[] = {"surface", "surface_mesh", "surface_outline_mesh", "line",
                                            "point",   "outline",      "hidden_line_removed",  "none"};
        const zrf::Variant& text = VariantPrivate::toZrf(stored);
        const wchar_t* characters = text.stringData();
        const size_t length = text.stringLength();
        for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i)
        {
            // The lengths are compared first, which keeps std::equal within both texts and stops a
            // prefix from matching: "surface" does not match "surface_mesh". The stored wide
            // characters compare directly with the plain ones because the texts are ASCII. For
            // example, "line" has length 4, matches at index 3 and gives LINES, while "Line"
            // matches nothing and gives SURFACE.
            if (std::strlen(texts[i]) == length && std::equal(characters, characters + length, texts[i]))
                return static_cast<PartSettings::DrawStyle>(i);
        }
        return PartSettings::SURFACE;
    }

    // The text of a draw style; a value outside the enumeration gives "surface".
    static Str drawStyleText(PartSettings::DrawStyle style)
    {
        // Built once and then copied from, as every build of a set needs one of these texts.
        static const std::array<Str, 8> texts = drawStyleTexts();
        const int value = static_cast<int>(style);
        // The range test guards the array index: 5 gives "outline", while 0, -1 and 8 all take the
        // first text.
        return value >= 1 && value <= 7 ? texts[static_cast<size_t>(value)] : texts[0];
    }

    // Position i must hold the text of the DrawStyle with value i, because drawStyleText() indexes
    // by value.
    static std::array<Str, 8> drawStyleTexts()
    {
        return {Str("surface"), Str("surface_mesh"), Str("surface_outline_mesh"), Str("line"),
                Str("point"),   Str("outline"),      Str("hidden_line_removed"),  Str("none")};
    }
};

// The one instantiation that the header's extern template declaration refers to. It has to stand
// after the private class, whose full definition the base's members need.
template class PropertyHandlerBase<PartSettingsPropertyHandlerKeys, PartSettingsPropertyHandlerPrivate>;

PartSettingsPropertyHandler::PartSettingsPropertyHandler(PropertySet* propSet, ImageResources* imageResources)
    : PropertyHandlerBase(new PartSettingsPropertyHandlerPrivate(propSet, imageResources))
{
}

// Both values are looked up and checked before either output is written, so a caller never sees
// half a context.
bool PartSettingsPropertyHandler::decodeContext(size_t* geoIdx, int* partId) const
{
    ZRF_ASSERT_RETURN_VALUE(geoIdx && partId, false);
    const PropertySet* propertySet = m_pimpl->propertySet();
    if (!propertySet) return false;
    const PartSettingsPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    // Read in place: every part of a model may have its set.
    const Variant* geometryIndex = propertySet->find(keys[CONTEXT_GEOMETRY_INDEX].keyword);
    const Variant* part = propertySet->find(keys[CONTEXT_PART_ID].keyword);
    // The older key is tried only when the current one is missing or holds an invalid value. A
    // current key with a valid value of another type is not replaced by it, and the type check
    // below then gives false.
    if (!part || !part->isValid()) part = propertySet->find(PartSettingsPropertyHandlerPrivate::olderPartIdKeyword());
    // The types must match exactly, without conversion: a geometry index stored as a signed int is
    // refused, and so is a part id stored as an unsigned one.
    if (!geometryIndex || geometryIndex->type() != Variant::UINT || !part || part->type() != Variant::INT) return false;
    *geoIdx = geometryIndex->getUInt();
    *partId = part->getInt();
    return true;
}

void PartSettingsPropertyHandler::encodeContext(size_t geoIdx, int partId)
{
    // decodeContext() accepts the index only as an unsigned int, so it is narrowed here rather
    // than stored as size_t. An index of 2 is stored as 2u, and the mask makes the cut to 32 bits
    // explicit.
    setPropertyValue(CONTEXT_GEOMETRY_INDEX, Variant(static_cast<unsigned int>(geoIdx & 0xffffffffu)));
    setPropertyValue(CONTEXT_PART_ID, Variant(partId));
}

// Each setter runs only if its read succeeded, so a key that is absent leaves the part's present
// value alone and a set may carry just a few changes. The locals flag, value and size are reused
// between keys, which works because they are used only after a successful read.
void PartSettingsPropertyHandler::applyToPartSettings(PartSettings* settings) const
{
    ZRF_ASSERT_RETURN(settings);
    const PartSettingsPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    bool flag = false;
    if (reader.readBool(keys[VISIBLE], &flag)) settings->setVisible(flag);

    // Older writers stored the draw style as a number.
    if (const Variant* drawStyle = reader.stored(keys[DRAW_STYLE], Variant::INT))
    {
        if (drawStyle->type() == Variant::INT)
            settings->setDrawStyle(PartSettingsPropertyHandlerPrivate::drawStyleFromNumber(drawStyle->getInt()));
        else
            settings->setDrawStyle(PartSettingsPropertyHandlerPrivate::drawStyleFromText(*drawStyle));
    }

    Color3f color;
    // setColor() gives both sides the same colour, so a back colour set separately before is
    // replaced here.
    if (reader.readColor(keys[COLOR], &color)) settings->setColor(color);
    float value = 0.0f;
    if (reader.readFloat(keys[OPACITY], &value)) settings->setOpacity(value);
    // The range is checked while reading, so a value such as 1.5 never reaches the setter and the
    // part keeps its intensity.
    if (reader.readFloatInRange(keys[SPECULAR_INTENSITY], 0.0f, 1.0f, &value)) settings->setSpecularIntensity(value);
    if (reader.readBool(keys[LIGHTING], &flag)) settings->setLighting(flag);
    if (reader.readBool(keys[SMOOTH_SHADING], &flag)) settings->setSmoothShading(flag);
    unsigned int size = 0;
    if (reader.readUInt(keys[LINE_WIDTH], &size)) settings->setLineWidth(size);
    if (reader.readUInt(keys[POINT_SIZE], &size)) settings->setPointSize(size);

    if (reader.readBool(keys[FRINGES_VISIBLE], &flag)) settings->setFringesVisible(flag);
    if (reader.readBool(keys[CONTOUR_LINES_VISIBLE], &flag)) settings->setContourLinesVisible(flag);
    if (reader.readBool(keys[VECTORS_VISIBLE], &flag)) settings->setVectorsVisible(flag);
    if (reader.readBool(keys[DISPLACEMENT_VISIBLE], &flag)) settings->setDisplacementVisible(flag);
    if (reader.readBool(keys[ELEMENTSET_FILTERING_ENABLED], &flag)) settings->setElementSetFilteringEnabled(flag);

    // The older flag lifts the part by a fixed factor; an eye-lift factor of the set replaces it.
    if (reader.readBool(PartSettingsPropertyHandlerPrivate::visualPriorityKey(), &flag))
        settings->setEyeLiftFactor(flag ? 0.5f : 0.0f);
    if (reader.readFloat(keys[EYE_LIFT_FACTOR], &value)) settings->setEyeLiftFactor(value);

    PartSettingsTexture* texture = settings->textureSettings();
    // Setting an image also switches the texture on. A null result is skipped rather than passed
    // on, because setImage(nullptr) would switch off a texture the part already has. The texture
    // keys that follow apply whether or not an image was found.
    if (Image* image = reader.readImageName(keys[TEXTURE_IMAGE_NAME], m_pimpl->m_imageResources.get()))
        texture->setImage(image);
    if (reader.readBool(keys[TEXTURE_ENVIRONMENT_MAPPING], &flag)) texture->setEnvironmentMapping(flag);
    if (reader.readFloat(keys[TEXTURE_REPEAT_FACTOR], &value)) texture->setRepeatFactor(value);
    if (reader.readBool(keys[TEXTURE_AUTO_IMAGE_SCALE], &flag)) texture->setAutoScaling(flag);
    if (reader.readBool(keys[TEXTURE_MODULATE], &flag)) texture->setModulate(flag);
    if (reader.readBool(keys[TEXTURE_FILTER_NEAREST], &flag)) texture->setFilterNearest(flag);
}

// Carries only settings that have a key. The back colour, mesh line width, picking, polygon
// offset, priority, depth test and highlight have none, so they do not travel with the set.
void PartSettingsPropertyHandler::buildProperties(const PartSettings& settings)
{
    setPropertyValue(VISIBLE, Variant(settings.visible()));
    // Written as text, the form drawStyleFromText() reads back to the same style.
    setPropertyValue(DRAW_STYLE, Variant(PartSettingsPropertyHandlerPrivate::drawStyleText(settings.drawStyle())));
    setPropertyValue(COLOR, Variant(settings.color()));
    setPropertyValue(OPACITY, Variant(settings.opacity()));
    setPropertyValue(SPECULAR_INTENSITY, Variant(settings.specularIntensity()));
    setPropertyValue(LIGHTING, Variant(settings.lighting()));
    setPropertyValue(SMOOTH_SHADING, Variant(settings.smoothShading()));
    setPropertyValue(LINE_WIDTH, Variant(settings.lineWidth()));
    setPropertyValue(POINT_SIZE, Variant(settings.pointSize()));
    setPropertyValue(FRINGES_VISIBLE, Variant(settings.fringesVisible()));
    setPropertyValue(CONTOUR_LINES_VISIBLE, Variant(settings.contourLinesVisible()));
    setPropertyValue(VECTORS_VISIBLE, Variant(settings.vectorsVisible()));
    setPropertyValue(DISPLACEMENT_VISIBLE, Variant(settings.displacementVisible()));
    setPropertyValue(ELEMENTSET_FILTERING_ENABLED, Variant(settings.elementSetFilteringEnabled()));
    setPropertyValue(EYE_LIFT_FACTOR, Variant(settings.eyeLiftFactor()));

    // The texture's image accessor is not const; building only reads it and hands it to the resources.
    PartSettingsTexture* texture = const_cast<PartSettingsTexture*>(settings.textureSettings());
    // The call may create an Image from the record's picture. The texture settings then hold it,
    // so its address, and with it the name below, stays the same in later builds until another
    // image is set.
    Image* image = texture ? texture->image() : nullptr;
    // The texture keys are written only for a part with an image, because a name without an entry
    // in the resources could not be resolved on reading.
    if (!image || m_pimpl->m_imageResources.isNull()) return;
    // The address tells images apart without a registry of names, and parts that share one Image
    // get the same name. The name has meaning only together with these image resources, so a
    // reader of the set needs them too.
    const Str name = Str::numberFromAddress(image);
    m_pimpl->m_imageResources->addImageResource(name, image);
    setPropertyValue(TEXTURE_IMAGE_NAME, Variant(name));
    setPropertyValue(TEXTURE_ENVIRONMENT_MAPPING, Variant(texture->environmentMapping()));
    setPropertyValue(TEXTURE_REPEAT_FACTOR, Variant(texture->repeatFactor()));
    setPropertyValue(TEXTURE_AUTO_IMAGE_SCALE, Variant(texture->autoScaling()));
    setPropertyValue(TEXTURE_MODULATE, Variant(texture->modulate()));
    setPropertyValue(TEXTURE_FILTER_NEAREST, Variant(texture->filterNearest()));
}

} // namespace ug
} // namespace orv
