#pragma once

#include "OrvCore/Color3f.h"
#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/OverlayItem.h"

#include <cstddef>

namespace orv {
namespace vis {

class Font;
class OverlayCategoryLegendPrivate;

// A legend of named colour categories under a title: one coloured box per category, the first
// added at the top, with its text beside it. 200 x 200 pixels and priority 10 by default.
class OverlayCategoryLegend : public OverlayItem
{
public:
    enum TickMarksPosition : int
    {
        // Tick marks and texts left of the colour boxes.
        LEFT = 0,
        // Right of them.
        RIGHT = 1,
        // Left in the right-hand corners, right otherwise (the default).
        FOLLOW_LAYOUT = 2
    };

    // Title and categories in two normal built-in fonts.
    OverlayCategoryLegend();
    // Keeps both fonts (not null).
    OverlayCategoryLegend(Font* titleFont, Font* categoryFont);
    ~OverlayCategoryLegend() override;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zrf::OverlayItem* internal_zrfOverlayItem() override;

    // Colours must lie in 0 to 1 (failed assertion otherwise; the colour is then used unchanged).
    void addCategory(const Str& text, Color3f color);
    void removeAllCategories();
    size_t categoryCount() const;
    // The index must be below categoryCount().
    Str categoryText(size_t index) const;
    Color3f categoryColor(size_t index) const;

    // Several lines separated by "\n".
    void setTitle(const Str& title);
    Str title() const;
    // Sets the colour of the texts and of the lines.
    void setTextColor(const Color3f& color);
    Color3f textColor() const;
    // A value outside the enumeration is ignored.
    void setTickMarksPosition(TickMarksPosition position);
    TickMarksPosition tickMarksPosition() const;
    // Makes the legend just wide enough for its longest text.
    void setWidthToFitText();

private:
    internal::PimplPointerHolder<OverlayCategoryLegendPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
