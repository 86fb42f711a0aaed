/*
 * Draws a soft or flat shadow of a model as a textured quad beneath it. The model is rendered from
 * below into a texture by a shadow camera, the texture is optionally blurred, and the quad
 * carrying it is blended into the main view. updateFromInputModel fills the scenes and has to run
 * again when the input model changes; resize sets the texture size; prepareForRedraw places quad
 * and shadow camera from the main camera and must run before each frame. The bounding box of the
 * model rendering is the shared basis for all placement.
 */
#include "LibViewing/zrfDropShadow.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfCameraLimits.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateColorMask.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfGaussianBlur.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfScreenEffectUtils.h"

#include <algorithm>

namespace zrf {

namespace {

const char* const kDropShadowPolygonPartName = "DropShadow: Polygon part";

// Side of the shadow texture for a view side; never 0, which would leave the framebuffer incomplete.
unsigned int dropShadowScaledSide(unsigned int viewSide, float scaleFactor)
{
    // The fraction is cut off: 1001 at factor 0.5 gives 500, while 3 at 0.25 gives 0 and is raised
    // to 1.
    const unsigned int scaled = static_cast<unsigned int>(static_cast<float>(viewSide) * scaleFactor);
    return std::max(1u, scaled);
}

} // namespace

// Style 0 draws the parts in the flat shadow colour; other styles keep the parts' own effects, and
// style 1 adds a depth buffer. Placement 0 puts the quad below the model, 1 at a fixed height in
// the view. The kernel size and sigma are read only with useBlur.
DropShadow::Options::Options()
    : shadowStyle(0),
      color(64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f),
      polygonPlacement(1),
      scaleFactor(1.0f),
      useBlur(false),
      blurKernelSize(5),
      blurSigma(3.0)
{
}

DropShadow::DropShadow(Model* model, Camera* camera, Options options, const OpenGLCapabilities& capabilities)
    : m_inputModel(model),
      m_mainCamera(camera),
      m_shadowColor(options.color),
      m_shadowStyle(options.shadowStyle),
      m_polygonPlacement(options.polygonPlacement),
      m_scaleFactor(options.scaleFactor),
      m_orthoTiltFactor(0.15f),
      m_viewWidth(1),
      m_viewHeight(1),
      m_capabilities(capabilities)
{
    ZRF_ASSERT(m_scaleFactor > 0.0f);

    m_shadowTexture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    m_shadowTexture->setSize(1, 1);
    m_framebuffer = new FramebufferObject;
    m_framebuffer->attachColorTexture2d(0, m_shadowTexture.p());
    // Parts drawn with their own effects need hidden surfaces removed. In the flat style all
    // fragments have one colour, so their order does not matter.
    if (m_shadowStyle == 1)
    {
        m_framebuffer->attachDepthRenderbuffer(new RenderbufferObject(RenderbufferObject::DEPTH16, 1, 1, 1));
    }

    m_shadowCamera = new Camera;
    // Empty texels hold the shadow colour with zero alpha, so filtering at the edge changes only
    // the alpha. Halfway between a covered and an empty texel the colour stays at 64/255; a black
    // clear would halve it and darken the rim.
    m_shadowCamera->viewport()->setClearColor(Color4f(m_shadowColor, 0.0f));

    m_modelRendering = new Rendering("DropShadow: Model rendering (m_modelRendering)");
    m_modelRendering->setTargetFramebuffer(m_framebuffer.p());
    m_modelRendering->setCamera(m_shadowCamera.p());
    m_modelRendering->setScene(new Scene);

    ref<ModelBasicList> polygonModel = new ModelBasicList;
    ref<Scene> polygonScene = new Scene;
    polygonScene->addModel(polygonModel.p());
    m_shadowRendering = new Rendering("DropShadow: Shadow polygon rendering (m_shadowRendering)");
    m_shadowRendering->setCamera(m_mainCamera.p());
    m_shadowRendering->setScene(polygonScene.p());
    m_shadowRendering->setClearMode(Viewport::DO_NOT_CLEAR);

    // The shadow camera looks up from below, so its right is the main camera's left: u runs from 0
    // at the right-hand corners to 1 at the left-hand ones, and v grows along the view direction.
    // The order must match computeCorners.
    m_polygonTextureCoords = new Array<Vector2<float>>(4);
    (*m_polygonTextureCoords)[0] = Vector2<float>(0.0f, 0.0f);
    (*m_polygonTextureCoords)[1] = Vector2<float>(1.0f, 0.0f);
    (*m_polygonTextureCoords)[2] = Vector2<float>(1.0f, 1.0f);
    (*m_polygonTextureCoords)[3] = Vector2<float>(0.0f, 1.0f);

    // The part has no drawable yet; prepareForRedraw supplies one.
    ref<Part> polygonPart = new Part(0, kDropShadowPolygonPartName);
    ref<Effect> polygonEffect = new Effect;
    ref<Sampler> sampler = ScreenEffectUtils::createClampedSampler(Sampler::LINEAR, Sampler::LINEAR);
    polygonEffect->setRenderState(new RenderStateTextureBindings(m_shadowTexture.p(), sampler.p(), "u_texture2D"));
    ref<RenderStateBlending> blending = new RenderStateBlending;
    blending->configureTransparencyBlending();
    polygonEffect->setRenderState(blending.p());
    ShaderProgramGenerator generator("TexturePolygon", ShaderSourceProvider::instance(), m_capabilities);
    generator.addVertexCode(ShaderSourceRepository::vs_Standard);
    generator.addFragmentCode(ShaderSourceRepository::src_Texture);
    generator.addFragmentCode(ShaderSourceRepository::fs_Unlit);
    polygonEffect->setShaderProgram(generator.generate().p());
    // The quad is hidden by nearer geometry but writes no depth itself, so it does not block what
    // is drawn after it.
    polygonEffect->setRenderState(new RenderStateDepth(true, RenderStateDepth::LESS, false));
    polygonPart->setEffect(polygonEffect.p());
    polygonModel->addPart(polygonPart.p());

    if (options.useBlur)
    {
        ZRF_ASSERT(options.blurKernelSize >= 3);
        ZRF_ASSERT(options.blurSigma > 0.0);
        m_blur = new GaussianBlur(m_shadowTexture.p(), options.blurKernelSize, options.blurSigma, m_capabilities);
    }

    // Both calls need the framebuffer, the shadow camera, the renderings and the blur in place, so
    // they come last. The view counts as 1 by 1 until resize is called.
    updateSize();
    updateFromInputModel();
}

DropShadow::~DropShadow() = default;

// Programs are made on first use and shared by all parts of the same variant. Clipping adds 1 to
// the slot and mode shape adds 2, so mode shape alone uses slot 2 and both use slot 3.
ShaderProgram* DropShadow::gocUnlitShader(bool clipping, bool modeShape)
{
    const int slot = (clipping ? 1 : 0) + (modeShape ? 2 : 0);
    if (m_unlitShaders[slot].notNull()) return m_unlitShaders[slot].p();

    m_unlitShaders[slot] = ScreenEffectUtils::generateUnlitColorProgram("DropShadowUnlitShader", clipping, modeShape, m_capabilities);
    return m_unlitShaders[slot].p();
}

// Rebuilds the scene of the shadow pass, and that of the depth pass if enabled, from the current
// parts. Neither scene follows later additions to the input model by itself.
void DropShadow::updateFromInputModel()
{
    m_modelRendering->scene()->removeAllModels();
    ref<ModelBasicList> shadowModel = new ModelBasicList;
    ref<ModelBasicList> depthModel;
    if (m_depthRendering.notNull())
    {
        m_depthRendering->scene()->removeAllModels();
        depthModel = new ModelBasicList;
    }

    const Color4f shadowColor(m_shadowColor, 1.0f);
    Collection<Part> parts;
    if (m_inputModel.notNull()) m_inputModel->allParts(&parts);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        Part* part = parts[i].p();
        if (!part) continue;
        Effect* effect = part->effect();
        bool clipping = false;
        bool modeShape = false;
        ScreenEffectUtils::unlitColorVariant(effect, &clipping, &modeShape);
        ShaderProgram* program = gocUnlitShader(clipping, modeShape);

        if (m_shadowStyle != 0)
        {
            shadowModel->addPart(part);
        }
        else
        {
            // A shallow copy takes the flat effect, so the input part keeps its own effect for the
            // main view.
            ref<Part> copy = part->shallowCopy();
            copy->setEffect(ScreenEffectUtils::createUnlitColorEffect(effect, program, shadowColor, clipping, modeShape).p());
            shadowModel->addPart(copy.p());
        }

        if (depthModel.notNull())
        {
            // A separate effect is needed: the colour mask set on it would also blank the shadow
            // texture if the two passes shared one.
            ref<Effect> depthEffect = ScreenEffectUtils::createUnlitColorEffect(effect, program, shadowColor, clipping, modeShape);
            depthEffect->setRenderState(new RenderStateColorMask(false));
            ref<Part> copy = part->shallowCopy();
            copy->setEffect(depthEffect.p());
            depthModel->addPart(copy.p());
        }
    }

