#pragma once

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Timer.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/TransparencyMode.h"

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"

#include <cstdint>
#include <vector>

namespace zrf {
class Camera;
class ClipPlaneSet;
class DropShadow;
class ModelBasicList;
class OpenGLContext;
class PartHighlighter;
class Plane;
class RenderSequence;
class RenderSequenceComposer;
class Rendering;
template <typename S> class Vector3;
} // namespace zrf

namespace orv {

class Image;
class Vec3d;

namespace vis {

class CamDepClippingUpdateHelper;
class Camera;
class Clipping;
class DetectVisiblePartsRenderingPreRenderCallback;
class Model;
class Overlay;
class View;
class Viewer;

// Private part of orv::vis::View: the models, the renderings of one frame and their order, the
// deferred-work flags and the frame steps.
class ViewPrivate
{
public:
    // What the models were last told about the view's clipping.
    enum ViewClippingState : int32_t
    {
        VIEW_CLIPPING_UNKNOWN = 0,  // nothing told since the last change of the model lists
        VIEW_CLIPPING_ACTIVE = 1,   // clipping planes or a drop shadow
        VIEW_CLIPPING_NONE = 2
    };

    explicit ViewPrivate(View* ownerView);
    ~ViewPrivate();
    ViewPrivate(const ViewPrivate&) = delete;
    ViewPrivate& operator=(const ViewPrivate&) = delete;

    // Models, viewer and capabilities.
    bool canModelBeAddedToView(Model* model) const;
    bool capabilitiesCompatibleWithObservingViewers(const Model* model, const zrf::OpenGLCapabilities& capabilities) const;
    bool canViewBeAttachedToViewer_checkView(Viewer* viewer) const;
    bool canViewBeAttachedToViewer_checkModels(Viewer* viewer) const;
    void attachToViewer(Viewer* viewer);
    Viewer* attachedViewer() const;
    // The capabilities of the viewer's context; defaults for a viewer without one.
    static zrf::OpenGLCapabilities viewerContextCapabilities(Viewer* viewer);
    void propagateViewCapablitiesToModels();
    void setViewport(int x, int y, unsigned int width, unsigned int height);
    zrf::Camera* zrfCamera() const;

    // Scenes and render sequence.
    void updateRenderingsOnModelsAddedOrRemoved();
    void composeRenderSequence();
    void setBackground(const Background& background);

    // One frame.
    void renderView();
    void renderViewContents();
    void setupCameraAutoClip();
    bool evaluateAndConfigureViewRelatedClippingInAllModels();
    void applyViewClippingPlanesToAllModels();
    // Whether the plane set the models were last handed holds the view's planes and flag as they are now.
    bool appliedClipPlaneSetMatchesClipping() const;
    void applyCameraTransformationToClippingPlanesInAllModels(const zrf::Camera& camera);
    bool preRenderUpdateOfModels();

    // Transparency, highlighting and drop shadow (ViewTransparency.cpp).
    // Chooses the composer for the transparency mode and the viewer's capabilities, and makes it.
    void updateTransparencyComposer();
    // The sample count of the viewer context's current framebuffer; 0 without a framework context.
    unsigned int numSamplesInUse() const;
    bool canAttachedViewerSupportDepthPeeling() const;
    bool canAttachedViewerSupportWeightedAverage() const;
    bool canAttachedViewerSupportHighlighting() const;
    bool canAttachedViewerSupportDropShadow() const;
    // Refill the part lists of the composer, the highlighter and the shadow from the main scene.
    void updatePartTransparency();
    void updatePartHighlighting();
    void updateDropShadowModel();
    void setupPartHighlightingIfSupported();
    void setAdditionalHighlightOfSlenderParts(bool enable);
    bool additionalHighlightOfSlenderParts() const;
    // False when a shadow cannot be made (no viewer, or a context without framebuffer objects).
    bool enableDropShadow(bool enable);

