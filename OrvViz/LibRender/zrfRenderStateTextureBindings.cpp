/*
 * Manages texture and sampler pairs whose index doubles as the texture unit number. setupTextures
 * can prepare textures ahead of drawing, applyOpenGL binds them and catches up on those without an
 * OpenGL id, and applySamplerTextureUnitUniforms passes the same indexes to the shader. Because
 * the three loops share this numbering, a binding's position must not change between applying the
 * state and setting the uniforms.
 */
#include "LibRender/zrfRenderStateTextureBindings.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformInt.h"

#include <map>
#include <vector>

namespace zrf {

namespace rstexbindgl {
// The code for unit i is this value plus i, so binding 3 uses 0x84C3.
const unsigned int TEXTURE0 = 0x84C0;
} // namespace rstexbindgl

RenderStateTextureBindings::RenderStateTextureBindings() : RenderState(TEXTURE_BINDINGS), m_bindingCount(0) {}

RenderStateTextureBindings::RenderStateTextureBindings(Texture* texture, Sampler* sampler, const char* samplerUniformName)
    : RenderState(TEXTURE_BINDINGS), m_bindingCount(0)
{
    addBinding(texture, sampler, samplerUniformName);
}

RenderStateTextureBindings::~RenderStateTextureBindings() = default;

// Fills the next slot and then raises the count, so slots below m_bindingCount hold complete
// entries. With MAX_TEXTURE_UNITS at 16 the last accepted call finds a count of 14 and fills slot
// 14. The same texture or uniform name may be added more than once.
void RenderStateTextureBindings::addBinding(Texture* texture, Sampler* sampler, const char* samplerUniformName)
{
    ZRF_ASSERT_RETURN(texture && sampler && samplerUniformName);
    ZRF_ASSERT_RETURN(m_bindingCount < MAX_TEXTURE_UNITS - 1);
    BindingEntry& entry = m_bindings[m_bindingCount];
    entry.texture = texture;
    entry.sampler = sampler;
    entry.samplerUniformName = samplerUniformName;
    ++m_bindingCount;
}

Texture* RenderStateTextureBindings::texture(int bindingIdx)
{
    ZRF_ASSERT_RETURN_VALUE(bindingIdx >= 0 && bindingIdx < m_bindingCount, nullptr);
    return m_bindings[bindingIdx].texture.p();
}

const Texture* RenderStateTextureBindings::texture(int bindingIdx) const
{
    ZRF_ASSERT_RETURN_VALUE(bindingIdx >= 0 && bindingIdx < m_bindingCount, nullptr);
    return m_bindings[bindingIdx].texture.p();
}

Sampler* RenderStateTextureBindings::sampler(int bindingIdx)
{
    ZRF_ASSERT_RETURN_VALUE(bindingIdx >= 0 && bindingIdx < m_bindingCount, nullptr);
    return m_bindings[bindingIdx].sampler.p();
}

const Sampler* RenderStateTextureBindings::sampler(int bindingIdx) const
{
    ZRF_ASSERT_RETURN_VALUE(bindingIdx >= 0 && bindingIdx < m_bindingCount, nullptr);
    return m_bindings[bindingIdx].sampler.p();
}

String RenderStateTextureBindings::samplerUniformName(int bindingIdx) const
{
    ZRF_ASSERT_RETURN_VALUE(bindingIdx >= 0 && bindingIdx < m_bindingCount, String());
    return m_bindings[bindingIdx].samplerUniformName;
}

void RenderStateTextureBindings::setupTextures(OpenGLContext* oglContext)
{
    const OpenGLCapabilities* caps = oglContext->capabilities();
    if (!caps->supportsShaderBasedPipeline())
    {
        logContextError(oglContext, "Context does not support texture setup using RenderStateTextureBindings.", ZRF_CODE_LOCATION);
        return;
    }
    OpenGLFunctions* gl = oglContext->functions();
    // Starts from unit 0, so the active unit is known even when no texture below needs work.
    gl->glActiveTexture(rstexbindgl::TEXTURE0);
    for (int i = 0; i < m_bindingCount; ++i)
    {
        Texture* tex = m_bindings[i].texture.p();
        if (!tex) continue;
        if (tex->textureOglId() == 0)
        {
            // The binding's own unit is made active before the upload, so a texture bound during
            // setup lands where applyOpenGL will bind it anyway.
            gl->glActiveTexture(rstexbindgl::TEXTURE0 + static_cast<unsigned int>(i));
            tex->setupTexture(oglContext);
            ZRF_CHECK_OGL(oglContext);
        }
        else if (tex->isMipmapGenerationEnabled() && !tex->hasMipmap())
        {
            if (caps->hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT))
            {
                gl->glActiveTexture(rstexbindgl::TEXTURE0 + static_cast<unsigned int>(i));
                tex->generateMipmap(oglContext);
                ZRF_CHECK_OGL(oglContext);
            }
            else
            {
                logContextError(oglContext, "Context does not support explicit mipmap generation.", ZRF_CODE_LOCATION);
            }
        }
    }
}

// Bindings that share a uniform name form one sampler array. For the names a, b, a the map holds a
// = { 0, 2 } and b = { 1 }, and one integer array is applied per name. Elements follow the order
// in which the bindings were added.
void RenderStateTextureBindings::applySamplerTextureUnitUniforms(OpenGLContext* oglContext, ShaderProgram* shaderProgram) const
{
    ZRF_ASSERT_RETURN(shaderProgram);
    std::map<String, std::vector<int>> unitsByName;
    for (int i = 0; i < m_bindingCount; ++i) unitsByName[m_bindings[i].samplerUniformName].push_back(i);
    for (const auto& entry : unitsByName)
    {
        UniformInt uniform(entry.first.toAscii().ptr());
        uniform.setArray(Array<int>(entry.second));
        shaderProgram->applyUniform(oglContext, uniform);
    }
}

void RenderStateTextureBindings::applyOpenGL(OpenGLContext* oglContext) const
{
    // Leaving before the capability check matters for the tracker's default state, which has no
    // bindings: it can be applied to a context without shader support and logs no error. It also
    // means that textures bound earlier stay bound.
    if (m_bindingCount == 0) return;
    if (!oglContext->capabilities()->supportsShaderBasedPipeline())
    {
        logContextError(oglContext, "Context does not support TextureBinding application.", ZRF_CODE_LOCATION);
        return;
    }
    OpenGLFunctions* gl = oglContext->functions();
    for (int i = 0; i < m_bindingCount; ++i)
    {
        Texture* tex = m_bindings[i].texture.p();
        const Sampler* smp = m_bindings[i].sampler.p();
        ZRF_ASSERT(tex && smp);
        if (!tex || !smp) continue;
        gl->glActiveTexture(rstexbindgl::TEXTURE0 + static_cast<unsigned int>(i));
        // Never set up, or deleted with the context group's resources: made in this context.
        if (tex->textureOglId() == 0 && !tex->setupTexture(oglContext)) continue;
        // Texture parameters act on the texture bound to the active unit, so the order is unit,
        // bind, then sampler settings.
        tex->bind(oglContext);
        tex->setupTextureParamsFromSampler(oglContext, *smp);
        ZRF_CHECK_OGL(oglContext);
    }
}

} // namespace zrf
