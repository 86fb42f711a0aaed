/*
 * Turns the computed section of one cutting plane into render parts and keeps their effects,
 * clipping and colours in step with its display attributes. Results and a vector grid are handed
 * in and owned here; UpdateZrfParts builds parts from them into a main list and a line overlay
 * list, which AppendVisiblePartsToModel passes to the model. Two maps keyed by result pointer let
 * later passes restyle surface and line parts without new geometry, and QuickUpdate decides which
 * passes a change needs. Clipping uniform sets must be refreshed before parts and effects are
 * made, because those take them at creation.
 */
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfUniformInt.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <cmath>

namespace {

// A new uniform set with every uniform of the source. The uniform objects are shared, so the camera
// updates of the shared set reach it; replacing one by name affects this set only.
zrf::ref<zrf::UniformSet> cutPlaneCopyUniformSet(zrf::UniformSet* source)
{
    zrf::ref<zrf::UniformSet> copy = new zrf::UniformSet;
    if (source) {
        copy->setUniformsFromUniformSet(source);
    }
    return copy;
}

// Builds the per-plane switch array: 0 for the planes from firstOff up to but not including
// firstOff + offCount, 1 for the others. With firstOff 2 and offCount 1 it reads 1, 1, 0, 1 and so
// on. An offCount of 0 leaves all planes on.
zrf::ref<zrf::UniformInt> cutPlaneEnableArray(int firstOff, int offCount)
{
    const size_t count = zrf::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES;
    zrf::Array<int> values(count);
    for (size_t k = 0; k < count; ++k) {
        // The slot is widened to a signed type so that comparing it with the int bounds does not
        // turn a negative bound into a huge unsigned number.
        const long long index = static_cast<long long>(k);
        values[k] = index >= firstOff && index < firstOff + offCount ? 0 : 1;
    }
    zrf::ref<zrf::UniformInt> uniform = new zrf::UniformInt("u_clipPlaneEnabled");
    uniform->setArray(values);
    return uniform;
}

} // namespace

XQDisplayCutPlane::XQDisplayCutPlane() : m_mainParts(new zrf::ModelBasicList), m_lineOverlayParts(new zrf::ModelBasicList)
{
}

XQDisplayCutPlane::~XQDisplayCutPlane()
{
    // Takes no memory (ClearAll resets the parameters): a frame deletes a display when its successor takes its
    // place, and that must not fail.
    for (int i = 0; i < m_results.GetSize(); ++i) {
        delete m_results[i];
    }
    delete m_grid;
}

// Takes ownership: the result is deleted by ClearAll or the destructor, so the caller must not
// delete it or add it twice.
int XQDisplayCutPlane::AddFeatureExtractionResults(XQFeatureExtractionResult* result)
{
    return m_results.Add(result);
}

// Takes ownership of the grid and deletes the one held before; null just drops it. Setting the
// grid already held does nothing, since deleting it first would leave a dangling pointer.
void XQDisplayCutPlane::SetGrid(XQCutPlaneGrid* grid)
{
    if (grid != m_grid) {
        delete m_grid;
        m_grid = grid;
    }
}

void XQDisplayCutPlane::ClearAll()
{
    for (int i = 0; i < m_results.GetSize(); ++i) {
        delete m_results[i];
    }
    m_results.RemoveAll();
    // The maps use the deleted results' addresses as keys, so they have to be emptied together
    // with the results.
    m_surfaceParts.clear();
    m_lineParts.clear();
    delete m_grid;
    m_grid = nullptr;
    // Version 0 marks the display for recomputation; the parameters have no version setter, so the
    // whole record goes back to its defaults and the frame stores the new parameters next.
    m_computedParameters = XQCutPlaneParameters();
    // The digests of the inputs go back to 0, the value that stands for nothing made yet, so the
    // next update does not take old work as current.
    m_cutInputs = 0;
    m_buildInputs = 0;
    m_effectsInputs = 0;
}

zrf::Part* XQDisplayCutPlane::GetSurfacePart(const XQFeatureExtractionResult* result) const
{
    return XQDerivedDisplay::FindResultPart(m_surfaceParts, result);
}

zrf::Part* XQDisplayCutPlane::GetLinePart(const XQFeatureExtractionResult* result) const
{
    return XQDerivedDisplay::FindResultPart(m_lineParts, result);
}

