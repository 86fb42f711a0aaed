#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"

namespace zrf {

class Camera;
class Glyph;
class MatrixState;
class OpenGLContext;

// Steps shared by the text drawers and the text-box and image overlays.
namespace text_drawing {

// A pixel-exact 2D camera with an identity view over the rectangle; nothing is applied.
ref<Camera> pixelExactCamera(const Vec2i& position, const Vec2ui& size);

// Fixed-function path: no program, colour material on and lighting off, so that the current colour shows unlit.
void beginUnlitFixedFunction(OpenGLContext* oglContext);

// Fixed-function path after drawing text: the projection and view matrices of the matrix state loaded again,
// the default material, lighting on and 2D texturing off.
void endFixedFunctionText(OpenGLContext* oglContext, const MatrixState& matrixState);

// The glyph's eight texture coordinates (lower-left, lower-right, upper-right, upper-left); null, after an
// assertion, when it has none.
const float* glyphTextureCoordinates(const Glyph& glyph);

} // namespace text_drawing
} // namespace zrf
