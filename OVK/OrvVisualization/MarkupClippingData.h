#pragma once

// For use inside the SDK only: names framework types.

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"

#include <cstddef>

namespace zrf {
class Camera;
class ClipPlaneSet;
class ClippingUniformSetController;
class Plane;
class RenderStateClipPlanes_FF;
class UniformSet;
} // namespace zrf

namespace orv {
namespace vis {

// The clipping a markup model shares with all its parts while view clipping is active: one set of
// clip planes, the uniforms of the shader clipping and the fixed-function clip-plane state.
class MarkupClippingData : public zrf::Object
{
public:
    MarkupClippingData();
    ~MarkupClippingData() override;

    // Copies the planes, and the extra plane after them when given (a drop shadow's), into the shared set, the
    // uniform controller and the fixed-function state: the first twelve of more (logged once for each count). The
    // planes beyond twelve are counted, never copied, and the shared set keeps its storage.
    void configureFromViewClipping(const zrf::ClipPlaneSet& planes, const zrf::Plane* extraPlane = nullptr);
    // Brings the clip uniforms to the eye space of the camera.
    void applyCameraTransformationToUniforms(const zrf::Camera& camera);

    // The clip uniforms, for the shader-based parts.
    zrf::UniformSet* sharedUniformSet();
    // The clip-plane state, for the fixed-function parts.
    zrf::RenderStateClipPlanes_FF* sharedRenderStateClipPlanes_FF();
    const zrf::ClipPlaneSet* sharedClipPlaneSet() const;

private:
    zrf::ref<zrf::ClipPlaneSet> m_clipPlaneSet;
    zrf::ref<zrf::ClippingUniformSetController> m_uniformSetController;
    zrf::ref<zrf::RenderStateClipPlanes_FF> m_renderStateClipPlanes;
    // The planes offered last, so that a cut is logged when the count changes only.
    size_t m_offeredPlaneCount = 0;
};

} // namespace vis
} // namespace orv