    m_modelRendering->scene()->addModel(shadowModel.p());
    // The placement methods read this box through m_modelRendering, so it must be current before
    // they run.
    m_modelRendering->scene()->updateBoundingBoxesRecursive();
    if (depthModel.notNull())
    {
        m_depthRendering->scene()->addModel(depthModel.p());
        m_depthRendering->scene()->updateBoundingBoxesRecursive();
    }
}

void DropShadow::resize(unsigned int width, unsigned int height)
{
    m_viewWidth = width;
    m_viewHeight = height;
    updateSize();
}

void DropShadow::updateSize()
{
    const unsigned int width = dropShadowScaledSide(m_viewWidth, m_scaleFactor);
    const unsigned int height = dropShadowScaledSide(m_viewHeight, m_scaleFactor);
    m_framebuffer->resizeAttachedBuffers(width, height);
    m_shadowCamera->setViewport(0, 0, width, height);
    // Comes after the framebuffer resize, because the blur takes its size from the shadow texture.
    if (m_blur.notNull()) m_blur->resizeFromTextureSize();
}

// Spans the quad around a point P below the centre, 2r deep along the view direction and 2r times
// the aspect ratio wide. Returns false without a valid box, a main camera or a known placement,
// leaving the corners unset.
bool DropShadow::computeCorners(Vector3<double> corners[4]) const
{
    const BoundingBox box = m_modelRendering->boundingBox();
    if (!box.isValid() || m_mainCamera.isNull()) return false;

    const double r = box.radius();
    const Viewport* viewport = m_mainCamera->viewport();
    const double aspect = viewport->height() > 0 ? static_cast<double>(viewport->width()) / viewport->height() : 1.0;
    const Vector3<double> R = m_mainCamera->right() * (r * aspect);
    const Vector3<double> D = m_mainCamera->direction() * r;
    const Vector3<double> centre = box.center();

    Vector3<double> P;
    if (m_polygonPlacement == 0)
    {
        Vector3<double> U = m_mainCamera->up();
        U.setLength(r);
        P = centre - U;
    }
    else if (m_polygonPlacement == 1)
    {
        // y is the centre's height in eye space, so moving down by r + y always ends at height -r.
        // With r = 5, a centre at 2 moves down 7 and one at -3 moves down 2; both reach -5.
        const double y = centre.getTransformedPoint(m_mainCamera->viewMatrix()).y();
        P = centre - m_mainCamera->up() * (r + y);
    }
    else
    {
        return false;
    }

    corners[0] = P + R - D;
    corners[1] = P - R - D;
    corners[2] = P - R + D;
    corners[3] = P + R + D;
    return true;
}

