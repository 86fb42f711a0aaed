#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

#include <cstddef>

namespace orv {

class ImageResources;

namespace ug {

class PartSettings;
class PartSettingsPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct PartSettingsPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_GEOMETRY_INDEX = 0,
        CONTEXT_PART_ID,
        VISIBLE,
        DRAW_STYLE,
        COLOR,
        OPACITY,
        SPECULAR_INTENSITY,
        LIGHTING,
        SMOOTH_SHADING,
        LINE_WIDTH,
        POINT_SIZE,
        FRINGES_VISIBLE,
        CONTOUR_LINES_VISIBLE,
        VECTORS_VISIBLE,
        DISPLACEMENT_VISIBLE,
        ELEMENTSET_FILTERING_ENABLED,
        EYE_LIFT_FACTOR,
        TEXTURE_IMAGE_NAME,
        TEXTURE_ENVIRONMENT_MAPPING,
        TEXTURE_REPEAT_FACTOR,
        TEXTURE_AUTO_IMAGE_SCALE,
        TEXTURE_MODULATE,
        TEXTURE_FILTER_NEAREST
    };
};

// The property set of class type "part_settings" of one part: visibility, draw style, material, what is
// shown on the part and its texture. The handler works on the very set it is given and keeps it alive, with
// the image resources that texture names refer to; the set is bound to its part by "context_geometry_index"
// and "context_part_id".
class PartSettingsPropertyHandler
    : public PropertyHandlerBase<PartSettingsPropertyHandlerKeys, PartSettingsPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    // imageResources: the images that texture names refer to (not null, asserted); the handler keeps a
    // reference.
    PartSettingsPropertyHandler(PropertySet* propSet, ImageResources* imageResources);

    // The geometry index of "context_geometry_index" (an unsigned int) and the part id of "context_part_id"
    // (an int; the older key "contextpart_id" when that one is absent) into the pointers (not null,
    // asserted). False, with both kept, unless both are present with these types.
    bool decodeContext(size_t* geoIdx, int* partId) const;
    // The geometry index is stored as an unsigned int (its low 32 bits).
    void encodeContext(size_t geoIdx, int partId);

    // Applies the keys present to settings (not null, asserted). Values of another type than their key's
    // and values the settings refuse are skipped with a warning; the rest applies. A texture name without an
    // image in the resources changes nothing.
    void applyToPartSettings(PartSettings* settings) const;
    // Writes the settings into the set (not the context). A texture image is added to the image resources
    // under a name made of its address.
    void buildProperties(const PartSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<PartSettingsPropertyHandlerKeys, PartSettingsPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
