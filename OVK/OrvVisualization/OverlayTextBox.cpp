/*
 * Wraps the framework's text box, which holds the text, colours, border and alignment and draws
 * them. Setters convert their values and pass them on, and getters read back from the framework
 * box, so no second copy of a setting is kept here. The background's colour and opacity share one
 * four-component colour there, which is why their setters affect each other. To fit a box, set
 * font and text first, then optionally take over an earlier box's measure, and call
 * setSizeToFitText() last.
 */
#include "OrvVisualization/OverlayTextBox.h"

#include "OrvVisualization/Font.h"

#include "OrvCore/Convert.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfOverlayTextBox.h"
#include "LibRender/zrfTextDrawingUtils.h"

namespace orv {
namespace vis {

namespace {
// Shared by the setters of the text, background and border colours.
const char* const kTextBoxInvalidColor = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
}

// Holds the framework box and the font it was built with.
class OverlayTextBoxPrivate
{
public:
    zrf::ref<zrf::OverlayTextBox> m_zrfTextBox;
    // Not exchanged by setFont(), which changes the framework box alone.
    PtrRef<Font> m_font;
};

OverlayTextBox::OverlayTextBox(Font* font) : m_pimpl(new OverlayTextBoxPrivate)
{
    ZRF_ASSERT_MSG(font, "A valid font must be specified");
    // After a reported null font the box goes on with the normal font rather than draw without one.
    m_pimpl->m_font = font ? PtrRef<Font>(font) : Font::createNormalFont();
    // Needs m_font to be settled first, as it is dereferenced here.
    m_pimpl->m_zrfTextBox = new zrf::OverlayTextBox(m_pimpl->m_font->internal_zrfFont());
}

OverlayTextBox::~OverlayTextBox()
{
}

unsigned int OverlayTextBox::width() const
{
    return m_pimpl->m_zrfTextBox->sizeHint().x();
}

unsigned int OverlayTextBox::height() const
{
    return m_pimpl->m_zrfTextBox->sizeHint().y();
}

void OverlayTextBox::setSize(unsigned int width, unsigned int height)
{
    m_pimpl->m_zrfTextBox->setSize(zrf::Vector2<unsigned int>(width, height));
}

int OverlayTextBox::priority() const
{
    return m_pimpl->m_zrfTextBox->priority();
}

void OverlayTextBox::setPriority(int priority)
{
    m_pimpl->m_zrfTextBox->setPriority(priority);
}

zrf::OverlayItem* OverlayTextBox::internal_zrfOverlayItem()
{
    return m_pimpl->m_zrfTextBox.p();
}

void OverlayTextBox::setFont(Font* font)
{
    // A null font is refused and the box keeps its present one.
    ZRF_ASSERT_RETURN(font);
    m_pimpl->m_zrfTextBox->setFont(font->internal_zrfFont());
}

void OverlayTextBox::setText(const Str& text)
{
    // A text from a file may be of any length: only the part a view can show is taken.
    m_pimpl->m_zrfTextBox->setText(zrf::text_drawing::shownText(text.c_str(), text.size()));
}

Str OverlayTextBox::text() const
{
    // Gives what the framework box holds, which can be shorter than the text passed to setText(),
    // since that takes only the part that can be shown.
    return Convert::toStr(m_pimpl->m_zrfTextBox->text());
}

void OverlayTextBox::setSizeToFitText()
{
    // Works on the text and font the box has at this call, so a change of either afterwards needs
    // another call.
    m_pimpl->m_zrfTextBox->setSizeToFitText();
}

void OverlayTextBox::takeTextMeasureFrom(const OverlayTextBox* previous)
{
    // Useful only after setText() and before setSizeToFitText(): the measure is taken over for an
    // equal text and font, and it spares the measuring that the fit would do.
    if (previous) m_pimpl->m_zrfTextBox->takeTextMeasureFrom(*previous->m_pimpl->m_zrfTextBox);
}

void OverlayTextBox::setTextColor(const Color3f& color)
{
    // The assertion only reports; the colour is passed on even when it is out of range.
    ZRF_ASSERT_MSG(color.isValid(), kTextBoxInvalidColor);
    m_pimpl->m_zrfTextBox->setTextColor(Convert::toZrfColor3f(color));
}

Color3f OverlayTextBox::textColor() const
{
    return Convert::toColor3f(m_pimpl->m_zrfTextBox->textColor());
}

void OverlayTextBox::setBackgroundColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), kTextBoxInvalidColor);
    // The three-component colour becomes an opaque four-component one. An opacity of 0.5 set
    // earlier is therefore back at 1 after this call; for a translucent box set the colour first
    // and the opacity second.
    m_pimpl->m_zrfTextBox->setBackgroundColor(zrf::Color4f(Convert::toZrfColor3f(color)));
}

Color3f OverlayTextBox::backgroundColor() const
{
    const zrf::Color4f& color = m_pimpl->m_zrfTextBox->backgroundColor();
    // Leaves out the alpha, which backgroundOpacity() gives.
    return Color3f(color.r(), color.g(), color.b());
}

void OverlayTextBox::setBackgroundOpacity(float opacity)
{
    // A copy of the whole colour is taken, its alpha replaced and the result set again, so red,
    // green and blue stay as they were.
    zrf::Color4f color = m_pimpl->m_zrfTextBox->backgroundColor();
    color.a() = opacity;
    m_pimpl->m_zrfTextBox->setBackgroundColor(color);
}

float OverlayTextBox::backgroundOpacity() const
{
    return m_pimpl->m_zrfTextBox->backgroundColor().a();
}

void OverlayTextBox::setBorderColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), kTextBoxInvalidColor);
    m_pimpl->m_zrfTextBox->setBorderColor(Convert::toZrfColor3f(color));
}

Color3f OverlayTextBox::borderColor() const
{
    return Convert::toColor3f(m_pimpl->m_zrfTextBox->borderColor());
}

void OverlayTextBox::setBorderWidth(float width)
{
    m_pimpl->m_zrfTextBox->setBorderWidth(width);
}

float OverlayTextBox::borderWidth() const
{
    return m_pimpl->m_zrfTextBox->borderWidth();
}

void OverlayTextBox::setDrawBackground(bool draw)
{
    m_pimpl->m_zrfTextBox->setDrawBackground(draw);
}

bool OverlayTextBox::drawBackground() const
{
    return m_pimpl->m_zrfTextBox->drawBackground();
}

void OverlayTextBox::setDrawBorder(bool draw)
{
    m_pimpl->m_zrfTextBox->setDrawBorder(draw);
}

bool OverlayTextBox::drawBorder() const
{
    return m_pimpl->m_zrfTextBox->drawBorder();
}

void OverlayTextBox::setTextContentAlignment(TextBoxContentAlignment alignment)
{
    // Taken as unsigned, a negative value such as -1 is larger than 2 and is refused by the same
    // test as 3 and above.
    const unsigned int value = static_cast<unsigned int>(alignment);
    if (value > 2) return;
    // Relies on the framework numbering its alignments as this enumeration does; the getter below
    // instead matches them by name.
    m_pimpl->m_zrfTextBox->setContentAlignment(static_cast<zrf::OverlayTextBox::ContentAlignment>(value));
}

OverlayTextBox::TextBoxContentAlignment OverlayTextBox::textContentAlignment() const
{
    switch (m_pimpl->m_zrfTextBox->contentAlignment())
    {
        case zrf::OverlayTextBox::CENTER: return CENTER;
        case zrf::OverlayTextBox::RIGHT: return RIGHT;
        default: return LEFT;
    }
}

} // namespace vis
} // namespace orv
