/*
 * Presents the display attributes of one part as simple settings, with no copy of the values:
 * getters read the bound XQFrameSetPartAttributes record and setters write straight into it. The
 * settings are spread over the record's part attributes, material and scalar attributes, and one
 * setting may touch two of them. A new object starts with a record of its own; bind() moves it and
 * its texture settings to another record, after which the same calls act on that one. Colour,
 * opacity, pixel sizes and draw style are converted between the public types and the record.
 */
#include "OrvUnstructGrid/PartSettings.h"

#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/PartSettingsTexture_p.h"
#include "OrvUnstructGrid/PartSettings_p.h"

#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

const char* const PART_SETTINGS_INVALID_COLOR = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

// Display draw style of each DrawStyle value.
const XQDrawStyle PART_SETTINGS_DISPLAY_STYLES[] = {XQ_DRAWSTYLE_SURFACE, XQ_DRAWSTYLE_SURFACE, XQ_DRAWSTYLE_SURFACE,
                                                    XQ_DRAWSTYLE_LINES, XQ_DRAWSTYLE_POINTS, XQ_DRAWSTYLE_OUTLINE,
                                                    XQ_DRAWSTYLE_HIDDEN_LINES, XQ_DRAWSTYLE_NONE};

XQRGBColor partSettingsToRGB(const Color3f& color)
{
    return XQRGBColor(color.r(), color.g(), color.b());
}

Color3f partSettingsToColor3f(const XQRGBColor& color)
{
    Color3f result;
    result.r() = color.r;
    result.g() = color.g;
    result.b() = color.b;
    return result;
}

} // namespace

// The texture settings are given the same record as the part, so that both sides edit one set of
// attributes from the start.
PartSettingsPrivate::PartSettingsPrivate() : m_record(new XQFrameSetPartAttributes), m_texture(new PartSettingsTexture)
{
    m_texture->internal_private()->m_record = m_record;
}

PartSettingsPrivate::~PartSettingsPrivate()
{
}

// Switches the part and its texture settings together; changing one pointer alone would leave them
// editing different records. Values set before are not carried over, and a null record leaves the
// old binding in place.
void PartSettingsPrivate::bind(XQFrameSetPartAttributes* record)
{
    ZRF_ASSERT_RETURN(record);
    m_record = record;
    m_texture->internal_private()->m_record = record;
}

PartSettings::PartSettings() : m_pimpl(new PartSettingsPrivate)
{
}

PartSettings::~PartSettings()
{
}

bool PartSettings::visible() const
{
    return m_pimpl->record()->GetPartAttributes().GetVisible();
}

void PartSettings::setVisible(bool visible)
{
    m_pimpl->record()->GetPartAttributes().SetVisible(visible);
}

// Turns the record's style and two mesh flags back into one value. The flags are read just when
// the style has no case of its own, and the mesh flag wins when both are set.
PartSettings::DrawStyle PartSettings::drawStyle() const
{
    const XQPartAttributes& attributes = m_pimpl->record()->GetPartAttributes();
    switch (attributes.GetDrawStyle())
    {
    case XQ_DRAWSTYLE_LINES: return LINES;
    case XQ_DRAWSTYLE_POINTS: return POINTS;
    case XQ_DRAWSTYLE_OUTLINE: return OUTLINE;
    case XQ_DRAWSTYLE_HIDDEN_LINES: return HIDDEN_LINE_REMOVED;
    case XQ_DRAWSTYLE_NONE: return NONE;
    default:
        if (attributes.GetMesh()) return SURFACE_MESH;
        if (attributes.GetOutlineMesh()) return SURFACE_OUTLINE_MESH;
        return SURFACE;
    }
}

// Splits one style into a display style and two mesh flags, because the three surface styles share
// XQ_DRAWSTYLE_SURFACE. The table is indexed by the enumeration value, so its order must follow
// DrawStyle.
void PartSettings::setDrawStyle(DrawStyle style)
{
    const int value = static_cast<int>(style);
    // A value outside 0 to 7 would read past the table, so 8, for example, falls back to
    // XQ_DRAWSTYLE_SURFACE.
    const XQDrawStyle displayStyle = value >= 0 && value <= 7 ? PART_SETTINGS_DISPLAY_STYLES[value] : XQ_DRAWSTYLE_SURFACE;
    XQPartAttributes& attributes = m_pimpl->record()->GetPartAttributes();
    attributes.SetDrawStyle(displayStyle);
    // Both flags are written on each call, so a change from SURFACE_MESH to LINES leaves no mesh
    // flag behind.
    attributes.SetMesh(value == SURFACE_MESH);
    attributes.SetOutlineMesh(value == SURFACE_OUTLINE_MESH);
}

Color3f PartSettings::color() const
{
    return partSettingsToColor3f(m_pimpl->record()->GetMaterial().GetColor());
}

