/*
 * Runs a list of renderings one after another as one frame and sums their timings. A frame starts
 * by putting OpenGL into a fixed base state, then each rendering draws in list order, since what
 * is drawn later lands on what is already there. Eviction of orphaned resources is blocked from
 * the second rendering on and allowed again at the end of the frame. The remaining methods edit
 * the list or walk it to join bounding boxes and to give up the models' OpenGL resources.
 */
#include "LibViewing/zrfRenderSequence.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibViewing/zrfModel.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

namespace zrf {

namespace {
namespace seqgl {
// OpenGL enum values under their usual names without the GL_ prefix.
const unsigned int TEXTURE0 = 0x84C0;
const unsigned int UNPACK_ALIGNMENT = 0x0CF5;
const unsigned int CULL_FACE = 0x0B44;
const unsigned int BLEND = 0x0BE2;
const unsigned int STENCIL_TEST = 0x0B90;
const unsigned int SCISSOR_TEST = 0x0C11;
const unsigned int TEXTURE = 0x1702;
const unsigned int PROJECTION = 0x1701;
const unsigned int MODELVIEW = 0x1700;
const unsigned int SMOOTH = 0x1D01;
const unsigned int NORMALIZE = 0x0BA1;
const unsigned int TEXTURE_ENV = 0x2300;
const unsigned int TEXTURE_ENV_MODE = 0x2200;
const unsigned int MODULATE = 0x2100;
const unsigned int LIGHT0 = 0x4000;
const unsigned int POSITION = 0x1203;
const unsigned int SPOT_DIRECTION = 0x1204;
const unsigned int SPOT_EXPONENT = 0x1205;
const unsigned int SPOT_CUTOFF = 0x1206;
const unsigned int AMBIENT = 0x1200;
const unsigned int DIFFUSE = 0x1201;
const unsigned int SPECULAR = 0x1202;
const unsigned int CONSTANT_ATTENUATION = 0x1207;
const unsigned int LINEAR_ATTENUATION = 0x1208;
const unsigned int QUADRATIC_ATTENUATION = 0x1209;
} // namespace seqgl
} // namespace

RenderSequence::RenderSequence() = default;

RenderSequence::~RenderSequence() = default;

Rendering* RenderSequence::rendering(unsigned int index)
{
    // An index at or past the count yields null, so callers must be ready for it.
    ZRF_ASSERT_RETURN_VALUE(index < renderingCount(), nullptr);
    return m_renderings[index].p();
}

const Rendering* RenderSequence::rendering(unsigned int index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < renderingCount(), nullptr);
    return m_renderings[index].p();
}

Rendering* RenderSequence::firstRendering()
{
    return m_renderings.empty() ? nullptr : m_renderings[0].p();
}

const Rendering* RenderSequence::firstRendering() const
{
    return m_renderings.empty() ? nullptr : m_renderings[0].p();
}

void RenderSequence::addRendering(Rendering* rendering)
{
    // Null is refused, but duplicates are not looked for: a rendering added twice is drawn twice
    // per frame.
    ZRF_ASSERT_RETURN(rendering);
    m_renderings.push_back(rendering);
}

void RenderSequence::insertRendering(const Rendering* before, Rendering* rendering)
{
    ZRF_ASSERT_RETURN(rendering);
    // The largest size_t stands for "no position", whether `before` is null or not in the list.
    const size_t index = before ? m_renderings.indexOf(before) : static_cast<size_t>(-1);
    if (index == static_cast<size_t>(-1))
    {
        m_renderings.push_back(rendering);
        return;
    }
    // The list is rebuilt in a second collection and then swapped in by assignment. With three
    // renderings and index 1, the result is old 0, the new one, old 1, old 2.
    Collection<Rendering> reordered;
    reordered.reserve(m_renderings.size() + 1);
    for (size_t i = 0; i < m_renderings.size(); ++i)
    {
        if (i == index) reordered.push_back(rendering);
        reordered.push_back(m_renderings[i].p());
    }
    m_renderings = reordered;
}

void RenderSequence::removeRendering(const Rendering* rendering)
{
    ZRF_ASSERT_RETURN(rendering);
    m_renderings.erase(rendering);
}

void RenderSequence::removeAllRenderings()
{
    m_renderings.clear();
}

BoundingBox RenderSequence::boundingBox() const
{
    BoundingBox box;
    for (const ref<Rendering>& renderingRef : m_renderings)
    {
        const Rendering* rendering = renderingRef.p();
        ZRF_ASSERT(rendering);
        // A rendering without a scene adds a default-constructed box.
        if (rendering) box.add(rendering->boundingBox());
    }
    return box;
}

