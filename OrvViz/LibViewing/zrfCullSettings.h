#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

// Culling of a rendering: view frustum culling (on by default) and pixel size culling (off by
// default) against a projected area threshold in square pixels (default 80).
class CullSettings : public Object
{
public:
    CullSettings();
    ~CullSettings() override;

    void enableViewFrustumCulling(bool enable) { m_viewFrustumCulling = enable; }
    bool isViewFrustumCullingEnabled() const { return m_viewFrustumCulling; }
    void enablePixelSizeCulling(bool enable) { m_pixelSizeCulling = enable; }
    bool isPixelSizeCullingEnabled() const { return m_pixelSizeCulling; }
    void setPixelSizeCullingAreaThreshold(double area) { m_pixelSizeCullingAreaThreshold = area; }
    double pixelSizeCullingAreaThreshold() const { return m_pixelSizeCullingAreaThreshold; }

private:
    bool m_viewFrustumCulling;
    bool m_pixelSizeCulling;
    double m_pixelSizeCullingAreaThreshold;
};

} // namespace zrf