// Writes the colour to both sides, so backColor() returns it too and an earlier back colour is
// lost.
void PartSettings::setColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), PART_SETTINGS_INVALID_COLOR);
    XQPartMaterial& material = m_pimpl->record()->GetMaterial();
    material.SetDifferentFrontAndBack(false);
    material.SetColor(partSettingsToRGB(color));
    material.SetBackColor(partSettingsToRGB(color));
}

Color3f PartSettings::backColor() const
{
    return partSettingsToColor3f(m_pimpl->record()->GetMaterial().GetBackColor());
}

void PartSettings::setFrontAndBackColor(const Color3f& frontColor, const Color3f& backColor)
{
    ZRF_ASSERT_MSG(frontColor.isValid(), PART_SETTINGS_INVALID_COLOR);
    ZRF_ASSERT_MSG(backColor.isValid(), PART_SETTINGS_INVALID_COLOR);
    XQPartMaterial& material = m_pimpl->record()->GetMaterial();
    material.SetDifferentFrontAndBack(true);
    material.SetColor(partSettingsToRGB(frontColor));
    material.SetBackColor(partSettingsToRGB(backColor));
}

// The transparency flag decides first: with it off the part is opaque whatever alpha is stored.
// Otherwise alpha 127 gives 127 / 255, about 0.498.
float PartSettings::opacity() const
{
    const XQFrameSetPartAttributes* record = m_pimpl->record();
    if (!record->GetPartAttributes().GetTransparent()) return 1.0f;
    const unsigned char alpha = record->GetMaterial().GetAlpha();
    if (alpha == 0) return 0.0f;
    if (alpha == 255) return 1.0f;
    return static_cast<float>(alpha) / 255.0f;
}

// Stores opacity as a byte alpha plus a flag. The value is truncated, so 0.5 gives 127.5, is
// stored as 127 and reads back as about 0.498. Negative values give alpha 0. From 0.999 up, and
// for NaN, which fails the comparison, the part is opaque.
void PartSettings::setOpacity(float opacity)
{
    XQFrameSetPartAttributes* record = m_pimpl->record();
    if (opacity < 0.999f)
    {
        // Compared before the conversion so that no value leaves the byte range in a cast.
        const double product = static_cast<double>(opacity) * 255.0;
        unsigned char alpha = 0;
        if (product >= 255.0) alpha = 255;
        else if (product > 0.0) alpha = static_cast<unsigned char>(product);
        record->GetMaterial().SetAlpha(alpha);
        record->GetPartAttributes().SetTransparent(true);
    }
    else
    {
        // Alpha keeps its last value here; opacity() ignores it while the flag is off.
        record->GetPartAttributes().SetTransparent(false);
    }
}

float PartSettings::specularIntensity() const
{
    return m_pimpl->record()->GetMaterial().GetSpecularIntensity();
}

void PartSettings::setSpecularIntensity(float intensity)
{
    ZRF_ASSERT_MSG(intensity >= 0.0f && intensity <= 1.0f,
                   "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.");
    m_pimpl->record()->GetMaterial().SetSpecularIntensity(intensity);
}

bool PartSettings::lighting() const
{
    return m_pimpl->record()->GetPartAttributes().GetLighting();
}

void PartSettings::setLighting(bool lighting)
{
    m_pimpl->record()->GetPartAttributes().SetLighting(lighting);
}

bool PartSettings::smoothShading() const
{
    return m_pimpl->record()->GetPartAttributes().GetSmooth();
}

void PartSettings::setSmoothShading(bool smooth)
{
    m_pimpl->record()->GetPartAttributes().SetSmooth(smooth);
}

namespace {

// Pixel sizes are ints in the record; a size beyond the int range is stored as the largest int.
int partSettingsPixelSize(unsigned int size)
{
    return size > 2147483647u ? 2147483647 : static_cast<int>(size);
}

unsigned int partSettingsPixelSizeBack(int size)
{
    // A negative size in the record reads as 0; a plain cast would turn -1 into 4294967295.
    return size < 0 ? 0u : static_cast<unsigned int>(size);
}

} // namespace

unsigned int PartSettings::lineWidth() const
{
    return partSettingsPixelSizeBack(m_pimpl->record()->GetPartAttributes().GetLineWidth());
}

void PartSettings::setLineWidth(unsigned int width)
{
    m_pimpl->record()->GetPartAttributes().SetLineWidth(partSettingsPixelSize(width));
}

unsigned int PartSettings::pointSize() const
{
    return partSettingsPixelSizeBack(m_pimpl->record()->GetPartAttributes().GetPointSize());
}

void PartSettings::setPointSize(unsigned int size)
{
    m_pimpl->record()->GetPartAttributes().SetPointSize(partSettingsPixelSize(size));
}

unsigned int PartSettings::meshLineWidth() const
{
    return partSettingsPixelSizeBack(m_pimpl->record()->GetPartAttributes().GetMeshLineWidth());
}

