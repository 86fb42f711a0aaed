/*
 * Draws a legend as a column of equally high colour boxes with a text beside each and a title
 * above. Category texts and colours sit in two parallel vectors that are filled and cleared
 * together, so an index means the same category in both. A render call sets a pixel camera,
 * computes a layout from the given size and corner, fills two text drawers, draws the boxes by
 * shader or in immediate mode, and then draws the texts. Picking repeats the layout arithmetic on
 * its own, so a change to the column geometry has to be made in both places.
 */
#include "LibRender/zrfOverlayCategoryLegend.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfOverlayLegendDrawing.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

#include <algorithm>

namespace zrf {

namespace {

const unsigned int kCategoryLegendGlFloat = 0x1406;       // GL_FLOAT
const unsigned int kCategoryLegendGlArrayBuffer = 0x8892; // GL_ARRAY_BUFFER

// Corners run counter-clockwise from the lower left. The triangles share the diagonal 0-2, and the
// line pairs walk the four edges back to corner 0.
const unsigned short kCategoryLegendTriangles[6] = {0, 1, 2, 0, 2, 3};
const unsigned short kCategoryLegendLines[8] = {0, 1, 1, 2, 2, 3, 3, 0};

} // namespace

OverlayCategoryLegend::OverlayCategoryLegend(Font* titleFont, Font* categoryFont)
    : m_sizeHint(200, 200),
      m_textColor(0.0f, 0.0f, 0.0f),
      m_lineColor(0.0f, 0.0f, 0.0f),
      m_lineWidth(1),
      m_titleFont(titleFont),
      m_categoryFont(categoryFont),
      m_borderMargin(4),
      m_tickMarksPosition(TICKMARKS_FOLLOW_LAYOUT)
{
    ZRF_ASSERT(titleFont && categoryFont);
    // Written so that a null font trips only the assertion above and is not dereferenced here.
    ZRF_ASSERT(!(titleFont && categoryFont) || (!titleFont->isEmpty() && !categoryFont->isEmpty()));
    setPriority(10);
}

OverlayCategoryLegend::~OverlayCategoryLegend() = default;

Vec2ui OverlayCategoryLegend::sizeHint()
{
    return m_sizeHint;
}

Vec2ui OverlayCategoryLegend::maximumSize()
{
    return m_sizeHint;
}

Vec2ui OverlayCategoryLegend::minimumSize()
{
    return Vec2ui(100, 100);
}

void OverlayCategoryLegend::render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner)
{
    render(oglContext, position, size, corner, false);
}

void OverlayCategoryLegend::renderSoftware(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner)
{
    render(oglContext, position, size, corner, true);
}

// The text is stored as shownText() returns it, so categoryText() gives back that form, and
// measuring and drawing use the same string.
void OverlayCategoryLegend::addCategory(const String& text, const Color3f& color)
{
    ZRF_ASSERT(m_categoryTexts.size() == m_categoryColors.size());
    m_categoryTexts.push_back(text_drawing::shownText(text));
    m_categoryColors.push_back(color);
}

size_t OverlayCategoryLegend::categoryCount() const
{
    ZRF_ASSERT(m_categoryTexts.size() == m_categoryColors.size());
    return m_categoryTexts.size();
}

String OverlayCategoryLegend::categoryText(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_categoryTexts.size(), String());
    return m_categoryTexts[index];
}

Color3f OverlayCategoryLegend::categoryColor(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_categoryTexts.size(), Color3f());
    return index < m_categoryColors.size() ? m_categoryColors[index] : Color3f();
}

void OverlayCategoryLegend::removeAllCategories()
{
    m_categoryTexts.clear();
    m_categoryColors.clear();
}

void OverlayCategoryLegend::setTitle(const String& title)
{
    m_titleLines = legend_drawing::splitTitle(title);
}

String OverlayCategoryLegend::title() const
{
    return legend_drawing::joinTitle(m_titleLines);
}

