/*
 * Turns one computed cut surface into render parts and answers picks and range queries from the
 * same extraction result. UpdateZrfParts first gives the result triangles, lines and vertices from
 * the parameters' own geometry, then builds the surface, mesh and vector parts, which
 * AppendVisiblePartsToModel hands to a model. Pick depends on the drawable and the draw style that
 * the last build left behind. The pointer array at the end passes syncing, lookup and deletion on
 * to the shared helpers.
 */
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Fem/XQIFSConverter.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

XQDisplayCutSurface::XQDisplayCutSurface() = default;

XQDisplayCutSurface::~XQDisplayCutSurface() = default;

bool XQDisplayCutSurface::UpdateZrfParts(XQFrameSet* pFrameSet, const XQCutSurfaceAttributes& attributes)
{
    // Without a factory the earlier parts and draw style stay as they were, since the reset comes
    // after this check.
    XQZrfEffectFactory* effectFactory = XQDerivedDisplay::EffectFactory(pFrameSet);
    if (!effectFactory) {
        return true;
    }
    // The parts are dropped before the show test, so a hidden surface adds nothing to a model, and
    // Pick, which needs m_surfacePart, reports no hit.
    m_vectorPart = nullptr;
    m_surfacePart = nullptr;
    m_meshPart = nullptr;
    m_drawStyle = attributes.drawStyle;
    if (!attributes.show) {
        return true;
    }

    // The surface's own geometry; only the sampled values come from the model.
    if (XQIFS* ifs = m_computedParameters.GetIFS()) {
        XQIFSConverter converter(*ifs);
        zrf::ref<zrf::Array<unsigned int>> sources = new zrf::Array<unsigned int>;
        m_result.m_triangles = converter.generateTriangles(sources.p(), nullptr);
        // The source array is kept only when triangles were made, so the two members are either
        // both set or both null.
        m_result.m_triangleSourceElements = m_result.m_triangles.notNull() ? sources : nullptr;
        m_result.m_lines = converter.generateLines(nullptr);
    }
    if (const XQNodes* nodes = m_computedParameters.GetNodes(); nodes && nodes->GetNodeArray()) {
        const zrf::ref<zrf::Array<zrf::Vec3f>> vertices = XQZrfConvertApi::toVec3fArray(*nodes->GetNodeArray());
        m_result.SetVertexArray(vertices.p());
    }
    // The surface and mesh use placement: the surface's own matrix, unless the result carries a
    // non-identity matrix, which then replaces it and is not multiplied with it. The vector part
    // takes surfaceTransform in both cases.
    zrf::ref<zrf::Transform> surfaceTransform = new zrf::Transform;
    surfaceTransform->setLocalTransform(XQZrfConvertApi::toMat4d(m_computedParameters.GetTransformationMatrix()));
    zrf::ref<zrf::Transform> placement = surfaceTransform;
    if (!XQDerivedDisplay::IsIdentity(m_result.m_transformationMatrix)) {
        placement = new zrf::Transform;
        placement->setLocalTransform(m_result.m_transformationMatrix);
    }

    // Comes before the drawable is created, because ResultLegend regenerates a dirty legend and
    // both the drawable and the effect are made from it.
    XQColorLegend* legend = XQDerivedDisplay::ResultLegend(pFrameSet, m_computedParameters.GetMapScalarID());
    XQZrfEffectOptions options;
    // The returned flag is used again for the visual hint and the priority, so the part agrees
    // with the options its effect was made with.
    const bool transparent = XQDerivedDisplay::SetEffectOptions(&options, attributes.highlight, attributes.opacity);
    const int style = attributes.drawStyle;
    const bool lineStyle = XQDerivedDisplay::IsLineDrawStyle(style);
    const bool withMesh = style == XQ_CPDS_SURFACE_MESH || style == XQ_CPDS_SURFACE_OUTLINE_MESH;
    const bool scalars = XQDerivedDisplay::HasMappedScalars(m_result);

    // The mesh is built inside this branch, so switching drawSurface off removes it too, while the
    // vectors further down are decided on their own.
    if (attributes.drawSurface) {
        m_surfacePart = new zrf::Part;
        m_surfaceDrawable =
            XQDerivedDisplay::CreateSurfaceDrawable(&m_result, legend, style, pFrameSet->GetUseVBOs());
        m_surfacePart->setDrawable(m_surfaceDrawable.p());

        // The first match wins: line styles, then fringes, then the texture, then the plain
        // colour. An image is therefore not used while a legend and mapped scalars are present,
        // nor for the line styles.
        zrf::ref<zrf::Effect> effect;
        if (lineStyle) {
            effect = legend && scalars ? effectFactory->createScalarFringesLines(legend, 1)
                                       : effectFactory->createNormalLines(XQRGBColor(attributes.color), 1);
        } else if (legend && scalars) {
            effect = effectFactory->createScalarFringesTriangles(legend, options);
        } else if (XQRGBImage* image = attributes.GetTextureImage()) {
            XQTextureAttributes texture;
            texture.Enable(true);
            texture.SetImage(image);
            texture.SetEnvironmentMapping(false);
            texture.SetDecal(false);
            texture.SetFilterNearest(false);
            texture.SetTextureWrapMode(XQ_TEXTURE_WRAP_REPEAT);
            texture.SetTileFactor(4.0f);
            texture.SetPlane(XQ_TEXTURE_PLANE_AUTO);
            texture.SetKeepTextureAspect(false);
            texture.SetModelScale(XQVector(1, 1, 1));
            texture.SetAutoModelScale(true);
            texture.SetCoodinateBox(XQBox(XQVector(0, 0, 0), XQVector(1, 1, 1)));
            texture.SetAutoCoordinateBox(true);
            texture.SetImageScale(XQFloatCoord2D(1.0f, 1.0f));
            texture.SetAutoImageScale(true);
            effect = effectFactory->createTexturedTriangles(XQRGBColor(1.0f, 1.0f, 1.0f), &texture, options);
            // Both arrays are dereferenced in the call, so both must exist; otherwise the drawable
            // keeps the texture coordinates it had.
            if (m_surfaceDrawable.notNull() && m_surfaceDrawable->vertexArray() && m_surfaceDrawable->normalArray()) {
                m_surfaceDrawable->setTextureCoordArray(
                    texture
                        .CreateVertexTextureCoordinates(*m_surfaceDrawable->vertexArray(),
                                                        *m_surfaceDrawable->normalArray())
                        .p());
            }
        }
        // Without a texture, also one that could not be made (logged), the surface has its colour.
        if (effect.isNull()) {
            effect = effectFactory->createNormalTriangles(XQRGBColor(attributes.color), 0.5f, options);
        }
        m_surfacePart->setEffect(effect.p());
        m_surfacePart->setTransform(placement.p());
        m_surfacePart->setName(XQDerivedDisplay::Name("Cut surface ID: %1 : Surface", GetID()));
        // The offset pushes the filled triangles back in depth, so mesh lines lying exactly on
        // them are not hidden. The other styles draw no such lines and need no offset.
        if (withMesh && effect.notNull()) {
            zrf::ref<zrf::RenderStatePolygonOffset> offset = new zrf::RenderStatePolygonOffset;
            offset->configurePolygonPositiveOffset();
            effect->setRenderState(offset.p());
        }
        XQZrfPartSourceInfoWriter::writeCoreInfo(m_surfacePart.p(), XQ_ENTITY_CUT_SURFACE, GetID(), -1, -1);
        m_surfacePart->setVisualHintFlag(XQDerivedDisplay::HINT_HIGHLIGHT, attributes.highlight);
        m_surfacePart->setVisualHintFlag(XQDerivedDisplay::HINT_TRANSPARENT, transparent);
        // The part is new on each build, so an opaque surface keeps the default priority and
        // nothing has to be set back.
        if (transparent) {
            m_surfacePart->setPriority(XQDerivedDisplay::TRANSPARENT_PRIORITY);
        }

        if (withMesh) {
            // withMesh admits just two styles, so not plain means XQ_CPDS_SURFACE_OUTLINE_MESH.
            const bool plain = style == XQ_CPDS_SURFACE_MESH;
            m_meshPart = new zrf::Part;
            // No legend is passed: the mesh lines carry no fringes and get the frame set's mesh
            // colour from MeshLineEffect.
            zrf::ref<zrf::DrawableGeo> mesh = plain ? m_result.CreateDrawStyleLinesDrawableGeo(nullptr)
                                                    : m_result.CreateDrawStyleOutlineDrawableGeo(nullptr);
            if (mesh.notNull()) {
                m_meshPart->setDrawable(mesh.p());
                m_meshPart->setTransform(placement.p());
                m_meshPart->setEffect(XQDerivedDisplay::MeshLineEffect(pFrameSet).p());
                // Numbered placeholders: the kind word, then the ID.
                m_meshPart->setName(zrf::String("Cut surface %1 ID: %2")
                                        .arg(zrf::String(plain ? "Mesh" : "Outline Mesh"))
                                        .arg(GetID()));
                m_meshPart->updateBoundingBox();
            }
        }
    }

    // Asking for vectors is not enough; the result must also hold at least one sampled vector.
    const bool vectors = m_result.m_mapVectorResult && m_result.m_mapVectorResult->GetNumVectors() > 0;
    if (vectors && attributes.showVectors) {
        m_vectorPart = XQDerivedDisplay::MakeResultVectorPart(pFrameSet, &m_result, m_computedParameters.GetMapVectorID(),
                                                              legend, nullptr,
                                                              XQDerivedDisplay::Name("Cut surface ID: %1 - Vectors", GetID()));
        // Null is an ordinary answer here, for instance when the frame set has no vector settings
        // for the ID.
        if (m_vectorPart.notNull()) {
            m_vectorPart->setTransform(surfaceTransform.p());
        }
    }
    return true;
}