// False means a null argument or no valid box. If computeCorners finds no corners the result is
// still true and the outputs are untouched, so callers preset them.
bool DropShadow::polygonCoordinates(Vector3<float>* v0, Vector3<float>* v1, Vector3<float>* v2, Vector3<float>* v3) const
{
    ZRF_ASSERT_RETURN_VALUE(v0, false);
    ZRF_ASSERT_RETURN_VALUE(v1, false);
    ZRF_ASSERT_RETURN_VALUE(v2, false);
    ZRF_ASSERT_RETURN_VALUE(v3, false);
    const BoundingBox box = m_modelRendering->boundingBox();
    if (!box.isValid()) return false;

    Vector3<double> corners[4];
    if (!computeCorners(corners)) return true;

    Vector3<float> c[4];
    for (int i = 0; i < 4; ++i) c[i] = Vector3<float>(corners[i]);
    // Without perspective a quad lying along the view direction is seen edge-on, so it is tilted:
    // the near edge goes down and the far edge up. For a largest extent of 10 each moves by 1.5.
    // The camera is not null here, as computeCorners has succeeded.
    if (m_mainCamera->projection() != Camera::PERSPECTIVE)
    {
        const Vector3<double> extent = box.extent();
        const double m = std::max(extent.x(), std::max(extent.y(), extent.z()));
        const Vector3<float> T(m_mainCamera->up() * (m * m_orthoTiltFactor));
        c[0] -= T;
        c[1] -= T;
        c[2] += T;
        c[3] += T;
    }
    *v0 = c[0];
    *v1 = c[1];
    *v2 = c[2];
    *v3 = c[3];
    return true;
}

