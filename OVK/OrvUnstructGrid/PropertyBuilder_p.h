#pragma once

#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"

#include <vector>

namespace orv {
namespace ug {

class UnstructGridModel;

class PropertyBuilderPrivate
{
public:
    PropertyBuilderPrivate(PropertySetCollection* propertySetCollection, ImageResources* imageResources);

    // The scalar results the model shows as colours, distinct and ascending: the fringes results (with the
    // per-part overrides), the map scalars of the cutting planes, the iso and map scalars of the isosurfaces
    // and isovolumes, and the map scalars of the particle-trace groups. Contour-line results are not among
    // them.
    static std::vector<int> getAllReferencedScalarIds(const UnstructGridModel& model);
    // The vector results the model shows, distinct and ascending: the model's vector results, the map
    // vectors of the cutting planes, isosurfaces and isovolumes, and the vectors of the particle-trace groups.
    static std::vector<int> getAllReferencedVectorIds(const UnstructGridModel& model);

    // The collection's first "viewer" set, appended (empty) when the collection holds none; the collection
    // keeps it alive.
    static PropertySet* firstViewerSet(PropertySetCollection* collection);

    PtrRef<PropertySetCollection> m_propertySetCollection;
    PtrRef<ImageResources> m_imageResources;
};

} // namespace ug
} // namespace orv
