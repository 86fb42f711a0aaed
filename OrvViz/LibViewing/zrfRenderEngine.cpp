/*
 * Walks the queue once and turns each item into matrix, state, program and draw calls. The last
 * effect, state set, program and matrix version are remembered, so neighbours that share them cost
 * fewer calls; the order of the queue therefore decides how much is saved. Each item sets its
 * matrices first, since uniforms and the culling test read them, then applies its effect, then
 * draws. Culling of hidden faces is switched here, outside the state tracker, and has to be undone
 * before the tracker applies another state set.
 */
#include "LibViewing/zrfRenderEngine.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueue.h"
#include "LibViewing/zrfTransform.h"

#include <algorithm>
#include <cmath>

namespace zrf {

namespace {

const unsigned int ENGINE_GL_CULL_FACE = 0x0B44;
const unsigned int ENGINE_GL_FRONT = 0x0404;
const unsigned int ENGINE_GL_BACK = 0x0405;

// The faces of a closed surface that cannot be seen: GL_BACK, or GL_FRONT when the matrices mirror the picture,
// or 0 for none. Only where the effect says nothing about culling, front faces and polygon modes, and only when
// the whole bounding box lies beyond the near plane: the eye is then outside the surface and nothing cuts it
// open, so every back face lies behind a front face.
unsigned int EngineHiddenFaces(const Drawable* drawable, const Effect* effect, const MatrixState& matrixState)
{
    // The cast yields null for other kinds of drawables, which then are drawn without the extra
    // culling.
    const auto* geo = dynamic_cast<const DrawableGeo*>(drawable);
    if (!geo || !geo->isClosedSurface()) return 0;
    if (effect->renderStateOfType(RenderState::CULL_FACE) || effect->renderStateOfType(RenderState::FRONT_FACE) ||
        effect->renderStateOfType(RenderState::POLYGON_MODE))
    {
        return 0;
    }
    const BoundingBox box = geo->boundingBox();
    // An invalid box has no usable corners, so nothing can be proved about the near plane.
    if (!box.isValid()) return 0;
    const Matrix4<float> m = matrixState.modelViewProjectionMatrix();
    // The bits of corner choose min or max per axis: corner 5 (binary 101) takes max x, min y and
    // max z. A single corner that fails the test rules out culling.
    for (int corner = 0; corner < 8; ++corner)
    {
        const double x = (corner & 1) ? box.max().x() : box.min().x();
        const double y = (corner & 2) ? box.max().y() : box.min().y();
        const double z = (corner & 4) ? box.max().z() : box.min().z();
        // Only rows 2 and 3 are needed, as the test uses just z and w. With a perspective of near
        // 1 and far 3, a point at depth 2 has z = 1 and w = 2; the sum 3 passes. At depth 1 the
        // sum is 0 and fails. The negated comparison also turns NaN into a failure.
        const double clipZ = m(2, 0) * x + m(2, 1) * y + m(2, 2) * z + m(2, 3);
        const double clipW = m(3, 0) * x + m(3, 1) * y + m(3, 2) * z + m(3, 3);
        // Beyond the near plane (z > -w in clip coordinates), with room for the rounding of single precision.
        if (!(clipZ + clipW > 1e-5 * (std::fabs(clipZ) + std::fabs(clipW)))) return 0;
    }
    // The projections turn the handedness of eye space: with a determinant of the usual sign, the outward faces
    // are wound counter-clockwise on screen.
    return m.determinant() < 0.0 ? ENGINE_GL_BACK : ENGINE_GL_FRONT;
}

} // namespace

RenderEngine::RenderEngine()
    : m_renderedPartCount(0),
      m_renderedVertexCount(0),
      m_renderedTriangleCount(0),
      m_renderedOpenGLPrimitiveCount(0),
      m_applyRenderStateCount(0),
      m_shaderProgramChangesCount(0),
      m_disableRenderDrawables(false),
      m_disableApplyEffects(false),
      m_forceImmediateMode(false),
      m_enableItemCountUpdate(false),
      m_logger(LogManager::instance()->logger("orv.zrf"))
{
}

RenderEngine::~RenderEngine() = default;

void RenderEngine::render(OpenGLContext* oglContext, RenderQueue* renderQueue, size_t maxNumParts, const Camera& camera,
                          const UniformSet* globalUniformSet)
{
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT_RETURN(renderQueue);

    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* ff = gl->fixedFunctions();

    // The counters describe a single call, so they restart here rather than add up over frames.
    m_renderedPartCount = 0;
    m_renderedVertexCount = 0;
    m_renderedTriangleCount = 0;
    m_renderedOpenGLPrimitiveCount = 0;
    m_applyRenderStateCount = 0;
    m_shaderProgramChangesCount = 0;

    // Brings the context to the defaults that a null lastRenderStateSet stands for; the first
    // applyRenderStates below is given that null as its previous set.
    m_renderStateTracker.resetAndApplyDefaultRenderStates(oglContext);

    const bool bufferObjects = BufferObjectManaged::supportedOpenGL(oglContext);
    // Without buffer objects the immediate path is the only one taken, whether forced or not.
    const bool immediate = m_forceImmediateMode || !bufferObjects;
    const bool shaders = ShaderProgram::supportedOpenGL(oglContext);

    MatrixState matrixState(camera);
    // One less than the current tick, so neither version matches and the first item has to load
    // its matrices.
    unsigned int programMatrixVersion = matrixState.versionTick() - 1;
    unsigned int fixedFunctionMatrixVersion = matrixState.versionTick() - 1;

    // Matches the null program pointers below: if the first effect has no program, no program
    // change is detected and this call is the one that unbinds an earlier program.
    if (shaders) ShaderProgram::useNoProgram(oglContext);

    const size_t queueCount = renderQueue->count();
    // With 120 items queued and a limit of 50, only the first 50 are visited; the log line still
    // reports 120.
    const size_t n = std::min(maxNumParts, queueCount);
    ZRF_LOG_DEBUG(m_logger, String("RenderEngine::render(), numParts=") + String(static_cast<unsigned long>(queueCount)));

    // Read once, so the per-item message strings are built only when they will be logged.
    const bool debugLogging = m_logger.notNull() && m_logger->level() >= Logger::LEVEL_DEBUG;

    const Effect* lastEffect = nullptr;
    const RenderStateSet* lastRenderStateSet = nullptr;
    // The requested program is kept apart from the one in use. If a program cannot be used, the
    // following items that ask for it again do not retry it, while currentProgram stays null and
    // they take the path without a program.
    ShaderProgram* lastRequestedProgram = nullptr;
    ShaderProgram* currentProgram = nullptr;
    // The faces culled because a closed surface is seen from outside (0: none), in force until the next change
    // of render states or a drawable that needs another.
    unsigned int hiddenFacesCulled = 0;

    for (size_t i = 0; i < n; ++i)
    {
        RenderItem* item = renderQueue->item(i);
        ZRF_ASSERT(item);
        if (!item) continue;
        Drawable* drawable = item->drawable();
        Effect* effect = item->effect();
        Part* part = item->part();
        ZRF_ASSERT(drawable);
        ZRF_ASSERT(effect);
        ZRF_ASSERT(part);
        if (!drawable || !effect || !part) continue;

        if (debugLogging)
        {
            m_logger->debug(String("part#=%1, partName='%2'").arg(static_cast<unsigned long>(i)).arg(part->name()), ZRF_CODE_LOCATION);
        }

        // Model matrix and eye lift: scaling eye coordinates about the eye moves the part in depth
        // without moving it on screen under perspective.
        bool viewLifted = false;
        const Transform* transform = part->transform();
        if (transform)
        {
            const double eyeLift = transform->eyeLiftFactor();
            if (eyeLift != 0.0)
            {
                // An eyeLift of 2 gives s = 0.99: the eye point (1, 2, -10) becomes (0.99, 1.98,
                // -9.9), nearer but with the same x/z and y/z. The loop leaves the last row alone,
                // because scaling w as well would cancel the effect.
                const double s = 1.0 - eyeLift * 0.005;
                Matrix4<double> lifted = camera.viewMatrix();
                for (int row = 0; row < 3; ++row)
                {
                    for (int col = 0; col < 4; ++col) lifted(row, col) *= s;
                }
                matrixState.setViewMatrix(lifted);
                viewLifted = true;
            }
            matrixState.setModelMatrix(transform->worldTransform());
        }
        else
        {
            // Otherwise the previous part's model matrix would carry over to this one.
            matrixState.clearModelMatrix();
        }

        if (effect != lastEffect && !m_disableApplyEffects)
        {
            const RenderStateSet* renderStateSet = effect->renderStateSet();
            // Different effects can share one state set, so the effect check alone would repeat
            // state calls.
            if (renderStateSet != lastRenderStateSet)
            {
                // The tracker holds culling off where no effect set it.
                if (hiddenFacesCulled != 0) gl->glDisable(ENGINE_GL_CULL_FACE);
                hiddenFacesCulled = 0;
                m_renderStateTracker.applyRenderStates(oglContext, renderStateSet, lastRenderStateSet);
                ++m_applyRenderStateCount;
            }
            lastRenderStateSet = renderStateSet;
            lastEffect = effect;

            if (shaders)
            {
                ShaderProgram* program = effect->shaderProgram();
                if (program != lastRequestedProgram)
                {
                    if (program && program->useProgram(oglContext))
                    {
                        currentProgram = program;
                    }
                    else
                    {
                        ShaderProgram::useNoProgram(oglContext);
                        currentProgram = nullptr;
                    }
                    // Counts switches to no program and failed switches too.
                    ++m_shaderProgramChangesCount;
                }
                lastRequestedProgram = program;

                if (currentProgram)
                {
                    // Order matters: a later call overrides an earlier one for the same uniform,
                    // so defaults come first, then globals, sampler units and the effect's own
                    // values. Tracking is cleared before them so that
                    // checkReportAllUniformsApplied judges this effect alone.
                    currentProgram->clearUniformApplyTracking();
                    currentProgram->applyDefaultUniforms(oglContext);
                    if (globalUniformSet) currentProgram->applyActiveUniformsOnly(oglContext, *globalUniformSet);
                    const auto* bindings =
                        static_cast<const RenderStateTextureBindings*>(effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
                    if (bindings) bindings->applySamplerTextureUnitUniforms(oglContext, currentProgram);
                    if (effect->uniformSet()) currentProgram->applyUniforms(oglContext, *effect->uniformSet());
                    currentProgram->applyFixedUniforms(oglContext, matrixState);
                    // Records that the matrices are already in the program, which spares the block
                    // below a second upload for this item.
                    programMatrixVersion = matrixState.versionTick();
                }
            }
        }

        if (currentProgram)
        {
            // Reached with a differing tick when the effect stayed the same but the part's
            // matrices changed.
            if (matrixState.versionTick() != programMatrixVersion)
            {
                currentProgram->applyFixedUniforms(oglContext, matrixState);
                programMatrixVersion = matrixState.versionTick();
            }
            currentProgram->checkReportAllUniformsApplied(oglContext);
        }
        else if (ff && matrixState.versionTick() != fixedFunctionMatrixVersion)
        {
            ff->glLoadMatrixf(matrixState.modelViewMatrix().ptr());
            fixedFunctionMatrixVersion = matrixState.versionTick();
        }

        if (!m_disableApplyEffects)
        {
            // Evaluated for every item, even under an unchanged effect, since the answer depends
            // on the drawable and its matrices.
            const unsigned int hidden = EngineHiddenFaces(drawable, effect, matrixState);
            if (hidden != hiddenFacesCulled)
            {
                if (hidden == 0)
                {
                    gl->glDisable(ENGINE_GL_CULL_FACE);
                }
                else
                {
                    gl->glCullFace(hidden);
                    // Enabling is needed only when coming from no culling; a change between front
                    // and back just replaces the face.
                    if (hiddenFacesCulled == 0) gl->glEnable(ENGINE_GL_CULL_FACE);
                }
                hiddenFacesCulled = hidden;
            }
        }

        if (!m_disableRenderDrawables)
        {
            if (immediate)
                drawable->renderImmediateMode(oglContext, matrixState);
            else if (currentProgram)
                drawable->render(oglContext, currentProgram, matrixState);
            else
                drawable->renderFixedFunction(oglContext, matrixState);
            // Counts issued draws, so it stays 0 while drawables are disabled; the vertex and
            // triangle counts below do not depend on that switch.
            ++m_renderedPartCount;
        }

        // Undone after the draw, as the next part may have no lift of its own and would inherit
        // this one.
        if (viewLifted) matrixState.setViewMatrix(camera.viewMatrix());

        if (m_enableItemCountUpdate)
        {
            m_renderedVertexCount += drawable->vertexCount();
            m_renderedTriangleCount += drawable->triangleCount();
            m_renderedOpenGLPrimitiveCount += drawable->faceCount();
        }
    }

    // Leaves the context as the loop found it: the extra culling goes first, then the tracker
    // steps from the last set back to none, then program and buffers are unbound.
    if (hiddenFacesCulled != 0) gl->glDisable(ENGINE_GL_CULL_FACE);
    m_renderStateTracker.applyRenderStates(oglContext, nullptr, lastRenderStateSet);
    if (shaders) ShaderProgram::useNoProgram(oglContext);
    if (bufferObjects) BufferObjectManaged::unbindAllBuffers(oglContext);
}

} // namespace zrf
