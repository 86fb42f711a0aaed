#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfOverlayItem.h"

#include <vector>

namespace zrf {

class Font;
class MatrixState;
class TextDrawer;

// Layout of one category legend for one draw call, in pixels of the legend's own rectangle.
struct OverlayCategoryLegendLayoutInfo
{
    struct Rect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    float titleCharHeight = 0.0f;    // height of the title font's 'A'
    float categoryCharHeight = 0.0f; // height of the category font's 'A'
    float titleLineSpacing = 0.0f;   // 1.5 x titleCharHeight
    Vec2f margins;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float boxSpacing = 0.0f;
    float categoryTextX = 0.0f;
    float titleX = 0.0f;
    float boxX = 0.0f;
    Rect legendRect; // the column of boxes
    float height = 0.0f; // of the legend's own rectangle: texts placed wholly above or below it are not drawn
    OverlayItem::LayoutCorner layoutCorner = OverlayItem::TOP_LEFT;
};

// Legend of discrete colours: a column of coloured boxes, one per category with its text beside it,
// under a title of one or more lines. The first category added is at the top.
class OverlayCategoryLegend : public OverlayItem
{
public:
    enum TickMarksPosition
    {
        TICKMARKS_LEFT = 0,         // texts left of the boxes, boxes at the right edge
        TICKMARKS_RIGHT = 1,        // texts right of the boxes
        TICKMARKS_FOLLOW_LAYOUT = 2 // left in the right-hand corners, right otherwise
    };

    // Both fonts must be non-null and loaded. Priority 10.
    OverlayCategoryLegend(Font* titleFont, Font* categoryFont);
    ~OverlayCategoryLegend() override;

    Vec2ui sizeHint() override;
    Vec2ui maximumSize() override;
    // (100, 100).
    Vec2ui minimumSize() override;

    void render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;
    void renderSoftware(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;
    // True strictly inside the column of boxes (gaps included); texts and title are not pickable.
    bool pick(int x, int y, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;

    void addCategory(const String& text, const Color3f& color);
    size_t categoryCount() const;
    // index < categoryCount().
    String categoryText(size_t index) const;
    Color3f categoryColor(size_t index) const;
    void removeAllCategories();

    // Split at "\n" into title lines (empty parts dropped); an empty title removes all lines.
    void setTitle(const String& title);
    String title() const;

    void setSizeHint(const Vec2ui& size) { m_sizeHint = size; }
    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }
    void setLineColor(const Color3f& color) { m_lineColor = color; }
    const Color3f& lineColor() const { return m_lineColor; }
    void setLineWidth(int width) { m_lineWidth = width; }
    int lineWidth() const { return m_lineWidth; }
    void setTickMarksPosition(TickMarksPosition position) { m_tickMarksPosition = position; }
    TickMarksPosition tickMarksPosition() const { return m_tickMarksPosition; }

    // Width that fits the title and the category texts; the height is kept.
    void setWidthToFitText();

    // Fills the record for the size and corner; without categories the box height stays 0.
    void layoutInfo(OverlayCategoryLegendLayoutInfo* layout, const Vec2i& position, const Vec2ui& size, LayoutCorner corner);

    // Draws everything; software selects the fixed-function pipeline. Nothing for an empty size.
    void render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner, bool software);

    virtual void setupTextDrawerCategories(TextDrawer* textDrawer, OverlayCategoryLegendLayoutInfo* layout);
    virtual void setupTextDrawerTitles(TextDrawer* textDrawer, OverlayCategoryLegendLayoutInfo* layout);

protected:
    virtual void renderLegend(OpenGLContext* oglContext, OverlayCategoryLegendLayoutInfo* layout, const MatrixState& matrixState);
    virtual void renderLegendImmediateMode(OpenGLContext* oglContext, OverlayCategoryLegendLayoutInfo* layout);

private:
    bool useLeftLayout(LayoutCorner corner) const;
    // Lower edge of the box of category i.
    float boxBottom(const OverlayCategoryLegendLayoutInfo& layout, size_t index) const;

    std::vector<String> m_categoryTexts;
    std::vector<Color3f> m_categoryColors;
    Vec2ui m_sizeHint;
    Color3f m_textColor;
    Color3f m_lineColor;
    int m_lineWidth;
    std::vector<String> m_titleLines;
    ref<Font> m_titleFont;
    ref<Font> m_categoryFont;
    int m_borderMargin;
    TickMarksPosition m_tickMarksPosition;
};

} // namespace zrf
