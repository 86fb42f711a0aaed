#pragma once

#include "LibCore/zrfRef.h"

#include <cstddef>

namespace zrf {
class Camera;
class CameraDependentObject;
class ClipPlaneSet;
class ClippingUniformSetController;
class Plane;
class RenderStateClipPlanes_FF;
class UniformSet;
} // namespace zrf

/// The clip planes of a frame set: the stored cutting-plane planes, and the shared clipping uniforms and
/// fixed-function clip-plane state that every clipped effect takes, rewritten by each update. At most 12
/// planes reach the uniforms and the state; more are dropped with a warning.
class XQClippingData
{
public:
    /// How view planes combine with the stored cutting planes.
    enum UpdateOperation
    {
        REPLACE = 0, ///< the view planes replace the stored planes
        APPEND = 1   ///< the view planes follow the stored planes
    };

    /// Most planes the clipping uniforms hold.
    static constexpr unsigned int MAX_CLIP_PLANES = 12;

    XQClippingData();
    ~XQClippingData();
    XQClippingData(const XQClippingData&) = delete;
    XQClippingData& operator=(const XQClippingData&) = delete;

    /// The stored set becomes a copy of the planes (and their must-be-behind-all flag).
    void storeCuttingPlaneClipPlanes(const zrf::ClipPlaneSet& planes);
    const zrf::ClipPlaneSet& storedCuttingPlaneClipPlanes() const { return *m_storedPlanes; }
    /// More than one stored plane, all of which a point must be behind to be clipped.
    bool isStoredCuttingPlaneClippingBounded() const;
    /// Uniforms and fixed-function state take the stored planes.
    void updateWithNoViewClipping();
    /// Uniforms and fixed-function state take the view planes after the stored ones (APPEND, keeping the
    /// stored flag) or alone (REPLACE, with the flag of the view planes), and the extra plane (a drop shadow's)
    /// after the view planes when given. The view planes are read where they are, never copied.
    void updateWithViewClipping(UpdateOperation operation, const zrf::ClipPlaneSet& viewPlanes,
                                const zrf::Plane* extraPlane = nullptr);
    /// Brings the uniform planes to eye coordinates.
    void applyCameraTransformationToUniforms(const zrf::Camera& camera);

    zrf::UniformSet* sharedUniformSet();
    zrf::CameraDependentObject* cameraDependentClippingUniformUpdater() { return m_cameraDependentUpdater.p(); }
    zrf::RenderStateClipPlanes_FF* sharedRenderStateClipPlanes_FF() { return m_renderStateClipPlanesFF.p(); }
    zrf::ClippingUniformSetController* clippingUniformSetController() { return m_controller.p(); }

private:
    // Adds the planes to both targets up to the limit; the count of planes offered overall.
    void addPlanes(const zrf::ClipPlaneSet& planes, size_t* offered);
    void addPlane(const zrf::Plane& plane, size_t* offered);
    // Warns of planes beyond the limit once for each count offered, not at every frame.
    void warnWhenTooMany(size_t offered);

    zrf::ref<zrf::ClipPlaneSet> m_storedPlanes;
    zrf::ref<zrf::ClippingUniformSetController> m_controller;
    zrf::ref<zrf::RenderStateClipPlanes_FF> m_renderStateClipPlanesFF;
    zrf::ref<zrf::CameraDependentObject> m_cameraDependentUpdater;
    size_t m_warnedOfferedCount = 0;
};
