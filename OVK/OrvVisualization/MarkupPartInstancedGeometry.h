#pragma once

#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace vis {

class MarkupPartInstancedGeometryPrivate;

// One small glyph (an indexed triangle or line mesh) drawn once per instance, each placed by its own
// matrix and coloured by its own colour or one shared colour; at its modelled size or at a fixed
// size in pixels (one glyph unit per pixel). Framework part "Markup:InstancedTriangles".
class MarkupPartInstancedGeometry : public MarkupPart
{
public:
    enum PrimitiveType : int
    {
        GLYPH_TRIANGLES = 0,
        GLYPH_LINES = 1
    };

    // White, no offset, no eye lift, modelled size, no glyph, no instances.
    MarkupPartInstancedGeometry();
    // The colour must be valid ("singleColor.isValid()").
    MarkupPartInstancedGeometry(const Color3f& singleColor, float polygonOffsetFactor, float eyeLiftFactor);
    ~MarkupPartInstancedGeometry() override;

    // Setters mark the part for rebuild only when the value changes.
    Color3f singleColor() const;
    void setSingleColor(const Color3f& color);
    float polygonOffsetFactor() const;
    void setPolygonOffsetFactor(float polygonOffsetFactor);
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float eyeLiftFactor);
    bool fixedPixelSize() const;
    void setFixedPixelSize(bool fixedPixelSize);

    // Replaces the glyph: 2 indices per line or 3 per triangle into the vertices. Indices above 65535
    // are reported ("Illegal index specified. Max allowed index is 65535") and stored anyway.
    // Primitives naming a vertex the glyph does not have are left out of the drawing.
    void setGeometry(PrimitiveType primitiveType, const std::vector<unsigned int>& indices, const std::vector<Vec3d>& vertices);
    const std::vector<unsigned int>& geometryIndices() const;
    const std::vector<Vec3d>& geometryVertices() const;
    PrimitiveType geometryPrimitiveType() const;

    // Replaces all placement matrices; the colours stay.
    void setInstanceTransformArray(const std::vector<Mat4d>& transforms);
    // Replaces all instance colours; empty returns to the single colour. Colours are used only when
    // there is one per instance; otherwise every instance takes the single colour.
    void setInstanceColorArray(const std::vector<Color3f>& colors);
    // Without a colour: only while no instance has one ("If colors are used, all instances must have a color").
    void addInstance(const Mat4d& matrix);
    // With a colour: only while every instance has one (the same message).
    void addInstance(const Mat4d& matrix, const Color3f& color);
    // Empties matrices and colours; the bounding box keeps its value.
    void removeAllInstances();
    size_t instanceCount() const;

    PartType type() const override;
    BoundingBox boundingBox() const override;
    // Stored only: the framework part keeps its default priority.
    int priority() const override;
    void setPriority(int priority) override;
    const Mat4d& transformation() const override;
    void setTransformation(const Mat4d& transformation) override;
    bool internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData) override;
    zrf::Part* internal_zrfPart() override;

private:
    internal::PimplPointerHolder<MarkupPartInstancedGeometryPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