// Changes only the width of the hint. Neither addCategory() nor setTitle() calls it, so it has to
// be called after the texts are set.
void OverlayCategoryLegend::setWidthToFitText()
{
    unsigned int titleWidth = 0;
    for (const String& line : m_titleLines) titleWidth = std::max(titleWidth, m_titleFont->textExtent(line).x());
    unsigned int categoryWidth = 0;
    for (const String& text : m_categoryTexts) categoryWidth = std::max(categoryWidth, m_categoryFont->textExtent(text).x());

    const unsigned int margin = static_cast<unsigned int>(m_borderMargin);
    // The 31 is made up of the 25 pixel box, the 5 pixel gap to the text and 1 more pixel. With
    // margin 4, a widest category of 80 and a widest title line of 100, the width is max(115, 105)
    // = 115.
    m_sizeHint.x() = std::max(margin + categoryWidth + 31u, margin + titleWidth + 1u);
}

bool OverlayCategoryLegend::useLeftLayout(LayoutCorner corner) const
{
    return legend_drawing::usesLeftLayout(m_tickMarksPosition, corner);
}

// Coordinates are relative to the legend's own origin with y upwards, which is why the position is
// unused. A small size is not rejected: the column height can come out negative, and both box
// drawing methods test for that.
void OverlayCategoryLegend::layoutInfo(OverlayCategoryLegendLayoutInfo* layout, const Vec2i& /*position*/, const Vec2ui& size, LayoutCorner corner)
{
    ZRF_ASSERT_RETURN(layout);
    ZRF_ASSERT_RETURN(m_categoryTexts.size() == m_categoryColors.size());
    const size_t n = m_categoryTexts.size();

    // Without categories the title is still placed at the top; there are no boxes.
    const float margin = static_cast<float>(m_borderMargin);
    layout->categoryCharHeight = legend_drawing::glyphHeightOfA(m_categoryFont.p());
    layout->titleCharHeight = legend_drawing::glyphHeightOfA(m_titleFont.p());
    layout->titleLineSpacing = 1.5f * layout->titleCharHeight;
    layout->margins = Vec2f(margin, margin);
    layout->height = static_cast<float>(size.y());
    layout->boxWidth = 25.0f;
    layout->boxSpacing = 2.0f;

    // One line spacing is reserved in addition to the title lines. With height 200, margin 4,
    // title glyph height 10 (spacing 15) and one title line, the column is 200 - 8 - 15 - 15 =
    // 162; four categories then get boxes of (162 - 8) / 4 = 38.5.
    const float columnHeight = static_cast<float>(size.y()) - 2.0f * margin - static_cast<float>(m_titleLines.size()) * layout->titleLineSpacing -
                               layout->titleLineSpacing;
    const float count = static_cast<float>(n);
    layout->boxHeight = n > 0 ? (columnHeight - 2.0f * count) / count : 0.0f;

    // The left layout puts the boxes at the right edge, and titleX and categoryTextX become right
    // edges from which the text width is subtracted later. With width 200 and margin 4 the box
    // starts at 171 and the text ends at 166; otherwise the box starts at 4 and the text at 34.
    if (useLeftLayout(corner))
    {
        layout->titleX = static_cast<float>(size.x()) - margin;
        layout->boxX = static_cast<float>(size.x()) - margin - layout->boxWidth;
        layout->categoryTextX = layout->boxX - 5.0f;
    }
    else
    {
        layout->titleX = margin;
        layout->boxX = margin;
        layout->categoryTextX = margin + layout->boxWidth + 5.0f;
    }

    layout->legendRect.x = layout->boxX;
    layout->legendRect.y = margin;
    layout->legendRect.width = layout->boxWidth;
    layout->legendRect.height = columnHeight;
    layout->layoutCorner = corner;
}

float OverlayCategoryLegend::boxBottom(const OverlayCategoryLegendLayoutInfo& layout, size_t index) const
{
    const float fromTop = static_cast<float>(m_categoryTexts.size() - 1 - index);
    return fromTop * (layout.boxHeight + layout.boxSpacing) + layout.margins.y();
}