// Translates a result's override into a plane draw style. Override codes have their own numbering:
// 0 is surface, 3 is outline and other values are line, so an override of 3 gives XQ_CPDS_OUTLINE,
// which is 4, and not XQ_CPDS_LINE, which is 3. Without an override the style of the last
// UpdateZrfParts applies.
int XQDisplayCutPlane::FeatureExtractionDrawStyle(const XQFeatureExtractionResult& result) const
{
    if (!result.m_hasOverrideDrawStyle) {
        return m_lastDrawStyle;
    }
    if (result.m_overrideDrawStyle == 0) {
        return XQ_CPDS_SURFACE;
    }
    return result.m_overrideDrawStyle == 3 ? XQ_CPDS_OUTLINE : XQ_CPDS_LINE;
}

// Tells whether a result takes a line effect. A non-zero override settles it, because
// FeatureExtractionDrawStyle maps those codes to line or outline only.
bool XQDisplayCutPlane::IsLineStyle(const XQFeatureExtractionResult& result) const
{
    if (result.m_hasOverrideDrawStyle && result.m_overrideDrawStyle != 0) {
        return true;
    }
    return m_lastDrawStyle == XQ_CPDS_LINE || m_lastDrawStyle == XQ_CPDS_OUTLINE;
}

// Rebuilds the render parts from scratch out of the stored results and grid; nothing is extracted
// anew here. Without an effect factory it returns before touching anything, so the earlier parts
// stay. Each path returns true.
bool XQDisplayCutPlane::UpdateZrfParts(XQFrameSet* pFrameSet, const XQCutPlaneAttributes& attributes, int frameIndex)
{
    XQZrfEffectFactory* effectFactory = XQDerivedDisplay::EffectFactory(pFrameSet);
    if (!effectFactory) {
        return true;
    }
    m_mainParts->removeAllParts();
    m_lineOverlayParts->removeAllParts();
    m_surfaceParts.clear();
    m_lineParts.clear();
    m_gridVectorPart = nullptr;
    // Restarts the contour line charge at 0 against the work budget; the same object is handed to
    // each MakeContourPart call below.
    m_contourCharge.Set(pFrameSet->GetWorkBudget(), 0);
    // Stored before the first part is made, because FeatureExtractionDrawStyle and IsLineStyle
    // read this copy and not the attributes.
    m_lastDrawStyle = attributes.drawStyle;
    // Stays 0 until the effects are complete, so an invisible plane, which returns just below with
    // empty lists, keeps no digest of effects it does not have.
    m_effectsInputs = 0;
    if (!attributes.visible) {
        return true;
    }
    // Has to come before the parts: vector, mesh and contour parts take m_clippingUniforms as they
    // are made, and the source info pass needs m_ownClipPlaneIndex.
    UpdateCachedClippingUniformSets(pFrameSet);

    XQColorLegend* mapper = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID());
    // A frame index outside the frame set gives a null frame. Flat sections can still be built
    // then, but crinkle surfaces cannot, since they need the part's elements and nodes.
    XQFrame* frame = frameIndex >= 0 && frameIndex < pFrameSet->GetNumFrames() ? pFrameSet->GetFrame(frameIndex) : nullptr;
    const bool useVBOs = pFrameSet->GetUseVBOs();
    const int id = GetID();

    if (attributes.planeSurfaceVisible) {
        for (int i = 0; i < m_results.GetSize(); ++i) {
            XQFeatureExtractionResult* result = m_results[i];
            if (!result) {
                continue;
            }
            XQPart* xqPart = frame ? frame->GetPartByID(result->m_partInstanceID) : nullptr;
            zrf::ref<zrf::DrawableGeo> surface;
            // The style is chosen per result, so one plane can show some pieces as surfaces and
            // others as lines.
            const int style = FeatureExtractionDrawStyle(*result);
            if (style == XQ_CPDS_LINE) {
                surface = result->CreateDrawStyleLinesDrawableGeo(mapper);
            } else if (style == XQ_CPDS_OUTLINE) {
                surface = result->CreateDrawStyleOutlineDrawableGeo(mapper);
            } else if (style >= XQ_CPDS_SURFACE && style <= XQ_CPDS_SURFACE_OUTLINE_MESH) {
                // A crinkle cut draws whole elements, so it reads the source part's elements and
                // its current nodes instead of the section's own triangles.
                if (attributes.crinkleCutSurface) {
                    ZRF_ASSERT(xqPart);
                    if (xqPart && xqPart->GetDataPart()) {
                        // Scalars are fetched only when the result has mapped ones and there is a
                        // legend to colour them with. The frame needs no null check here, because
                        // xqPart could only have come from it.
                        const XQDataPartScalarResult* scalar =
                            XQDerivedDisplay::HasMappedScalars(*result) && mapper
                                ? frame->GetDataPartScalar(result->m_partInstanceID, m_computedParameters.GetMapScalarID())
                                : nullptr;
                        surface = result->CreateCrinkleCutTrianglesDrawableGeo(
                            xqPart->GetDataPart()->GetElements(), xqPart->GetCurrentNodes(), scalar, mapper, useVBOs);
                    }
                } else {
                    surface = result->CreateTrianglesDrawableGeo(mapper, useVBOs);
                }
            }
            // Only results that yielded a part enter the map, so a style outside 0..4 or a crinkle
            // cut without a source part must not be expected to have an entry.
            if (zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(
                    surface.p(), XQDerivedDisplay::Name("Cutplane ID: %1, FER: %2 : Surface", id, i));
                part.notNull()) {
                XQDerivedDisplay::ApplyResultTransform(part.p(), *result);
                m_mainParts->addPart(part.p());
                m_surfaceParts[result] = part;
            }
            // Surface lines are made for each result whatever its draw style, and go into a map of
            // their own because they take line effects.
            zrf::ref<zrf::DrawableGeo> lines = result->CreateLinesDrawableGeo(mapper, useVBOs);
            if (zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(
                    lines.p(), XQDerivedDisplay::Name("Cutplane ID: %1, FER: %2 : Surface Lines", id, i));
                part.notNull()) {
                XQDerivedDisplay::ApplyResultTransform(part.p(), *result);
                m_mainParts->addPart(part.p());
                m_lineParts[result] = part;
            }
            const bool vectors = result->m_mapVectorResult && result->m_mapVectorResult->GetNumVectors() > 0;
            if (attributes.showVectors && vectors && m_computedParameters.GetMapVectorID().IsValid()) {
                zrf::ref<zrf::Part> part = XQDerivedDisplay::MakeResultVectorPart(
                    pFrameSet, result, m_computedParameters.GetMapVectorID(), mapper, m_clippingUniforms.p(),
                    XQDerivedDisplay::Name("Cutplane Vector ID: %1, FER: %2 : Surface", id, i));
                if (part.notNull()) {
                    // Source info is written right here because the vector part enters neither
                    // map, and UpdateSourceInfoInZrfParts only visits the two maps and the overlay
                    // list.
                    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_CUTTING_PLANE, id, -1,
                                                             result->m_partIndex);
                    m_mainParts->addPart(part.p());
                }
            }
        }
    }

    // Mesh lines follow the plane's own style; a result's override plays no part here.
    const int style = attributes.drawStyle;
    if (attributes.planeSurfaceVisible && (style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH)) {
        const bool plain = style == XQ_CPDS_SURFACE_MESH;
        for (int i = 0; i < m_results.GetSize(); ++i) {
            XQFeatureExtractionResult* result = m_results[i];
            if (!result) {
                continue;
            }
            zrf::ref<zrf::DrawableGeo> mesh;
            // Only the plain mesh has a crinkle form. With XQ_CPDS_SURFACE_OUTLINE_MESH the
            // outline of the flat section is drawn even when crinkleCutSurface is set.
            if (plain && attributes.crinkleCutSurface) {
                XQPart* xqPart = frame ? frame->GetPartByID(result->m_partInstanceID) : nullptr;
                ZRF_ASSERT(xqPart);
                if (xqPart && xqPart->GetDataPart()) {
                    mesh = result->CreateCrinkleCutMeshLinesDrawableGeo(xqPart->GetDataPart()->GetElements(),
                                                                        xqPart->GetCurrentNodes());
                }
            } else {
                mesh = plain ? result->CreateMeshLinesDrawableGeo() : result->CreateOutlineMeshLinesDrawableGeo();
            }
            zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(mesh.p(), XQDerivedDisplay::MeshName("CutPlane ", plain, id));
            if (part.isNull()) {
                continue;
            }
            XQDerivedDisplay::ApplyResultTransform(part.p(), *result);
            // Overlay parts get their effect here for good: UpdateZrfEffectsOnGeometry walks only
            // the surface and line maps and would not give them one.
            zrf::ref<zrf::Effect> effect = XQDerivedDisplay::MeshLineEffect(pFrameSet);
            if (m_clippingUniforms.notNull()) {
                effect->setUniformsFromUniformSet(m_clippingUniforms.p());
            }
            part->setEffect(effect.p());
            // Only m_mainParts has its boxes updated as a list at the end, so this overlay part
            // updates its own.
            part->updateBoundingBox();
            m_lineOverlayParts->addPart(part.p());
        }
    }

    // Contour lines do not depend on planeSurfaceVisible: they are drawn even when the surfaces
    // themselves are switched off.
    if (m_computedParameters.GetContourLinesID().IsValid()) {
        for (int i = 0; i < m_results.GetSize(); ++i) {
            const XQFeatureExtractionResult* result = m_results[i];
            if (!result || !result->m_contourLinesScalarResult ||
                result->m_contourLinesScalarResult->GetNumResults() <= 0) {
                continue;
            }
            zrf::ref<zrf::Part> part = XQDerivedDisplay::MakeContourPart(
                pFrameSet, *result, m_computedParameters.GetContourLinesID(), m_clippingUniforms.p(),
                XQDerivedDisplay::Name("CutPlane Contour Lines ID: %1, FER: %2", id, i), &m_contourCharge);
            if (part.notNull()) {
                m_lineOverlayParts->addPart(part.p());
            }
        }
    }

    // Grid vectors are likewise independent of planeSurfaceVisible. The part is kept in a member
    // so that the fixed-function clipping pass can leave it out.
    if (m_computedParameters.GetMapVectorID().IsValid() && m_grid && attributes.showGridVectors && m_grid->m_vectors &&
        m_grid->m_vectors->GetNumItems() > 0) {
        m_gridVectorPart = MakeGridVectorPart(pFrameSet, attributes, frameIndex);
        if (m_gridVectorPart.notNull()) {
            m_mainParts->addPart(m_gridVectorPart.p());
        }
    }
    if (attributes.gridLinesVisible && m_grid) {
        if (zrf::ref<zrf::Part> part = MakeGridLinePart(pFrameSet); part.notNull()) {
            m_lineOverlayParts->addPart(part.p());
        }
    }

    // The finishing passes work on the complete lists and maps. The digest is taken last because
    // it covers the part pointers and the clipping set, which must be final by then.
    m_mainParts->updateBoundingBoxesRecursive();
    UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
    UpdateSourceInfoInZrfParts();
    UpdateVisualHintsInZrfParts(attributes);
    UpdateFFClippingRenderState(pFrameSet, frameIndex, m_gridVectorPart.p());
    m_effectsInputs = EffectsInputs(pFrameSet, attributes);
    return true;
}

