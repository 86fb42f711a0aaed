/*
 * Bundles the inputs of a ray pick, either passed one by one or copied from a rendering when the
 * spec is made.
 */
#include "LibViewing/zrfRayIntersectSpec.h"

#include "LibCore/zrfRay.h"
#include "LibRender/zrfCamera.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfRendering.h"

namespace zrf {

RayIntersectSpec::RayIntersectSpec(const Ray* ray, const Camera* camera, const CullSettings* cullSettings, unsigned int enableMask)
    : m_ray(ray), m_camera(camera), m_cullSettings(cullSettings), m_enableMask(enableMask)
{
}

// The mask starts with all bits set because a null rendering skips the assignments below.
RayIntersectSpec::RayIntersectSpec(const Ray* ray, const Rendering* rendering) : m_ray(ray), m_enableMask(0xFFFFFFFFu)
{
    if (rendering)
    {
        m_camera = rendering->camera();
        m_cullSettings = rendering->cullSettings();
        m_enableMask = rendering->enableMask();
    }
}

RayIntersectSpec::~RayIntersectSpec() = default;

} // namespace zrf