// The whole box column counts as a hit, gaps between boxes included, but the texts and the title
// do not.
bool OverlayCategoryLegend::pick(int x, int y, const Vec2i& position, const Vec2ui& size, LayoutCorner corner)
{
    ZRF_ASSERT_RETURN_VALUE(m_categoryTexts.size() == m_categoryColors.size(), false);
    if (m_categoryTexts.empty()) return false;

    const int margin = m_borderMargin;
    // The 1.5 here and the 2 and 25 below must match the line spacing factor, box spacing and box
    // width in layoutInfo(), or clicks stop matching the drawn column.
    const float m = 1.5f * legend_drawing::glyphHeightOfA(m_titleFont.p());
    const float columnHeight = static_cast<float>(size.y()) - 2.0f * static_cast<float>(margin) - static_cast<float>(m_titleLines.size()) * m - m;
    // Nothing to pick where nothing is drawn: no column, or boxes under one pixel high (the drawing skips
    // both).
    if (columnHeight < 1.0f) return false;
    const float count = static_cast<float>(m_categoryTexts.size());
    if ((columnHeight - 2.0f * count) / count < 1.0f) return false;
    const int left = useLeftLayout(corner) ? static_cast<int>(size.x()) - (margin + 25) : margin;

    // The comparisons are strict: with position.x() 10 and left 4, x from 15 to 38 hits, while 14
    // and 39 miss.
    return position.x() + left < x && x < position.x() + left + 25 && position.y() + margin < y &&
           y < position.y() + margin + static_cast<int>(columnHeight);
}

void OverlayCategoryLegend::setupTextDrawerCategories(TextDrawer* textDrawer, OverlayCategoryLegendLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(textDrawer);
    ZRF_ASSERT_RETURN(layout);

    textDrawer->setVerticalAlignment(TextDrawer::VA_CENTER);
    textDrawer->setTextColor(m_textColor);

    const bool left = useLeftLayout(layout->layoutCorner);
    const size_t n = std::min(m_categoryTexts.size(), m_categoryColors.size());
    for (size_t i = 0; i < n; ++i)
    {
        const String& text = m_categoryTexts[i];
        if (text.isEmpty()) continue;
        // A text outside the legend is neither measured nor handed to the drawer.
        const float y = boxBottom(*layout, i) - layout->margins.y() + 0.5f * layout->boxHeight + 0.4f * layout->categoryCharHeight;
        if (y < -2.0f * layout->boxHeight - layout->categoryCharHeight || y > layout->height + 2.0f * layout->categoryCharHeight) continue;
        float x = layout->categoryTextX;
        // The drawer is given a left edge, so a text 80 wide that has to end at 166 starts at 86.
        if (left) x -= static_cast<float>(m_categoryFont->textExtent(text).x());
        textDrawer->addText(text, Vec2f(x, y));
    }
}

void OverlayCategoryLegend::setupTextDrawerTitles(TextDrawer* textDrawer, OverlayCategoryLegendLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(textDrawer);
    ZRF_ASSERT_RETURN(layout);

    textDrawer->setVerticalAlignment(TextDrawer::VA_CENTER);
    textDrawer->setTextColor(m_textColor);

    const bool left = useLeftLayout(layout->layoutCorner);
    const float lineCount = static_cast<float>(m_titleLines.size());
    // The start rises with the line count so that the last line stays just above the column. With
    // spacing 15, two lines and a column of 147, the lines land at 147 + 3 + 28 = 178 and at 163.
    float y = layout->legendRect.height + 3.0f + (layout->titleLineSpacing - 1.0f) * lineCount;
    // Lines are placed top down; those above the legend are passed over and those below it end the title, neither
    // measured nor handed to the drawer.
    const float reach = 2.0f * std::max(layout->titleLineSpacing, layout->titleCharHeight);
    for (const String& line : m_titleLines)
    {
        // y only falls, so once one line is below the reach the rest are too. A line that is too
        // high must still get to the decrement, since the next one may be visible.
        if (y < -reach) break;
        if (y <= layout->height + reach)
        {
            float x = layout->titleX;
            if (left) x -= static_cast<float>(m_titleFont->textExtent(line).x());
            textDrawer->addText(line, Vec2f(x, y));
        }
        y -= layout->titleLineSpacing;
    }
}