// Does the least work a task allows: effects only, texture coordinates plus effects, or a full
// UpdateZrfParts for any task not named here. It relies on the parts and m_lastDrawStyle left by
// the last full update.
void XQDisplayCutPlane::QuickUpdate(XQQuickUpdateTask task, XQFrameSet* pFrameSet,
                                    const XQCutPlaneAttributes& attributes, int frameIndex)
{
    if (task == XQ_QUT_EFFECTS) {
        // Effects made of what the parts' effects were made of would be the same: a quick update that changed
        // nothing of the plane's (a pick that highlights a part of the model) leaves them.
        const uint64_t inputs = EffectsInputs(pFrameSet, attributes);
        if (inputs == m_effectsInputs) {
            return;
        }
        UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
        UpdateVisualHintsInZrfParts(attributes);
        m_effectsInputs = inputs;
        return;
    }
    if (task == XQ_QUT_CONTOUR_LINES) {
        // A changed legend moves the scalar-to-texture mapping, so the coordinates are renewed on
        // the existing geometry, then the effects, then the digest that describes them. Without a
        // legend this step is left out.
        if (XQColorLegend* legend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID())) {
            UpdateScalarTextureCoordinates(legend);
            UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
            m_effectsInputs = EffectsInputs(pFrameSet, attributes);
        }
        const XQVectorSettings* vectorSettings = m_computedParameters.GetMapVectorID().IsValid()
                                                     ? pFrameSet->GetVectorSettings(m_computedParameters.GetMapVectorID())
                                                     : nullptr;
        // Contour lines, and vectors in colour mode 1, are not covered by the texture coordinate
        // pass, so their presence calls for a full rebuild.
        if (m_computedParameters.GetContourLinesID().IsValid() ||
            (vectorSettings && vectorSettings->GetColorMode() == 1)) {
            UpdateZrfParts(pFrameSet, attributes, frameIndex);
        }
        return;
    }
    UpdateZrfParts(pFrameSet, attributes, frameIndex);
}

