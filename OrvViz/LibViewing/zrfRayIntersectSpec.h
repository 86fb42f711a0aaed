#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

class Camera;
class CullSettings;
class Ray;
class Rendering;

// A pick request: the ray and the camera, cull settings and enable mask that decide which parts
// count as visible. Without a camera or cull settings nothing is culled.
class RayIntersectSpec : public Object
{
public:
    RayIntersectSpec(const Ray* ray, const Camera* camera, const CullSettings* cullSettings, unsigned int enableMask);
    // Takes camera, cull settings and enable mask from the rendering; without one: no culling, all bits.
    RayIntersectSpec(const Ray* ray, const Rendering* rendering);
    ~RayIntersectSpec() override;

    const Ray* ray() const { return m_ray.p(); }
    const Camera* camera() const { return m_camera.p(); }
    const CullSettings* cullSettings() const { return m_cullSettings.p(); }
    unsigned int enableMask() const { return m_enableMask; }

private:
    cref<Ray> m_ray;
    cref<Camera> m_camera;
    cref<CullSettings> m_cullSettings;
    unsigned int m_enableMask;
};

} // namespace zrf
