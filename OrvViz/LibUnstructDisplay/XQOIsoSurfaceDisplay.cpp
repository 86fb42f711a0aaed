/*
 * Turns the computed pieces of one isosurface into render parts and keeps these in step with the
 * display attributes. The extraction results are owned here; UpdateZrfParts builds the parts from
 * them into a main and a mesh list, while two maps lead from a result to its surface and line
 * part. Later changes go through QuickUpdate, which renews only effects or texture coordinates
 * where that is enough and otherwise rebuilds the parts. A digest of what the effects depend on
 * lets it leave unchanged ones alone.
 */
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

namespace {

// %1 takes the surface's ID and %2 the index of the extraction result: the third result of surface
// 4 is named "Iso ID: 4, FER: 2 : Surface".
const XQDerivedDisplay::SurfacePartNames isoSurfacePartNames = {"Iso ID: %1, FER: %2 : Surface",
                                                              "Iso ID: %1, FER: %2 : Surface lines", "Isosurface "};

} // namespace

XQDisplayIsoSurface::XQDisplayIsoSurface() : m_mainParts(new zrf::ModelBasicList), m_meshParts(new zrf::ModelBasicList)
{
}

XQDisplayIsoSurface::~XQDisplayIsoSurface()
{
    ClearAll();
}

void XQDisplayIsoSurface::SetComputedParameters(const XQIsoSurfaceParameters& params)
{
    ZRF_ASSERT(params.GetID() >= 0);
    m_computedParameters = params;
}

// Takes over the result, which ClearAll deletes later; the caller must neither delete it nor add
// it twice.
int XQDisplayIsoSurface::AddFeatureExtractionResults(XQFeatureExtractionResult* result)
{
    return m_results.Add(result);
}

// The maps are keyed by the results, so they are cleared in the same call and no key is left
// pointing to a deleted result. The digests return to 0, which stands for not known. The two part
// lists keep their parts until UpdateZrfParts empties them.
void XQDisplayIsoSurface::ClearAll()
{
    for (int i = 0; i < m_results.GetSize(); ++i) {
        delete m_results[i];
    }
    m_results.RemoveAll();
    m_surfaceParts.clear();
    m_lineParts.clear();
    m_computeInputs = 0;
    m_buildInputs = 0;
    m_effectsInputs = 0;
}

zrf::Part* XQDisplayIsoSurface::GetSurfacePart(const XQFeatureExtractionResult* result) const
{
    return XQDerivedDisplay::FindResultPart(m_surfaceParts, result);
}

zrf::Part* XQDisplayIsoSurface::GetLinePart(const XQFeatureExtractionResult* result) const
{
    return XQDerivedDisplay::FindResultPart(m_lineParts, result);
}