// Assigns effects to the surface and line parts that already exist. Parts without a colour of
// their own share one effect per kind; an own-coloured part gets a separate effect, since changing
// a shared one would recolour the others.
void XQDisplayCutPlane::UpdateZrfEffectsOnGeometry(XQFrameSet* pFrameSet, const XQCutPlaneAttributes& attributes)
{
    XQZrfEffectFactory* effectFactory = XQDerivedDisplay::EffectFactory(pFrameSet);
    if (!effectFactory) {
        return;
    }
    XQZrfEffectOptions options;
    const bool transparent = XQDerivedDisplay::SetEffectOptions(&options, attributes.highlight, attributes.opacity);
    XQByteColor baseColor = attributes.surfaceColor;
    XQColorLegend* legend = m_computedParameters.GetMapScalarID().IsValid()
                                ? pFrameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_computedParameters.GetMapScalarID())
                                : nullptr;
    zrf::ref<zrf::Effect> fringeTriangles;
    // With a legend, its undefined colour replaces surfaceColor as the base colour, so pieces
    // without mapped scalars show as undefined instead of in the plane's plain colour.
    if (legend) {
        fringeTriangles = effectFactory->createScalarFringesTriangles(legend, options);
        baseColor = legend->GetUndefinedColor();
    }
    zrf::ref<zrf::Effect> surfaceEffect =
        effectFactory->createNormalTriangles(XQRGBColor(baseColor), attributes.specularIntensity, options);

    const int style = attributes.drawStyle;
    // Lines or an undeformed model may lie at the same depth as the filled surface. The positive
    // polygon offset pushes the fill back so that these do not flicker through it; it is set only
    // when one of them can be present.
    zrf::ref<zrf::RenderStatePolygonOffset> offset;
    if (style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH || attributes.gridLinesVisible ||
        m_computedParameters.GetContourLinesID().IsValid() ||
        (pFrameSet->GetAttributes().m_showUndeformedModel && m_computedParameters.GetAlsoComputeForUndeformedModel())) {
        offset = new zrf::RenderStatePolygonOffset;
        offset->configurePolygonPositiveOffset();
        surfaceEffect->setRenderState(offset.p());
        if (fringeTriangles.notNull()) {
            fringeTriangles->setRenderState(offset.p());
        }
    }
    zrf::ref<zrf::Effect> linesEffect = effectFactory->createNormalLines(XQRGBColor(baseColor), 1);
    zrf::ref<zrf::Effect> fringeLines = legend ? effectFactory->createScalarFringesLines(legend, 1) : nullptr;
    if (m_clippingUniforms.notNull()) {
        // The two fringe effects are null without a legend, hence the check inside the loop.
        for (zrf::Effect* effect : {surfaceEffect.p(), linesEffect.p(), fringeTriangles.p(), fringeLines.p()}) {
            if (effect) {
                effect->setUniformsFromUniformSet(m_clippingUniforms.p());
            }
        }
    }
    // A colour of its own for one result: the override, else the source part's material colour.
    auto ownColor = [&](const XQFeatureExtractionResult& result) {
        // The override wins over the source part's material. A result whose part index lies
        // outside the frame set falls back to the base colour, which is the legend's undefined
        // colour when a legend is set.
        if (result.m_hasOverrideSurfaceColor) {
            return XQRGBColor(result.m_overrideSurfaceColor);
        }
        const XQFrameSetPartAttributes* partAttributes =
            result.m_partIndex >= 0 && result.m_partIndex < pFrameSet->GetNumParts()
                ? pFrameSet->GetPartAttributes(result.m_partIndex)
                : nullptr;
        return partAttributes ? partAttributes->GetMaterial().GetColor() : XQRGBColor(baseColor);
    };
    // Effects made inside the loop below miss the shared set-up above, so the clipping uniforms
    // and the polygon offset are applied to each of them here.
    auto finishOwnEffect = [&](zrf::Effect* effect) {
        if (m_clippingUniforms.notNull()) {
            effect->setUniformsFromUniformSet(m_clippingUniforms.p());
        }
        if (offset.notNull()) {
            effect->setRenderState(offset.p());
        }
    };

    for (auto& [result, part] : m_surfaceParts) {
        ZRF_ASSERT_MSG(result && part.notNull(), "featExtRes && part");
        if (!result || part.isNull()) {
            continue;
        }
        const bool ownColored = attributes.useSourcePartColor || result->m_hasOverrideSurfaceColor;
        zrf::ref<zrf::Effect> effect;
        // Mapped scalars come first: a result coloured by the legend ignores both its override
        // colour and its part's colour. fringeLines exists whenever fringeTriangles does, as both
        // are made from the same legend.
        if (XQDerivedDisplay::HasMappedScalars(*result) && fringeTriangles.notNull()) {
            effect = style == XQ_CPDS_LINE || style == XQ_CPDS_OUTLINE ? fringeLines : fringeTriangles;
        } else if (IsLineStyle(*result)) {
            if (ownColored) {
                effect = effectFactory->createNormalLines(ownColor(*result), 1);
                finishOwnEffect(effect.p());
            } else {
                effect = linesEffect;
            }
        } else if (ownColored) {
            effect = effectFactory->createNormalTriangles(ownColor(*result), attributes.specularIntensity, options);
            finishOwnEffect(effect.p());
        } else {
            effect = surfaceEffect;
        }
        part->setEffect(effect.p());
        // The priority is reset to 0 for opaque surfaces too, because a part may keep the
        // transparent priority from an earlier pass.
        part->setPriority(transparent ? XQDerivedDisplay::TRANSPARENT_PRIORITY : 0);
    }
    XQDerivedDisplay::SetLinePartEffects(m_lineParts, fringeLines.p(), linesEffect.p());
}

