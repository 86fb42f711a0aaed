#include "LibViewing/zrfRenderEngine.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawable.h"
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

namespace zrf {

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

    OpenGLFixedFunctions* ff = oglContext->functions()->fixedFunctions();

    m_renderedPartCount = 0;
    m_renderedVertexCount = 0;
    m_renderedTriangleCount = 0;
    m_renderedOpenGLPrimitiveCount = 0;
    m_applyRenderStateCount = 0;
    m_shaderProgramChangesCount = 0;

    m_renderStateTracker.resetAndApplyDefaultRenderStates(oglContext);

    const bool bufferObjects = BufferObjectManaged::supportedOpenGL(oglContext);
    const bool immediate = m_forceImmediateMode || !bufferObjects;
    const bool shaders = ShaderProgram::supportedOpenGL(oglContext);

    MatrixState matrixState(camera);
    unsigned int programMatrixVersion = matrixState.versionTick() - 1;
    unsigned int fixedFunctionMatrixVersion = matrixState.versionTick() - 1;

    if (shaders) ShaderProgram::useNoProgram(oglContext);

    const size_t queueCount = renderQueue->count();
    const size_t n = std::min(maxNumParts, queueCount);
    ZRF_LOG_DEBUG(m_logger, String("RenderEngine::render(), numParts=") + String(static_cast<unsigned long>(queueCount)));

    const bool debugLogging = m_logger.notNull() && m_logger->level() >= Logger::LEVEL_DEBUG;

    const Effect* lastEffect = nullptr;
    const RenderStateSet* lastRenderStateSet = nullptr;
    ShaderProgram* lastRequestedProgram = nullptr;
    ShaderProgram* currentProgram = nullptr;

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
            matrixState.clearModelMatrix();
        }

        if (effect != lastEffect && !m_disableApplyEffects)
        {
            const RenderStateSet* renderStateSet = effect->renderStateSet();
            if (renderStateSet != lastRenderStateSet)
            {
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
                    ++m_shaderProgramChangesCount;
                }
                lastRequestedProgram = program;

                if (currentProgram)
                {
                    currentProgram->clearUniformApplyTracking();
                    currentProgram->applyDefaultUniforms(oglContext);
                    if (globalUniformSet) currentProgram->applyActiveUniformsOnly(oglContext, *globalUniformSet);
                    const auto* bindings =
                        static_cast<const RenderStateTextureBindings*>(effect->renderStateOfType(RenderState::TEXTURE_BINDINGS));
                    if (bindings) bindings->applySamplerTextureUnitUniforms(oglContext, currentProgram);
                    if (effect->uniformSet()) currentProgram->applyUniforms(oglContext, *effect->uniformSet());
                    currentProgram->applyFixedUniforms(oglContext, matrixState);
                    programMatrixVersion = matrixState.versionTick();
                }
            }
        }

        if (currentProgram)
        {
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

        if (!m_disableRenderDrawables)
        {
            if (immediate)
                drawable->renderImmediateMode(oglContext, matrixState);
            else if (currentProgram)
                drawable->render(oglContext, currentProgram, matrixState);
            else
                drawable->renderFixedFunction(oglContext, matrixState);
            ++m_renderedPartCount;
        }

        if (viewLifted) matrixState.setViewMatrix(camera.viewMatrix());

        if (m_enableItemCountUpdate)
        {
            m_renderedVertexCount += drawable->vertexCount();
            m_renderedTriangleCount += drawable->triangleCount();
            m_renderedOpenGLPrimitiveCount += drawable->faceCount();
        }
    }

    m_renderStateTracker.applyRenderStates(oglContext, nullptr, lastRenderStateSet);
    if (shaders) ShaderProgram::useNoProgram(oglContext);
    if (bufferObjects) BufferObjectManaged::unbindAllBuffers(oglContext);
}

} // namespace zrf
