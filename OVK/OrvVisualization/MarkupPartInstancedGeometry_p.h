#pragma once

// For use inside the SDK only: names framework types.

#include "OrvVisualization/MarkupPartInstancedGeometry.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibViewing/zrfPart.h"

#include <climits>
#include <vector>

namespace zrf {
class OpenGLCapabilities;
}

namespace orv {
namespace vis {

class MarkupClippingData;

// Private part of orv::vis::MarkupPartInstancedGeometry.
class MarkupPartInstancedGeometryPrivate
{
public:
    // The enable mask of a part drawn at fixed pixel size: every bit but the one of the model's ray test.
    static const unsigned int FIXED_SIZE_MASK = 0xFFFFFFFEu;

    size_t instanceCount() const { return m_transformArr.size(); }
    size_t colorCount() const { return m_colorArr.size(); }
    // The box of the glyph box under every placement matrix.
    void recomputeBoundingBox();
    // Builds m_zrfPart from the data and clears m_dirty.
    void updateZrfPart(const zrf::OpenGLCapabilities& capabilities, MarkupClippingData* clippingData);

    Color3f m_singleColor = Color3f(1.0f, 1.0f, 1.0f);
    float m_polygonOffsetFactor = 0.0f;
    float m_eyeLiftFactor = 0.0f;
    bool m_fixedPixelSize = false;
    std::vector<unsigned int> m_indices;
    std::vector<Vec3d> m_vertices;
    BoundingBox m_geometryBoundingBox;
    MarkupPartInstancedGeometry::PrimitiveType m_primitiveType = MarkupPartInstancedGeometry::GLYPH_TRIANGLES;
    std::vector<Mat4d> m_transformArr;
    std::vector<Color3f> m_colorArr;
    BoundingBox m_boundingBox;
    int m_priority = INT_MAX;
    Mat4d m_transformation;
    zrf::ref<zrf::Part> m_zrfPart;
    bool m_dirty = true;
};

} // namespace vis
} // namespace orv
