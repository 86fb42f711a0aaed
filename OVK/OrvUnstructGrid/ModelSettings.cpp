/*
 * Forwards a model's settings to where they take effect and stores none of them here: the frame
 * set and its attributes, its generator, its cut plane manager, or the model's private part. A
 * getter hands modelSettingsRead a default and a function that reads the value; a setter hands
 * modelSettingsWrite a function that stores it. Both look up the owning model through
 * modelSettingsOwner, so settings without an owner fail an assertion, answer defaults and ignore
 * writes. Most setters only store a value; ambient intensity and part batching also make the model
 * act on it.
 */
#include "OrvUnstructGrid/ModelSettings.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/ModelSettings_p.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/Font.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Derived/XQDrawStyle.h"

namespace orv {
namespace ug {

namespace {

// The render-part batch size the frame set gets whenever batching is switched.
const int MODEL_SETTINGS_PART_BATCH_SIZE = 21485;

// The owning model's private part; null, after the failed assertion, for settings that no model owns.
UnstructGridModelPrivate* modelSettingsOwner(const ModelSettingsPrivate& settings)
{
    // Tested by hand and not with an assert macro that returns, so the one lookup can serve reads
    // and writes with their different results.
    if (!settings.m_unstructModelPrivate)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_pimpl->m_unstructModelPrivate", nullptr);
    }
    // The settings are const but the model they point to is not, which is how the const getters
    // reach the model's non-const accessors.
    return settings.m_unstructModelPrivate;
}

// Reads through the owning model, or answers the fallback (the default) for settings no model owns.
template <typename Result, typename Read>
Result modelSettingsRead(const ModelSettingsPrivate& settings, Result fallback, Read read)
{
    UnstructGridModelPrivate* model = modelSettingsOwner(settings);
    // The fallback argument fixes the type of the result, so it has to be given in exactly the
    // type the getter returns.
    return model ? read(*model) : fallback;
}

// Writes through the owning model; nothing for settings no model owns.
template <typename Write>
void modelSettingsWrite(const ModelSettingsPrivate& settings, Write write)
{
    // The function runs only with a model, so the setters' functions need no null test of their
    // own.
    if (UnstructGridModelPrivate* model = modelSettingsOwner(settings)) write(*model);
}

} // namespace

// Until m_unstructModelPrivate points to a model, the getters answer their fallbacks and the
// setters change nothing.
ModelSettings::ModelSettings() : m_pimpl(new ModelSettingsPrivate)
{
}

ModelSettings::~ModelSettings()
{
}

Color3f ModelSettings::meshColor() const
{
    // Black is the answer without a model. The attributes keep colors as byte colors, so reading
    // and writing both go through Convert.
    return modelSettingsRead(*m_pimpl, Color3f(0.0f, 0.0f, 0.0f), [&](UnstructGridModelPrivate& m) { return Convert::toColor3f(m.xqFrameSet()->GetAttributes().m_meshColor); });
}

void ModelSettings::setMeshColor(const Color3f& meshColor)
{
    // Checked before the model is looked up: an invalid color reports only this failure and leaves
    // the stored color as it was.
    if (!meshColor.isValid())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "meshColor.isValid()",
                                        "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
        return;
    }
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().m_meshColor = Convert::toXQByteColor(meshColor); });
}

Color3f ModelSettings::highlightColor() const
{
    // White without a model.
    return modelSettingsRead(*m_pimpl, Color3f(1.0f, 1.0f, 1.0f), [&](UnstructGridModelPrivate& m) { return Convert::toColor3f(m.xqFrameSet()->GetAttributes().m_highlightColor); });
}

void ModelSettings::setHighlightColor(const Color3f& color)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().m_highlightColor = Convert::toXQByteColor(color); });
}

float ModelSettings::ambientIntensity() const
{
    return modelSettingsRead(*m_pimpl, 0.2f, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().m_ambientIntensity; });
}

void ModelSettings::setAmbientIntensity(float intensity)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) {
        // The attribute has to be stored before the frame set is configured again; the other way
        // round the factories would be made with the old intensity.
        m.xqFrameSet()->GetAttributes().m_ambientIntensity = intensity;
        // The shader-program factories take the intensity when they are made.
        m.configureFrameSetFromCapablities();
    });
}

bool ModelSettings::showUndeformedModel() const
{
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().m_showUndeformedModel; });
}

void ModelSettings::setShowUndeformedModel(bool show)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().m_showUndeformedModel = show; });
}

ModelSettings::UndeformedDrawStyle ModelSettings::undeformedModelDrawStyle() const
{
    // Anything but the outline style is reported as lines, so a display style that this
    // enumeration lacks does not get out.
    return modelSettingsRead(*m_pimpl, UNDEFORMED_LINES, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().m_undeformedModelDrawStyle == XQ_DRAWSTYLE_OUTLINE ? UNDEFORMED_OUTLINE : UNDEFORMED_LINES; });
}

void ModelSettings::setUndeformedModelDrawStyle(UndeformedDrawStyle style)
{
    // Mirrors the getter: only UNDEFORMED_OUTLINE gives the outline style, and any other value is
    // stored as lines.
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().m_undeformedModelDrawStyle = style == UNDEFORMED_OUTLINE ? XQ_DRAWSTYLE_OUTLINE : XQ_DRAWSTYLE_LINES; });
}

