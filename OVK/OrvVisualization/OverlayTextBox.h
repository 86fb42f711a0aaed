#pragma once

#include "OrvCore/Color3f.h"
#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/OverlayItem.h"

namespace orv {
namespace vis {

class Font;
class OverlayTextBoxPrivate;

// A text in a box with an optional background and border. 200 x 50 pixels, priority 12,
// background and border drawn by default.
class OverlayTextBox : public OverlayItem
{
public:
    // Horizontal alignment of the text; vertically it is centred.
    enum TextBoxContentAlignment : int
    {
        LEFT = 0,
        CENTER = 1,
        RIGHT = 2
    };

    // Keeps the font (not null).
    explicit OverlayTextBox(Font* font);
    ~OverlayTextBox() override;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zrf::OverlayItem* internal_zrfOverlayItem() override;

    // The font given at construction stays referenced.
    void setFont(Font* font);
    void setText(const Str& text);
    Str text() const;
    // Sizes the box to its text.
    void setSizeToFitText();
    // Takes the text's measure from the box made before it for the same text in the same font (a box made again at
    // each update of a view), which then is not measured again; nothing for another text or font, or a null box.
    void takeTextMeasureFrom(const OverlayTextBox* previous);

    // Colours must lie in 0 to 1 (failed assertion otherwise; the colour is then used unchanged).
    void setTextColor(const Color3f& color);
    Color3f textColor() const;
    // Also makes the background opaque.
    void setBackgroundColor(const Color3f& color);
    Color3f backgroundColor() const;
    // Keeps the background colour.
    void setBackgroundOpacity(float opacity);
    float backgroundOpacity() const;
    void setBorderColor(const Color3f& color);
    Color3f borderColor() const;
    void setBorderWidth(float width);
    float borderWidth() const;
    void setDrawBackground(bool draw);
    bool drawBackground() const;
    void setDrawBorder(bool draw);
    bool drawBorder() const;
    // A value outside the enumeration is ignored.
    void setTextContentAlignment(TextBoxContentAlignment alignment);
    TextBoxContentAlignment textContentAlignment() const;

private:
    internal::PimplPointerHolder<OverlayTextBoxPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
