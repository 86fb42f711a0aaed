/*
 * Holds the program, uniforms and render states a drawable is drawn with, and lets several effects
 * share them. The single-item setters put references into sets created on first use, so an effect
 * without uniforms or states may have a null set, which the lookups treat as empty. The helpers in
 * EffectUtils build on this: they find an object in a source effect and hand the same object to
 * the destination's setter. Freeing the OpenGL objects keeps the references, so other effects
 * sharing the program or textures are affected too.
 */
#include "LibViewing/zrfEffect.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"

namespace zrf {

Effect::Effect() = default;

Effect::~Effect() = default;

void Effect::setShaderProgram(ShaderProgram* program)
{
    m_shaderProgram = program;
}

void Effect::setUniform(Uniform* uniform)
{
    // A null uniform ends here, before a set is created for it.
    ZRF_ASSERT_RETURN(uniform);
    // Held from the start: a uniform handed over fresh from new is released, not lost, when memory runs out here.
    const ref<Uniform> held(uniform);
    if (m_uniformSet.isNull()) m_uniformSet = new UniformSet;
    ZRF_ASSERT_RETURN(m_uniformSet.notNull());
    m_uniformSet->setUniform(uniform);
}

void Effect::setUniformsFromUniformSet(UniformSet* sourceUniformSet)
{
    ZRF_ASSERT_RETURN(sourceUniformSet);
    if (m_uniformSet.isNull()) m_uniformSet = new UniformSet;
    m_uniformSet->setUniformsFromUniformSet(sourceUniformSet);
}

// Replaces the whole set instead of merging. A later setUniform() then writes into the given set,
// so it also reaches other effects holding that set.
void Effect::setUniformSet(UniformSet* uniformSet)
{
    m_uniformSet = uniformSet;
}

void Effect::setRenderState(RenderState* renderState)
{
    // Held from the start, as a uniform is.
    const ref<RenderState> held(renderState);
    if (m_renderStateSet.isNull()) m_renderStateSet = new RenderStateSet;
    ZRF_ASSERT_RETURN(m_renderStateSet.notNull());
    m_renderStateSet->setRenderState(renderState);
}

RenderState* Effect::renderStateOfType(RenderState::Type type)
{
    return m_renderStateSet.notNull() ? m_renderStateSet->renderStateOfType(type) : nullptr;
}

const RenderState* Effect::renderStateOfType(RenderState::Type type) const
{
    return m_renderStateSet.notNull() ? m_renderStateSet->renderStateOfType(type) : nullptr;
}

void Effect::removeRenderState(RenderState::Type type)
{
    if (m_renderStateSet.isNull()) return;
    // The set removes by object and not by type, so the state is looked up first; a missing one
    // leaves the set as it is.
    const RenderState* state = m_renderStateSet->renderStateOfType(type);
    if (state) m_renderStateSet->removeRenderState(state);
}

// Shares the given set as setUniformSet() does: later setRenderState() and removeRenderState()
// calls change it for its other holders as well.
void Effect::setRenderStateSet(RenderStateSet* renderStateSet)
{
    m_renderStateSet = renderStateSet;
}

void Effect::deleteOrReleaseOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_shaderProgram.notNull())
    {
        m_shaderProgram->deleteProgram(oglContext);
        for (unsigned int i = 0; i < m_shaderProgram->shaderCount(); ++i)
        {
            Shader* shader = m_shaderProgram->shader(i);
            if (shader) shader->deleteShader(oglContext);
        }
    }

    // Without render states there are no textures to delete; the program has been dealt with
    // above.
    if (m_renderStateSet.isNull()) return;

    // The downcast relies on the type key: the state stored under TEXTURE_BINDINGS has to be a
    // RenderStateTextureBindings.
    auto* bindings = static_cast<RenderStateTextureBindings*>(m_renderStateSet->renderStateOfType(RenderState::TEXTURE_BINDINGS));
    if (bindings)
    {
        for (int i = 0; i < bindings->bindingCount(); ++i)
        {
            Texture* texture = bindings->texture(i);
            if (texture) texture->deleteTexture(oglContext);
        }
    }

    // The fixed-function texture sits in a state of its own, which the loop above does not reach,
    // and is looked up only where the context supports that path.
    if (oglContext->capabilities()->supportsFixedFunction())
    {
        auto* mapping = static_cast<RenderStateTextureMapping_FF*>(m_renderStateSet->renderStateOfType(RenderState::TEXTURE_MAPPING_FF));
        if (mapping && mapping->texture()) mapping->texture()->deleteTexture(oglContext);
    }
}

namespace EffectUtils {

Uniform* findUniform(Effect* effect, const char* name)
{
    if (!effect || !effect->uniformSet()) return nullptr;
    return effect->uniformSet()->uniformByName(name);
}

Uniform* findUniformAllowDefault(Effect* effect, const char* name)
{
    Uniform* uniform = findUniform(effect, name);
    // The effect's own uniform wins over a program default of the same name; a null effect ends
    // here with null.
    if (uniform || !effect) return uniform;
    ShaderProgram* program = effect->shaderProgram();
    if (!program || !program->defaultUniformSet()) return nullptr;
    return program->defaultUniformSet()->uniformByName(name);
}

bool addUniformReference(Effect* src, const char* name, Effect* dstEffect)
{
    // Tested before the destination, so a null source returns quietly even when the destination is
    // null too.
    if (!src) return false;
    ZRF_ASSERT_RETURN_VALUE(dstEffect, false);
    Uniform* uniform = findUniform(src, name);
    if (!uniform) return false;
    dstEffect->setUniform(uniform);
    return true;
}

bool addUniformReferenceAllowDefault(Effect* src, const char* name, Effect* dstEffect)
{
    if (!src) return false;
    ZRF_ASSERT_RETURN_VALUE(dstEffect, false);
    Uniform* uniform = findUniformAllowDefault(src, name);
    if (!uniform) return false;
    // A default found this way becomes a uniform of the destination while staying in the source
    // program's default set, so changing its value later changes that default.
    dstEffect->setUniform(uniform);
    return true;
}

void removeUniformReference(const char* name, Effect* effect)
{
    Uniform* uniform = findUniform(effect, name);
    // A uniform found here proves that the effect and its set are not null, so neither is tested
    // again.
    if (uniform) effect->uniformSet()->removeUniform(uniform);
}

const char* const CLIPPING_UNIFORM_NAMES[4] = { "u_clipPlaneEnabled", "u_clipPlaneCount", "u_ecClipPlanes",
                                                "u_numPlanesRequiredForDiscard" };

void addReferencesForClippingUniformsAllowDefault(Effect* src, Effect* dstEffect)
{
    if (!src) return;
    ZRF_ASSERT_RETURN(dstEffect);
    // The results are ignored: a name the source lacks is skipped, and the destination keeps what
    // it had under that name.
    for (const char* name : CLIPPING_UNIFORM_NAMES) addUniformReferenceAllowDefault(src, name, dstEffect);
}

bool addRenderStateReference(Effect* src, RenderState::Type type, Effect* dstEffect)
{
    if (!src) return false;
    ZRF_ASSERT_RETURN_VALUE(dstEffect, false);
    RenderState* state = src->renderStateOfType(type);
    if (!state) return false;
    dstEffect->setRenderState(state);
    return true;
}

} // namespace EffectUtils

} // namespace zrf