// Digests what UpdateZrfEffectsOnGeometry reads, so that QuickUpdate can compare two states by one
// number. An input added to that method must be added here as well, or a change to it would be
// taken for no change and the old effects would stay.
uint64_t XQDisplayCutPlane::EffectsInputs(XQFrameSet* frameSet, const XQCutPlaneAttributes& attributes)
{
    XQDigest digest;
    XQDerivedDisplay::AddLookToEffectsDigest(&digest, frameSet->GetEffectFactory(), attributes.highlight, attributes.opacity,
                                             attributes.surfaceColor, attributes.specularIntensity, attributes.drawStyle);
    digest.Add(attributes.gridLinesVisible);
    digest.Add(attributes.useSourcePartColor);
    digest.Add(frameSet->GetAttributes().m_showUndeformedModel);
    digest.Add(m_computedParameters.GetAlsoComputeForUndeformedModel());
    digest.Add(m_computedParameters.GetContourLinesID().IsValid());
    const XQColorLegend* legend = m_computedParameters.GetMapScalarID().IsValid()
                                      ? frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_computedParameters.GetMapScalarID())
                                      : nullptr;
    XQDerivedDisplay::AddLegendToEffectsDigest(&digest, legend);
    // The undefined colour is added separately because it becomes the base colour of pieces
    // without mapped scalars.
    if (legend) {
        digest.Add(legend->GetUndefinedColor().r);
        digest.Add(legend->GetUndefinedColor().g);
        digest.Add(legend->GetUndefinedColor().b);
    }
    // Added by address: the set is created anew by UpdateCachedClippingUniformSets, not edited in
    // place afterwards.
    digest.Add(m_clippingUniforms.p());
    // Added beside the attributes' draw style because IsLineStyle reads this stored copy, which
    // can differ from the attributes until the next full update.
    digest.Add(m_lastDrawStyle);
    // The pieces drawn in a colour of their own: their override, else their part's material colour.
    for (const auto& [result, part] : m_surfaceParts) {
        // Result and part go in by address, so a replaced part changes the digest. Pieces in the
        // shared colour need no more than that.
        digest.Add(result);
        digest.Add(part.p());
        if (!result || !(attributes.useSourcePartColor || result->m_hasOverrideSurfaceColor)) {
            continue;
        }
        digest.Add(result->m_hasOverrideSurfaceColor);
        digest.Add(result->m_overrideSurfaceColor.r);
        digest.Add(result->m_overrideSurfaceColor.g);
        digest.Add(result->m_overrideSurfaceColor.b);
        const XQFrameSetPartAttributes* partAttributes =
            result->m_partIndex >= 0 && result->m_partIndex < frameSet->GetNumParts()
                ? frameSet->GetPartAttributes(result->m_partIndex)
                : nullptr;
        // Whether attributes were found is recorded too, since a piece without them takes the base
        // colour.
        digest.Add(partAttributes != nullptr);
        if (partAttributes) {
            const XQRGBColor color = partAttributes->GetMaterial().GetColor();
            digest.Add(color.r);
            digest.Add(color.g);
            digest.Add(color.b);
        }
    }
    XQDerivedDisplay::AddPartsToEffectsDigest(&digest, m_lineParts);
    return digest.Value();
}