void PartSettings::setMeshLineWidth(unsigned int width)
{
    m_pimpl->record()->GetPartAttributes().SetMeshLineWidth(partSettingsPixelSize(width));
}

// Fringes and contour lines live in the scalar attributes of the record, unlike the vector and
// displacement switches, which are part attributes.
bool PartSettings::fringesVisible() const
{
    return m_pimpl->record()->GetScalarAttributes().GetFringes();
}

void PartSettings::setFringesVisible(bool visible)
{
    m_pimpl->record()->GetScalarAttributes().SetFringes(visible);
}

bool PartSettings::contourLinesVisible() const
{
    return m_pimpl->record()->GetScalarAttributes().GetContourLines();
}

void PartSettings::setContourLinesVisible(bool visible)
{
    m_pimpl->record()->GetScalarAttributes().SetContourLines(visible);
}

bool PartSettings::vectorsVisible() const
{
    return m_pimpl->record()->GetPartAttributes().GetVectors();
}

void PartSettings::setVectorsVisible(bool visible)
{
    m_pimpl->record()->GetPartAttributes().SetVectors(visible);
}

bool PartSettings::displacementVisible() const
{
    return m_pimpl->record()->GetPartAttributes().GetDisplacements();
}

void PartSettings::setDisplacementVisible(bool visible)
{
    m_pimpl->record()->GetPartAttributes().SetDisplacements(visible);
}

bool PartSettings::elementSetFilteringEnabled() const
{
    return m_pimpl->record()->GetPartAttributes().GetElementSetFiltering();
}

void PartSettings::setElementSetFilteringEnabled(bool enable)
{
    m_pimpl->record()->GetPartAttributes().SetElementSetFiltering(enable);
}

bool PartSettings::intersectable() const
{
    return m_pimpl->record()->GetPartAttributes().GetIntersectable();
}

void PartSettings::setIntersectable(bool intersectable)
{
    m_pimpl->record()->GetPartAttributes().SetIntersectable(intersectable);
}

bool PartSettings::alwaysUsePolygonOffset() const
{
    return m_pimpl->record()->GetPartAttributes().GetForcePolygonOffset();
}

void PartSettings::setAlwaysUsePolygonOffset(bool always)
{
    m_pimpl->record()->GetPartAttributes().SetForcePolygonOffset(always);
}

int PartSettings::priority() const
{
    return m_pimpl->record()->GetPartAttributes().GetRenderingOrderPriority();
}

void PartSettings::setPriority(int drawOrderPriority)
{
    // The display layers of a part draw at this priority plus 100000 and 200000.
    ZRF_ASSERT_MSG(drawOrderPriority < 100000, "drawOrderPriority has to be < 100000");
    // Priority 5 puts the layers at 100005 and 200005. The limit keeps a part's own priority below
    // the first layer of a part at priority 0.
    m_pimpl->record()->GetPartAttributes().SetRenderingOrderPriority(drawOrderPriority);
}

// Any test other than less-or-equal reads back as LESS.
PartSettings::DepthTestFunc PartSettings::depthTestFunction() const
{
    return m_pimpl->record()->GetPartAttributes().GetDepthTestFunc() == XQ_DEPTH_TEST_LESS_OR_EQUAL ? LEQUAL : LESS;
}

// A value that is neither LESS nor LEQUAL leaves the stored test as it was.
void PartSettings::setDepthTestFunction(DepthTestFunc function)
{
    XQPartAttributes& attributes = m_pimpl->record()->GetPartAttributes();
    if (function == LESS) attributes.SetDepthTestFunc(XQ_DEPTH_TEST_LESS);
    else if (function == LEQUAL) attributes.SetDepthTestFunc(XQ_DEPTH_TEST_LESS_OR_EQUAL);
}

bool PartSettings::highlight() const
{
    return m_pimpl->record()->GetPartAttributes().GetHighlight();
}

void PartSettings::setHighlight(bool highlight)
{
    m_pimpl->record()->GetPartAttributes().SetHighlight(highlight);
}

// The eye lift factor is kept as the visual priority of the part attributes, a different field
// from the drawing order behind priority().
float PartSettings::eyeLiftFactor() const
{
    return m_pimpl->record()->GetPartAttributes().GetVisualPriority();
}

void PartSettings::setEyeLiftFactor(float factor)
{
    m_pimpl->record()->GetPartAttributes().SetVisualPriority(factor);
}

// The private part owns the returned object, so the caller must not delete it. bind() just
// repoints its record, so the pointer stays valid across a rebind for as long as these settings
// exist.
PartSettingsTexture* PartSettings::textureSettings()
{
    return m_pimpl->m_texture.get();
}

const PartSettingsTexture* PartSettings::textureSettings() const
{
    return m_pimpl->m_texture.get();
}

PartSettingsPrivate* PartSettings::internal_private()
{
    return m_pimpl.get();
}

const PartSettingsPrivate* PartSettings::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
