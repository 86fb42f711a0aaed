#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"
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

bool isoVolumeHasScalars(const XQFeatureExtractionResult& result)
{
    return result.m_mapScalarResult && result.m_mapScalarResult->GetNumResults() > 0;
}

bool isoVolumeIsLineStyle(int drawStyle)
{
    return drawStyle == XQ_CPDS_LINE || drawStyle == XQ_CPDS_OUTLINE;
}

} // namespace

XQDisplayIsoVolume::XQDisplayIsoVolume() : m_mainParts(new zrf::ModelBasicList), m_meshParts(new zrf::ModelBasicList)
{
}

XQDisplayIsoVolume::~XQDisplayIsoVolume()
{
    ClearAll();
}

void XQDisplayIsoVolume::SetComputedParameters(const XQIsoVolumeParameters& params)
{
    m_computedParameters = params;
}

int XQDisplayIsoVolume::AddFeatureExtractionResults(XQFeatureExtractionResult* result)
{
    return m_results.Add(result);
}

void XQDisplayIsoVolume::ClearAll()
{
    for (int i = 0; i < m_results.GetSize(); ++i) {
        delete m_results[i];
    }
    m_results.RemoveAll();
    m_surfaceParts.clear();
    m_lineParts.clear();
}

zrf::Part* XQDisplayIsoVolume::GetSurfacePart(const XQFeatureExtractionResult* result) const
{
    auto it = m_surfaceParts.find(result);
    return it == m_surfaceParts.end() ? nullptr : it->second.p();
}

zrf::Part* XQDisplayIsoVolume::GetLinePart(const XQFeatureExtractionResult* result) const
{
    auto it = m_lineParts.find(result);
    return it == m_lineParts.end() ? nullptr : it->second.p();
}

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
    m_builtDrawStyle = attributes.drawStyle;
    m_imageTexture.reset();
    if (!attributes.visible) {
        return true;
    }
    if (attributes.UseTextureMapping() && !attributes.GetEnvironmentMapping()) {
        m_imageTexture = std::make_unique<XQTextureAttributes>();
        attributes.GetTextureAttributes(m_imageTexture.get());
    }

    XQColorLegend* pLegend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID());
    const int id = GetID();
    const bool useVBOs = pFrameSet->GetUseVBOs();
    const int style = attributes.drawStyle;
    for (int i = 0; i < m_results.GetSize(); ++i) {
        XQFeatureExtractionResult* result = m_results[i];
        if (!result) {
            continue;
        }
        if (attributes.volumeGeometryVisible) {
            zrf::ref<zrf::DrawableGeo> surface;
            if (style >= XQ_CPDS_SURFACE && style <= XQ_CPDS_SURFACE_OUTLINE_MESH) {
                surface = result->CreateTrianglesDrawableGeo(pLegend, useVBOs);
            } else if (style == XQ_CPDS_LINE) {
                surface = result->CreateDrawStyleLinesDrawableGeo(pLegend);
            } else if (style == XQ_CPDS_OUTLINE) {
                surface = result->CreateDrawStyleOutlineDrawableGeo(pLegend);
            }
            if (zrf::ref<zrf::Part> part =
                    XQDerivedDisplay::MakePart(surface.p(), XQDerivedDisplay::Name("Iso ID: %1, FER: %2 : Volume", id, i));
                part.notNull()) {
                SetImageTextureCoordinates(part.p());
                XQDerivedDisplay::ApplyResultTransform(part.p(), *result);
                m_mainParts->addPart(part.p());
                m_surfaceParts[result] = part;
            }
            zrf::ref<zrf::DrawableGeo> lines = result->CreateLinesDrawableGeo(pLegend, useVBOs);
            if (zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(
                    lines.p(), XQDerivedDisplay::Name("Iso ID: %1, FER: %2 : Volume lines", id, i));
                part.notNull()) {
                XQDerivedDisplay::ApplyResultTransform(part.p(), *result);
                m_mainParts->addPart(part.p());
                m_lineParts[result] = part;
            }
            if (style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH) {
                const bool plain = style == XQ_CPDS_SURFACE_MESH;
                zrf::ref<zrf::DrawableGeo> mesh =
                    plain ? result->CreateMeshLinesDrawableGeo() : result->CreateOutlineMeshLinesDrawableGeo();
                const zrf::String name =
                    XQDerivedDisplay::MeshName("Isovolume ", plain, id);
                if (zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(mesh.p(), name); part.notNull()) {
                    XQDerivedDisplay::ApplyResultTransform(part.p(), *result);
                    part->setEffect(XQDerivedDisplay::MeshLineEffect(pFrameSet).p());
                    part->updateBoundingBox();
                    m_meshParts->addPart(part.p());
                }
            }
        }
        const bool vectors = result->m_mapVectorResult && result->m_mapVectorResult->GetNumVectors() > 0;
        if (vectors) {
            zrf::ref<zrf::Part> part = XQDerivedDisplay::MakeResultVectorPart(
                pFrameSet, result, m_computedParameters.GetMapVectorID(), pLegend, nullptr,
                XQDerivedDisplay::Name("Iso Vector ID: %1, FER: %2 : Volume", id, i));
            if (part.notNull()) {
                XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_ISOVOLUME, id, -1, result->m_partIndex);
                m_mainParts->addPart(part.p());
            }
        }
    }

    m_mainParts->updateBoundingBoxesRecursive();
    UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
    UpdateSourceInfoInZrfParts();
    UpdateVisualHintsInZrfParts(attributes);
    UpdateFFClipingRenderState(pFrameSet);
    return true;
}