// Marks the parts as belonging to this cutting plane, so that a part can be traced back to the
// plane's ID. When this plane clips, it also exempts them from that one clipping plane, on which
// the section itself lies.
void XQDisplayCutPlane::UpdateSourceInfoInZrfParts()
{
    const int id = GetID();
    auto exempt = [this](zrf::Part* part) {
        if (m_ownClipPlaneIndex >= 0) {
            XQZrfPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(part, m_ownClipPlaneIndex);
        }
    };
    for (auto* map : {&m_surfaceParts, &m_lineParts}) {
        for (auto& [result, part] : *map) {
            XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_CUTTING_PLANE, id, -1, result->m_partIndex);
            exempt(part.p());
        }
    }
    // Overlay parts are not tied to a result once they are in the list, so they carry -1 as part
    // index.
    for (size_t i = 0; i < m_lineOverlayParts->partCount(); ++i) {
        zrf::Part* part = m_lineOverlayParts->part(i);
        XQZrfPartSourceInfoWriter::writeCoreInfo(part, XQ_ENTITY_CUTTING_PLANE, id, -1, -1);
        exempt(part);
    }
}

void XQDisplayCutPlane::UpdateVisualHintsInZrfParts(const XQCutPlaneAttributes& attributes)
{
    XQDerivedDisplay::SetSurfaceVisualHints(m_surfaceParts, attributes.highlight, attributes.opacity);
}