void OverlayCategoryLegend::render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner, bool software)
{
    // Tested before the context assertion, so an empty rectangle is a silent no-op.
    if (size.x() == 0 || size.y() == 0) return;
    ZRF_ASSERT_RETURN(oglContext);

    ref<Camera> camera = legend_drawing::applyPixelCamera(oglContext, position, size);

    OverlayCategoryLegendLayoutInfo layout;
    layoutInfo(&layout, position, size, corner);

    ref<TextDrawer> categoryTextDrawer = new TextDrawer(m_categoryFont.p());
    setupTextDrawerCategories(categoryTextDrawer.p(), &layout);
    ref<TextDrawer> titleTextDrawer = new TextDrawer(m_titleFont.p());
    setupTextDrawerTitles(titleTextDrawer.p(), &layout);

    const MatrixState matrixState(*camera);
    // An early return in either box method skips only the boxes; the texts below are still drawn.
    if (software) renderLegendImmediateMode(oglContext, &layout);
    else renderLegend(oglContext, &layout, matrixState);

    categoryTextDrawer->render(oglContext, matrixState, software);
    titleTextDrawer->render(oglContext, matrixState, software);
    ZRF_CHECK_OGL(oglContext);
}

void OverlayCategoryLegend::renderLegend(OpenGLContext* oglContext, OverlayCategoryLegendLayoutInfo* layout, const MatrixState& matrixState)
{
    ZRF_ASSERT_RETURN(layout);
    // A title that leaves no room for the column would turn the boxes upside down.
    if (layout->legendRect.height < 1.0f || layout->boxHeight < 1.0f) return;

    OpenGLFunctions* gl = oglContext->functions();
    // Set after the early return, so leaving early needs no state put back. With the depth test
    // off, the legend covers the scene whatever depths are stored.
    RenderStateDepth(false, RenderStateDepth::LESS, true).applyOpenGL(oglContext);

    float vertices[12] = {layout->boxX, 0, 0, layout->boxX + layout->boxWidth, 0, 0, layout->boxX + layout->boxWidth, 0, 0, layout->boxX, 0, 0};

    ShaderProgram* program = oglContext->resourceManager()->getLinkedUnlitColorShaderProgram(oglContext);
    if (program && program->useProgram(oglContext))
    {
        program->clearUniformApplyTracking();
        program->applyFixedUniforms(oglContext, matrixState);
    }

    // With buffer 0 bound, the pointer argument is a client memory address; otherwise it would be
    // read as an offset into the bound buffer. Client arrays are read at draw time, so rewriting
    // the y values for each box is enough and the pointer is set once.
    gl->glBindBuffer(kCategoryLegendGlArrayBuffer, 0);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 3, kCategoryLegendGlFloat, 0, 0, vertices);

    const size_t n = std::min(m_categoryTexts.size(), m_categoryColors.size());
    for (size_t i = 0; i < n; ++i)
    {
        const float y0 = boxBottom(*layout, i);
        vertices[1] = vertices[4] = y0;
        vertices[7] = vertices[10] = y0 + layout->boxHeight;
        legend_drawing::drawOutlinedBox(oglContext, program, m_categoryColors[i], m_lineColor, m_lineWidth, kCategoryLegendTriangles, kCategoryLegendLines);
    }

    gl->glDisableVertexAttribArray(0);
    ShaderProgram::useNoProgram(oglContext);
    // Depth testing and line width go to fixed values, not to those found on entry.
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    RenderStateLine(1.0f).applyOpenGL(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

void OverlayCategoryLegend::renderLegendImmediateMode(OpenGLContext* oglContext, OverlayCategoryLegendLayoutInfo* layout)
{
    ZRF_ASSERT_RETURN(layout);
    OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    if (layout->legendRect.height < 1.0f || layout->boxHeight < 1.0f) return;

    RenderStateDepth(false, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    // Fixed-function lighting would compute the colour from lights and material; with it off, the
    // glColor value is used as given.
    RenderStateLighting_FF(false).applyOpenGL(oglContext);
    Logger* logger = LogManager::instance()->logger("orv.zrf");
    ZRF_LOG_INFO(logger, String("renderLegendImmediateMode"));

    const size_t n = std::min(m_categoryTexts.size(), m_categoryColors.size());
    for (size_t i = 0; i < n; ++i)
    {
        const float y0 = boxBottom(*layout, i);
        glff->glColor3fv(m_categoryColors[i].ptr());
        legend_drawing::drawOutlinedBoxImmediateMode(glff, layout->boxX, layout->boxX + layout->boxWidth, y0, y0 + layout->boxHeight, m_lineColor);
    }

    RenderStateLighting_FF(true).applyOpenGL(oglContext);
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
