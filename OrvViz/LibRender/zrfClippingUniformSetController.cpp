/*
 * Holds world-space clip planes and writes them, moved into eye space, to a fixed group of
 * uniforms for the shaders. Adding planes, copying them from a ClipPlaneSet or clearing them
 * changes only the stored planes and flag; updateUniformSet() then transforms them with the
 * camera's view matrix and fills the uniforms. It has to run again after a change to the planes or
 * to the camera, either directly or through the camera-dependent wrapper.
 */
#include "LibRender/zrfClippingUniformSetController.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfControllerWrappedAsCameraDependentObject.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformInt.h"
#include "LibRender/zrfUniformSet.h"

#include <algorithm>

namespace zrf {

namespace {

// One entry per possible plane, so the array fits however many planes are in use and
// updateUniformSet() need not touch it.
Array<int> allPlanesEnabled()
{
    Array<int> enabled(static_cast<size_t>(ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES));
    for (size_t i = 0; i < enabled.size(); ++i) enabled[i] = 1;
    return enabled;
}

} // namespace

ClippingUniformSetController::ClippingUniformSetController()
    : m_mustBeBehindAllPlanesToClip(false)
    , m_uniformPlaneCount(new UniformInt("u_clipPlaneCount", 0))
    , m_uniformEcPlanes(new UniformFloat("u_ecClipPlanes"))
    , m_uniformPlaneEnabled(new UniformInt("u_clipPlaneEnabled"))
    , m_uniformPlanesRequiredForDiscard(new UniformInt("u_numPlanesRequiredForDiscard", 1))
    , m_uniformSet(new UniformSet)
{
    // A single zero plane gives the array uniform an element before the first update; the plane
    // count of 0 goes with it.
    Array<Vector4<float>> zeroPlane(1);
    zeroPlane[0] = Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f);
    m_uniformEcPlanes->setArray(zeroPlane);
    m_uniformPlaneEnabled->setArray(allPlanesEnabled());

    m_uniformSet->setUniform(m_uniformPlaneCount.p());
    m_uniformSet->setUniform(m_uniformEcPlanes.p());
    m_uniformSet->setUniform(m_uniformPlaneEnabled.p());
    m_uniformSet->setUniform(m_uniformPlanesRequiredForDiscard.p());
}

ClippingUniformSetController::~ClippingUniformSetController() = default;

void ClippingUniformSetController::addPlane(const Plane& plane)
{
    // A plane beyond the twelfth is not stored, as the enabled array has just twelve entries.
    ZRF_ASSERT_RETURN(m_wcPlaneArr.size() < MAX_NUM_CLIPPING_PLANES);
    m_wcPlaneArr.push_back(plane);
}

void ClippingUniformSetController::setFromClipPlaneSet(const ClipPlaneSet& clipPlaneSet)
{
    // Checked before the old planes are cleared, so a set that is too large leaves the controller
    // unchanged.
    ZRF_ASSERT_RETURN(clipPlaneSet.planeCount() <= MAX_NUM_CLIPPING_PLANES);
    m_wcPlaneArr.clear();
    for (size_t i = 0; i < clipPlaneSet.planeCount(); ++i) m_wcPlaneArr.push_back(clipPlaneSet.plane(i));
    m_mustBeBehindAllPlanesToClip = clipPlaneSet.mustBeBehindAllPlanesToClip();
}

void ClippingUniformSetController::clear()
{
    m_wcPlaneArr.clear();
    m_mustBeBehindAllPlanesToClip = false;
}

void ClippingUniformSetController::updateUniformSet(const Camera& camera)
{
    const Mat4d& viewMatrix = camera.viewMatrix();
    const size_t planeCount = m_wcPlaneArr.size();

    // With no planes the array still has one element, the zero plane set next.
    Array<Vector4<float>> ecPlanes(std::max<size_t>(planeCount, 1));
    ecPlanes[0] = Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < planeCount; ++i)
    {
        // The transformation works on a copy, so the stored plane stays in world space and the
        // next update starts from it rather than from eye space.
        Plane ecPlane = m_wcPlaneArr[i];
        ecPlane.transform(viewMatrix);
        ecPlanes[i] = Vector4<float>(static_cast<float>(ecPlane.A()), static_cast<float>(ecPlane.B()), static_cast<float>(ecPlane.C()),
                                     static_cast<float>(ecPlane.D()));
    }

    m_uniformPlaneCount->set(static_cast<int>(planeCount));
    m_uniformEcPlanes->setArray(ecPlanes);
    // At least one: with the must-be-behind-all flag and no planes, 0 would make the fragment stage
    // discard everything while the point test clips nothing.
    const size_t required = m_mustBeBehindAllPlanesToClip ? planeCount : 1;
    m_uniformPlanesRequiredForDiscard->set(static_cast<int>(std::max<size_t>(required, 1)));
}

ref<CameraDependentObject> ClippingUniformSetController::wrappedAsCameraDependentObject()
{
    return ref<CameraDependentObject>(new ControllerWrappedAsCameraDependentObject(this));
}

void ClippingUniformSetController::setupDefaultClippingUniformsInShaderProgram(ShaderProgram* shaderProgram)
{
    ZRF_ASSERT_RETURN(shaderProgram);
    shaderProgram->setDefaultUniform(new UniformInt("u_clipPlaneCount", 0));
    shaderProgram->setDefaultUniform(new UniformFloat("u_ecClipPlanes", Vector4<float>(0.0f, 0.0f, 1.0f, 0.0f)));
    shaderProgram->setDefaultUniform(new UniformInt("u_numPlanesRequiredForDiscard", 1));
    ref<UniformInt> enabled = new UniformInt("u_clipPlaneEnabled");
    enabled->setArray(allPlanesEnabled());
    shaderProgram->setDefaultUniform(enabled.p());
}

} // namespace zrf
