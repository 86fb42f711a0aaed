/*
 * Turns the computed geometry of one isovolume into render parts and keeps their effects, texture
 * coordinates, source info and clipping state current. Results and the parameters they were
 * computed with are stored first; UpdateZrfParts then builds the parts into a main and a mesh
 * list, and fills two maps from result to surface or line part. Later updates, picking and part
 * lookup work through those maps. QuickUpdate chooses between refreshing effects, refreshing
 * scalar coordinates and a full rebuild, using a digest of the effect inputs to skip work. The
 * array class at the end manages a set of such displays.
 */
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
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

const XQDerivedDisplay::SurfacePartNames isoVolumePartNames = {"Iso ID: %1, FER: %2 : Volume",
                                                              "Iso ID: %1, FER: %2 : Volume lines", "Isovolume "};

} // namespace

XQDisplayIsoVolume::XQDisplayIsoVolume() : m_mainParts(new zrf::ModelBasicList), m_meshParts(new zrf::ModelBasicList)
{
}

XQDisplayIsoVolume::~XQDisplayIsoVolume()
{
    ClearAll();
}

// Keeps a copy, so legend lookup, range queries and picking refer to the parameters behind the
// stored results, even if the manager's parameters change afterwards.
void XQDisplayIsoVolume::SetComputedParameters(const XQIsoVolumeParameters& params)
{
    m_computedParameters = params;
}

// Ownership passes to this object: ClearAll deletes the result, so the caller must not.
int XQDisplayIsoVolume::AddFeatureExtractionResults(XQFeatureExtractionResult* result)
{
    return m_results.Add(result);
}

// The maps are keyed by result pointers and their keys are dereferenced elsewhere, so they are
// emptied together with the results. The two part lists are not touched here; UpdateZrfParts
// empties them.
void XQDisplayIsoVolume::ClearAll()
{
    for (int i = 0; i < m_results.GetSize(); ++i) {
        delete m_results[i];
    }
    m_results.RemoveAll();
    m_surfaceParts.clear();
    m_lineParts.clear();
    m_computeInputs = 0;
    m_buildInputs = 0;
    // Zero means that no effects are on record, so the next effects update cannot be skipped.
    m_effectsInputs = 0;
}

zrf::Part* XQDisplayIsoVolume::GetSurfacePart(const XQFeatureExtractionResult* result) const
{
    return XQDerivedDisplay::FindResultPart(m_surfaceParts, result);
}

zrf::Part* XQDisplayIsoVolume::GetLinePart(const XQFeatureExtractionResult* result) const
{
    return XQDerivedDisplay::FindResultPart(m_lineParts, result);
}