void XQDisplayIsoVolume::UpdateZrfEffectsOnGeometry(XQFrameSet* pFrameSet, const XQIsoVolumeAttributes& attributes)
{
    ZRF_ASSERT(pFrameSet);
    if (!pFrameSet) {
        return;
    }
    XQZrfEffectFactory* effectFactory = pFrameSet->GetEffectFactory();
    ZRF_ASSERT(effectFactory);
    if (!effectFactory) {
        return;
    }
    XQZrfEffectOptions options;
    options.setHighlight(attributes.highlight);
    const bool transparent = XQDerivedDisplay::IsTransparent(attributes.opacity);
    if (transparent) {
        options.setTransparent(true, attributes.opacity);
    }
    const XQRGBColor color(attributes.color);
    zrf::ref<zrf::Effect> surfaceEffect;
    if (attributes.UseTextureMapping()) {
        XQTextureAttributes texture;
        attributes.GetTextureAttributes(&texture);
        surfaceEffect = effectFactory->createTexturedTriangles(XQRGBColor(XQByteColor::WHITE), &texture, options);
    } else {
        surfaceEffect = effectFactory->createNormalTriangles(color, attributes.specularIntensity, options);
    }
    XQColorLegend* legend = m_computedParameters.GetMapScalarID().IsValid()
                                ? pFrameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_computedParameters.GetMapScalarID())
                                : nullptr;
    zrf::ref<zrf::Effect> fringeEffect = legend ? effectFactory->createScalarFringesTriangles(legend, options) : nullptr;
    const int style = attributes.drawStyle;
    if (style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH) {
        zrf::ref<zrf::RenderStatePolygonOffset> offset = new zrf::RenderStatePolygonOffset;
        offset->configurePolygonPositiveOffset();
        surfaceEffect->setRenderState(offset.p());
        if (fringeEffect.notNull()) {
            fringeEffect->setRenderState(offset.p());
        }
    }
    zrf::ref<zrf::Effect> lineEffect = effectFactory->createNormalLines(color, 1);
    zrf::ref<zrf::Effect> fringeLineEffect = legend ? effectFactory->createScalarFringesLines(legend, 1) : nullptr;

    const bool clipping = pFrameSet->IsAnyClippingActive();
    const bool lineStyle = isoVolumeIsLineStyle(style);
    for (auto& [result, part] : m_surfaceParts) {
        ZRF_ASSERT_MSG(result && part.notNull(), "featExtRes && part");
        if (!result || part.isNull()) {
            continue;
        }
        zrf::Effect* effect = nullptr;
        if (isoVolumeHasScalars(*result) && fringeEffect.notNull()) {
            effect = lineStyle ? fringeLineEffect.p() : fringeEffect.p();
        } else {
            effect = lineStyle ? lineEffect.p() : surfaceEffect.p();
        }
        part->setEffect(effect);
        part->setPriority(transparent ? XQDerivedDisplay::TRANSPARENT_PRIORITY : 0);
        if (clipping && effect) {
            effect->setUniformsFromUniformSet(pFrameSet->GetSharedClippingUniformSet());
        }
    }
    for (auto& [result, part] : m_lineParts) {
        ZRF_ASSERT_MSG(result && part.notNull(), "featExtRes && part");
        if (!result || part.isNull()) {
            continue;
        }
        const bool fringes = isoVolumeHasScalars(*result) && fringeEffect.notNull();
        part->setEffect(fringes ? fringeLineEffect.p() : lineEffect.p());
    }
}