void XQDisplayCutSurface::AppendVisiblePartsToModel(zrf::ModelBasicList* model)
{
    // A null entry stands for a part that the last UpdateZrfParts did not build.
    for (zrf::Part* part : {m_surfacePart.p(), m_meshPart.p(), m_vectorPart.p()}) {
        if (part) {
            model->addPart(part);
        }
    }
}

bool XQDisplayCutSurface::Pick(const zrf::Ray& ray, XQPickResult* pickResult) const
{
    if (m_surfaceDrawable.isNull() || m_surfacePart.isNull()) {
        return false;
    }
    // Items from earlier picks lie below this index and must keep their stamps. With 3 items
    // already present, stamping starts at index 3.
    const int first = pickResult->GetNumItems();
    // The drawable of a line style is made of lines, so the pick goes to the source triangles
    // instead. m_drawStyle is the style of the last build, which matches the drawable even if the
    // attributes have changed since.
    const bool hit = XQDerivedDisplay::IsLineDrawStyle(m_drawStyle)
                         ? m_result.PickSourceTriangles(ray, pickResult, XQ_ENTITY_CUT_SURFACE, 0)
                         : m_result.Pick(m_surfaceDrawable.p(), ray, pickResult, XQ_ENTITY_CUT_SURFACE, 0);
    XQDerivedDisplay::StampPickItems(pickResult, first, XQ_ENTITY_CUT_SURFACE, GetID(),
                                     m_computedParameters.GetVersion());
    return hit;
}

