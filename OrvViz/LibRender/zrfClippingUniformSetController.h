#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfCameraDependentObject.h"

#include <cstdint>
#include <vector>

namespace zrf {

class Camera;
class ClipPlaneSet;
class ShaderProgram;
class UniformFloat;
class UniformInt;
class UniformSet;

// Turns world-space clip planes into the eye-space uniforms of the clipping snippets.
class ClippingUniformSetController : public Object
{
public:
    static const uint64_t MAX_NUM_CLIPPING_PLANES = 12;

    ClippingUniformSetController();
    ~ClippingUniformSetController() override;

    void addPlane(const Plane& plane);
    void setFromClipPlaneSet(const ClipPlaneSet& clipPlaneSet);
    size_t planeCount() const { return m_wcPlaneArr.size(); }
    const Plane& plane(size_t index) const { return m_wcPlaneArr[index]; }
    void clear();
    void setMustBeBehindAllPlanesToClip(bool mustBeBehindAll) { m_mustBeBehindAllPlanesToClip = mustBeBehindAll; }
    bool mustBeBehindAllPlanesToClip() const { return m_mustBeBehindAllPlanesToClip; }

    UniformSet* uniformSet() { return m_uniformSet.p(); }
    // Only this brings the uniforms up to date with the planes and the camera.
    void updateUniformSet(const Camera& camera);
    ref<CameraDependentObject> wrappedAsCameraDependentObject();

    // Defaults under which a program clips nothing.
    static void setupDefaultClippingUniformsInShaderProgram(ShaderProgram* shaderProgram);

private:
    std::vector<Plane> m_wcPlaneArr;
    bool m_mustBeBehindAllPlanesToClip;
    ref<UniformInt> m_uniformPlaneCount;
    ref<UniformFloat> m_uniformEcPlanes;
    ref<UniformInt> m_uniformPlaneEnabled;
    ref<UniformInt> m_uniformPlanesRequiredForDiscard;
    ref<UniformSet> m_uniformSet;
};

} // namespace zrf
