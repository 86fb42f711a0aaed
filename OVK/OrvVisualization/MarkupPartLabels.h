#pragma once

#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>

namespace orv {
namespace vis {

class Font;
class MarkupPartLabelsPrivate;

// Text labels anchored at 3D points, all in one font and style: text colour, background box,
// frame, anchor marker, alignment, orientation and offsets. Drawn in the scene ("Markup:Labels"),
// over it ("Markup:LabelsOverlay"), or over it only where the anchor is not hidden (with the probe
// part "Markup:LabelsDetectVisible"); priority + 400000.
class MarkupPartLabels : public MarkupPart
{
public:
    enum LabelDrawMode : int
    {
        OVERLAY_DETECT_VISIBLE = 0,
        IN_SCENE = 1,
        OVERLAY = 2
    };
    enum Orientation : int
    {
        HORIZONTAL = 0,
        // Rotated by +90 degrees about the viewing direction.
        VERTICAL_CCW = 1,
        // Rotated by -90 degrees.
        VERTICAL_CW = 2
    };
    enum HorizontalTextAlignment : int
    {
        LEFT = 0,
        CENTER = 1,
        RIGHT = 2
    };

    // OVERLAY; black text on (1, 1, 0.8) with a black 1-pixel frame; magenta 5-pixel marker, off;
    // priority 100.
    MarkupPartLabels();
    // The colours are taken unchecked.
    MarkupPartLabels(LabelDrawMode drawMode, const Color3f& textColor, const Color3f& borderColor, const Color3f& backgroundColor);
    // The same with the marker colour; switches the marker on.
    MarkupPartLabels(LabelDrawMode drawMode, const Color3f& textColor, const Color3f& borderColor, const Color3f& backgroundColor,
                     const Color3f& markerColor);
    ~MarkupPartLabels() override;

    static PtrRef<MarkupPartLabels> create(const Vec3d& position, const Str& text, LabelDrawMode drawMode);
    static PtrRef<MarkupPartLabels> createWithMarker(const Vec3d& position, const Str& text, const Color3f& markerColor,
                                                     LabelDrawMode drawMode);

    // Returns the index of the new label.
    size_t add(const Vec3d& position, const Str& text);
    // The accessors by index report "Illegal index specified" for an index at or beyond count() and
    // then do nothing, or return an empty text, the origin or 0.
    void set(size_t index, const Vec3d& position, const Str& text);
    void remove(size_t index);
    void removeAll();
    size_t count() const;
    Str text(size_t index) const;
    Vec3d position(size_t index) const;
    // The size in pixels of the label's box as drawn: the text, the margin of the background and
    // twice the border width (truncated) when the frame is drawn.
    unsigned int width(size_t index) const;
    unsigned int height(size_t index) const;

    // Setters mark the part for rebuild only when the value changes; colours must be valid.
    LabelDrawMode drawMode() const;
    void setDrawMode(LabelDrawMode drawMode);
    Orientation orientation() const;
    void setOrientation(Orientation orientation);
    HorizontalTextAlignment horizontalTextAlignment() const;
    void setHorizontalTextAlignment(HorizontalTextAlignment alignment);
    Color3f textColor() const;
    void setTextColor(const Color3f& color);
    Color3f backgroundColor() const;
    void setBackgroundColor(const Color3f& color);
    Color3f borderColor() const;
    void setBorderColor(const Color3f& color);
    Color3f markerColor() const;
    void setMarkerColor(const Color3f& color);
    bool drawBackground() const;
    void setDrawBackground(bool draw);
    bool drawBorder() const;
    void setDrawBorder(bool draw);
    bool drawMarker() const;
    void setDrawMarker(bool draw);
    // Moves labels that would leave the viewport back into it.
    bool offsetLabelToFitInView() const;
    void setOffsetLabelToFitInView(bool offset);
    float borderWidth() const;
    void setBorderWidth(float width);
    float markerPointSize() const;
    void setMarkerPointSize(float size);
    float eyeLiftFactor() const;
    void setEyeLiftFactor(float eyeLiftFactor);
    // Offset of every text from its anchor in pixels.
    void setAbsoluteOffset(int x, int y);
    int absoluteOffsetX() const;
    int absoluteOffsetY() const;
    // Offset of every text in units of its own size.
    void setRelativeOffset(double x, double y);
    double relativeOffsetX() const;
    double relativeOffsetY() const;
    // 0: no limit; otherwise only the nearest labels in the view are drawn.
    unsigned int maximumNumberOfLabelsToDraw() const;
    void setMaximumNumberOfLabelsToDraw(unsigned int maximum);
    // The part's font, or the process's default font (the normal built-in font) when none is set.
    Font* font() const;
    // Null returns to the default font; always marks the part for rebuild.
    void setFont(Font* font);

    PartType type() const override;
    BoundingBox boundingBox() const override;
    int priority() const override;
    void setPriority(int priority) override;
    const Mat4d& transformation() const override;
    void setTransformation(const Mat4d& transformation) override;
    bool internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData) override;
    zrf::Part* internal_zrfPart() override;
    zrf::Part* internal_zrfOverlayPart() override;
    zrf::Part* internal_zrfOverlayDetectVisiblePart() override;

private:
    internal::PimplPointerHolder<MarkupPartLabelsPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
