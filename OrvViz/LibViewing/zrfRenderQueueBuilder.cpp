/*
 * Prepares each part for drawing and queues it. For every part the program is linked, then buffers
 * are uploaded, then textures are set up, and last the distance and area are taken from the hint
 * or computed. Null parts, drawables and effects are skipped, so the queue can be shorter than the
 * collection and its indices need not match. Sorters read the distance and area, so the require
 * flags must be set before populateRenderQueue.
 */
#include "LibViewing/zrfRenderQueueBuilder.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartRenderHintCollection.h"
#include "LibViewing/zrfRenderQueue.h"

namespace zrf {

RenderQueueBuilder::RenderQueueBuilder(PartRenderHintCollection* srcPartCollection, OpenGLContext* oglContext, const Camera* camera)
    : m_srcPartCollection(srcPartCollection), m_oglContext(oglContext), m_camera(camera), m_requireDistance(false), m_requirePixelArea(false)
{
    ZRF_ASSERT(srcPartCollection);
    ZRF_ASSERT(oglContext);
    ZRF_ASSERT(camera);
}

RenderQueueBuilder::~RenderQueueBuilder() = default;

void RenderQueueBuilder::setFixedEffect(Effect* effect)
{
    m_fixedEffect = effect;
}

void RenderQueueBuilder::populateRenderQueue(RenderQueue* renderQueue)
{
    ZRF_ASSERT_RETURN(renderQueue);
    ZRF_ASSERT_RETURN(m_srcPartCollection.notNull() && m_oglContext.notNull() && m_camera.notNull());
    OpenGLContext* ctx = m_oglContext.p();

    const size_t n = m_srcPartCollection->count();
    // Emptied with its items kept: a queue used frame after frame refills them.
    renderQueue->setCountZero();
    renderQueue->hintNumEntriesToAdd(n);

    // Runs once per call, ahead of the loop that creates new buffers and textures.
    ctx->resourceManager()->evictOrphanedOpenGLResources(ctx);

    const bool bufferObjects = BufferObjectManaged::supportedOpenGL(ctx);
    const bool fixedFunction = ctx->capabilities()->supportsFixedFunction();
    const Vector3<double> eye = m_camera->position();

    for (size_t i = 0; i < n; ++i)
    {
        Part* part = m_srcPartCollection->part(i);
        ZRF_ASSERT(part);
        if (!part) continue;
        Drawable* drawable = part->drawable();
        ZRF_ASSERT(drawable);
        // The fixed effect is chosen before the null check, so a part without an effect of its own
        // is still queued when one is set.
        Effect* effect = m_fixedEffect.notNull() ? m_fixedEffect.p() : part->effect();
        ZRF_ASSERT(effect);
        if (!drawable || !effect) continue;

        // Programs are linked on first use; a failing one is tried again next frame.
        ShaderProgram* program = effect->shaderProgram();
        // An effect without a program counts as linked and goes on to the texture setup.
        const bool ok = !program || program->linkProgram(ctx);

        if (bufferObjects) drawable->createUploadBufferObjectsGPU(ctx);

        if (ok)
        {
            // Looking the state up by its type is what makes the static cast valid; null means the
            // effect has no such state.
            auto* bindings = static_cast<RenderStateTextureBindings*>(effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
            if (bindings) bindings->setupTextures(ctx);
            if (fixedFunction)
            {
                auto* mapping = static_cast<RenderStateTextureMapping_FF*>(effect->renderStateOfType(RenderState::TEXTURE_MAPPING_FF));
                if (mapping) mapping->setupTexture(ctx);
            }
        }
        if (!ok) continue;

        // -1 means unknown and is assigned as is, so the exact comparisons below work. A hint with
        // distance 12 and area -1 keeps its 12, and only the area is computed, provided it is
        // required.
        float area = -1.0f;
        float distance = -1.0f;
        if (PartRenderHint* hint = m_srcPartCollection->renderHint(i))
        {
            area = hint->projectedPixelArea();
            distance = hint->distance();
        }

        // A part with empty geometry has no box: its distance and area stay unknown.
        const BoundingBox& bb = part->boundingBox();
        // Measured from the eye to the centre of the box, not to its nearest point, so a large
        // part can reach closer than its distance says.
        if (m_requireDistance && distance == -1.0f && bb.isValid())
            distance = static_cast<float>(eye.distance(bb.center()));
        // Uses the sphere around the box, so the area is an estimate and not a count of covered
        // pixels.
        if (m_requirePixelArea && area == -1.0f && bb.isValid())
            area = static_cast<float>(m_camera->computeProjectedBoundingSpherePixelArea(bb.center(), bb.radius()));

        renderQueue->add(part, drawable, effect, area, distance);
    }
}

} // namespace zrf
