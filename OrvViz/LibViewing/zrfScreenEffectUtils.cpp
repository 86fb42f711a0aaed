/*
 * Builds the pieces for drawing a part again in one flat colour. unlitColorVariant() inspects the
 * part's effect, and its two flags then go to both generateUnlitColorProgram() and
 * createUnlitColorEffect(). The flags must match in both calls, or the program would expect
 * uniforms that the new effect does not reference.
 */
#include "LibViewing/zrfScreenEffectUtils.h"

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfEffect.h"

namespace zrf {

namespace ScreenEffectUtils {

// Clamping makes a lookup beyond the border repeat the edge texel instead of wrapping round to the
// opposite side.
ref<Sampler> createClampedSampler(Sampler::Filter minFilter, Sampler::Filter magFilter)
{
    ref<Sampler> sampler = new Sampler;
    sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
    sampler->setMinFilter(minFilter);
    sampler->setMagFilter(magFilter);
    return sampler;
}

// Presence decides, not value: a clip plane count of 0 still selects the clipping variant. Both
// output pointers are written unchecked and must not be null.
void unlitColorVariant(Effect* effect, bool* clipping, bool* modeShape)
{
    *clipping = EffectUtils::findUniformAllowDefault(effect, "u_clipPlaneCount") != nullptr;
    *modeShape = EffectUtils::findUniform(effect, "u_modeShapeFactor") != nullptr;
}

ref<ShaderProgram> generateUnlitColorProgram(const String& baseName, bool clipping, bool modeShape, const OpenGLCapabilities& capabilities)
{
    // With both flags set, the base name "Glow" becomes "Glow_clipping_shaderModeShape", so the
    // four variants have distinct names.
    String name(baseName);
    if (clipping) name += "_clipping";
    if (modeShape) name += "_shaderModeShape";
    ShaderProgramGenerator generator(name, ShaderSourceProvider::instance(), capabilities);
    if (clipping)
    {
        // Pieces are joined in the order added, so the clip code has to stay ahead of the stages
        // below.
        generator.addVertexCode(ShaderSourceRepository::calcClipDistances);
        generator.addFragmentCode(ShaderSourceRepository::checkDiscard_ClipDistances);
    }
    generator.addVertexCode(modeShape ? ShaderSourceRepository::vs_Minimal_ModeShape : ShaderSourceRepository::vs_Minimal);
    generator.addFragmentCode(ShaderSourceRepository::src_Color);
    generator.addFragmentCode(ShaderSourceRepository::fs_Unlit);
    return generator.generate();
}

ref<Effect> createUnlitColorEffect(Effect* source, ShaderProgram* program, const Color4f& color, bool clipping, bool modeShape)
{
    ref<Effect> effect = new Effect;
    effect->setShaderProgram(program);
    effect->setUniform(new UniformFloat("u_color", color));
    if (clipping) EffectUtils::addReferencesForClippingUniformsAllowDefault(source, effect.p());
    if (modeShape) EffectUtils::addUniformReference(source, "u_modeShapeFactor", effect.p());
    return effect;
}

} // namespace ScreenEffectUtils

} // namespace zrf
