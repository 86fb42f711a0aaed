#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Color3f;
class Vec3d;

namespace ug {

class IsosurfaceData;
class IsosurfacePrivate;

// The surface on which a scalar result takes one value, computed in every part of every frame of the
// grid model it is added to (UnstructGridModel::addIsosurface). It may be coloured by another scalar,
// carry the vectors of a vector result and the contour lines of a scalar. Parameter changes (iso value,
// results, computeFromVisibleParts) make the model recompute it at its next update; the other settings
// only re-display it. Objects stored in a result file come in as precomputed isosurfaces: their iso value
// and results cannot be changed.
//
// A refused setter (failed assertion with the action letting execution go on) changes nothing.
class Isosurface : public RefCountedObject
{
public:
    // Property texts "surface", "surface_mesh", "surface_outline_mesh", "line", "outline".
    enum DrawStyle : int
    {
        SURFACE = 0,
        SURFACE_MESH = 1,
        SURFACE_OUTLINE_MESH = 2,
        LINES = 3,
        OUTLINE = 4
    };

    // Iso value 0, no results, visible, white SURFACE, opacity 1, specular intensity 0.5; in no model.
    Isosurface();
    ~Isosurface() override;

    // True by default.
    bool visible() const;
    void setVisible(bool visible);
    // Whether the surface itself is drawn; true by default.
    bool surfaceGeometryVisible() const;
    void setSurfaceGeometryVisible(bool visible);
    // False by default.
    bool highlight() const;
    void setHighlight(bool highlight);
    // Stored as bytes; white by default. Components outside 0 to 1 are refused.
    Color3f surfaceColor() const;
    void setSurfaceColor(const Color3f& color);
    // SURFACE by default; values above OUTLINE are ignored.
    DrawStyle drawStyle() const;
    void setDrawStyle(DrawStyle drawStyle);
    // 1 by default; not range checked.
    float opacity() const;
    void setOpacity(float opacity);
    // 0.5 by default; values outside 0 to 1 are refused.
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);

    // 0 by default; refused on a precomputed isosurface.
    double isoValue() const;
    void setIsoValue(double isoValue);
    // Scalar result the surface is computed from; -1 (none) by default. On a precomputed isosurface only
    // a negative id is accepted. The same holds for the three mapped results below.
    int isoScalarResultId() const;
    void setIsoScalarResultId(int resultId);
    // Scalar result drawn as fringes on the surface.
    int mapScalarResultId() const;
    void setMapScalarResultId(int resultId);
    // Vector result drawn on the surface.
    int mapVectorResultId() const;
    void setMapVectorResultId(int resultId);
    // Scalar result whose contour lines are drawn on the surface.
    int mapContourLinesResultId() const;
    void setMapContourLinesResultId(int resultId);
    // Use only the visible parts and elements; false by default.
    bool computeFromVisibleParts() const;
    void setComputeFromVisibleParts(bool visibleOnly);
    // Set by the result file's reader.
    bool isPrecomputed() const;

    // The mapped scalar at a point of the surface computed for the first frame showing stateId. With a
    // triangle index (counting the triangles of all pieces in order) the piece holding that triangle is
    // asked; with SIZE_MAX every piece. The largest double when there is no value. Needs a model.
    double sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const;
    // The mapped vector likewise; three largest doubles when there is none.
    Vec3d sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const;
    // Appends the surface computed for the first frame showing stateId; nothing is cleared first. Needs
    // a model and a data object (null is refused).
    void data(int stateId, IsosurfaceData* data) const;

    IsosurfacePrivate* internal_private();
    const IsosurfacePrivate* internal_private() const;

private:
    friend class UnstructGridModelPrivate;
    internal::PimplPointerHolder<IsosurfacePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