// Rebuilds all parts from the stored results. False means only that the mapped scalar has no
// legend; a missing effect factory and an invisible surface both give true.
bool XQDisplayIsoSurface::UpdateZrfParts(XQFrameSet* pFrameSet, const XQIsoSurfaceAttributes& attributes)
{
    XQZrfEffectFactory* effectFactory = XQDerivedDisplay::EffectFactory(pFrameSet);
    if (!effectFactory) {
        return true;
    }
    // Emptied after the factory check, so without a factory the previous parts stay in place.
    m_mainParts->removeAllParts();
    m_meshParts->removeAllParts();
    m_surfaceParts.clear();
    m_lineParts.clear();
    m_contourCharge.Set(pFrameSet->GetWorkBudget(), 0);
    // Pick reads this style, so that it treats the parts as they were built even if the attributes
    // have changed since.
    m_builtDrawStyle = attributes.drawStyle;
    if (!attributes.visible) {
        return true;
    }

    XQColorLegend* pLegend = nullptr;
    if (m_computedParameters.GetMapScalarID().IsValid()) {
        pLegend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID());
        if (!pLegend) {
            // The legend of the mapped result went away since the surface was computed (its render parts are
            // built again when only what they are built with changed): nothing is drawn with a legend that is
            // not there, and the surface waits for its next computation.
            ZRF_LOG_ERROR(pFrameSet->GetLogger(),
                          zrf::String("Assertion failed: pLegend (the iso surface %1 maps a scalar result that has no "
                                      "color legend; it is not drawn)")
                              .arg(GetID()));
            // GetBoundingBox reads the box stored in this list, which must now match the emptied
            // list.
            m_mainParts->updateBoundingBoxesRecursive();
            return false;
        }
    }
    const int id = GetID();
    const int style = attributes.drawStyle;
    for (int i = 0; i < m_results.GetSize(); ++i) {
        XQFeatureExtractionResult* result = m_results[i];
        if (!result) {
            continue;
        }
        // The vectors and contour lines below do not depend on this flag, so they can be shown
        // without the surface.
        if (attributes.surfaceGeometryVisible) {
            XQDerivedDisplay::AddSurfaceParts(pFrameSet, result, pLegend, style, id, i, isoSurfacePartNames,
                                              m_mainParts.p(), m_meshParts.p(), &m_surfaceParts, &m_lineParts);
        }
        const bool vectors = result->m_mapVectorResult && result->m_mapVectorResult->GetNumVectors() > 0;
        if (vectors && m_computedParameters.GetMapVectorID().IsValid()) {
            ZRF_ASSERT_MSG(pFrameSet->GetVectorSettings(m_computedParameters.GetMapVectorID()), "pVecSettings");
            zrf::ref<zrf::Part> part = XQDerivedDisplay::MakeResultVectorPart(
                pFrameSet, result, m_computedParameters.GetMapVectorID(), pLegend,
                pFrameSet->IsAnyClippingActive() ? pFrameSet->GetSharedClippingUniformSet() : nullptr,
                XQDerivedDisplay::Name("Iso Vector ID: %1, FER: %2 : Surface", id, i));
            if (part.notNull()) {
                // Written here because a vector part is in neither of the maps that
                // UpdateSourceInfoInZrfParts goes through.
                XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_ISOSURFACE, id, -1, result->m_partIndex);
                m_mainParts->addPart(part.p());
            }
        }
        const bool contours =
            result->m_contourLinesScalarResult && result->m_contourLinesScalarResult->GetNumResults() > 0;
        if (contours && m_computedParameters.GetContourLinesID().IsValid()) {
            zrf::ref<zrf::Part> part =
                XQDerivedDisplay::MakeContourPart(pFrameSet, *result, m_computedParameters.GetContourLinesID(), nullptr,
                                                  XQDerivedDisplay::Name("Iso Contour Lines ID: %1, FER: %2", id, i),
                                                  &m_contourCharge);
            if (part.notNull()) {
                m_mainParts->addPart(part.p());
            }
        }
    }

    m_mainParts->updateBoundingBoxesRecursive();
    // Effects, source information and hints reach the parts through the two maps, so they have to
    // follow the loop that fills these. The digest comes after them because it covers the maps
    // too.
    UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
    UpdateSourceInfoInZrfParts();
    UpdateVisualHintsInZrfParts(attributes);
    UpdateFFClipingRenderState(pFrameSet);
    m_effectsInputs = EffectsInputs(pFrameSet, attributes);
    return true;
}

// Gives the existing surface and line parts new effects and leaves their geometry alone, which
// makes it much cheaper than UpdateZrfParts.
void XQDisplayIsoSurface::UpdateZrfEffectsOnGeometry(XQFrameSet* pFrameSet, const XQIsoSurfaceAttributes& attributes)
{
    XQZrfEffectFactory* effectFactory = XQDerivedDisplay::EffectFactory(pFrameSet);
    if (!effectFactory) {
        return;
    }
    XQZrfEffectOptions options;
    const bool transparent = XQDerivedDisplay::SetEffectOptions(&options, attributes.highlight, attributes.opacity);
    const XQRGBColor color(attributes.color);
    zrf::ref<zrf::Effect> surfaceEffect =
        effectFactory->createNormalTriangles(color, attributes.specularIntensity, options);
    XQColorLegend* legend = m_computedParameters.GetMapScalarID().IsValid()
                                ? pFrameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_computedParameters.GetMapScalarID())
                                : nullptr;
    const int style = attributes.drawStyle;
    // Mesh and contour lines lie exactly in the surface and would compete with it for depth, so
    // the surface is drawn with an offset when either is present.
    const bool offset = style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH ||
                       m_computedParameters.GetContourLinesID().IsValid();
    const XQDerivedDisplay::SurfaceEffects effects =
        XQDerivedDisplay::MakeSurfaceEffects(effectFactory, surfaceEffect, legend, color, options, offset);
    XQDerivedDisplay::SetSurfacePartEffects(
        m_surfaceParts, effects, XQDerivedDisplay::IsLineDrawStyle(style), transparent,
        pFrameSet->IsAnyClippingActive() ? pFrameSet->GetSharedClippingUniformSet() : nullptr);
    XQDerivedDisplay::SetLinePartEffects(m_lineParts, effects.fringeLine.p(), effects.line.p());
}

