#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibViewing/zrfPart.h"

#include <vector>

namespace zrf {
class OpenGLCapabilities;
}

namespace orv {
namespace vis {

class MarkupClippingData;

// What the lines and the points parts build from.
struct MarkupLinesOrPointsBuildData
{
    bool points;
    const std::vector<Vec3d>* vertices;
    Color3f color;
    float size;
    bool alwaysVisible;
    float eyeLiftFactor;
    int priority;
    const Mat4d* transformation;
};

// The framework part of a lines or points part; null without vertices.
zrf::ref<zrf::Part> buildMarkupLinesOrPointsPart(const MarkupLinesOrPointsBuildData& data, const zrf::OpenGLCapabilities& capabilities,
                                                 MarkupClippingData* clippingData);

// Private part of orv::vis::MarkupPartLines.
class MarkupPartLinesPrivate
{
public:
    Color3f m_color = Color3f(1.0f, 1.0f, 1.0f);
    float m_lineWidth = 1.0f;
    bool m_alwaysVisible = false;
    float m_eyeLiftFactor = 0.0f;
    std::vector<Vec3d> m_vertices;
    BoundingBox m_boundingBox;
    int m_priority = 11;
    Mat4d m_transformation;
    zrf::ref<zrf::Part> m_zrfPart;
    bool m_dirty = true;
};

} // namespace vis
} // namespace orv
