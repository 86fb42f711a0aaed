#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfRenderState.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfTexture.h"

namespace zrf {

class ShaderProgram;

// Textures of the shader pipeline with their samplers; binding i is bound to texture unit i.
class RenderStateTextureBindings : public RenderState
{
public:
    static const int MAX_TEXTURE_UNITS = 16;

    RenderStateTextureBindings();
    RenderStateTextureBindings(Texture* texture, Sampler* sampler, const char* samplerUniformName);
    ~RenderStateTextureBindings() override;

    // At most MAX_TEXTURE_UNITS - 1 bindings.
    void addBinding(Texture* texture, Sampler* sampler, const char* samplerUniformName);
    int bindingCount() const { return m_bindingCount; }
    Texture* texture(int bindingIdx);
    const Texture* texture(int bindingIdx) const;
    Sampler* sampler(int bindingIdx);
    const Sampler* sampler(int bindingIdx) const;
    String samplerUniformName(int bindingIdx) const;

    // Creates and uploads the textures (and mipmaps) that still need it.
    void setupTextures(OpenGLContext* oglContext);
    // Tells the current program which unit each sampler uniform reads.
    void applySamplerTextureUnitUniforms(OpenGLContext* oglContext, ShaderProgram* shaderProgram) const;

    void applyOpenGL(OpenGLContext* oglContext) const override;

private:
    struct BindingEntry
    {
        ref<Texture> texture;
        ref<Sampler> sampler;
        String samplerUniformName;
    };

    BindingEntry m_bindings[MAX_TEXTURE_UNITS];
    int m_bindingCount;
};

} // namespace zrf
