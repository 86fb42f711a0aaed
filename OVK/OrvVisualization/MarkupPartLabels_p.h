#pragma once

// For use inside the SDK only: names framework types.

#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupPartLabels.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibViewing/zrfPart.h"

#include <vector>

namespace zrf {
class OpenGLContext;
}

namespace orv {
namespace vis {

class MarkupClippingData;

// Private part of orv::vis::MarkupPartLabels.
class MarkupPartLabelsPrivate
{
public:
    // The part's font or the default font.
    Font* effectiveFont() const;
    void recomputeBoundingBox();
    // The framework's vertical alignment: the bottom of the box when anything is drawn around the
    // text, otherwise the baseline.
    int verticalAlignment() const;
    // What a view can show of label index's text, read no further; the whole text stays in m_texts.
    zrf::String shownText(size_t index) const;
    // Builds the parts of the draw mode from the data and clears m_dirty.
    void updateZrfPart(zrf::OpenGLContext* context, MarkupClippingData* clippingData);

    MarkupPartLabels::LabelDrawMode m_drawMode = MarkupPartLabels::OVERLAY;
    MarkupPartLabels::Orientation m_orientation = MarkupPartLabels::HORIZONTAL;
    MarkupPartLabels::HorizontalTextAlignment m_horizontalTextAlignment = MarkupPartLabels::LEFT;
    unsigned int m_maximumNumberOfLabelsToDraw = 0;
    Color3f m_textColor = Color3f(0.0f, 0.0f, 0.0f);
    Color3f m_backgroundColor = Color3f(1.0f, 1.0f, 0.8f);
    Color3f m_borderColor = Color3f(0.0f, 0.0f, 0.0f);
    Color3f m_markerColor = Color3f(1.0f, 0.0f, 1.0f);
    float m_borderWidth = 1.0f;
    float m_markerPointSize = 5.0f;
    bool m_drawBackground = true;
    bool m_drawBorder = true;
    bool m_drawMarker = false;
    bool m_offsetLabelToFitInView = false;
    float m_eyeLiftFactor = 0.0f;
    std::vector<Vec3d> m_positions;
    std::vector<Str> m_texts;
    BoundingBox m_boundingBox;
    int m_priority = 100;
    Mat4d m_transformation;
    int m_absoluteOffset[2] = {0, 0};
    double m_relativeOffset[2] = {0.0, 0.0};
    zrf::ref<zrf::Part> m_zrfPart;
    zrf::ref<zrf::Part> m_zrfOverlayPart;
    zrf::ref<zrf::Part> m_zrfOverlayDetectVisiblePart;
    bool m_dirty = true;
    PtrRef<Font> m_font;
};

} // namespace vis
} // namespace orv
