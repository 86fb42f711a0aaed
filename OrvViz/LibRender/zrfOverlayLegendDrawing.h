#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfOverlayItem.h"

#include <vector>

namespace zrf {

class Camera;
class Font;
class OpenGLContext;
class OpenGLFixedFunctions;
class ShaderProgram;

// Steps shared by the colour and category legends.
namespace legend_drawing {

// Height of the font's 'A'; 0 without a font or glyph.
float glyphHeightOfA(Font* font);

// Title lines of a title split at "\n" (empty parts dropped; none for an empty title), and back.
std::vector<String> splitTitle(const String& title);
String joinTitle(const std::vector<String>& lines);

// Texts go left of the legend for TICKMARKS_LEFT, and for TICKMARKS_FOLLOW_LAYOUT in the right-hand corners.
template <typename TickMarksPosition>
bool usesLeftLayout(TickMarksPosition position, OverlayItem::LayoutCorner corner)
{
    if (position == TickMarksPosition::TICKMARKS_LEFT) return true;
    return position == TickMarksPosition::TICKMARKS_FOLLOW_LAYOUT && (corner == OverlayItem::TOP_RIGHT || corner == OverlayItem::BOTTOM_RIGHT);
}

// A pixel-exact 2D camera over the legend's rectangle, applied with its depth buffer cleared.
ref<Camera> applyPixelCamera(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size);

// Shader path, over the four vertices bound to attribute 0: the box in fillColor by the 6 triangle
// indices, then the line width applied and the outline in lineColor by the 8 line indices. Without a
// program the colours are not set.
void drawOutlinedBox(OpenGLContext* oglContext, ShaderProgram* program, const Color3f& fillColor, const Color3f& lineColor, int lineWidth,
                     const unsigned short* triangleIndices, const unsigned short* lineIndices);

// Fixed-function path: the box from (x0, bottom) to (x1, top) as a triangle fan from the lower-left corner
// counter-clockwise in the current colour, then its outline in lineColor.
void drawOutlinedBoxImmediateMode(OpenGLFixedFunctions* glff, float x0, float x1, float bottom, float top, const Color3f& lineColor);

} // namespace legend_drawing
} // namespace zrf
