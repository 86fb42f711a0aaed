#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibViewing/zrfPart.h"

#include <vector>

namespace orv {
namespace vis {

// Private part of orv::vis::MarkupPartPoints.
class MarkupPartPointsPrivate
{
public:
    Color3f m_color = Color3f(1.0f, 1.0f, 1.0f);
    float m_pointSize = 1.0f;
    bool m_alwaysVisible = false;
    float m_eyeLiftFactor = 0.0f;
    std::vector<Vec3d> m_vertices;
    BoundingBox m_boundingBox;
    int m_priority = 12;
    Mat4d m_transformation;
    zrf::ref<zrf::Part> m_zrfPart;
    bool m_dirty = true;
};

} // namespace vis
} // namespace orv