    // Capture, read-back and closest vertex (ViewCapture.cpp). Failures are logged as errors.
    bool renderViewToImage(unsigned int width, unsigned int height, Image* image);
    bool renderViewToImage(Image* image);
    // The viewport's RGB pixels, rows from the bottom; null on failure.
    const unsigned char* offscreenFramebuffer();
    bool regionClosestVertex(int x, int y, unsigned int width, unsigned int height, Vec3d* closest);
    // Behind at least one plane, or behind all of them when mustBeBehindAll is set; never with no planes.
    static bool isPointClipped(const zrf::Vector3<double>& point, const std::vector<zrf::Plane>& planes, bool mustBeBehindAll);
    // Switching it off also empties the read-back buffer.
    void setOffsceenRendering(bool enable);
    bool offscreenRendering() const;

    // Puts the diagnostic text into the overlay's debug box (ViewDebugInfo.cpp).
    void updateDebugInfo();

    zrf::Collection<Model> m_models;
    zrf::Collection<Model> m_secondPassModels;
    PtrRef<Camera> m_camera;
    zrf::ref<zrf::RenderSequence> m_renderSequence;
    View* m_ownerView;
    bool m_needsTransparencyUpdate;
    bool m_needsRenderSequenceUpdate;
    // While a capture draws: the sequence it attached must draw unchanged, updates wait for the next frame.
    bool m_capturingFrame = false;
    ViewClippingState m_viewClippingState;
    Viewer* m_myViewer;
    zrf::OpenGLCapabilities m_viewerCapabilities;
    bool m_viewerCapabilitiesRecorded;
    zrf::ref<zrf::Rendering> m_mainRendering;
    zrf::ref<zrf::Rendering> m_secondPassModelsRendering;
    zrf::Collection<zrf::Rendering> m_cameraOverrideRenderings;
    zrf::ref<DetectVisiblePartsRenderingPreRenderCallback> m_detectVisiblePartsCallback;
    zrf::ref<zrf::Rendering> m_modelOverlayDetectVisiblePartsRendering;
    zrf::ref<zrf::Rendering> m_modelOverlayPartsRendering;
    zrf::ref<zrf::Rendering> m_backgroundRendering;
    PtrRef<Overlay> m_overlay;
    PtrRef<Clipping> m_clipping;
    zrf::ref<zrf::PartHighlighter> m_partHighlighter;
    bool m_additionalHighlightOfSlenderParts;
    zrf::ref<zrf::RenderSequenceComposer> m_transparencyComposer;
    zrf::ref<zrf::ModelBasicList> m_opaquePartsModel;
    zrf::ref<zrf::ModelBasicList> m_transparentPartsModel;
    zrf::ref<zrf::DropShadow> m_dropShadow;
    zrf::ref<zrf::ModelBasicList> m_dropShadowModel;
    zrf::ref<CamDepClippingUpdateHelper> m_camDepClippingUpdateHelper;
    Background m_background;
    TransparencyMode m_transparencyMode;
    Color3f m_haloColor;
    double m_timeUpdateModels;
    double m_timeUpdateItems;
    double m_timeRenderSequence;
    double m_timeTotal;
    int m_renderSequenceUpdateCount;
    bool m_offscreenRendering;
    std::vector<unsigned char> m_framebufferData;

private:
    // Reused by every frame, so that a frame allocates no stopwatch.
    Timer m_frameTimer;
    // What the last auto clip was fitted to, and the camera matrices it left. Fitting is
    // deterministic, so a frame with the same box, setting and camera keeps the planes without
    // setting the camera's projection again (which rebuilds its frustum).
    bool m_autoClipFitted = false;
    int m_autoClipFittedMode = 0;
    double m_autoClipFittedDistance = 0.0;
    zrf::BoundingBox m_autoClipFittedBox;
    zrf::Matrix4<double> m_autoClipFittedViewMatrix;
    zrf::Matrix4<double> m_autoClipFittedProjectionMatrix;
    // The planes the models are handed at every frame: made again only when the view's planes, their flag or the
    // shadow's plane changed, so that a frame with thousands of unchanged planes copies and allocates none.
    zrf::ref<zrf::ClipPlaneSet> m_appliedClipPlaneSet;
    zrf::ref<zrf::Plane> m_appliedShadowPlane;
};

} // namespace vis
} // namespace orv