// Chooses the smallest refresh that serves the task: effects alone, texture coordinates with
// effects, or a full rebuild for other tasks and for contour lines.
void XQDisplayIsoSurface::QuickUpdate(XQQuickUpdateTask task, XQFrameSet* pFrameSet,
                                      const XQIsoSurfaceAttributes& attributes)
{
    if (task == XQ_QUT_EFFECTS) {
        // Effects made of what the parts' effects were made of would be the same: a quick update that changed
        // nothing of the surface's (a pick that highlights a part of the model) leaves them.
        const uint64_t inputs = EffectsInputs(pFrameSet, attributes);
        // 0 means that no digest is known, as after ClearAll, and never counts as a match. A
        // change of opacity from 1.0 to 0.5 gives another digest and goes on; repeating the call
        // with the same attributes returns here.
        if (inputs != 0 && inputs == m_effectsInputs) {
            return;
        }
        UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
        // The hints depend on highlight and opacity, which are both in the digest, so the early
        // return can leave them out together with the effects.
        UpdateVisualHintsInZrfParts(attributes);
        m_effectsInputs = inputs;
        return;
    }
    if (task == XQ_QUT_CONTOUR_LINES) {
        if (XQColorLegend* legend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID())) {
            // The coordinates place each scalar within the legend, so they are stale once its
            // range changes. On a linear legend, 50 lies halfway in 0 to 100 but at a quarter of 0
            // to 200.
            UpdateScalarTextureCoordinates(legend);
            UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
            m_effectsInputs = EffectsInputs(pFrameSet, attributes);
        }
        // Contour parts are made only in UpdateZrfParts, so renewing them takes a full rebuild.
        if (m_computedParameters.GetContourLinesID().IsValid()) {
            UpdateZrfParts(pFrameSet, attributes);
        }
        return;
    }
    UpdateZrfParts(pFrameSet, attributes);
}

// Must cover whatever UpdateZrfEffectsOnGeometry and UpdateVisualHintsInZrfParts depend on: with
// an input left out, QuickUpdate would keep effects that no longer fit.
uint64_t XQDisplayIsoSurface::EffectsInputs(XQFrameSet* frameSet, const XQIsoSurfaceAttributes& attributes)
{
    XQDigest digest;
    XQDerivedDisplay::AddLookToEffectsDigest(&digest, frameSet->GetEffectFactory(), attributes.highlight, attributes.opacity,
                                             attributes.color, attributes.specularIntensity, attributes.drawStyle);
    // Only the presence of contour lines counts, because the effects use it just to decide on the
    // offset; changing from one valid contour result to another does not alter this entry.
    digest.Add(m_computedParameters.GetContourLinesID().IsValid());
    XQDerivedDisplay::AddMappingToEffectsDigest(&digest, frameSet, m_computedParameters.GetMapScalarID(), m_surfaceParts, m_lineParts);
    return digest.Value();
}

bool XQDisplayIsoSurface::UpdateScalarTextureCoordinates(const XQColorLegend* legend)
{
    XQDerivedDisplay::UpdateFringeTextureCoordinates(m_mainParts.p(), m_results.GetData(), m_results.GetSize(),
                                                     m_surfaceParts, m_lineParts, legend);
    return true;
}

