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

FrameSet& modelSettingsFrameSet(const ModelSettingsPrivate& settings)
{
    return *settings.m_unstructModelPrivate->xqFrameSet();
}

XQFrameSetAttributes& modelSettingsAttributes(const ModelSettingsPrivate& settings)
{
    return modelSettingsFrameSet(settings).GetAttributes();
}

} // namespace

ModelSettings::ModelSettings() : m_pimpl(new ModelSettingsPrivate)
{
}

ModelSettings::~ModelSettings()
{
}

Color3f ModelSettings::meshColor() const
{
    return Convert::toColor3f(modelSettingsAttributes(*m_pimpl).m_meshColor);
}

void ModelSettings::setMeshColor(const Color3f& meshColor)
{
    if (!meshColor.isValid())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "meshColor.isValid()",
                                        "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
        return;
    }
    modelSettingsAttributes(*m_pimpl).m_meshColor = Convert::toXQByteColor(meshColor);
}

Color3f ModelSettings::highlightColor() const
{
    return Convert::toColor3f(modelSettingsAttributes(*m_pimpl).m_highlightColor);
}

void ModelSettings::setHighlightColor(const Color3f& color)
{
    modelSettingsAttributes(*m_pimpl).m_highlightColor = Convert::toXQByteColor(color);
}

float ModelSettings::ambientIntensity() const
{
    return modelSettingsAttributes(*m_pimpl).m_ambientIntensity;
}

void ModelSettings::setAmbientIntensity(float intensity)
{
    modelSettingsAttributes(*m_pimpl).m_ambientIntensity = intensity;
    // The shader-program factories take the intensity when they are made.
    m_pimpl->m_unstructModelPrivate->configureFrameSetFromCapablities();
}

bool ModelSettings::showUndeformedModel() const
{
    return modelSettingsAttributes(*m_pimpl).m_showUndeformedModel;
}

void ModelSettings::setShowUndeformedModel(bool show)
{
    modelSettingsAttributes(*m_pimpl).m_showUndeformedModel = show;
}

ModelSettings::UndeformedDrawStyle ModelSettings::undeformedModelDrawStyle() const
{
    return modelSettingsAttributes(*m_pimpl).m_undeformedModelDrawStyle == XQ_DRAWSTYLE_OUTLINE ? UNDEFORMED_OUTLINE
                                                                                              : UNDEFORMED_LINES;
}

void ModelSettings::setUndeformedModelDrawStyle(UndeformedDrawStyle style)
{
    modelSettingsAttributes(*m_pimpl).m_undeformedModelDrawStyle =
        style == UNDEFORMED_OUTLINE ? XQ_DRAWSTYLE_OUTLINE : XQ_DRAWSTYLE_LINES;
}

Color3f ModelSettings::undeformedModelColor() const
{
    return Convert::toColor3f(modelSettingsAttributes(*m_pimpl).m_undeformedModelColor);
}

void ModelSettings::setUndeformedModelColor(const Color3f& color)
{
    modelSettingsAttributes(*m_pimpl).m_undeformedModelColor = Convert::toXQByteColor(color);
}

bool ModelSettings::undeformedModelUsePartColor() const
{
    return modelSettingsAttributes(*m_pimpl).m_undeformedModelUsePartColor;
}

void ModelSettings::setUndeformedModelUsePartColor(bool usePartColor)
{
    modelSettingsAttributes(*m_pimpl).m_undeformedModelUsePartColor = usePartColor;
}

bool ModelSettings::useShaderPrograms() const
{
    return m_pimpl->m_unstructModelPrivate->useShaderPrograms();
}

bool ModelSettings::setUseShaderPrograms(bool use)
{
    return m_pimpl->m_unstructModelPrivate->setUseShaderPrograms(use);
}

bool ModelSettings::optimizePartRendering() const
{
    return modelSettingsFrameSet(*m_pimpl).GetOptimizeZrfParts();
}

void ModelSettings::setOptimizePartRendering(bool optimize)
{
    FrameSet& frameSet = modelSettingsFrameSet(*m_pimpl);
    frameSet.SetOptimizeZrfParts(optimize);
    frameSet.SetOptimizeZrfPartsBatchSize(MODEL_SETTINGS_PART_BATCH_SIZE);
    // The next full update builds every frame again with the new render parts.
    frameSet.SetNumFrames(0);
}

vis::Font* ModelSettings::colorLegendTitleFont()
{
    return m_pimpl->m_unstructModelPrivate->m_legendTitleFont.get();
}

const vis::Font* ModelSettings::colorLegendTitleFont() const
{
    return m_pimpl->m_unstructModelPrivate->m_legendTitleFont.get();
}

void ModelSettings::setColorLegendTitleFont(vis::Font* font)
{
    if (!font)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "font", nullptr);
        return;
    }
    m_pimpl->m_unstructModelPrivate->m_legendTitleFont = font;
}

vis::Font* ModelSettings::colorLegendDetailsFont()
{
    return m_pimpl->m_unstructModelPrivate->m_legendTickMarksFont.get();
}

const vis::Font* ModelSettings::colorLegendDetailsFont() const
{
    return m_pimpl->m_unstructModelPrivate->m_legendTickMarksFont.get();
}