void XQDisplayIsoVolume::QuickUpdate(XQQuickUpdateTask task, XQFrameSet* pFrameSet,
                                      const XQIsoVolumeAttributes& attributes)
{
    if (task == XQ_QUT_EFFECTS) {
        UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
        UpdateVisualHintsInZrfParts(attributes);
        return;
    }
    if (task == XQ_QUT_CONTOUR_LINES) {
        if (XQColorLegend* legend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID())) {
            UpdateScalarTextureCoordinates(legend);
            UpdateZrfEffectsOnGeometry(pFrameSet, attributes);
        }
        return;
    }
    UpdateZrfParts(pFrameSet, attributes);
}

bool XQDisplayIsoVolume::UpdateScalarTextureCoordinates(const XQColorLegend* legend)
{
    XQDerivedDisplay::ClearTextureCoordinates(m_mainParts.p());
    for (int i = 0; i < m_results.GetSize(); ++i) {
        XQFeatureExtractionResult* result = m_results[i];
        if (!result) {
            continue;
        }
        zrf::Part* part = GetSurfacePart(result);
        if (!part) {
            part = GetLinePart(result);
        }
        if (legend) {
            XQDerivedDisplay::SetFringeTextureCoordinates(result, part, legend);
        }
        // The textured effect stays on the volume parts: give the untinted ones their image back.
        if (zrf::Part* volume = GetSurfacePart(result)) {
            SetImageTextureCoordinates(volume);
        }
    }
    return true;
}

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
    for (auto& [result, part] : m_surfaceParts) {
        part->setVisualHintFlag(XQDerivedDisplay::HINT_HIGHLIGHT, attributes.highlight);
        part->setVisualHintFlag(XQDerivedDisplay::HINT_TRANSPARENT, XQDerivedDisplay::IsTransparent(attributes.opacity));
    }
}

void XQDisplayIsoVolume::UpdateFFClipingRenderState(XQFrameSet* pFrameSet)
{
    if (pFrameSet->GetShaderProgramFactory()) {
        return;
    }
    zrf::RenderState* state = pFrameSet->GetSharedRenderStateClipPlanes_FF();
    XQDerivedDisplay::SetRenderStateOnParts(m_mainParts.p(), state, nullptr);
    XQDerivedDisplay::SetRenderStateOnParts(m_meshParts.p(), state, nullptr);
}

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
    if (!geo || geo->textureCoordArray() || !geo->vertexArray() || !geo->normalArray()) {
        return;
    }
    geo->setTextureCoordArray(
        m_imageTexture->CreateVertexTextureCoordinates(*geo->vertexArray(), *geo->normalArray()).p());
}

XQBox XQDisplayIsoVolume::GetBoundingBox() const
{
    return XQZrfConvertApi::toXQBox(m_mainParts->boundingBox());
}

bool XQDisplayIsoVolume::Pick(const zrf::Ray& ray, XQPickResult* pickResult) const
{
    const int first = pickResult->GetNumItems();
    int offset = 0;
    bool hit = false;
    const bool lineStyle = isoVolumeIsLineStyle(m_builtDrawStyle);
    for (int i = 0; i < m_results.GetSize(); ++i) {
        const XQFeatureExtractionResult* result = m_results[i];
        if (!result) {
            continue;
        }
        if (const zrf::Part* part = GetSurfacePart(result)) {
            if (lineStyle) {
                hit = result->PickSourceTriangles(ray, pickResult, XQ_ENTITY_ISOVOLUME, offset) || hit;
            } else {
                const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(part->drawable());
                hit = result->Pick(geo, ray, pickResult, XQ_ENTITY_ISOVOLUME, offset) || hit;
            }
        }
        offset += result->m_triangles.notNull() ? static_cast<int>(result->m_triangles->size() / 3) : 0;
    }
    XQDerivedDisplay::StampPickItems(pickResult, first, XQ_ENTITY_ISOVOLUME, GetID(), m_computedParameters.GetVersion());
    return hit;
}

bool XQDisplayIsoVolume::GetScalarMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const
{
    pMinMax->Reset();
    if (!(m_computedParameters.GetMapScalarID() == id)) {
        return false;
    }
    return XQDerivedDisplay::MergeScalarMinMax(m_results.GetData(), m_results.GetSize(), pMinMax);
}

bool XQDisplayIsoVolume::GetVectorMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const
{
    pMinMax->Reset();
    if (!(m_computedParameters.GetMapVectorID() == id)) {
        return false;
    }
    return XQDerivedDisplay::MergeVectorMinMax(m_results.GetData(), m_results.GetSize(), pMinMax);
}

XQDisplayIsoVolumePtrArray::~XQDisplayIsoVolumePtrArray()
{
    for (int i = 0; i < GetSize(); ++i) {
        delete GetAt(i);
    }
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