void XQDisplayIsoSurface::UpdateSourceInfoInZrfParts()
{
    for (auto* map : {&m_surfaceParts, &m_lineParts}) {
        // The part index is read through the map's key, so the results must still be alive when
        // this runs.
        for (auto& [result, part] : *map) {
            XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_ISOSURFACE, GetID(), -1, result->m_partIndex);
        }
    }
}

void XQDisplayIsoSurface::UpdateVisualHintsInZrfParts(const XQIsoSurfaceAttributes& attributes)
{
    XQDerivedDisplay::SetSurfaceVisualHints(m_surfaceParts, attributes.highlight, attributes.opacity);
}

void XQDisplayIsoSurface::UpdateFFClipingRenderState(XQFrameSet* pFrameSet)
{
    // The shared clip-plane state is set only when there is no shader program factory and the
    // context supports the fixed-function pipeline. Otherwise the parts are left without it.
    if (pFrameSet->GetShaderProgramFactory() || !pFrameSet->GetOpenGLCapabilities().supportsFixedFunction()) {
        return;
    }
    zrf::RenderState* state = pFrameSet->GetSharedRenderStateClipPlanes_FF();
    XQDerivedDisplay::SetRenderStateOnParts(m_mainParts.p(), state, nullptr);
    XQDerivedDisplay::SetRenderStateOnParts(m_meshParts.p(), state, nullptr);
}

void XQDisplayIsoSurface::AppendVisiblePartsToModel(zrf::ModelBasicList* model)
{
    for (zrf::ModelBasicList* list : {m_mainParts.p(), m_meshParts.p()}) {
        for (size_t i = 0; i < list->partCount(); ++i) {
            // The model gets the same part objects, so later effect changes show in it directly. A
            // rebuild makes new parts, which have to be appended again.
            model->addPart(list->part(i));
        }
    }
}

XQBox XQDisplayIsoSurface::GetBoundingBox() const
{
    // This is the box stored at the last rebuild, and it covers the main list only, not the mesh
    // parts.
    return XQZrfConvertApi::toXQBox(m_mainParts->boundingBox());
}

bool XQDisplayIsoSurface::Pick(const zrf::Ray& ray, XQPickResult* pickResult) const
{
    return XQDerivedDisplay::PickSurfaceParts(m_results.GetData(), m_results.GetSize(), m_surfaceParts,
                                              XQDerivedDisplay::IsLineDrawStyle(m_builtDrawStyle), ray, pickResult,
                                              XQ_ENTITY_ISOSURFACE, GetID(), m_computedParameters.GetVersion());
}

bool XQDisplayIsoSurface::GetScalarMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const
{
    ZRF_ASSERT(pMinMax);
    // Reset before the ID is compared, so that a false result comes with an empty range and not
    // with the caller's old values.
    pMinMax->Reset();
    if (!(m_computedParameters.GetMapScalarID() == id)) {
        return false;
    }
    return XQDerivedDisplay::MergeScalarMinMax(m_results.GetData(), m_results.GetSize(), pMinMax);
}

bool XQDisplayIsoSurface::GetVectorMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const
{
    ZRF_ASSERT(pMinMax);
    // As with the scalars, asking for a result other than the mapped one gives false and a reset
    // range.
    pMinMax->Reset();
    if (!(m_computedParameters.GetMapVectorID() == id)) {
        return false;
    }
    return XQDerivedDisplay::MergeVectorMinMax(m_results.GetData(), m_results.GetSize(), pMinMax);
}

XQDisplayIsoSurfacePtrArray::~XQDisplayIsoSurfacePtrArray()
{
    // The array owns its displays, and deleting a display also deletes its extraction results
    // through ClearAll.
    XQDerivedDisplay::DeleteDisplays(this);
}

bool XQDisplayIsoSurfacePtrArray::SyncWithParameterArray(const XQIsoSurfaceParametersPtrArray& parameters)
{
    XQDerivedDisplay::SyncDisplays(this, parameters);
    return true;
}

int XQDisplayIsoSurfacePtrArray::Find(int id, int iStartIndex) const
{
    ZRF_ASSERT(iStartIndex >= 0);
    return XQDerivedDisplay::FindDisplay(*this, id, iStartIndex);
}