// The eye sits below the centre along the main camera's up axis and looks up at it. Using the view
// direction as up vector lines the texture's v axis up with the quad's depth.
bool DropShadow::shadowCameraLookAt(Vector3<double>* eye, Vector3<double>* vrp, Vector3<double>* up) const
{
    ZRF_ASSERT_RETURN_VALUE(eye, false);
    ZRF_ASSERT_RETURN_VALUE(vrp, false);
    ZRF_ASSERT_RETURN_VALUE(up, false);
    const BoundingBox box = m_modelRendering->boundingBox();
    if (!box.isValid() || m_mainCamera.isNull()) return false;

    const Vector3<double> centre = box.center();
    // A model far from the origin: the eye keeps a distance its coordinates tell from the centre.
    *eye = centre - m_mainCamera->up() * std::max(box.radius(), CameraLimits::leastFitDistance(centre));
    *vrp = centre;
    *up = m_mainCamera->direction();
    return true;
}

void DropShadow::prepareForRedraw()
{
    const BoundingBox box = m_modelRendering->boundingBox();
    if (!box.isValid()) return;

    Vector3<float> v0(0, 0, 0);
    Vector3<float> v1(0, 0, 0);
    Vector3<float> v2(0, 0, 0);
    Vector3<float> v3(0, 0, 0);
    if (!polygonCoordinates(&v0, &v1, &v2, &v3)) return;

    // The corners follow the main camera, so the geometry is rebuilt on each call; only the
    // texture coordinates are reused.
    GeometryBuilderDrawableGeo builder;
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(4);
    (*vertices)[0] = v0;
    (*vertices)[1] = v1;
    (*vertices)[2] = v2;
    (*vertices)[3] = v3;
    builder.addVertices(*vertices);
    builder.addQuad(0, 1, 2, 3);
    ref<DrawableGeo> geo = builder.drawableGeo();
    geo->setTextureCoordArray(m_polygonTextureCoords.p());
    geo->computeNormals();

    Model* polygonModel = m_shadowRendering->scene()->model(0);
    ModelBasicList* polygonList = dynamic_cast<ModelBasicList*>(polygonModel);
    if (polygonList && polygonList->partCount() > 0)
    {
        Part* polygonPart = polygonList->part(0);
        polygonPart->setDrawable(0, geo.p());
        // A new drawable makes the old boxes stale; the part's box is refreshed before the list's.
        polygonPart->updateBoundingBox();
        polygonList->updateBoundingBoxesRecursive();
    }

    Vector3<double> eye;
    Vector3<double> vrp;
    Vector3<double> up;
    if (!shadowCameraLookAt(&eye, &vrp, &up)) return;
    // A model of one point (no height to show) or a look-at the coordinates give no view matrix for keeps
    // the shadow camera as it is.
    const double diagonal = box.extent().length();
    if (!CameraLimits::isUsableLookAt(eye, vrp, up) || !CameraLimits::isUsableOrthoHeight(diagonal)) return;
    m_shadowCamera->setFromLookAt(eye, vrp, up);
    // No point of the box lies more than half a diagonal from its centre, so a far plane one
    // diagonal behind the centre takes in the whole model. With a diagonal of 10 and the eye 5
    // away, the range is 0 to 15.
    m_shadowCamera->setProjectionAsOrtho(diagonal, 0.0, (box.center() - eye).length() + diagonal);
}

