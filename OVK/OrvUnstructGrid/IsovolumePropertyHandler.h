#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {

class ImageResources;

namespace ug {

class Isovolume;
class IsovolumePropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct IsovolumePropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        VISIBLE = 0,
        MIN_ISO_VALUE,
        MAX_ISO_VALUE,
        ISO_SCALAR_RESULT_ID,
        MAP_SCALAR_RESULT_ID,
        MAP_VECTOR_RESULT_ID,
        VOLUME_VISIBLE,
        VOLUME_COLOR,
        COMPUTE_FROM_VISIBLE_PARTS,
        DRAW_STYLE,
        OPACITY,
        SPECULAR_INTENSITY,
        TEXTURE_IMAGE_NAME,
        TEXTURE_ENVIRONMENT_MAPPING
    };
};

// The property set of class type "isovolume": one isovolume of a model, its value range, results, display
// and texture. The handler works on the very set it is given and keeps it alive, with the image resources
// that texture names refer to (when given). The set's "id" and "description" are neither read nor written.
class IsovolumePropertyHandler
    : public PropertyHandlerBase<IsovolumePropertyHandlerKeys, IsovolumePropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    // imageResources: the images that texture names refer to, or null; the handler keeps a reference.
    IsovolumePropertyHandler(PropertySet* propSet, ImageResources* imageResources);

    // Applies the keys present to isovolume (not null, asserted) like the isosurface handler does.
    // "texture_image_name" is read only when the handler holds image resources; a name without an image there
    // changes nothing.
    void applyToIsovolume(Isovolume* isovolume) const;
    // Writes the isovolume into the set. A texture image is added (itself, not a copy) to the image resources
    // under a name made of its address, and the two texture keys are written; without a texture image or
    // without image resources neither texture key is written.
    void buildProperties(const Isovolume& isovolume);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<IsovolumePropertyHandlerKeys, IsovolumePropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
