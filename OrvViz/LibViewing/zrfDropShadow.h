#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfOpenGLCapabilities.h"

namespace zrf {

class Camera;
class CameraDependentObject;
class FramebufferObject;
class GaussianBlur;
class Model;
class RenderSequence;
class Rendering;
class ShaderProgram;
class Texture;

// A soft shadow of a model on a rectangle under it, as if lit along the view's up vector: flat copies of
// the model's parts are drawn from below by an orthographic camera into a texture (optionally blurred),
// which is mapped onto a polygon under the model and blended over the view. The owner adds the
// renderings after the view's main renderings, calls resize() on view size changes,
// updateFromInputModel() when the model's parts change and prepareForRedraw() before every frame.
class DropShadow : public Object
{
public:
    struct Options
    {
        Options();

        // 0: silhouette in the shadow colour; 1: the parts with their own effects (adds a depth buffer).
        int shadowStyle;
        Color3f color;
        // 0: the polygon touches the model's bounding sphere from below; 1: it lies the sphere's radius
        // below the camera's line of sight.
        int polygonPlacement;
        // Size of the shadow texture relative to the view; above 0.
        float scaleFactor;
        bool useBlur;
        // At least 3 when the blur is used.
        unsigned int blurKernelSize;
        // Above 0 when the blur is used.
        double blurSigma;
    };

    // model and camera: the view's model and camera (shared references).
    DropShadow(Model* model, Camera* camera, Options options, const OpenGLCapabilities& capabilities);
    ~DropShadow() override;

    // Rebuilds the shadow (and depth) copies from the input model's current parts.
    void updateFromInputModel();
    // View size in pixels; each side of the shadow texture is the scaled size, at least 1.
    void resize(unsigned int width, unsigned int height);
    void updateSize();
    // Places the polygon and the shadow camera from the current model box and view camera; nothing when
    // the model box is invalid.
    void prepareForRedraw();
    // A depth-only redraw of the model before the polygon, for views composed in framebuffers of their own.
    void enableDepthRendering(bool enable);
    // Replaces the camera-dependent objects of the model, shadow and depth renderings (none when null).
    void setCameraDependentObjectInRenderings(CameraDependentObject* object);

    // Model rendering, blur passes, depth rendering, shadow polygon rendering; each only when present.
    void addRenderingsToSequence(RenderSequence* renderSequence);
    void removeRenderingsFromSequence(RenderSequence* renderSequence);

    // The plane of the current polygon, normal towards the model; undefined (all zero) without a valid box.
    Plane currentShadowClippingPlane() const;
    // False (outputs untouched) without a valid model box.
    bool shadowCameraLookAt(Vector3<double>* eye, Vector3<double>* vrp, Vector3<double>* up) const;
    // Corners 0, 1 (near edge, right then left) and 2, 3 (far edge, left then right); false (outputs
    // untouched) without a valid model box.
    bool polygonCoordinates(Vector3<float>* v0, Vector3<float>* v1, Vector3<float>* v2, Vector3<float>* v3) const;

    // The unlit "u_color" program of the variant, cached.
    ShaderProgram* gocUnlitShader(bool clipping, bool modeShape);

    Camera* shadowCamera() { return m_shadowCamera.p(); }
    Texture* shadowTexture() { return m_shadowTexture.p(); }
    Rendering* modelRendering() { return m_modelRendering.p(); }
    Rendering* shadowRendering() { return m_shadowRendering.p(); }
    // Null unless enabled.
    Rendering* depthRendering() { return m_depthRendering.p(); }
    // Null unless the options ask for a blur.
    GaussianBlur* blur() { return m_blur.p(); }

private:
    // The corners by the placement rule; false when the box is invalid or the placement unknown.
    bool computeCorners(Vector3<double> corners[4]) const;

    ref<Model> m_inputModel;
    ref<Camera> m_shadowCamera;
    ref<Camera> m_mainCamera;
    Color3f m_shadowColor;
    int m_shadowStyle;
    int m_polygonPlacement;
    float m_scaleFactor;
    float m_orthoTiltFactor;
    unsigned int m_viewWidth;
    unsigned int m_viewHeight;
    OpenGLCapabilities m_capabilities;
    ref<FramebufferObject> m_framebuffer;
    ref<Texture> m_shadowTexture;
    ref<Array<Vector2<float>>> m_polygonTextureCoords;
    ref<Rendering> m_modelRendering;
    ref<Rendering> m_shadowRendering;
    ref<Rendering> m_depthRendering;
    ref<GaussianBlur> m_blur;
    ref<ShaderProgram> m_unlitShaders[4];
};

} // namespace zrf
