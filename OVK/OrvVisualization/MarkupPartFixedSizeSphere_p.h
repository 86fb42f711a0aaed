#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <cstdint>

namespace zrf {
class OpenGLCapabilities;
}

namespace orv {
namespace vis {

class MarkupClippingData;

// Private part of orv::vis::MarkupPartFixedSizeSphere.
class MarkupPartFixedSizeSpherePrivate
{
public:
    MarkupPartFixedSizeSpherePrivate() { m_boundingBox.add(m_centerPosition); }

    // Builds m_zrfPart and m_zrfTransform anew and clears m_dirty.
    void updateZrfPart(const zrf::OpenGLCapabilities& capabilities, MarkupClippingData* clippingData);

    Color3f m_color = Color3f(1.0f, 1.0f, 1.0f);
    uint32_t m_numberOfSubDivisions = 10;
    double m_radiusInPixels = 5.0;
    Vec3d m_centerPosition;
    BoundingBox m_boundingBox;
    int m_priority = 10;
    Mat4d m_transformation;
    zrf::ref<zrf::Part> m_zrfPart;
    zrf::ref<zrf::FixedSizeTransform> m_zrfTransform;
    bool m_dirty = true;
};

} // namespace vis
} // namespace orv
