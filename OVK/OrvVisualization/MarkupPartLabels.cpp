/*
 * Keeps a list of text labels with one shared style and turns it into framework drawing parts on
 * demand. Edits touch only the private data and set its dirty flag; nothing is drawn from them
 * until internal_preRenderUpdatePart finds a rebuild due and calls updateZrfPart, which makes
 * fresh parts and clears the flag. The draw mode decides which of three part slots are filled, and
 * the internal_zrf accessors hand those out. Positions and texts are parallel arrays, changed
 * together, and the anchor box is kept in step with them at each edit. The size queries work from
 * the stored settings, so they need no rebuild first.
 */
#include "OrvVisualization/MarkupPartLabels.h"

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPartLabels_p.h"
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "OrvCore/Convert.h"

#include "LibRender/zrfDrawableText.h"
#include "LibRender/zrfDrawableTextDetectVisible.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfTransform.h"

#include <climits>

namespace orv {
namespace vis {

namespace {

const char* const LABELS_INDEX_CONDITION = "index < count()";
const char* const LABELS_INDEX_MESSAGE = "Illegal index specified";

// The default font of all labels parts: made on first need and kept for the life of the process.
Font* markupLabelsDefaultFont()
{
    // The holder is allocated and not deleted, so no destructor drops the font at process exit,
    // when other static objects may still use it. Initialisation of a function-local static runs
    // once, even with several threads calling.
    static PtrRef<Font>* defaultFont = new PtrRef<Font>(Font::createNormalFont());
    return defaultFont->get();
}

// A new transform with the matrix on the part, unless the matrix is the identity.
void setMarkupLabelsTransformation(zrf::Part* part, const Mat4d& transformation)
{
    // The early return leaves the part without a transform object, which is why the eye lift code
    // below has to cope with a missing one.
    if (transformation.isIdentity()) return;
    zrf::ref<zrf::Transform> transform = new zrf::Transform;
    transform->setLocalTransform(Convert::toZrfMat4d(transformation));
    part->setTransform(transform.p());
}

// The eye lift on the part's transform, made when missing.
void setMarkupLabelsEyeLift(zrf::Part* part, float eyeLiftFactor)
{
    if (!part->transform())
    {
        zrf::ref<zrf::Transform> transform = new zrf::Transform;
        part->setTransform(transform.p());
    }
    part->transform()->setEyeLiftFactor(eyeLiftFactor);
}

// Twice the border width, truncated to whole pixels; 0 for a width that is no number or negative.
unsigned int markupLabelsBorderAllowance(float borderWidth)
{
    // Doubling comes before truncation, so half pixels count: 1.5 gives 3, 0.75 gives 1.5 and then
    // 1, and 0.4 gives 0.8 and then 0.
    const double twice = 2.0 * static_cast<double>(borderWidth);
    // Written as a negated comparison because every comparison with a NaN is false: this form
    // sends NaN to 0, where "twice < 1.0" would let it through to the cast.
    if (!(twice >= 1.0)) return 0;
    // Converting a double beyond the range of unsigned int is undefined behaviour, so huge and
    // infinite widths are capped before the cast.
    if (twice >= static_cast<double>(UINT_MAX)) return UINT_MAX;
    return static_cast<unsigned int>(twice);
}

} // namespace

// Drawing, measuring and font() all resolve the font here, so they agree on the fallback when none
// is set.
Font* MarkupPartLabelsPrivate::effectiveFont() const
{
    return m_font.get() ? m_font.get() : markupLabelsDefaultFont();
}

// Starts from an empty box because adding points can only enlarge one; a moved or removed label
// may have been the one that defined an edge. Only anchors count, not the extent of the text, and
// the part's transformation is not applied.
void MarkupPartLabelsPrivate::recomputeBoundingBox()
{
    m_boundingBox.reset();
    for (const Vec3d& position : m_positions) m_boundingBox.add(position);
}

// Used for both drawing and measuring, so a label is measured with the same converted text that is
// drawn. The index is not checked here; callers must pass one below the label count.
zrf::String MarkupPartLabelsPrivate::shownText(size_t index) const
{
    const Str& text = m_texts[index];
    return zrf::text_drawing::shownText(text.c_str(), text.size());
}

// Text with a background, frame or marker is aligned by its bottom edge, bare text by its
// baseline. Switching any of the three flags can therefore shift the text vertically as well as
// add decoration.
int MarkupPartLabelsPrivate::verticalAlignment() const
{
    return (m_drawBackground || m_drawBorder || m_drawMarker) ? zrf::TextDrawer::VA_BOTTOM : zrf::TextDrawer::VA_BASELINE;
}

// Builds new framework objects from the stored data instead of editing the old ones. The order is
// the text drawable, the visibility probe if the mode needs it, the effect, and last the part that
// joins them. The context must not be null; internal_preRenderUpdatePart checks that before
// calling.
void MarkupPartLabelsPrivate::updateZrfPart(zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    const zrf::OpenGLCapabilities& capabilities = *context->capabilities();
    zrf::ref<zrf::DrawableText> text = new zrf::DrawableText;
    text->setFont(effectiveFont()->internal_zrfFont());
    // This flag and the visibility query attached further down belong together: both are set only
    // in the detecting mode.
    text->setCheckPosVisible(m_drawMode == MarkupPartLabels::OVERLAY_DETECT_VISIBLE);
    text->setUseDepthBuffer(true);
    text->setBorderColor(Convert::toZrfColor3f(m_borderColor));
    text->setBorderWidth(m_borderWidth);
    text->setMarkerPointSize(m_markerPointSize);
    text->setTextColor(Convert::toZrfColor3f(m_textColor));
    text->setBackgroundColor(Convert::toZrfColor3f(m_backgroundColor));
    text->setMarkerColor(Convert::toZrfColor3f(m_markerColor));
    text->setDrawBorder(m_drawBorder);
    text->setDrawBackground(m_drawBackground);
    text->setDrawMarker(m_drawMarker);
    text->setOffsetTextToFitInView(m_offsetLabelToFitInView);
    text->setMaxNumLabelsToDraw(m_maximumNumberOfLabelsToDraw);
    text->setAbsoluteOffset(zrf::Vector2<int>(m_absoluteOffset[0], m_absoluteOffset[1]));
    text->setRelativeOffset(zrf::Vector2<double>(m_relativeOffset[0], m_relativeOffset[1]));
    // Clipping is set up in two places: the plane set on the drawable here, and the shader or
    // render state on the effect below. Null clipping data leaves out both.
    if (clippingData) text->setClipPlaneSet(clippingData->sharedClipPlaneSet());
    // A value outside the enum is stored by the setter but not passed on, so the drawable keeps
    // its own default. The cast relies on both enums using the same numbers, 0 to 2; keep them in
    // step when adding a value.
    if (m_orientation >= MarkupPartLabels::HORIZONTAL && m_orientation <= MarkupPartLabels::VERTICAL_CW)
    {
        text->setTextOrientation(static_cast<zrf::TextDrawer::TextOrientation>(m_orientation));
    }
    // Horizontal and vertical alignment go in through one call, so an out-of-range horizontal
    // value also leaves the vertical alignment at the drawable's default.
    if (m_horizontalTextAlignment >= MarkupPartLabels::LEFT && m_horizontalTextAlignment <= MarkupPartLabels::RIGHT)
    {
        text->setAlignment(static_cast<zrf::TextDrawer::VerticalAlignment>(verticalAlignment()),
                           static_cast<zrf::TextDrawer::HorizontalAlignment>(m_horizontalTextAlignment));
    }
    for (size_t i = 0; i < m_texts.size(); ++i) text->addText(shownText(i), MarkupPartBuild::toZrfVec3f(m_positions[i]));

    // Cleared first so that leaving the detecting mode drops the probe of an earlier build.
    m_zrfOverlayDetectVisiblePart = nullptr;
    if (m_drawMode == MarkupPartLabels::OVERLAY_DETECT_VISIBLE)
    {
        // Anchors are in the same order as the texts added above and go through the same
        // conversion to float, so entry i is the point at which label i was placed.
        std::vector<zrf::Vector3<float>> anchors(m_positions.size());
        for (size_t i = 0; i < m_positions.size(); ++i) anchors[i] = MarkupPartBuild::toZrfVec3f(m_positions[i]);
        zrf::ref<zrf::DrawableTextDetectVisible> detect = new zrf::DrawableTextDetectVisible(anchors, m_maximumNumberOfLabelsToDraw);
        if (clippingData) detect->setClipPlaneSet(clippingData->sharedClipPlaneSet());
        // Ties the two parts together: the text drawable asks this probe which labels are visible.
        text->setLabelVisibilityQuery(detect.p());
        zrf::ref<zrf::Effect> detectEffect = new zrf::Effect;
        // Without a shader pipeline the probe's effect stays as constructed, with no program.
        if (capabilities.supportsShaderBasedPipeline())
        {
            detectEffect->setShaderProgram(context->resourceManager()->getLinkedNudgeShaderProgram(context));
        }
        m_zrfOverlayDetectVisiblePart = new zrf::Part;
        m_zrfOverlayDetectVisiblePart->setName("Markup:LabelsDetectVisible");
        m_zrfOverlayDetectVisiblePart->setDrawable(0, detect.p());
        m_zrfOverlayDetectVisiblePart->setEffect(detectEffect.p());
        // The probe gets the same priority, matrix and, further down, eye lift as the text, so
        // that it tests the anchors where the labels are really placed.
        m_zrfOverlayDetectVisiblePart->setPriority(MarkupPartBuild::zrfPriority(m_priority));
        setMarkupLabelsTransformation(m_zrfOverlayDetectVisiblePart.p(), m_transformation);
    }

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (capabilities.supportsShaderBasedPipeline())
    {
        // The clipping program reads its planes from uniforms, so the program and the shared
        // uniform set must be given together. Without clipping, the context's own linked text
        // program is enough.
        if (clippingData)
        {
            effect->setShaderProgram(MarkupShaderPrograms::program(MarkupShaderPrograms::TEXT_CLIP, capabilities));
            effect->setUniformsFromUniformSet(clippingData->sharedUniformSet());
        }
        else
        {
            effect->setShaderProgram(context->resourceManager()->getLinkedTextShaderProgram(context));
        }
    }
    else if (clippingData && capabilities.supportsFixedFunction())
    {
        effect->setRenderState(clippingData->sharedRenderStateClipPlanes_FF());
    }

    // Both slots are emptied because the mode may have changed since the last build; exactly one
    // is filled at the end, so the labels are not drawn twice.
    m_zrfPart = nullptr;
    m_zrfOverlayPart = nullptr;
    zrf::ref<zrf::Part> part = new zrf::Part;
    part->setName(m_drawMode == MarkupPartLabels::IN_SCENE ? "Markup:Labels" : "Markup:LabelsOverlay");
    part->setDrawable(0, text.p());
    part->setEffect(effect.p());
    part->setPriority(MarkupPartBuild::zrfPriority(m_priority));
    setMarkupLabelsTransformation(part.p(), m_transformation);
    // The lift must come after the matrix: setMarkupLabelsTransformation installs a new transform,
    // which would replace one already carrying the lift. A factor of 0 is skipped, so an
    // untransformed part stays without a transform object.
    if (m_eyeLiftFactor != 0.0f)
    {
        setMarkupLabelsEyeLift(part.p(), m_eyeLiftFactor);
        if (m_zrfOverlayDetectVisiblePart.notNull()) setMarkupLabelsEyeLift(m_zrfOverlayDetectVisiblePart.p(), m_eyeLiftFactor);
    }
    // Both overlay modes use the overlay slot; the detecting mode differs by also having the probe
    // part.
    if (m_drawMode == MarkupPartLabels::IN_SCENE) m_zrfPart = part;
    else m_zrfOverlayPart = part;
    m_dirty = false;
}

MarkupPartLabels::MarkupPartLabels() : m_pimpl(new MarkupPartLabelsPrivate)
{
}

MarkupPartLabels::MarkupPartLabels(LabelDrawMode drawMode, const Color3f& textColor, const Color3f& borderColor, const Color3f& backgroundColor)
    : m_pimpl(new MarkupPartLabelsPrivate)
{
    m_pimpl->m_drawMode = drawMode;
    m_pimpl->m_textColor = textColor;
    m_pimpl->m_borderColor = borderColor;
    m_pimpl->m_backgroundColor = backgroundColor;
}

MarkupPartLabels::MarkupPartLabels(LabelDrawMode drawMode, const Color3f& textColor, const Color3f& borderColor, const Color3f& backgroundColor,
                                   const Color3f& markerColor)
    : MarkupPartLabels(drawMode, textColor, borderColor, backgroundColor)
{
    m_pimpl->m_markerColor = markerColor;
    m_pimpl->m_drawMarker = true;
}

// Defaulted here and not in the header, where MarkupPartLabelsPrivate is only declared: deleting
// the private object needs its full definition.
MarkupPartLabels::~MarkupPartLabels() = default;

PtrRef<MarkupPartLabels> MarkupPartLabels::create(const Vec3d& position, const Str& text, LabelDrawMode drawMode)
{
    PtrRef<MarkupPartLabels> part = new MarkupPartLabels;
    part->setDrawMode(drawMode);
    part->add(position, text);
    return part;
}

PtrRef<MarkupPartLabels> MarkupPartLabels::createWithMarker(const Vec3d& position, const Str& text, const Color3f& markerColor,
                                                            LabelDrawMode drawMode)
{
    PtrRef<MarkupPartLabels> part = create(position, text, drawMode);
    part->setDrawMarker(true);
    part->setMarkerColor(markerColor);
    return part;
}

// The new anchor can only enlarge the box, so extending it is enough and no full recompute is
// needed. The first label gets index 0; indices are positions in the list and shift when an
// earlier label is removed.
size_t MarkupPartLabels::add(const Vec3d& position, const Str& text)
{
    m_pimpl->m_positions.push_back(position);
    m_pimpl->m_texts.push_back(text);
    m_pimpl->m_boundingBox.add(position);
    m_pimpl->m_dirty = true;
    return m_pimpl->m_texts.size() - 1;
}

void MarkupPartLabels::set(size_t index, const Vec3d& position, const Str& text)
{
    // The check has to precede the comparison below, which already reads both arrays at this
    // index.
    if (!ORV_MARKUP_CHECK(index < count(), LABELS_INDEX_CONDITION, LABELS_INDEX_MESSAGE)) return;
    // Setting the same position and text again costs no rebuild; a change in either one stores
    // both.
    if (position == m_pimpl->m_positions[index] && text == m_pimpl->m_texts[index]) return;
    m_pimpl->m_positions[index] = position;
    m_pimpl->m_texts[index] = text;
    m_pimpl->recomputeBoundingBox();
    m_pimpl->m_dirty = true;
}

// Later labels move down by one: with labels 0, 1 and 2, removing 1 makes the old 2 the new 1.
// Callers that hold indices must adjust them, or remove from the highest index down.
void MarkupPartLabels::remove(size_t index)
{
    if (!ORV_MARKUP_CHECK(index < count(), LABELS_INDEX_CONDITION, LABELS_INDEX_MESSAGE)) return;
    m_pimpl->m_positions.erase(m_pimpl->m_positions.begin() + static_cast<std::ptrdiff_t>(index));
    m_pimpl->m_texts.erase(m_pimpl->m_texts.begin() + static_cast<std::ptrdiff_t>(index));
    m_pimpl->recomputeBoundingBox();
    m_pimpl->m_dirty = true;
}

// Style, font and draw mode stay as they are. The part is marked even if it was already empty, and
// the next update builds a part with no labels.
void MarkupPartLabels::removeAll()
{
    m_pimpl->m_positions.clear();
    m_pimpl->m_texts.clear();
    m_pimpl->m_boundingBox.reset();
    m_pimpl->m_dirty = true;
}

// The texts stand for both arrays, since adding and removing change the two together.
size_t MarkupPartLabels::count() const
{
    return m_pimpl->m_texts.size();
}

Str MarkupPartLabels::text(size_t index) const
{
    if (!ORV_MARKUP_CHECK(index < count(), LABELS_INDEX_CONDITION, LABELS_INDEX_MESSAGE)) return Str();
    return m_pimpl->m_texts[index];
}

Vec3d MarkupPartLabels::position(size_t index) const
{
    if (!ORV_MARKUP_CHECK(index < count(), LABELS_INDEX_CONDITION, LABELS_INDEX_MESSAGE)) return Vec3d();
    return m_pimpl->m_positions[index];
}

// Adds up the text extent, a margin on both sides and the frame allowance, each only if that
// decoration is switched on. A text 40 pixels wide with a margin of 4 and a border of 1 gives 40 +
// 8 + 2 = 50.
unsigned int MarkupPartLabels::width(size_t index) const
{
    if (!ORV_MARKUP_CHECK(index < count(), LABELS_INDEX_CONDITION, LABELS_INDEX_MESSAGE)) return 0;
    zrf::Font* zrfFont = m_pimpl->effectiveFont()->internal_zrfFont();
    if (!ORV_MARKUP_CHECK(zrfFont != nullptr, "zrfFont", nullptr)) return 0;
    unsigned int size = zrfFont->textExtent(m_pimpl->shownText(index)).x();
    // The margin belongs to the text drawer and its font, so a temporary drawer is made just to
    // ask for it; the reference releases it at the end of the statement.
    if (m_pimpl->m_drawBackground) size += 2 * zrf::ref<zrf::TextDrawer>(new zrf::TextDrawer(zrfFont))->margin();
    if (m_pimpl->m_drawBorder) size += markupLabelsBorderAllowance(m_pimpl->m_borderWidth);
    return size;
}

// The same sum as in width(), from the vertical text extent; the margin and frame are counted at
// top and bottom. A change to the box drawn around labels must be carried into both methods.
unsigned int MarkupPartLabels::height(size_t index) const
{
    if (!ORV_MARKUP_CHECK(index < count(), LABELS_INDEX_CONDITION, LABELS_INDEX_MESSAGE)) return 0;
    zrf::Font* zrfFont = m_pimpl->effectiveFont()->internal_zrfFont();
    if (!ORV_MARKUP_CHECK(zrfFont != nullptr, "zrfFont", nullptr)) return 0;
    unsigned int size = zrfFont->textExtent(m_pimpl->shownText(index)).y();
    if (m_pimpl->m_drawBackground) size += 2 * zrf::ref<zrf::TextDrawer>(new zrf::TextDrawer(zrfFont))->margin();
    if (m_pimpl->m_drawBorder) size += markupLabelsBorderAllowance(m_pimpl->m_borderWidth);
    return size;
}

MarkupPartLabels::LabelDrawMode MarkupPartLabels::drawMode() const
{
    return m_pimpl->m_drawMode;
}

// The mode selects the slot that holds the part, so until the next update the accessors still
// return the parts of the old mode.
void MarkupPartLabels::setDrawMode(LabelDrawMode drawMode)
{
    if (drawMode == m_pimpl->m_drawMode) return;
    m_pimpl->m_drawMode = drawMode;
    m_pimpl->m_dirty = true;
}

MarkupPartLabels::Orientation MarkupPartLabels::orientation() const
{
    return m_pimpl->m_orientation;
}

void MarkupPartLabels::setOrientation(Orientation orientation)
{
    if (orientation == m_pimpl->m_orientation) return;
    m_pimpl->m_orientation = orientation;
    m_pimpl->m_dirty = true;
}

MarkupPartLabels::HorizontalTextAlignment MarkupPartLabels::horizontalTextAlignment() const
{
    return m_pimpl->m_horizontalTextAlignment;
}

void MarkupPartLabels::setHorizontalTextAlignment(HorizontalTextAlignment alignment)
{
    if (alignment == m_pimpl->m_horizontalTextAlignment) return;
    m_pimpl->m_horizontalTextAlignment = alignment;
    m_pimpl->m_dirty = true;
}

namespace {

// Stores a checked colour; true when it changed.
bool setMarkupLabelsColor(Color3f* stored, const Color3f& color)
{
    // The result of the check is not used here, unlike in the accessors by index: the comparison
    // and the store below do not depend on it.
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    if (color == *stored) return false;
    *stored = color;
    return true;
}

// Stores a float; true when it changed (a NaN always does).
bool setMarkupLabelsFloat(float* stored, float value)
{
    if (!MarkupPartBuild::floatChanged(*stored, value)) return false;
    *stored = value;
    return true;
}

// Stores a flag; true when it changed.
bool setMarkupLabelsFlag(bool* stored, bool value)
{
    if (value == *stored) return false;
    *stored = value;
    return true;
}

} // namespace

Color3f MarkupPartLabels::textColor() const
{
    return m_pimpl->m_textColor;
}

// The setters only ever raise the dirty flag and never assign false to it, so an unchanged value
// cannot cancel an earlier change, and several changes before a frame lead to one rebuild.
void MarkupPartLabels::setTextColor(const Color3f& color)
{
    if (setMarkupLabelsColor(&m_pimpl->m_textColor, color)) m_pimpl->m_dirty = true;
}

Color3f MarkupPartLabels::backgroundColor() const
{
    return m_pimpl->m_backgroundColor;
}

void MarkupPartLabels::setBackgroundColor(const Color3f& color)
{
    if (setMarkupLabelsColor(&m_pimpl->m_backgroundColor, color)) m_pimpl->m_dirty = true;
}

Color3f MarkupPartLabels::borderColor() const
{
    return m_pimpl->m_borderColor;
}

void MarkupPartLabels::setBorderColor(const Color3f& color)
{
    if (setMarkupLabelsColor(&m_pimpl->m_borderColor, color)) m_pimpl->m_dirty = true;
}

Color3f MarkupPartLabels::markerColor() const
{
    return m_pimpl->m_markerColor;
}

void MarkupPartLabels::setMarkerColor(const Color3f& color)
{
    if (setMarkupLabelsColor(&m_pimpl->m_markerColor, color)) m_pimpl->m_dirty = true;
}

bool MarkupPartLabels::drawBackground() const
{
    return m_pimpl->m_drawBackground;
}

// Besides the box itself, this affects width() and height() at once and, at the next rebuild, the
// vertical alignment.
void MarkupPartLabels::setDrawBackground(bool draw)
{
    if (setMarkupLabelsFlag(&m_pimpl->m_drawBackground, draw)) m_pimpl->m_dirty = true;
}

bool MarkupPartLabels::drawBorder() const
{
    return m_pimpl->m_drawBorder;
}

void MarkupPartLabels::setDrawBorder(bool draw)
{
    if (setMarkupLabelsFlag(&m_pimpl->m_drawBorder, draw)) m_pimpl->m_dirty = true;
}

bool MarkupPartLabels::drawMarker() const
{
    return m_pimpl->m_drawMarker;
}

// The marker can change the vertical alignment of the text but is not counted in width() or
// height().
void MarkupPartLabels::setDrawMarker(bool draw)
{
    if (setMarkupLabelsFlag(&m_pimpl->m_drawMarker, draw)) m_pimpl->m_dirty = true;
}

bool MarkupPartLabels::offsetLabelToFitInView() const
{
    return m_pimpl->m_offsetLabelToFitInView;
}

void MarkupPartLabels::setOffsetLabelToFitInView(bool offset)
{
    if (setMarkupLabelsFlag(&m_pimpl->m_offsetLabelToFitInView, offset)) m_pimpl->m_dirty = true;
}

float MarkupPartLabels::borderWidth() const
{
    return m_pimpl->m_borderWidth;
}

// The width enters the label size only while the frame is drawn, and there truncated after
// doubling; the drawable receives the unrounded value.
void MarkupPartLabels::setBorderWidth(float width)
{
    if (setMarkupLabelsFloat(&m_pimpl->m_borderWidth, width)) m_pimpl->m_dirty = true;
}

float MarkupPartLabels::markerPointSize() const
{
    return m_pimpl->m_markerPointSize;
}

void MarkupPartLabels::setMarkerPointSize(float size)
{
    if (setMarkupLabelsFloat(&m_pimpl->m_markerPointSize, size)) m_pimpl->m_dirty = true;
}

float MarkupPartLabels::eyeLiftFactor() const
{
    return m_pimpl->m_eyeLiftFactor;
}

void MarkupPartLabels::setEyeLiftFactor(float eyeLiftFactor)
{
    if (setMarkupLabelsFloat(&m_pimpl->m_eyeLiftFactor, eyeLiftFactor)) m_pimpl->m_dirty = true;
}

void MarkupPartLabels::setAbsoluteOffset(int x, int y)
{
    if (x == m_pimpl->m_absoluteOffset[0] && y == m_pimpl->m_absoluteOffset[1]) return;
    m_pimpl->m_absoluteOffset[0] = x;
    m_pimpl->m_absoluteOffset[1] = y;
    m_pimpl->m_dirty = true;
}

int MarkupPartLabels::absoluteOffsetX() const
{
    return m_pimpl->m_absoluteOffset[0];
}

int MarkupPartLabels::absoluteOffsetY() const
{
    return m_pimpl->m_absoluteOffset[1];
}

void MarkupPartLabels::setRelativeOffset(double x, double y)
{
    // Returns only when both components are unchanged; a change in one stores the pair.
    if (!MarkupPartBuild::doubleChanged(m_pimpl->m_relativeOffset[0], x) && !MarkupPartBuild::doubleChanged(m_pimpl->m_relativeOffset[1], y)) return;
    m_pimpl->m_relativeOffset[0] = x;
    m_pimpl->m_relativeOffset[1] = y;
    m_pimpl->m_dirty = true;
}

double MarkupPartLabels::relativeOffsetX() const
{
    return m_pimpl->m_relativeOffset[0];
}

double MarkupPartLabels::relativeOffsetY() const
{
    return m_pimpl->m_relativeOffset[1];
}

unsigned int MarkupPartLabels::maximumNumberOfLabelsToDraw() const
{
    return m_pimpl->m_maximumNumberOfLabelsToDraw;
}

// The limit is handed to the text drawable and, in the detecting mode, to the probe as well, so
// both must be rebuilt when it changes.
void MarkupPartLabels::setMaximumNumberOfLabelsToDraw(unsigned int maximum)
{
    if (maximum == m_pimpl->m_maximumNumberOfLabelsToDraw) return;
    m_pimpl->m_maximumNumberOfLabelsToDraw = maximum;
    m_pimpl->m_dirty = true;
}

// Gives the font actually in use, so the caller cannot tell from the result whether one was set or
// the shared default applies.
Font* MarkupPartLabels::font() const
{
    return m_pimpl->effectiveFont();
}

// There is no comparison with the current font, so setting the same one again is a way to force a
// rebuild.
void MarkupPartLabels::setFont(Font* font)
{
    m_pimpl->m_font = font;
    m_pimpl->m_dirty = true;
}

MarkupPart::PartType MarkupPartLabels::type() const
{
    return LABELS;
}

// Covers the anchors before the part's transformation, and is current even while a rebuild is
// pending.
BoundingBox MarkupPartLabels::boundingBox() const
{
    return m_pimpl->m_boundingBox;
}

// The plain value as stored; the framework parts get it converted by MarkupPartBuild::zrfPriority.
int MarkupPartLabels::priority() const
{
    return m_pimpl->m_priority;
}

void MarkupPartLabels::setPriority(int priority)
{
    MarkupPartBuild::setPriority(*m_pimpl, priority);
}

const Mat4d& MarkupPartLabels::transformation() const
{
    return m_pimpl->m_transformation;
}

// The matrix reaches the text and probe parts only in updateZrfPart; the anchors and their box
// stay untransformed.
void MarkupPartLabels::setTransformation(const Mat4d& transformation)
{
    MarkupPartBuild::setTransformation(*m_pimpl, transformation);
}

// Returns true only when new parts were built; pointers fetched earlier from the internal_zrf
// accessors must then be fetched again. Clipping data is read only during a rebuild, so a change
// in clipping alone needs forceUpdate.
bool MarkupPartLabels::internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    // The order matters: a null context is reported only when a rebuild is due, and an up-to-date
    // part returns without looking at it.
    if (!MarkupPartBuild::rebuildDue(*m_pimpl, forceUpdate) || !ORV_MARKUP_CHECK(context, "context", nullptr)) return false;
    m_pimpl->updateZrfPart(context, clippingData);
    return true;
}

// Null after a build in either overlay mode; the part is then in the overlay slot.
zrf::Part* MarkupPartLabels::internal_zrfPart()
{
    return m_pimpl->m_zrfPart.p();
}

// Filled by both overlay modes and null after an in-scene build.
zrf::Part* MarkupPartLabels::internal_zrfOverlayPart()
{
    return m_pimpl->m_zrfOverlayPart.p();
}

// Set only by a build in the detecting mode, always together with the overlay part whose labels it
// tests.
zrf::Part* MarkupPartLabels::internal_zrfOverlayDetectVisiblePart()
{
    return m_pimpl->m_zrfOverlayDetectVisiblePart.p();
}

} // namespace vis
} // namespace orv