bool XQDisplayCutSurface::GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const
{
    // On failure the range is left as it came, so one range can be passed over several cut
    // surfaces to merge them.
    if (id != m_computedParameters.GetMapScalarID() || !m_result.m_mapScalarResult ||
        !m_result.m_mapScalarResult->GetMinMax().IsValid(false)) {
        return false;
    }
    minMax->Update(m_result.m_mapScalarResult->GetMinMax(), false);
    return true;
}

bool XQDisplayCutSurface::GetVectorMinMax(const XQResultID& id, XQRealMinMax* minMax) const
{
    // Unlike the scalar query this resets first: a failed query leaves the range reset, and a
    // caller merging several surfaces needs a separate range for each call.
    minMax->Reset();
    if (id != m_computedParameters.GetMapVectorID() || !m_result.m_mapVectorResult ||
        !m_result.m_mapVectorResult->GetMinMax().IsValid(false)) {
        return false;
    }
    minMax->Update(m_result.m_mapVectorResult->GetMinMax(), false);
    return true;
}

XQDisplayCutSurfacePtrArray::~XQDisplayCutSurfacePtrArray()
{
    XQDerivedDisplay::DeleteDisplays(this);
}

bool XQDisplayCutSurfacePtrArray::SyncWithParameterArray(const XQCutSurfaceParametersPtrArray& parameters)
{
    // Until this has run after a change to the parameters, one index may name different cut
    // surfaces in the two arrays.
    XQDerivedDisplay::SyncDisplays(this, parameters);
    return true;
}

int XQDisplayCutSurfacePtrArray::Find(int id, int startIndex) const
{
    return XQDerivedDisplay::FindDisplay(*this, id, startIndex);
}
