#pragma once

#include "LibCore/zrfObject.h"
#include "LibRender/zrfRenderState.h"

namespace zrf {

class OpenGLContext;
class RenderStateSet;
class ShaderProgram;
class Uniform;
class UniformSet;

// How a drawable is drawn: a shader program (null selects the fixed-function path), uniforms and
// render states. All three are shared references and may be null.
class Effect : public Object
{
public:
    Effect();
    ~Effect() override;

    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* shaderProgram() { return m_shaderProgram.p(); }
    const ShaderProgram* shaderProgram() const { return m_shaderProgram.p(); }

    // Stores the uniform (not null) in the effect's set, created on first use; replaces one of the same name.
    void setUniform(Uniform* uniform);
    // Stores every uniform of the source set (not null); the uniform objects become shared.
    void setUniformsFromUniformSet(UniformSet* sourceUniformSet);
    void setUniformSet(UniformSet* uniformSet);
    UniformSet* uniformSet() { return m_uniformSet.p(); }
    const UniformSet* uniformSet() const { return m_uniformSet.p(); }

    // Stores the state in the effect's set, created on first use; replaces a state of the same type.
    void setRenderState(RenderState* renderState);
    RenderState* renderStateOfType(RenderState::Type type);
    const RenderState* renderStateOfType(RenderState::Type type) const;
    void removeRenderState(RenderState::Type type);
    void setRenderStateSet(RenderStateSet* renderStateSet);
    RenderStateSet* renderStateSet() { return m_renderStateSet.p(); }
    const RenderStateSet* renderStateSet() const { return m_renderStateSet.p(); }

    // Deletes the OpenGL objects of the program, its shaders and the textures of the render states;
    // the objects stay referenced and are set up again when next queued.
    void deleteOrReleaseOpenGLResources(OpenGLContext* oglContext);

private:
    ref<ShaderProgram> m_shaderProgram;
    ref<UniformSet> m_uniformSet;
    ref<RenderStateSet> m_renderStateSet;
};

// Effects that share uniforms and render states with the effects of the parts they redraw. A
// "reference" puts the very same object into the destination, so a later change is seen by both.
// A null source makes every function return null or false without touching the destination.
namespace EffectUtils {

// The uniform of that name in the effect's own set, or null.
Uniform* findUniform(Effect* effect, const char* name);
// As findUniform, falling back to the default uniform set of the effect's program.
Uniform* findUniformAllowDefault(Effect* effect, const char* name);
// Puts the source's own uniform of that name into the destination; false when the source lacks it.
bool addUniformReference(Effect* src, const char* name, Effect* dstEffect);
// As addUniformReference, falling back to the default uniform set of the source's program.
bool addUniformReferenceAllowDefault(Effect* src, const char* name, Effect* dstEffect);
// Removes the uniform of that name from the effect's own set (never from the program's defaults).
void removeUniformReference(const char* name, Effect* effect);
// The names of the clipping uniforms, as addReferencesForClippingUniformsAllowDefault shares them.
extern const char* const CLIPPING_UNIFORM_NAMES[4];
// References the clipping uniforms the source has (own set or program defaults).
void addReferencesForClippingUniformsAllowDefault(Effect* src, Effect* dstEffect);
// Puts the source's render state of the type into the destination; false when the source lacks it.
bool addRenderStateReference(Effect* src, RenderState::Type type, Effect* dstEffect);

} // namespace EffectUtils

} // namespace zrf