// Rebuilds everything from the stored results. Each path returns true, also when there is no
// effect factory or the volume is invisible, so the return value does not tell whether parts were
// made.
bool XQDisplayIsoVolume::UpdateZrfParts(XQFrameSet* pFrameSet, const XQIsoVolumeAttributes& attributes)
{
    XQZrfEffectFactory* effectFactory = pFrameSet->GetEffectFactory();
    ZRF_ASSERT(effectFactory);
    if (!effectFactory) {
        return true;
    }
    m_mainParts->removeAllParts();
    m_meshParts->removeAllParts();
    m_surfaceParts.clear();
    m_lineParts.clear();
    // Pick gets no attributes, so the style the parts were built with is remembered for it.
    m_builtDrawStyle = attributes.drawStyle;
    m_imageTexture.reset();
    if (!attributes.visible) {
        return true;
    }
    // Only a plain image needs coordinates stored on the vertices. With environment mapping, or
    // with no image, m_imageTexture stays null and SetImageTextureCoordinates does nothing.
    if (attributes.UseTextureMapping() && !attributes.GetEnvironmentMapping()) {
        m_imageTexture = std::make_unique<XQTextureAttributes>();
        attributes.GetTextureAttributes(m_imageTexture.get());
    }

    XQColorLegend* pLegend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID());
    const int id = GetID();
    const int style = attributes.drawStyle;
    for (int i = 0; i < m_results.GetSize(); ++i) {
        XQFeatureExtractionResult* result = m_results[i];
        // A null result is skipped but still uses up its index: with results {A, null, B}, B is
        // passed on as number 2, matching its place in m_results.
        if (!result) {
            continue;
        }
        if (attributes.volumeGeometryVisible) {
            zrf::ref<zrf::Part> volume =
                XQDerivedDisplay::AddSurfaceParts(pFrameSet, result, pLegend, style, id, i, isoVolumePartNames,
                                                  m_mainParts.p(), m_meshParts.p(), &m_surfaceParts, &m_lineParts);
            if (volume.notNull()) {
                SetImageTextureCoordinates(volume.p());
            }
        }
        // This stands outside the volumeGeometryVisible test, so vectors are still drawn when the
        // volume itself is hidden.
        const bool vectors = result->m_mapVectorResult && result->m_mapVectorResult->GetNumVectors() > 0;
        if (vectors) {
            zrf::ref<zrf::Part> part = XQDerivedDisplay::MakeResultVectorPart(
                pFrameSet, result, m_computedParameters.GetMapVectorID(), pLegend, nullptr,
                XQDerivedDisplay::Name("Iso Vector ID: %1, FER: %2 : Volume", id, i));
            if (part.notNull()) {
                // The vector part is in neither map, so UpdateSourceInfoInZrfParts does not reach
                // it and its source info has to be written here.
                XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_ISOVOLUME, id, -1, result->m_partIndex);
                m_mainParts->addPart(part.p());
            }
        }
    }

    m_mainParts->updateBoundingBoxesRecursive();
    // Effects, source info and hints are applied through the maps, so these steps must follow the
    // loop that fills them.
    UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
    UpdateSourceInfoInZrfParts();
    UpdateVisualHintsInZrfParts(attributes);
    UpdateFFClipingRenderState(pFrameSet);
    // Recorded last, because the digest also takes in the filled maps. An effects update with the
    // same inputs can then return early.
    m_effectsInputs = EffectsInputs(pFrameSet, attributes);
    return true;
}

// Makes new effects and assigns them to the existing parts; geometry is left alone. It reads the
// maps, so UpdateZrfParts must have filled them for it to have any effect.
void XQDisplayIsoVolume::UpdateZrfEffectsOnGeometry(XQFrameSet* pFrameSet, const XQIsoVolumeAttributes& attributes)
{
    XQZrfEffectFactory* effectFactory = XQDerivedDisplay::EffectFactory(pFrameSet);
    if (!effectFactory) {
        return;
    }
    XQZrfEffectOptions options;
    const bool transparent = XQDerivedDisplay::SetEffectOptions(&options, attributes.highlight, attributes.opacity);
    const XQRGBColor color(attributes.color);
    zrf::ref<zrf::Effect> surfaceEffect;
    if (attributes.UseTextureMapping()) {
        XQTextureAttributes texture;
        attributes.GetTextureAttributes(&texture);
        surfaceEffect = effectFactory->createTexturedTriangles(XQRGBColor(XQByteColor::WHITE), &texture, options);
    }
    // Without a texture, also one that could not be made (logged), the volume has its colour.
    if (surfaceEffect.isNull()) {
        surfaceEffect = effectFactory->createNormalTriangles(color, attributes.specularIntensity, options);
    }
    // Without a valid mapped scalar the legend is null, and the frame set is not asked for one.
    XQColorLegend* legend = m_computedParameters.GetMapScalarID().IsValid()
                                ? pFrameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_computedParameters.GetMapScalarID())
                                : nullptr;
    const int style = attributes.drawStyle;
    // True only for the two styles that show a mesh together with the surface; XQ_CPDS_SURFACE,
    // for instance, gives false.
    const bool offset = style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH;
    const XQDerivedDisplay::SurfaceEffects effects =
        XQDerivedDisplay::MakeSurfaceEffects(effectFactory, surfaceEffect, legend, color, options, offset);
    // The shared clipping uniforms are handed over only while some clipping is active, so
    // switching clipping on or off needs this method to run again.
    XQDerivedDisplay::SetSurfacePartEffects(
        m_surfaceParts, effects, XQDerivedDisplay::IsLineDrawStyle(style), transparent,
        pFrameSet->IsAnyClippingActive() ? pFrameSet->GetSharedClippingUniformSet() : nullptr);
    XQDerivedDisplay::SetLinePartEffects(m_lineParts, effects.fringeLine.p(), effects.line.p());
}

