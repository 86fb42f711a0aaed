#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfUniformSet.h"

#include <vector>

namespace zrf {

class Rendering;
class RenderState;
class Sampler;
class Texture;
class Uniform;

// Builds a rendering that draws one quad over its whole viewport with the given fragment shader code,
// textures, uniforms and render states. A short-lived value: collect, then generate().
class SingleQuadRenderingGenerator
{
public:
    // An empty name gives "SingleQuadRendering"; the program is named after the rendering plus "ShaderProg".
    explicit SingleQuadRenderingGenerator(const OpenGLCapabilities& capabilities, const String& renderingName = String());
    ~SingleQuadRenderingGenerator();

    // Texture i is bound to unit i under the sampler uniform name.
    void addTexture(Texture* texture, Sampler* sampler, String samplerName);
    // Pieces are concatenated in order into the fragment shader (after the quad's vertex stage).
    void addFragmentShaderCode(String code);
    // Replaces a uniform of the same name.
    void setUniform(Uniform* uniform);
    // Replaces a state of the same type; a depth state replaces the default (test less, no writes).
    void setRenderState(RenderState* renderState);

    // A new rendering with its own scene, model, part, effect and program; the collected textures,
    // samplers, uniforms and states are shared by every generated rendering.
    ref<Rendering> generate();

private:
    String m_renderingName;
    std::vector<ref<Texture>> m_textures;
    std::vector<ref<Sampler>> m_samplers;
    std::vector<String> m_samplerNames;
    std::vector<String> m_fragmentShaderCode;
    ref<RenderStateSet> m_renderStateSet;
    ref<UniformSet> m_uniformSet;
    OpenGLCapabilities m_capabilities;
};

} // namespace zrf
