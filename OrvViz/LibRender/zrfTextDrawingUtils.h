#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"

namespace zrf {

class Camera;
class Glyph;
class MatrixState;
class OpenGLContext;

// Steps shared by the text drawers and the text-box and image overlays.
namespace text_drawing {

// No viewport shows more than this many characters of one line (a GL viewport is at most 16384 pixels wide and a
// legible glyph advances at least 4), nor more than this many lines (a legible line is at least 8 pixels high).
constexpr size_t SHOWN_LINE_LENGTH = 4096;
constexpr size_t SHOWN_LINES = 2048;

// The part of a text a view can show: each line cut at SHOWN_LINE_LENGTH characters and the text at SHOWN_LINES
// lines, a cut marked by "...". Texts from files can be of any length; what is drawn, measured and laid out on
// every repaint is this part only, and no more than SHOWN_LINES * SHOWN_LINE_LENGTH characters are looked at to
// find it (a text cut there ends with "...").
String shownText(const String& text);
// The same for size wide characters; only the part shown is copied.
String shownText(const wchar_t* chars, size_t size);

// The part of a rectangle in window pixels that can show anything: within the scissor box while the scissor test
// is on (an overlay item's rectangle may reach past the view it is drawn in). False when nothing of it can.
bool visiblePart(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, Vec2i* visiblePosition, Vec2ui* visibleSize);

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
