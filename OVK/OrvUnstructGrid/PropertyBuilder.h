#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class ImageResources;
class PropertySetCollection;

namespace vis {
class View;
}

namespace ug {

class PropertyBuilderPrivate;
class UnstructGridModel;

// Writes the state of a grid model and of a view as the ordered property sets of a case, the reverse of the
// container property applier. Each piece of state becomes a new set of its handler's class type, filled by
// the handler and appended to the collection; images that the sets refer to (part and isovolume textures) go
// into the image resources.
class PropertyBuilder
{
public:
    // propertySetCollection: where the sets are appended (not null, asserted). imageResources: the image
    // store of the textures (may be null: textures are then not written). Both are referenced for the
    // builder's lifetime.
    PropertyBuilder(PropertySetCollection* propertySetCollection, ImageResources* imageResources);
    ~PropertyBuilder();
    PropertyBuilder(const PropertyBuilder&) = delete;
    PropertyBuilder& operator=(const PropertyBuilder&) = delete;

    // "camera", one "view_clipping_plane" per clipping plane, "background", then the view's halo colour in
    // the collection's first "viewer" set (appended when there is none). Always true.
    bool addFromView(const vis::View& view);
    // The selections, the mirror settings when mirroring is on, per referenced scalar result its settings,
    // colour mapper and legend, per referenced vector result its settings, the part settings (with a data
    // source and directory), then the cutting planes, isosurfaces, isovolumes and particle-trace groups.
    // Only settings the model already made are written. Always true.
    bool addFromModel(const UnstructGridModel& model);

private:
    internal::PimplPointerHolder<PropertyBuilderPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
