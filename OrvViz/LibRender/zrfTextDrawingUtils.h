#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace zrf {

class Camera;
class Glyph;
class MatrixState;
class OpenGLContext;

// Steps shared by the text drawers and the text-box and image overlays.
namespace text_drawing {

// A text is legible only where its lines are at least LEGIBLE_LINE_PIXELS high and its glyphs advance at least
// LEGIBLE_ADVANCE_PIXELS; a GL viewport is at most LARGEST_VIEWPORT pixels wide or high.
constexpr size_t LEGIBLE_LINE_PIXELS = 8;
constexpr size_t LEGIBLE_ADVANCE_PIXELS = 4;
constexpr size_t LARGEST_VIEWPORT = 16384;
// No viewport shows more than this many characters of one line, nor more than this many lines.
constexpr size_t SHOWN_LINE_LENGTH = LARGEST_VIEWPORT / LEGIBLE_ADVANCE_PIXELS;
constexpr size_t SHOWN_LINES = LARGEST_VIEWPORT / LEGIBLE_LINE_PIXELS;

// The part of a text a view can show: each line cut at SHOWN_LINE_LENGTH characters and the text at SHOWN_LINES
// lines, a cut marked by "...". Texts from files can be of any length; what is drawn, measured and laid out on
// every repaint is this part only, and no more than SHOWN_LINES * SHOWN_LINE_LENGTH characters are looked at to
// find it (a text cut there ends with "...").
String shownText(const String& text);
// The same for size wide characters; only the part shown is copied.
String shownText(const wchar_t* chars, size_t size);
// The first maxLines lines of the text, each cut at maxLineLength characters, a cut marked by "..." (one mark for a
// last line cut short and lines left out), looked for as shownText(text) looks for its lines.
String shownText(const wchar_t* chars, size_t size, size_t maxLines, size_t maxLineLength);

// The lines of a text as String::split("\n") gives them (none empty), as start and length in the text, first line
// first; found without copying the text.
void textLines(const String& text, std::vector<std::pair<size_t, size_t>>* lines);

// Lines (height) and characters per line (width) that a viewport of the size can show legibly of a text that may
// run any way through it, such as a label in the scene: as many as its diagonal holds, plus one shown in part at
// either end; never more than SHOWN_LINES and SHOWN_LINE_LENGTH.
Vec2ui viewportCapacity(const Vec2ui& viewportSize);
// What a viewport of the size can show of a text: its first lines and characters by viewportCapacity. A label's
// text is cut to this once for a viewport, when the text or the viewport's size changes, not on every frame.
String shownText(const String& text, const Vec2ui& viewportSize);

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
