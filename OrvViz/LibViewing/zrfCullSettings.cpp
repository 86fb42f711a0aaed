/*
 * Fills in the defaults; the threshold has a value although pixel culling starts off.
 */
#include "LibViewing/zrfCullSettings.h"

namespace zrf {

CullSettings::CullSettings() : m_viewFrustumCulling(true), m_pixelSizeCulling(false), m_pixelSizeCullingAreaThreshold(80.0)
{
}

CullSettings::~CullSettings() = default;

} // namespace zrf