void XQDisplayIsoVolume::QuickUpdate(XQQuickUpdateTask task, XQFrameSet* pFrameSet,
                                      const XQIsoVolumeAttributes& attributes)
{
    if (task == XQ_QUT_EFFECTS) {
        // Effects made of what the parts' effects were made of would be the same: a quick update that changed
        // nothing of the volume's (a pick that highlights a part of the model) leaves them.
        const uint64_t inputs = EffectsInputs(pFrameSet, attributes);
        // Zero means the inputs cannot be compared, so a textured volume is refreshed on each
        // call. Otherwise, a change of opacity from 1.0 to 0.5 goes into the digest and leads to
        // new effects, while an unchanged look returns here.
        if (inputs != 0 && inputs == m_effectsInputs) {
            return;
        }
        UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
        UpdateVisualHintsInZrfParts(attributes);
        m_effectsInputs = inputs;
        return;
    }
    if (task == XQ_QUT_CONTOUR_LINES) {
        // With no legend there is nothing to map and the parts stay as they are. Otherwise the
        // coordinates are refreshed before the effects, and the digest is stored again to match
        // the new effects.
        if (XQColorLegend* legend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID())) {
            UpdateScalarTextureCoordinates(legend);
            UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
            m_effectsInputs = EffectsInputs(pFrameSet, attributes);
        }
        return;
    }
    // Any other task gets the full rebuild.
    UpdateZrfParts(pFrameSet, attributes);
}

uint64_t XQDisplayIsoVolume::EffectsInputs(XQFrameSet* frameSet, const XQIsoVolumeAttributes& attributes)
{
    // The image and the environment flag are not part of the digest, so a new image would go
    // unnoticed. Returning zero keeps textured volumes out of the comparison.
    if (attributes.UseTextureMapping()) {
        return 0;
    }
    XQDigest digest;
    XQDerivedDisplay::AddLookToEffectsDigest(&digest, frameSet->GetEffectFactory(), attributes.highlight, attributes.opacity,
                                             attributes.color, attributes.specularIntensity, attributes.drawStyle);
    XQDerivedDisplay::AddMappingToEffectsDigest(&digest, frameSet, m_computedParameters.GetMapScalarID(), m_surfaceParts, m_lineParts);
    return digest.Value();
}

// Runs in two passes: the fringe coordinates are brought in line with the legend first, then
// volume parts left without coordinates get those of the image. In the reverse order, the image
// pass would see the old coordinates and skip those parts.
bool XQDisplayIsoVolume::UpdateScalarTextureCoordinates(const XQColorLegend* legend)
{
    XQDerivedDisplay::UpdateFringeTextureCoordinates(m_mainParts.p(), m_results.GetData(), m_results.GetSize(),
                                                     m_surfaceParts, m_lineParts, legend);
    // The textured effect stays on the volume parts: give the untinted ones their image back.
    for (auto& [result, volume] : m_surfaceParts) {
        SetImageTextureCoordinates(volume.p());
    }
    return true;
}

// Reads m_partIndex through the map key, so the results must still be alive when this runs.
void XQDisplayIsoVolume::UpdateSourceInfoInZrfParts()
{
    for (auto* map : {&m_surfaceParts, &m_lineParts}) {
        for (auto& [result, part] : *map) {
            XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_ISOVOLUME, GetID(), -1, result->m_partIndex);
        }
    }
}

void XQDisplayIsoVolume::UpdateVisualHintsInZrfParts(const XQIsoVolumeAttributes& attributes)
{
    XQDerivedDisplay::SetSurfaceVisualHints(m_surfaceParts, attributes.highlight, attributes.opacity);
}

