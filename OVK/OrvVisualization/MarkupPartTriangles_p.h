#pragma once

// For use inside the SDK only: names framework types.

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

// Private part of orv::vis::MarkupPartTriangles.
class MarkupPartTrianglesPrivate
{
public:
    // Builds m_zrfPart from the data and clears m_dirty.
    void updateZrfPart(const zrf::OpenGLCapabilities& capabilities, MarkupClippingData* clippingData);
    bool transparent() const { return m_opacity < 0.999f; }

    Color3f m_color = Color3f(1.0f, 1.0f, 1.0f);
    float m_opacity = 1.0f;
    bool m_lighting = true;
    float m_polygonOffsetFactor = 0.0f;
    float m_eyeLiftFactor = 0.0f;
    std::vector<Vec3d> m_vertices;
    BoundingBox m_boundingBox;
    int m_priority = INT_MAX;
    Mat4d m_transformation;
    zrf::ref<zrf::Part> m_zrfPart;
    bool m_dirty = true;
};

} // namespace vis
} // namespace orv