// Changes no render sequence: remove the renderings from a sequence before toggling and add them
// again afterwards, because both methods look only at the current m_depthRendering. The new scene
// starts empty, hence the refill.
void DropShadow::enableDepthRendering(bool enable)
{
    if (m_depthRendering.notNull() == enable) return;
    if (!enable)
    {
        m_depthRendering = nullptr;
        return;
    }
    m_depthRendering = new Rendering;
    m_depthRendering->setCamera(m_mainCamera.p());
    m_depthRendering->setClearMode(Viewport::CLEAR_DEPTH);
    m_depthRendering->setScene(new Scene);
    updateFromInputModel();
}

// Replaces whatever objects were set; null just removes them. A depth rendering enabled later has
// none until this is called again.
void DropShadow::setCameraDependentObjectInRenderings(CameraDependentObject* object)
{
    Rendering* renderings[3] = { m_modelRendering.p(), m_shadowRendering.p(), m_depthRendering.p() };
    for (Rendering* rendering : renderings)
    {
        if (!rendering) continue;
        rendering->removeAllCameraDependentObjects();
        if (object) rendering->addCameraDependentObject(object);
    }
}

// The order matters: the texture is drawn, then blurred, then the model's depth is laid down for
// the quad to be tested against, and the quad comes last.
void DropShadow::addRenderingsToSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    if (m_modelRendering.notNull()) renderSequence->addRendering(m_modelRendering.p());
    if (m_blur.notNull()) m_blur->addRenderingsToSequence(renderSequence);
    if (m_depthRendering.notNull()) renderSequence->addRendering(m_depthRendering.p());
    if (m_shadowRendering.notNull()) renderSequence->addRendering(m_shadowRendering.p());
}

void DropShadow::removeRenderingsFromSequence(RenderSequence* renderSequence)
{
    ZRF_ASSERT_RETURN(renderSequence);
    if (m_modelRendering.notNull()) renderSequence->removeRendering(m_modelRendering.p());
    if (m_blur.notNull()) m_blur->removeRenderingsFromSequence(renderSequence);
    if (m_depthRendering.notNull()) renderSequence->removeRendering(m_depthRendering.p());
    if (m_shadowRendering.notNull()) renderSequence->removeRendering(m_shadowRendering.p());
}

// The plane through the quad as drawn, including its tilt without perspective; all coefficients
// are zero if there is no valid box. The order of the three points decides which way the plane
// faces, so swapping two would flip it.
Plane DropShadow::currentShadowClippingPlane() const
{
    Plane plane(0, 0, 0, 0);
    const BoundingBox box = m_modelRendering->boundingBox();
    if (!box.isValid()) return plane;

    Vector3<float> c[4] = { Vector3<float>(0, 0, 0), Vector3<float>(0, 0, 0), Vector3<float>(0, 0, 0), Vector3<float>(0, 0, 0) };
    polygonCoordinates(&c[0], &c[1], &c[2], &c[3]);
    plane.setFromPoints(Vector3<double>(c[2]), Vector3<double>(c[1]), Vector3<double>(c[0]));
    return plane;
}

} // namespace zrf