bool XQDisplayCutPlane::UpdateScalarTextureCoordinates(const XQColorLegend* legend)
{
    XQDerivedDisplay::UpdateFringeTextureCoordinates(m_mainParts.p(), m_results.GetData(), m_results.GetSize(),
                                                     m_surfaceParts, m_lineParts, legend);
    return true;
}

// Prepares two private copies of the shared clipping uniforms: one for the section, with this
// plane switched off, and one for the grid vectors, with the cutting planes switched off. Both
// stay null when nothing clips, and users of m_clippingUniforms check for that.
void XQDisplayCutPlane::UpdateCachedClippingUniformSets(XQFrameSet* pFrameSet)
{
    m_clippingUniforms = nullptr;
    m_gridVectorClippingUniforms = nullptr;
    m_ownClipPlaneIndex = -1;
    if (!pFrameSet->IsAnyClippingActive()) {
        return;
    }
    m_clippingUniforms = cutPlaneCopyUniformSet(pFrameSet->GetSharedClippingUniformSet());
    m_gridVectorClippingUniforms = cutPlaneCopyUniformSet(pFrameSet->GetSharedClippingUniformSet());
    const XQCutPlaneManager* manager = pFrameSet->GetCutPlaneManager();
    // Clipping can be active without a clipping cutting plane; the copies then stay as they are,
    // with no plane switched off.
    if (!manager || !manager->IsClippingEnabled()) {
        return;
    }
    int clippingCount = 0;
    bool gridVectors = false;
    for (int i = 0; i < manager->GetNumPlanes(); ++i) {
        const XQCutPlaneAttributes* attributes = manager->GetAttributes(i);
        const bool own = manager->GetID(i) == GetID();
        if (attributes && attributes->clipping) {
            if (own) {
                // The index counts clipping planes only, not positions in the manager. If planes 0
                // and 2 clip, plane 1 does not and this is plane 2, the index is 1 and the array
                // becomes 1, 0, 1 and so on.
                m_ownClipPlaneIndex = clippingCount;
            }
            ++clippingCount;
        }
        // The grid set changes only if this plane maps a vector, has a grid and shows its grid
        // vectors.
        if (own && attributes && m_computedParameters.GetMapVectorID().IsValid() && m_grid) {
            gridVectors = attributes->showGridVectors;
        }
    }
    if (m_ownClipPlaneIndex != -1) {
        m_clippingUniforms->setUniform(cutPlaneEnableArray(m_ownClipPlaneIndex, 1).p());
    }
    if (gridVectors) {
        // Switches off the first clippingCount entries, which treats the cutting planes as the
        // leading clipping planes; later entries stay on.
        m_gridVectorClippingUniforms->setUniform(cutPlaneEnableArray(0, clippingCount).p());
    }
}

// Sets the clip planes as render state for drawing without shaders; with a shader program factory
// the uniform sets do this job and the method returns at once.
void XQDisplayCutPlane::UpdateFFClippingRenderState(XQFrameSet* pFrameSet, int frameIndex, const zrf::Part* excludedPart)
{
    if (pFrameSet->GetShaderProgramFactory() || !pFrameSet->GetOpenGLCapabilities().supportsFixedFunction()) {
        return;
    }
    zrf::ref<zrf::RenderStateClipPlanes_FF> state = pFrameSet->GetSharedRenderStateClipPlanes_FF();
    const XQCutPlaneManager* manager = pFrameSet->GetCutPlaneManager();
    if (manager && manager->IsClippingEnabled()) {
        const XQFrame* frame =
            frameIndex >= 0 && frameIndex < pFrameSet->GetNumFrames() ? pFrameSet->GetFrame(frameIndex) : nullptr;
        const int iPlaneID = GetID();
        ZRF_ASSERT(iPlaneID >= 0);
        const int myPlaneIdx = manager->Find(iPlaneID);
        ZRF_ASSERT(myPlaneIdx >= 0);
        if (myPlaneIdx >= 0 && manager->GetAttributes(myPlaneIdx)->clipping) {
            // A plane that clips needs a state without itself, so a new one is filled with the
            // other clipping planes. Adding to the shared state would change it for its other
            // users. When this plane does not clip, the shared state is used as it stands.
            state = new zrf::RenderStateClipPlanes_FF;
            for (int i = 0; i < manager->GetNumPlanes(); ++i) {
                if (i == myPlaneIdx || !manager->GetAttributes(i)->clipping) {
                    continue;
                }
                XQVector point;
                XQVector normal;
                // Uses the planes as this frame shows them, with animation and per-frame matrices
                // applied, so the clipping matches the section on screen.
                manager->GetFrameGeometry(i, frameIndex, frame, &point, &normal);
                zrf::Plane plane;
                plane.setFromPointAndNormal(zrf::Vec3d(point.x, point.y, point.z), zrf::Vec3d(normal.x, normal.y, normal.z));
                state->addPlane(plane);
            }
        }
    }
    // The grid vector part is passed as the exception, in line with the uniform set that switches
    // the cutting planes off for it.
    XQDerivedDisplay::SetRenderStateOnParts(m_mainParts.p(), state.p(), excludedPart);
    XQDerivedDisplay::SetRenderStateOnParts(m_lineOverlayParts.p(), state.p(), nullptr);
}