// With a shader program factory, clipping reaches the surface parts through the uniform set in
// UpdateZrfEffectsOnGeometry, and no render state is needed. Without one, the shared clip plane
// state is put on the parts of both lists.
void XQDisplayIsoVolume::UpdateFFClipingRenderState(XQFrameSet* pFrameSet)
{
    if (pFrameSet->GetShaderProgramFactory()) {
        return;
    }
    zrf::RenderState* state = pFrameSet->GetSharedRenderStateClipPlanes_FF();
    XQDerivedDisplay::SetRenderStateOnParts(m_mainParts.p(), state, nullptr);
    XQDerivedDisplay::SetRenderStateOnParts(m_meshParts.p(), state, nullptr);
}

// Hands the model the same part objects held here, not copies, so later effect changes show in the
// model too. An invisible volume has empty lists and adds nothing.
void XQDisplayIsoVolume::AppendVisiblePartsToModel(zrf::ModelBasicList* model)
{
    for (zrf::ModelBasicList* list : {m_mainParts.p(), m_meshParts.p()}) {
        for (size_t i = 0; i < list->partCount(); ++i) {
            model->addPart(list->part(i));
        }
    }
}

void XQDisplayIsoVolume::SetImageTextureCoordinates(zrf::Part* part) const
{
    auto* geo = m_imageTexture ? dynamic_cast<zrf::DrawableGeo*>(part->drawable()) : nullptr;
    // Existing coordinates win: a part that already carries fringe coordinates keeps them.
    // Vertices and normals are both required, since the coordinates are computed from the two.
    if (!geo || geo->textureCoordArray() || !geo->vertexArray() || !geo->normalArray()) {
        return;
    }
    geo->setTextureCoordArray(
        m_imageTexture->CreateVertexTextureCoordinates(*geo->vertexArray(), *geo->normalArray()).p());
}

// Covers the main list only; its boxes are refreshed at the end of a rebuild.
XQBox XQDisplayIsoVolume::GetBoundingBox() const
{
    return XQZrfConvertApi::toXQBox(m_mainParts->boundingBox());
}

bool XQDisplayIsoVolume::Pick(const zrf::Ray& ray, XQPickResult* pickResult) const
{
    return XQDerivedDisplay::PickSurfaceParts(m_results.GetData(), m_results.GetSize(), m_surfaceParts,
                                              XQDerivedDisplay::IsLineDrawStyle(m_builtDrawStyle), ray, pickResult,
                                              XQ_ENTITY_ISOVOLUME, GetID(), m_computedParameters.GetVersion());
}

// The range is reset before the ID test, so a false return leaves no old values behind. Asking for
// result A when the volume was mapped with B gives false and a reset range.
bool XQDisplayIsoVolume::GetScalarMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const
{
    pMinMax->Reset();
    if (!(m_computedParameters.GetMapScalarID() == id)) {
        return false;
    }
    return XQDerivedDisplay::MergeScalarMinMax(m_results.GetData(), m_results.GetSize(), pMinMax);
}

// Follows the same rule as GetScalarMinMax, but compares against the mapped vector.
bool XQDisplayIsoVolume::GetVectorMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const
{
    pMinMax->Reset();
    if (!(m_computedParameters.GetMapVectorID() == id)) {
        return false;
    }
    return XQDerivedDisplay::MergeVectorMinMax(m_results.GetData(), m_results.GetSize(), pMinMax);
}

// The array owns its displays, and deleting them also frees the results each one holds.
XQDisplayIsoVolumePtrArray::~XQDisplayIsoVolumePtrArray()
{
    XQDerivedDisplay::DeleteDisplays(this);
}

bool XQDisplayIsoVolumePtrArray::SyncWithParameterArray(const XQIsoVolumeParametersPtrArray& parameters)
{
    XQDerivedDisplay::SyncDisplays(this, parameters);
    return true;
}

int XQDisplayIsoVolumePtrArray::Find(int id, int startIndex) const
{
    return XQDerivedDisplay::FindDisplay(*this, id, startIndex);
}