Color3f ModelSettings::undeformedModelColor() const
{
    // Blue without a model.
    return modelSettingsRead(*m_pimpl, Color3f(0.0f, 0.0f, 1.0f), [&](UnstructGridModelPrivate& m) { return Convert::toColor3f(m.xqFrameSet()->GetAttributes().m_undeformedModelColor); });
}

void ModelSettings::setUndeformedModelColor(const Color3f& color)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().m_undeformedModelColor = Convert::toXQByteColor(color); });
}

bool ModelSettings::undeformedModelUsePartColor() const
{
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().m_undeformedModelUsePartColor; });
}

void ModelSettings::setUndeformedModelUsePartColor(bool usePartColor)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().m_undeformedModelUsePartColor = usePartColor; });
}

bool ModelSettings::useShaderPrograms() const
{
    // Asks the model itself and not the frame set's attributes, as the setter below does.
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.useShaderPrograms(); });
}

bool ModelSettings::setUseShaderPrograms(bool use)
{
    // Goes through the reading helper although it writes, because the caller needs the model's
    // answer; without a model that is false.
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.setUseShaderPrograms(use); });
}

bool ModelSettings::optimizePartRendering() const
{
    // This and the setter below use the frame set directly, not its attributes.
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetOptimizeZrfParts(); });
}

void ModelSettings::setOptimizePartRendering(bool optimize)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) {
        FrameSet* frameSet = m.xqFrameSet();
        // The old value is not compared, so passing the current setting again also drops the
        // frames and costs a full rebuild.
        frameSet->SetOptimizeZrfParts(optimize);
        // Set when batching is switched off as well, so the size is already in place when it is
        // switched on again.
        frameSet->SetOptimizeZrfPartsBatchSize(MODEL_SETTINGS_PART_BATCH_SIZE);
        // The next full update builds every frame again with the new render parts.
        frameSet->SetNumFrames(0);
    });
}

vis::Font* ModelSettings::colorLegendTitleFont()
{
    // The cast gives the helper a font pointer type; a bare nullptr would make the result type
    // std::nullptr_t, which cannot hold the font.
    return modelSettingsRead(*m_pimpl, static_cast<vis::Font*>(nullptr), [&](UnstructGridModelPrivate& m) { return m.m_legendTitleFont.get(); });
}

const vis::Font* ModelSettings::colorLegendTitleFont() const
{
    // The const cast in the function gives it the same type as the fallback.
    return modelSettingsRead(*m_pimpl, static_cast<const vis::Font*>(nullptr), [&](UnstructGridModelPrivate& m) { return static_cast<const vis::Font*>(m.m_legendTitleFont.get()); });
}

void ModelSettings::setColorLegendTitleFont(vis::Font* font)
{
    // Null is refused before the model is touched, so a failed call keeps the title font in use.
    if (!font)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "font", nullptr);
        return;
    }
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.m_legendTitleFont = font; });
}

vis::Font* ModelSettings::colorLegendDetailsFont()
{
    // The details font is the model's font for the legend's tick marks, separate from the title
    // font.
    return modelSettingsRead(*m_pimpl, static_cast<vis::Font*>(nullptr), [&](UnstructGridModelPrivate& m) { return m.m_legendTickMarksFont.get(); });
}

const vis::Font* ModelSettings::colorLegendDetailsFont() const
{
    return modelSettingsRead(*m_pimpl, static_cast<const vis::Font*>(nullptr), [&](UnstructGridModelPrivate& m) { return static_cast<const vis::Font*>(m.m_legendTickMarksFont.get()); });
}

void ModelSettings::setColorLegendDetailsFont(vis::Font* font)
{
    // As for the title font, null leaves the current font in place.
    if (!font)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "font", nullptr);
        return;
    }
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.m_legendTickMarksFont = font; });
}

double ModelSettings::outlineMeshCreaseAngleDegrees() const
{
    // The angle is kept behind accessors of the attributes, in degrees on both sides, so no
    // conversion happens here; 60 is the answer without a model.
    return modelSettingsRead(*m_pimpl, 60.0, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().GetOutlineCreaseAngleDegrees(); });
}

void ModelSettings::setOutlineMeshCreaseAngleDegrees(double angle)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().SetOutlineCreaseAngleDegrees(angle); });
}

double ModelSettings::maximumOutlineMeshCreaseAngleDegrees() const
{
    // The fallback is the largest finite double, which as a maximum leaves every finite angle
    // allowed.
    return modelSettingsRead(*m_pimpl, 1.7976931348623157e308, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().GetMaximumOutlineCreaseAngleDegrees(); });
}

void ModelSettings::setMaximumOutlineMeshCreaseAngleDegrees(double angle)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().SetMaximumOutlineCreaseAngleDegrees(angle); });
}

double ModelSettings::smoothSurfaceNormalsCreaseAngleDegrees() const
{
    // The attributes call this the normal edge threshold. It is a separate value from the outline
    // crease angle, though both fall back to 60 degrees.
    return modelSettingsRead(*m_pimpl, 60.0, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetAttributes().GetNormalEdgeThresholdDegrees(); });
}

