/*
 * Presents the framework's category legend as a public overlay item. Both constructors settle the
 * two fonts first, because the framework legend is built from them, and the remaining methods
 * forward to that legend, converting strings and colours on the way. Categories, title, size and
 * colours are all kept in the framework object, so no second copy has to be kept in step.
 */
#include "OrvVisualization/OverlayCategoryLegend.h"

#include "OrvVisualization/Font.h"

#include "OrvCore/Convert.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfOverlayCategoryLegend.h"

namespace orv {
namespace vis {

namespace {
const char* const kCategoryLegendInvalidColor = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
}

// Holds the public fonts next to the legend built from their framework fonts. Both constructors
// fill all three members, and the other methods use m_zrfLegend without a null check.
class OverlayCategoryLegendPrivate
{
public:
    PtrRef<Font> m_titleFont;
    PtrRef<Font> m_categoryFont;
    zrf::ref<zrf::OverlayCategoryLegend> m_zrfLegend;
};

OverlayCategoryLegend::OverlayCategoryLegend() : m_pimpl(new OverlayCategoryLegendPrivate)
{
    m_pimpl->m_titleFont = Font::createNormalFont();
    m_pimpl->m_categoryFont = Font::createNormalFont();
    m_pimpl->m_zrfLegend = new zrf::OverlayCategoryLegend(m_pimpl->m_titleFont->internal_zrfFont(),
                                                          m_pimpl->m_categoryFont->internal_zrfFont());
}

OverlayCategoryLegend::OverlayCategoryLegend(Font* titleFont, Font* categoryFont) : m_pimpl(new OverlayCategoryLegendPrivate)
{
    ZRF_ASSERT(titleFont);
    ZRF_ASSERT(categoryFont);
    // After a reported null font the legend goes on with the normal font rather than draw without one.
    m_pimpl->m_titleFont = titleFont ? PtrRef<Font>(titleFont) : Font::createNormalFont();
    m_pimpl->m_categoryFont = categoryFont ? PtrRef<Font>(categoryFont) : Font::createNormalFont();
    m_pimpl->m_zrfLegend = new zrf::OverlayCategoryLegend(m_pimpl->m_titleFont->internal_zrfFont(),
                                                          m_pimpl->m_categoryFont->internal_zrfFont());
}

OverlayCategoryLegend::~OverlayCategoryLegend()
{
}

unsigned int OverlayCategoryLegend::width() const
{
    return m_pimpl->m_zrfLegend->sizeHint().x();
}

unsigned int OverlayCategoryLegend::height() const
{
    return m_pimpl->m_zrfLegend->sizeHint().y();
}

// Writes the same size hint that width() and height() read, so the overlay's height calculation
// sees the new value.
void OverlayCategoryLegend::setSize(unsigned int width, unsigned int height)
{
    m_pimpl->m_zrfLegend->setSizeHint(zrf::Vector2<unsigned int>(width, height));
}

int OverlayCategoryLegend::priority() const
{
    return m_pimpl->m_zrfLegend->priority();
}

void OverlayCategoryLegend::setPriority(int priority)
{
    m_pimpl->m_zrfLegend->setPriority(priority);
}

// The legend object is created once, in the constructor, so this pointer stays the same for the
// item's lifetime. Overlay relies on that to match a framework item back to this one.
zrf::OverlayItem* OverlayCategoryLegend::internal_zrfOverlayItem()
{
    return m_pimpl->m_zrfLegend.p();
}

void OverlayCategoryLegend::addCategory(const Str& text, Color3f color)
{
    // The check reports a bad colour but does not return, so if execution continues the category
    // is still added with that colour.
    ZRF_ASSERT_MSG(color.isValid(), kCategoryLegendInvalidColor);
    m_pimpl->m_zrfLegend->addCategory(Convert::toZrfString(text), Convert::toZrfColor3f(color));
}

void OverlayCategoryLegend::removeAllCategories()
{
    m_pimpl->m_zrfLegend->removeAllCategories();
}

size_t OverlayCategoryLegend::categoryCount() const
{
    return m_pimpl->m_zrfLegend->categoryCount();
}

// The index is handed on without a check here; callers should keep it below categoryCount().
Str OverlayCategoryLegend::categoryText(size_t index) const
{
    return Convert::toStr(m_pimpl->m_zrfLegend->categoryText(index));
}

Color3f OverlayCategoryLegend::categoryColor(size_t index) const
{
    return Convert::toColor3f(m_pimpl->m_zrfLegend->categoryColor(index));
}

void OverlayCategoryLegend::setTitle(const Str& title)
{
    m_pimpl->m_zrfLegend->setTitle(Convert::toZrfString(title));
}

Str OverlayCategoryLegend::title() const
{
    return Convert::toStr(m_pimpl->m_zrfLegend->title());
}

// Colours the lines along with the text; textColor() reads back only the text colour.
void OverlayCategoryLegend::setTextColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), kCategoryLegendInvalidColor);
    m_pimpl->m_zrfLegend->setTextColor(Convert::toZrfColor3f(color));
    m_pimpl->m_zrfLegend->setLineColor(Convert::toZrfColor3f(color));
}

Color3f OverlayCategoryLegend::textColor() const
{
    return Convert::toColor3f(m_pimpl->m_zrfLegend->textColor());
}

void OverlayCategoryLegend::setTickMarksPosition(TickMarksPosition position)
{
    const unsigned int value = static_cast<unsigned int>(position);
    // Positions 0 to 2 are passed on by number, so the two enumerations must keep the same order.
    // Any other value, such as 3 or -1, is ignored and the previous position stays.
    if (value > 2) return;
    m_pimpl->m_zrfLegend->setTickMarksPosition(static_cast<zrf::OverlayCategoryLegend::TickMarksPosition>(value));
}

OverlayCategoryLegend::TickMarksPosition OverlayCategoryLegend::tickMarksPosition() const
{
    // Maps by name, and whatever is neither left nor right is reported as FOLLOW_LAYOUT.
    switch (m_pimpl->m_zrfLegend->tickMarksPosition())
    {
        case zrf::OverlayCategoryLegend::TICKMARKS_LEFT: return LEFT;
        case zrf::OverlayCategoryLegend::TICKMARKS_RIGHT: return RIGHT;
        default: return FOLLOW_LAYOUT;
    }
}

void OverlayCategoryLegend::setWidthToFitText()
{
    m_pimpl->m_zrfLegend->setWidthToFitText();
}

} // namespace vis
} // namespace orv