// Adds the main parts first, then the overlay lines. The model gets the same part objects, not
// copies, so later effect changes reach them.
void XQDisplayCutPlane::AppendVisiblePartsToModel(zrf::ModelBasicList* model)
{
    for (zrf::ModelBasicList* list : {m_mainParts.p(), m_lineOverlayParts.p()}) {
        for (size_t i = 0; i < list->partCount(); ++i) {
            model->addPart(list->part(i));
        }
    }
}

// Covers the main list only; mesh lines, contour lines and grid lines do not enlarge the box.
XQBox XQDisplayCutPlane::GetBoundingBox() const
{
    return XQZrfConvertApi::toXQBox(m_mainParts->boundingBox());
}

// Answers only for the scalar this display was computed with. The range is reset first, so another
// ID leaves it empty and gives false.
bool XQDisplayCutPlane::GetScalarMinMax(const XQResultID& id, XQRealMinMax* range) const
{
    range->Reset();
    if (id != m_computedParameters.GetMapScalarID()) {
        return false;
    }
    return XQDerivedDisplay::MergeScalarMinMax(m_results.GetData(), m_results.GetSize(), range);
}

// Range of vector lengths for the computed vector result. The grid's vectors are searched only
// when the extraction results yield no range, so the two sources are not mixed.
bool XQDisplayCutPlane::GetVectorMinMax(const XQResultID& id, XQRealMinMax* range) const
{
    range->Reset();
    if (id != m_computedParameters.GetMapVectorID()) {
        return false;
    }
    if (XQDerivedDisplay::MergeVectorMinMax(m_results.GetData(), m_results.GetSize(), range)) {
        return true;
    }
    if (!m_grid || !m_grid->m_vectors) {
        return false;
    }
    double minSquared = 0.0;
    double maxSquared = 0.0;
    bool any = false;
    const XQVectorArray& vectors = *m_grid->m_vectors;
    for (int k = 0; k < vectors.GetNumItems(); ++k) {
        const XQVector& v = vectors[k];
        // A vector with a component above 1e308 is left out; squaring it would overflow to
        // infinity and spoil the maximum.
        if (v.x > 1e308 || v.y > 1e308 || v.z > 1e308) {
            continue;
        }
        // Squared lengths are compared and the root is taken once at the end: vectors (3, 4, 0)
        // and (0, 0, 2) give 25 and 4, hence a range of 2 to 5.
        const double squared = v.Dot(v);
        // The first usable vector sets both limits; starting from 0 would pin the minimum at 0.
        minSquared = any ? std::min(minSquared, squared) : squared;
        maxSquared = any ? std::max(maxSquared, squared) : squared;
        any = true;
    }
    if (!any) {
        return false;
    }
    // Reset once more, because the attempt to merge the results was handed the same range.
    range->Reset();
    range->Set(std::sqrt(minSquared), std::sqrt(maxSquared));
    return range->IsValid(false);
}

// The array owns its displays and deletes them with itself.
XQDisplayCutPlanePtrArray::~XQDisplayCutPlanePtrArray()
{
    XQDerivedDisplay::DeleteDisplays(this);
}

// Hands the matching of displays to parameters to the shared helper; the returned true carries no
// information about changes.
bool XQDisplayCutPlanePtrArray::SyncWithParameterArray(const XQCutPlaneParametersPtrArray& parameters)
{
    XQDerivedDisplay::SyncDisplays(this, parameters);
    return true;
}

int XQDisplayCutPlanePtrArray::Find(int id, int start) const
{
    return XQDerivedDisplay::FindDisplay(*this, id, start);
}