void ModelSettings::setSmoothSurfaceNormalsCreaseAngleDegrees(double angle)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetAttributes().SetNormalEdgeThresholdDegrees(angle); });
}

bool ModelSettings::removeInternalSurfaces() const
{
    // Belongs to the frame generator, not to the attributes.
    return modelSettingsRead(*m_pimpl, true, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetGenerator()->m_removeInnerSurfaces; });
}

void ModelSettings::setRemoveInternalSurfaces(bool remove)
{
    // Only sets the generator's flag; unlike setOptimizePartRendering, this does not drop the
    // frames already built.
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetGenerator()->m_removeInnerSurfaces = remove; });
}

bool ModelSettings::mustBeBehindAllCuttingPlanesToClip() const
{
    // One setting for the whole model, held by the cut plane manager and not by single cutting
    // planes.
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetCutPlaneManager()->GetMustBeBehindAllCuttingPlanesToClip(); });
}

void ModelSettings::setMustBeBehindAllCuttingPlanesToClip(bool mustBeBehindAll)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetCutPlaneManager()->SetMustBeBehindAllCuttingPlanesToClip(mustBeBehindAll); });
}

bool ModelSettings::isViewClippingIgnored() const
{
    // The frame set's names speak of explicit view clipping, and the flag keeps its sense: true
    // means ignored in both.
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->IsExplicitViewClippingIgnored(); });
}

void ModelSettings::setIgnoreViewClipping(bool ignore)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->SetIgnoreExplicitViewClipping(ignore); });
}

bool ModelSettings::useFirstOrderElementNodesOnly() const
{
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetGenerator()->m_useFirstOrderSurfaces; });
}

void ModelSettings::setUseFirstOrderElementNodesOnly(bool firstOrderOnly)
{
    // Like the flag for internal surfaces, this is stored in the generator and leaves the existing
    // frames alone.
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->GetGenerator()->m_useFirstOrderSurfaces = firstOrderOnly; });
}

bool ModelSettings::useVertexBufferObjects() const
{
    // True without a model, whereas useShaderPrograms falls back to false.
    return modelSettingsRead(*m_pimpl, true, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetUseVBOs(); });
}

void ModelSettings::setUseVertexBufferObjects(bool use)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->SetUseVBOs(use); });
}

bool ModelSettings::useShaderComputedFlatNormals() const
{
    return modelSettingsRead(*m_pimpl, false, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetUseShaderComputedFlatNormals(); });
}

void ModelSettings::setUseShaderComputedFlatNormals(bool use)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->SetUseShaderComputedFlatNormals(use); });
}

bool ModelSettings::useShaderBasedModeShapeAnimation() const
{
    // Also true without a model; the flag is separate from useShaderPrograms, and neither setter
    // here changes the other.
    return modelSettingsRead(*m_pimpl, true, [&](UnstructGridModelPrivate& m) { return m.xqFrameSet()->GetUseShaderBasedModeShapeAnimation(); });
}

void ModelSettings::setUseShaderBasedModeShapeAnimation(bool use)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.xqFrameSet()->SetUseShaderBasedModeShapeAnimation(use); });
}

Str ModelSettings::colorLegendNoResultOverrideTickMarksText() const
{
    // Kept in the model's private part beside the legend fonts, not in the frame set; an empty
    // text without a model.
    return modelSettingsRead(*m_pimpl, Str(), [&](UnstructGridModelPrivate& m) { return m.m_noResultTickMarksText; });
}

void ModelSettings::setColorLegendNoResultOverrideTickMarksText(const Str& text)
{
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) { m.m_noResultTickMarksText = text; });
}

ModelSettings::SimpleTransparencyCullMode ModelSettings::simpleTransparencyCullMode() const
{
    // Read as a plain int, since the attributes do not store this enumeration; the range is
    // checked afterwards.
    const int mode = modelSettingsRead(*m_pimpl, 0, [&](UnstructGridModelPrivate& m) {
        return m.xqFrameSet()->GetAttributes().m_simpleTransparencyCullMode;
    });
    // Only 0, 1 and 2 are cast. A stored 7 or -1 is reported as
    // CULL_BACK_FACES_OF_CLOSED_GEOMETRY, so callers never get a value outside the enumeration.
    return mode >= 0 && mode <= 2 ? static_cast<SimpleTransparencyCullMode>(mode) : CULL_BACK_FACES_OF_CLOSED_GEOMETRY;
}

void ModelSettings::setSimpleTransparencyCullMode(SimpleTransparencyCullMode mode)
{
    const int value = static_cast<int>(mode);
    modelSettingsWrite(*m_pimpl, [&](UnstructGridModelPrivate& m) {
        // A caller can cast any number to the enumeration, so the range is tested on the int: 2 is
        // stored as it is, 5 becomes 0.
        m.xqFrameSet()->GetAttributes().m_simpleTransparencyCullMode = value >= 0 && value <= 2 ? value : 0;
    });
}

} // namespace ug
} // namespace orv