void ModelSettings::setColorLegendDetailsFont(vis::Font* font)
{
    if (!font)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "font", nullptr);
        return;
    }
    m_pimpl->m_unstructModelPrivate->m_legendTickMarksFont = font;
}

double ModelSettings::outlineMeshCreaseAngleDegrees() const
{
    return modelSettingsAttributes(*m_pimpl).GetOutlineCreaseAngleDegrees();
}

void ModelSettings::setOutlineMeshCreaseAngleDegrees(double angle)
{
    modelSettingsAttributes(*m_pimpl).SetOutlineCreaseAngleDegrees(angle);
}

double ModelSettings::maximumOutlineMeshCreaseAngleDegrees() const
{
    return modelSettingsAttributes(*m_pimpl).GetMaximumOutlineCreaseAngleDegrees();
}

void ModelSettings::setMaximumOutlineMeshCreaseAngleDegrees(double angle)
{
    modelSettingsAttributes(*m_pimpl).SetMaximumOutlineCreaseAngleDegrees(angle);
}

double ModelSettings::smoothSurfaceNormalsCreaseAngleDegrees() const
{
    return modelSettingsAttributes(*m_pimpl).GetNormalEdgeThresholdDegrees();
}

void ModelSettings::setSmoothSurfaceNormalsCreaseAngleDegrees(double angle)
{
    modelSettingsAttributes(*m_pimpl).SetNormalEdgeThresholdDegrees(angle);
}

bool ModelSettings::removeInternalSurfaces() const
{
    return modelSettingsFrameSet(*m_pimpl).GetGenerator()->m_removeInnerSurfaces;
}

void ModelSettings::setRemoveInternalSurfaces(bool remove)
{
    modelSettingsFrameSet(*m_pimpl).GetGenerator()->m_removeInnerSurfaces = remove;
}

bool ModelSettings::mustBeBehindAllCuttingPlanesToClip() const
{
    return modelSettingsFrameSet(*m_pimpl).GetCutPlaneManager()->GetMustBeBehindAllCuttingPlanesToClip();
}

void ModelSettings::setMustBeBehindAllCuttingPlanesToClip(bool mustBeBehindAll)
{
    modelSettingsFrameSet(*m_pimpl).GetCutPlaneManager()->SetMustBeBehindAllCuttingPlanesToClip(mustBeBehindAll);
}

bool ModelSettings::isViewClippingIgnored() const
{
    return modelSettingsFrameSet(*m_pimpl).IsExplicitViewClippingIgnored();
}

void ModelSettings::setIgnoreViewClipping(bool ignore)
{
    modelSettingsFrameSet(*m_pimpl).SetIgnoreExplicitViewClipping(ignore);
}

bool ModelSettings::useFirstOrderElementNodesOnly() const
{
    return modelSettingsFrameSet(*m_pimpl).GetGenerator()->m_useFirstOrderSurfaces;
}

void ModelSettings::setUseFirstOrderElementNodesOnly(bool firstOrderOnly)
{
    modelSettingsFrameSet(*m_pimpl).GetGenerator()->m_useFirstOrderSurfaces = firstOrderOnly;
}

bool ModelSettings::useVertexBufferObjects() const
{
    return modelSettingsFrameSet(*m_pimpl).GetUseVBOs();
}

void ModelSettings::setUseVertexBufferObjects(bool use)
{
    modelSettingsFrameSet(*m_pimpl).SetUseVBOs(use);
}

bool ModelSettings::useShaderComputedFlatNormals() const
{
    return modelSettingsFrameSet(*m_pimpl).GetUseShaderComputedFlatNormals();
}

void ModelSettings::setUseShaderComputedFlatNormals(bool use)
{
    modelSettingsFrameSet(*m_pimpl).SetUseShaderComputedFlatNormals(use);
}

bool ModelSettings::useShaderBasedModeShapeAnimation() const
{
    return modelSettingsFrameSet(*m_pimpl).GetUseShaderBasedModeShapeAnimation();
}

void ModelSettings::setUseShaderBasedModeShapeAnimation(bool use)
{
    modelSettingsFrameSet(*m_pimpl).SetUseShaderBasedModeShapeAnimation(use);
}

Str ModelSettings::colorLegendNoResultOverrideTickMarksText() const
{
    return m_pimpl->m_unstructModelPrivate->m_noResultTickMarksText;
}

void ModelSettings::setColorLegendNoResultOverrideTickMarksText(const Str& text)
{
    m_pimpl->m_unstructModelPrivate->m_noResultTickMarksText = text;
}

ModelSettings::SimpleTransparencyCullMode ModelSettings::simpleTransparencyCullMode() const
{
    const int mode = modelSettingsAttributes(*m_pimpl).m_simpleTransparencyCullMode;
    return mode >= 0 && mode <= 2 ? static_cast<SimpleTransparencyCullMode>(mode) : CULL_BACK_FACES_OF_CLOSED_GEOMETRY;
}

void ModelSettings::setSimpleTransparencyCullMode(SimpleTransparencyCullMode mode)
{
    const int value = static_cast<int>(mode);
    modelSettingsAttributes(*m_pimpl).m_simpleTransparencyCullMode = value >= 0 && value <= 2 ? value : 0;
}

} // namespace ug
} // namespace orv