void RenderSequence::render(OpenGLContext* oglContext)
{
    m_performanceInfo.resetCurrentTimers();
    const size_t n = m_renderings.size();
    // Applied once per frame, not between renderings, so state that one rendering leaves changed
    // is what the next one starts with.
    preRenderApplyExpectedOpenGLState(oglContext);

    OpenGLResourceManager* resourceManager = oglContext->resourceManager();
    for (size_t i = 0; i < n; ++i)
    {
        Rendering* rendering = m_renderings[i].p();
        ZRF_ASSERT(rendering);
        if (rendering)
        {
            rendering->render(oglContext);
            m_performanceInfo.update(rendering->performanceInfo());
        }
        // Only the first rendering of a frame may evict resources that later ones still need.
        resourceManager->setBlockEvictOrphanedOpenGLResources(true);
    }
    // Lifts the block so that the first rendering of the next frame may evict again; this also
    // runs when the list is empty.
    resourceManager->setBlockEvictOrphanedOpenGLResources(false);
}

void RenderSequence::deleteOrReleaseOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    for (ref<Rendering>& renderingRef : m_renderings)
    {
        Rendering* rendering = renderingRef.p();
        ZRF_ASSERT(rendering);
        // Renderings without a scene have no models to handle and are skipped. A model reached
        // through two renderings gets the call twice.
        if (!rendering || !rendering->scene()) continue;
        Scene* scene = rendering->scene();
        for (unsigned int i = 0; i < scene->modelCount(); ++i)
        {
            Model* model = scene->model(i);
            if (model) model->deleteOrReleaseOpenGLResources(oglContext);
        }
    }
}

void RenderSequence::preRenderApplyExpectedOpenGLState(OpenGLContext* oglContext)
{
    ZRF_CHECK_OGL(oglContext);
    OpenGLFunctions* gl = oglContext->functions();
    // Texture calls act on the active unit, so unit 0 is selected before anything else touches
    // textures.
    if (oglContext->capabilities()->supportsShaderBasedPipeline()) gl->glActiveTexture(seqgl::TEXTURE0);
    // Pixel rows in memory start at multiples of 4 bytes: an RGB row of 5 pixels with 15 bytes is
    // read as 16.
    gl->glPixelStorei(seqgl::UNPACK_ALIGNMENT, 4);
    gl->glDisable(seqgl::CULL_FACE);
    gl->glDisable(seqgl::BLEND);
    gl->glDisable(seqgl::STENCIL_TEST);
    gl->glDisable(seqgl::SCISSOR_TEST);
    gl->glClearDepth(1.0);
    ZRF_CHECK_OGL(oglContext);

    // Null means the context offers no fixed-function pipeline; the shared state above is then all
    // there is to set.
    OpenGLFixedFunctions* ff = gl->fixedFunctions();
    if (!ff) return;

    // glLoadIdentity acts on the matrix chosen by the latest glMatrixMode, so the calls must stay
    // in pairs. MODELVIEW comes last and remains the current mode.
    ff->glMatrixMode(seqgl::TEXTURE);
    ff->glLoadIdentity();
    ff->glMatrixMode(seqgl::PROJECTION);
    ff->glLoadIdentity();
    ff->glMatrixMode(seqgl::MODELVIEW);
    ff->glLoadIdentity();
    ff->glShadeModel(seqgl::SMOOTH);
    gl->glDisable(seqgl::NORMALIZE);
    ff->glTexEnvi(seqgl::TEXTURE_ENV, seqgl::TEXTURE_ENV_MODE, static_cast<int>(seqgl::MODULATE));
    ZRF_CHECK_OGL(oglContext);

    const float position[4] = { 0.5f, 5.0f, 7.0f, 1.0f };
    const float spotDirection[3] = { 0.0f, 0.0f, -1.0f };
    const float ambient[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    const float diffuseSpecular[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    // OpenGL transforms a light position by the modelview matrix at the time of the call. It must
    // therefore follow the identity load above, which makes these values eye coordinates; the
    // fourth component 1 makes the light positional.
    ff->glLightfv(seqgl::LIGHT0, seqgl::POSITION, position);
    ff->glLightfv(seqgl::LIGHT0, seqgl::SPOT_DIRECTION, spotDirection);
    ff->glLightf(seqgl::LIGHT0, seqgl::SPOT_EXPONENT, 0.0f);
    // A cutoff of 180 degrees makes the light shine in all directions instead of in a cone.
    ff->glLightf(seqgl::LIGHT0, seqgl::SPOT_CUTOFF, 180.0f);
    ff->glLightfv(seqgl::LIGHT0, seqgl::AMBIENT, ambient);
    ff->glLightfv(seqgl::LIGHT0, seqgl::DIFFUSE, diffuseSpecular);
    ff->glLightfv(seqgl::LIGHT0, seqgl::SPECULAR, diffuseSpecular);
    // Constant 1 with linear and quadratic 0 gives a factor of 1 / (1 + 0 + 0) = 1, so the light
    // does not fade with distance.
    ff->glLightf(seqgl::LIGHT0, seqgl::CONSTANT_ATTENUATION, 1.0f);
    ff->glLightf(seqgl::LIGHT0, seqgl::LINEAR_ATTENUATION, 0.0f);
    ff->glLightf(seqgl::LIGHT0, seqgl::QUADRATIC_ATTENUATION, 0.0f);
    gl->glEnable(seqgl::LIGHT0);
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
