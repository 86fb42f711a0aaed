#pragma once

#include "LibCore/zrfObject.h"
#include "LibRender/zrfSampler.h"

namespace zrf {

class Color4f;
class Effect;
class OpenGLCapabilities;
class ShaderProgram;
class String;

// What the screen effects share when they draw copies of a model's parts into their own targets.
namespace ScreenEffectUtils {

// Sampler clamping to the edge with the given filters.
ref<Sampler> createClampedSampler(Sampler::Filter minFilter, Sampler::Filter magFilter);

// Whether a part's effect needs the clipping ("u_clipPlaneCount", own set or program defaults) and the
// mode-shape ("u_modeShapeFactor", own set) variant of the unlit colour program.
void unlitColorVariant(Effect* effect, bool* clipping, bool* modeShape);

// Unlit single-colour program reading "u_color"; the name gets "_clipping" and "_shaderModeShape" for
// the variants.
ref<ShaderProgram> generateUnlitColorProgram(const String& baseName, bool clipping, bool modeShape, const OpenGLCapabilities& capabilities);

// An effect drawing a copy of the source's part with the program in one colour, referencing the
// source's clipping and mode-shape uniforms as the variant asks.
ref<Effect> createUnlitColorEffect(Effect* source, ShaderProgram* program, const Color4f& color, bool clipping, bool modeShape);

} // namespace ScreenEffectUtils

} // namespace zrf
