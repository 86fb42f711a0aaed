#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Color3f;
class Image;
class Vec3d;

namespace ug {

class IsovolumeData;
class IsovolumePrivate;

// The region in which a scalar result lies between a minimum and a maximum value, drawn by its bounding
// surface and computed in every part of every frame of the grid model it is added to
// (UnstructGridModel::addIsovolume). It may be coloured by another scalar, carry the vectors of a vector
// result and be textured with an image. Parameter changes (range, results, computeFromVisibleParts) make
// the model recompute it at its next update; the other settings only re-display it. Objects stored in a
// result file come in as precomputed isovolumes: their range and results cannot be changed.
//
// A refused setter (failed assertion with the action letting execution go on) changes nothing.
class Isovolume : public RefCountedObject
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

    // Range 0 to 0, no results, visible, white SURFACE, opacity 1, specular intensity 0.5, no texture;
    // in no model.
    Isovolume();
    ~Isovolume() override;

    // True by default.
    bool visible() const;
    void setVisible(bool visible);
    // Whether the volume's surfaces are drawn; true by default.
    bool volumeGeometryVisible() const;
    void setVolumeGeometryVisible(bool visible);
    // False by default.
    bool highlight() const;
    void setHighlight(bool highlight);
    // Stored as bytes; white by default. Components outside 0 to 1 are refused.
    Color3f volumeColor() const;
    void setVolumeColor(const Color3f& color);
    // SURFACE by default; values above OUTLINE are ignored.
    DrawStyle drawStyle() const;
    void setDrawStyle(DrawStyle drawStyle);
    // 1 by default; not range checked.
    float opacity() const;
    void setOpacity(float opacity);
    // 0.5 by default; values outside 0 to 1 are refused.
    float specularIntensity() const;
    void setSpecularIntensity(float intensity);

    // The value range, 0 to 0 by default; the order of the two is not checked. Refused on a precomputed
    // isovolume.
    double minimumIsoValue() const;
    void setMinimumIsoValue(double value);
    double maximumIsoValue() const;
    void setMaximumIsoValue(double value);
    // Scalar result the volume is computed from; -1 (none) by default. On a precomputed isovolume only
    // a negative id is accepted. The same holds for the two mapped results below.
    int isoScalarResultId() const;
    void setIsoScalarResultId(int resultId);
    // Scalar result drawn as fringes on the volume.
    int mapScalarResultId() const;
    void setMapScalarResultId(int resultId);
    // Vector result drawn on the volume.
    int mapVectorResultId() const;
    void setMapVectorResultId(int resultId);
    // Use only the visible parts and elements; false by default.
    bool computeFromVisibleParts() const;
    void setComputeFromVisibleParts(bool visibleOnly);
    // Set by the result file's reader.
    bool isPrecomputed() const;

    // Image textured onto the volume's surfaces; none by default. The isovolume keeps a reference to the
    // image and displays a copy of it; null removes the texture. A texture stored in the result file
    // comes back as a new image, kept from then on.
    Image* textureImage();
    const Image* textureImage() const;
    void setTextureImage(Image* image);
    // Texture applied by environment mapping; false by default.
    bool textureEnvironmentMapping() const;
    void setTextureEnvironmentMapping(bool environmentMapping);

    // The mapped scalar at a point of the volume computed for the first frame showing stateId. With a
    // triangle index (counting the triangles of all pieces in order) the piece holding that triangle is
    // asked; with SIZE_MAX every piece. The largest double when there is no value. Needs a model.
    double sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const;
    // The mapped vector likewise; three largest doubles when there is none.
    Vec3d sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const;
    // Appends the volume computed for the first frame showing stateId; nothing is cleared first. Needs a
    // model and a data object (null is refused).
    void data(int stateId, IsovolumeData* data) const;

    IsovolumePrivate* internal_private();
    const IsovolumePrivate* internal_private() const;

private:
    friend class UnstructGridModelPrivate;
    internal::PimplPointerHolder<IsovolumePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
