#include "OrvUnstructGrid/CuttingPlane.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/CuttingPlaneData.h"
#include "OrvUnstructGrid/CuttingPlaneData_p.h"
#include "OrvUnstructGrid/DerivedAttributeChecks_p.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

#include <limits>

namespace orv {
namespace ug {

namespace {

const char* const CUTTING_PLANE_NOT_IN_MODEL = "Cannot get data from a cutting plane that is not in use by a UnstructGridModel";

// Values above this mark undefined values.
const double CUTTING_PLANE_UNDEFINED_LIMIT = 1e308;

size_t cuttingPlanePieceTriangleCount(const XQFeatureExtractionResult& piece)
{
    return piece.m_triangles.notNull() ? piece.m_triangles->size() / 3 : 0;
}

// The piece's triangle index to ask: the local one when it has triangles, else -1 (any).
int cuttingPlaneLocalTriangle(const XQFeatureExtractionResult& piece, size_t localIndex)
{
    if (localIndex == UNDEFINED_SIZE_T || cuttingPlanePieceTriangleCount(piece) == 0) return -1;
    return static_cast<int>(localIndex);
}

// Visits the pieces as sampling asks them: with a triangle index, the piece holding it first (with its
// local index), then the pieces after it (searched by position); without one, every piece. The first
// defined answer of ask(piece, localTriangle) ends the visit; false when none answered.
template <typename Ask>
bool cuttingPlaneSamplePieces(const XQDisplayCutPlane& display, size_t triangleIndex, Ask ask)
{
    size_t offset = 0;
    bool containingFound = triangleIndex == UNDEFINED_SIZE_T;
    for (int i = 0; i < display.GetNumFeatureExtractionResults(); ++i)
    {
        const XQFeatureExtractionResult* piece = display.GetFeatureExtractionResults(i);
        if (!piece) continue;
        size_t local = UNDEFINED_SIZE_T;
        if (!containingFound)
        {
            const size_t count = cuttingPlanePieceTriangleCount(*piece);
            if (triangleIndex - offset >= count)
            {
                offset += count;
                continue;
            }
            containingFound = true;
            local = triangleIndex - offset;
        }
        if (ask(*piece, cuttingPlaneLocalTriangle(*piece, local))) return true;
    }
    return false;
}

// The split map of a piece whose per-node values belong to its unsplit vertices, or null: its values are
// handed out one per current (split) vertex.
const zrf::Array<unsigned int>* cuttingPlaneNodeSplitMap(const XQFeatureExtractionResult& piece, XQFEMResultMappingType mapping)
{
    if (mapping != XQFEM_RESMAPPING_NODES || !piece.m_splittedNodes) return nullptr;
    return piece.m_splittedVertexSourceIndices.p();
}

size_t cuttingPlaneScalarCount(const XQFeatureExtractionResult& piece)
{
    const XQDataPartScalarResult* result = piece.m_mapScalarResult;
    if (!result || !result->GetResults()) return 0;
    const zrf::Array<unsigned int>* splitMap = cuttingPlaneNodeSplitMap(piece, result->GetResultMapping());
    return splitMap ? splitMap->size() : static_cast<size_t>(result->GetResults()->GetNumItems());
}

size_t cuttingPlaneVectorCount(const XQFeatureExtractionResult& piece)
{
    const XQDataPartVectorResult* result = piece.m_mapVectorResult;
    if (!result || !result->GetVectors()) return 0;
    const zrf::Array<unsigned int>* splitMap = cuttingPlaneNodeSplitMap(piece, result->GetResultMapping());
    return splitMap ? splitMap->size() : static_cast<size_t>(result->GetVectors()->GetNumItems());
}

bool cuttingPlaneVectorDefined(const XQVector& v)
{
    return v.x <= CUTTING_PLANE_UNDEFINED_LIMIT && v.y <= CUTTING_PLANE_UNDEFINED_LIMIT &&
           v.z <= CUTTING_PLANE_UNDEFINED_LIMIT;
}

} // namespace

CuttingPlane::CuttingPlane() : m_pimpl(new CuttingPlanePrivate)
{
    setVectorGridSpacing(RELATIVE, 0.025);
}

CuttingPlane::~CuttingPlane()
{
}

// ---- Drawing ----

bool CuttingPlane::visible() const
{
    return m_pimpl->m_xqAttributes->visible;
}

void CuttingPlane::setVisible(bool visible)
{
    m_pimpl->m_xqAttributes->visible = visible;
}

bool CuttingPlane::highlight() const
{
    return m_pimpl->m_xqAttributes->highlight;
}

void CuttingPlane::setHighlight(bool highlight)
{
    m_pimpl->m_xqAttributes->highlight = highlight;
}

bool CuttingPlane::planeSurfaceVisible() const
{
    return m_pimpl->m_xqAttributes->planeSurfaceVisible;
}

void CuttingPlane::setPlaneSurfaceVisible(bool visible)
{
    m_pimpl->m_xqAttributes->planeSurfaceVisible = visible;
    // Which pieces are built depends on the flag: recompute the plane in every frame at the next update.
    m_pimpl->m_xqParameters->IncreaseVersion();
}

bool CuttingPlane::clipping() const
{
    return m_pimpl->m_xqAttributes->clipping;
}

void CuttingPlane::setClipping(bool clipping)
{
    m_pimpl->m_xqAttributes->clipping = clipping;
}

Color3f CuttingPlane::surfaceColor() const
{
    return Convert::toColor3f(m_pimpl->m_xqAttributes->surfaceColor);
}

void CuttingPlane::setSurfaceColor(const Color3f& color)
{
    if (!derivedColorAccepted(color)) return;
    m_pimpl->m_xqAttributes->surfaceColor = Convert::toXQByteColor(color);
}

float CuttingPlane::opacity() const
{
    return m_pimpl->m_xqAttributes->opacity;
}

void CuttingPlane::setOpacity(float opacity)
{
    m_pimpl->m_xqAttributes->opacity = opacity;
}

float CuttingPlane::specularIntensity() const
{
    return m_pimpl->m_xqAttributes->specularIntensity;
}

void CuttingPlane::setSpecularIntensity(float intensity)
{
    if (!derivedSpecularIntensityAccepted(intensity)) return;
    m_pimpl->m_xqAttributes->specularIntensity = intensity;
}

bool CuttingPlane::useSourcePartColor() const
{
    return m_pimpl->m_xqAttributes->useSourcePartColor;
}

void CuttingPlane::setUseSourcePartColor(bool use)
{
    m_pimpl->m_xqAttributes->useSourcePartColor = use;
}

bool CuttingPlane::crinkleCutSurface() const
{
    return m_pimpl->m_xqAttributes->crinkleCutSurface;
}

void CuttingPlane::setCrinkleCutSurface(bool crinkleCut)
{
    m_pimpl->m_xqAttributes->crinkleCutSurface = crinkleCut;
}

CuttingPlane::DrawStyle CuttingPlane::drawStyle() const
{
    const int style = m_pimpl->m_xqAttributes->drawStyle;
    return (style >= SURFACE_MESH && style <= OUTLINE) ? static_cast<DrawStyle>(style) : SURFACE;
}

void CuttingPlane::setDrawStyle(DrawStyle drawStyle)
{
    const int style = static_cast<int>(drawStyle);
    if (style < SURFACE || style > OUTLINE) return;
    m_pimpl->m_xqAttributes->drawStyle = style;
}

bool CuttingPlane::gridLinesVisible() const
{
    return m_pimpl->m_xqAttributes->gridLinesVisible;
}

void CuttingPlane::setGridLinesVisible(bool visible)
{
    m_pimpl->m_xqAttributes->gridLinesVisible = visible;
}

bool CuttingPlane::projectVectorsOnPlane() const
{
    return m_pimpl->m_xqAttributes->projectVectorsOnPlane;
}

void CuttingPlane::setProjectVectorsOnPlane(bool project)
{
    m_pimpl->m_xqAttributes->projectVectorsOnPlane = project;
}

// ---- Computation ----

Vec3d CuttingPlane::point() const
{
    return Convert::toVec3d(m_pimpl->m_xqParameters->GetPos());
}

void CuttingPlane::setPoint(const Vec3d& point)
{
    ZRF_ASSERT_MSG(!isPrecomputed(), "Cannot set the position of a precomputed cutting plane.");
    if (isPrecomputed()) return;
    m_pimpl->m_xqParameters->SetPos(Convert::toXQVector(point));
}

Vec3d CuttingPlane::normal() const
{
    return Convert::toVec3d(m_pimpl->m_xqParameters->GetNormal());
}

void CuttingPlane::setNormal(const Vec3d& normal)
{
    ZRF_ASSERT_MSG(!isPrecomputed(), "Cannot set the normal of a precomputed cutting plane.");
    if (isPrecomputed()) return;
    m_pimpl->m_xqParameters->SetNormal(Convert::toXQVector(normal));
}

int CuttingPlane::mapScalarResultId() const
{
    return m_pimpl->m_xqParameters->GetMapScalarID().GetResultID();
}

void CuttingPlane::setMapScalarResultId(int resultId)
{
    ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map scalar of a precomputed cutting plane.");
    if (isPrecomputed() && resultId >= 0) return;
    m_pimpl->m_xqParameters->SetMapScalarID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

int CuttingPlane::mapVectorResultId() const
{
    return m_pimpl->m_xqParameters->GetMapVectorID().GetResultID();
}

void CuttingPlane::setMapVectorResultId(int resultId)
{
    ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), "Cannot set the map vector of a precomputed cutting plane.");
    if (isPrecomputed() && resultId >= 0) return;
    m_pimpl->m_xqParameters->SetMapVectorID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
    // The vectors are drawn on the regular grid of the plane.
    m_pimpl->m_xqParameters->SetComputeGrid(resultId >= 0);
    m_pimpl->m_xqAttributes->showGridVectors = resultId >= 0;
}

int CuttingPlane::mapContourLinesResultId() const
{
    return m_pimpl->m_xqParameters->GetContourLinesID().GetResultID();
}

void CuttingPlane::setMapContourLinesResultId(int resultId)
{
    ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0),
                   "Cannot set the map contour lines of a precomputed cutting plane.");
    if (isPrecomputed() && resultId >= 0) return;
    m_pimpl->m_xqParameters->SetContourLinesID(XQResultID(resultId, -1));
    m_pimpl->setValidResultSections();
}

double CuttingPlane::vectorGridSpacing() const
{
    return m_pimpl->m_xqParameters->GetGridSpacing();
}

CuttingPlane::SpacingMode CuttingPlane::vectorGridSpacingMode() const
{
    return m_pimpl->m_xqParameters->GetGridSpacingRelative() ? RELATIVE : ABSOLUTE;
}

void CuttingPlane::setVectorGridSpacing(SpacingMode mode, double spacing)
{
    ZRF_ASSERT_MSG(!isPrecomputed(), "Cannot set the grid spacing of a precomputed cutting plane.");
    if (isPrecomputed()) return;
    m_pimpl->m_xqParameters->SetGridSpacing(spacing, mode == RELATIVE);
}

bool CuttingPlane::computeFromVisibleParts() const
{
    return m_pimpl->m_xqParameters->GetVisiblePartsOnly();
}

void CuttingPlane::setComputeFromVisibleParts(bool visibleOnly)
{
    m_pimpl->m_xqParameters->SetVisiblePartsOnly(visibleOnly);
}

bool CuttingPlane::alsoComputeFromUndeformedModel() const
{
    return m_pimpl->m_xqParameters->GetAlsoComputeForUndeformedModel();
}

void CuttingPlane::setAlsoComputeFromUndeformedModel(bool also)
{
    m_pimpl->m_xqParameters->SetAlsoComputeForUndeformedModel(also);
}

bool CuttingPlane::isPrecomputed() const
{
    return m_pimpl->m_xqParameters->GetPrecomputed();
}

size_t CuttingPlane::transformationMatrixFrameCount() const
{
    return static_cast<size_t>(m_pimpl->m_xqParameters->GetPerFrameTransformationMatrices().GetNumItems());
}

Mat4d CuttingPlane::frameTransformationMatrix(size_t frameIndex) const
{
    ZRF_ASSERT_MSG(frameIndex < static_cast<size_t>(m_pimpl->m_xqParameters->GetPerFrameTransformationMatrices().GetNumItems()),
                   "Invalid index");
    const XQMatrix4Array& matrices = m_pimpl->m_xqParameters->GetPerFrameTransformationMatrices();
    if (frameIndex >= static_cast<size_t>(matrices.GetNumItems()))
    {
        Mat4d zero;
        zero.setZero();
        return zero;
    }
    return Convert::toMat4d(matrices[static_cast<int>(frameIndex)]);
}

void CuttingPlane::setPerFrameTransformationMatrices(const std::vector<Mat4d>& matrices)
{
    XQMatrix4Array xqMatrices;
    xqMatrices.Alloc(static_cast<int>(matrices.size()));
    for (const Mat4d& matrix : matrices)
    {
        xqMatrices.Add(Convert::toXQMatrix4(matrix));
    }
    m_pimpl->m_xqParameters->SetPerFrameTransformationMatrices(xqMatrices);
}

// ---- Read back ----

double CuttingPlane::sampleScalarValue(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    const double undefined = std::numeric_limits<double>::max();
    ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), CUTTING_PLANE_NOT_IN_MODEL);
    const XQDisplayCutPlane* display = m_pimpl->displayedPlane(stateId);
    if (!display || display->GetComputedParameters().GetMapScalarID().GetResultID() < 0) return undefined;

    const XQBox box = display->GetBoundingBox();
    const double tolerance = box.IsValid() ? box.Extent().Length() / 1e7 : 0.0;
    const XQVector xqPoint = Convert::toXQVector(point);
    double value = undefined;
    cuttingPlaneSamplePieces(*display, triangleIndex, [&](const XQFeatureExtractionResult& piece, int triangle) {
        const double sampled = piece.SampleScalarValue(xqPoint, triangle, tolerance);
        if (!(sampled < CUTTING_PLANE_UNDEFINED_LIMIT)) return false;
        value = sampled;
        return true;
    });
    return value;
}

Vec3d CuttingPlane::sampleVector(int stateId, const Vec3d& point, size_t triangleIndex) const
{
    ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), CUTTING_PLANE_NOT_IN_MODEL);
    const XQDisplayCutPlane* display = m_pimpl->displayedPlane(stateId);
    if (!display || display->GetComputedParameters().GetMapVectorID().GetResultID() < 0) return UNDEFINED_VECTOR;

    const XQVector xqPoint = Convert::toXQVector(point);
    Vec3d vector = UNDEFINED_VECTOR;
    cuttingPlaneSamplePieces(*display, triangleIndex, [&](const XQFeatureExtractionResult& piece, int triangle) {
        const XQVector sampled = piece.SampleVectorValue(xqPoint, triangle);
        if (!cuttingPlaneVectorDefined(sampled)) return false;
        vector = Convert::toVec3d(sampled);
        return true;
    });
    return vector;
}

void CuttingPlane::data(int stateId, CuttingPlaneData* data)
{
    partData(stateId, UNDEFINED_SIZE_T, -1, data);
}

void CuttingPlane::partData(int stateId, size_t geometryIndex, int partId, CuttingPlaneData* data)
{
    ZRF_ASSERT_MSG(m_pimpl->m_frameSet.notNull(), CUTTING_PLANE_NOT_IN_MODEL);
    ZRF_ASSERT_MSG(data, "Parameter cannot be NULL");
    if (!data) return;
    XQDisplayCutPlane* display = m_pimpl->displayedPlane(stateId);
    if (!display) return;

    // The pieces that take part, split for drawing (split once; drawing splits them the same way).
    std::vector<std::pair<size_t, XQFeatureExtractionResult*>> pieces;
    pieces.reserve(static_cast<size_t>(display->GetNumFeatureExtractionResults()));
    for (int n = 0; n < display->GetNumFeatureExtractionResults(); ++n)
    {
        XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(n);
        if (!piece || (piece->m_triangles.isNull() && piece->m_lines.isNull())) continue;
        piece->splitNodes();
        if (geometryIndex != UNDEFINED_SIZE_T &&
            (piece->m_partInstanceID.GetFEMModelID() < 0 ||
             static_cast<size_t>(piece->m_partInstanceID.GetFEMModelID()) != geometryIndex))
        {
            continue;
        }
        if (partId != -1 && piece->m_partInstanceID.GetPartID() != partId) continue;
        pieces.emplace_back(static_cast<size_t>(n), piece);
    }

    // A plane that maps a result gives its values per vertex: a piece of a part without that result adds
    // undefined values for its vertices, so that values and vertices stay paired.
    const bool padScalars = mapScalarResultId() != -1;
    const bool padVectors = mapVectorResultId() != -1;

    // One reservation for all pieces, then appends without reallocation.
    CuttingPlaneDataPrivate& out = *data->internal_private();
    size_t triangleIndexCount = 0, lineIndexCount = 0, vertexCount = 0, unsplitVertexCount = 0, scalarCount = 0,
           vectorCount = 0;
    for (const auto& entry : pieces)
    {
        const XQFeatureExtractionResult& piece = *entry.second;
        const zrf::Array<zrf::Vec3f>* vertices = piece.CurrentVertexArray();
        if (piece.m_triangles.notNull())
        {
            triangleIndexCount += piece.m_triangles->size();
            if (piece.m_vertices.notNull()) unsplitVertexCount += piece.m_vertices->size();
        }
        if (piece.m_lines.notNull()) lineIndexCount += piece.m_lines->size();
        if (vertices) vertexCount += vertices->size();
        const size_t pieceVertexCount = vertices ? vertices->size() : 0;
        const size_t pieceScalars = cuttingPlaneScalarCount(piece);
        const size_t pieceVectors = cuttingPlaneVectorCount(piece);
        scalarCount += pieceScalars > 0 || !padScalars ? pieceScalars : pieceVertexCount;
        vectorCount += pieceVectors > 0 || !padVectors ? pieceVectors : pieceVertexCount;
    }
    const bool withPartIndices = partId == -1;
    out.m_triangles.reserve(out.m_triangles.size() + triangleIndexCount);
    out.m_triangleSourceElementIndices.reserve(out.m_triangleSourceElementIndices.size() + triangleIndexCount / 3);
    if (withPartIndices) out.m_triangleSourcePartIndices.reserve(out.m_triangleSourcePartIndices.size() + triangleIndexCount / 3);
    out.m_unsplitTriangles.reserve(out.m_unsplitTriangles.size() + triangleIndexCount);
    out.m_unsplitVertices.reserve(out.m_unsplitVertices.size() + unsplitVertexCount);
    out.m_lines.reserve(out.m_lines.size() + lineIndexCount);
    out.m_lineSourceElementIndices.reserve(out.m_lineSourceElementIndices.size() + lineIndexCount / 2);
    if (withPartIndices) out.m_lineSourcePartIndices.reserve(out.m_lineSourcePartIndices.size() + lineIndexCount / 2);
    out.m_vertices.reserve(out.m_vertices.size() + vertexCount);
    out.m_scalarResults.reserve(out.m_scalarResults.size() + scalarCount);
    out.m_vectorResults.reserve(out.m_vectorResults.size() + vectorCount);

    for (const auto& entry : pieces)
    {
        const size_t n = entry.first;
        const XQFeatureExtractionResult& piece = *entry.second;
        const auto V = static_cast<unsigned int>(out.m_vertices.size());
        const auto W = static_cast<unsigned int>(out.m_unsplitVertices.size());

        if (piece.m_triangles.notNull())
        {
            const zrf::Array<unsigned int>& triangles = *piece.m_triangles;
            const size_t triangleCount = triangles.size() / 3;
            for (size_t k = 0; k < triangles.size(); ++k)
            {
                out.m_triangles.push_back(triangles[k] + V);
            }
            // A piece without source elements still keeps one entry per triangle.
            const zrf::Array<unsigned int>* sources = piece.m_triangleSourceElements.p();
            for (size_t t = 0; t < triangleCount; ++t)
            {
                out.m_triangleSourceElementIndices.push_back(sources && t < sources->size() ? (*sources)[t] : UNDEFINED_SIZE_T);
            }
            if (withPartIndices) out.m_triangleSourcePartIndices.insert(out.m_triangleSourcePartIndices.end(), triangleCount, n);
            const zrf::Array<unsigned int>* splitMap = piece.m_splittedNodes ? piece.m_splittedVertexSourceIndices.p() : nullptr;
            for (size_t k = 0; k < triangles.size(); ++k)
            {
                const unsigned int vertex = triangles[k];
                out.m_unsplitTriangles.push_back((splitMap && vertex < splitMap->size() ? (*splitMap)[vertex] : vertex) + W);
            }
            const zrf::Array<zrf::Vec3f>* vertexArray = piece.m_vertices.p();
            ZRF_ASSERT(vertexArray);
            for (size_t v = 0; vertexArray && v < vertexArray->size(); ++v)
            {
                const zrf::Vec3f& p = (*vertexArray)[v];
                out.m_unsplitVertices.emplace_back(p.x(), p.y(), p.z());
            }
        }

        if (piece.m_lines.notNull())
        {
            const zrf::Array<unsigned int>& lines = *piece.m_lines;
            const size_t lineCount = lines.size() / 2;
            for (size_t k = 0; k < lines.size(); ++k)
            {
                out.m_lines.push_back(lines[k] + V);
            }
            const zrf::Array<unsigned int>* sources = piece.m_lineSourceElements.p();
            for (size_t l = 0; l < lineCount; ++l)
            {
                out.m_lineSourceElementIndices.push_back(sources && l < sources->size() ? (*sources)[l] : UNDEFINED_SIZE_T);
            }
            if (withPartIndices) out.m_lineSourcePartIndices.insert(out.m_lineSourcePartIndices.end(), lineCount, n);
        }

        const zrf::Array<zrf::Vec3f>* vertexArray = piece.CurrentVertexArray();
        ZRF_ASSERT(vertexArray);
        const size_t pieceVertexCount = vertexArray ? vertexArray->size() : 0;
        for (size_t v = 0; v < pieceVertexCount; ++v)
        {
            const zrf::Vec3f& p = (*vertexArray)[v];
            out.m_vertices.emplace_back(p.x(), p.y(), p.z());
        }

        // Per-node values of a split piece, one per split vertex (its unsplit vertex's value); other
        // mappings as the piece holds them.
        const size_t scalarsBefore = out.m_scalarResults.size();
        const size_t vectorsBefore = out.m_vectorResults.size();
        if (piece.m_mapScalarResult && piece.m_mapScalarResult->GetResults())
        {
            const XQRealArray& values = *piece.m_mapScalarResult->GetResults();
            if (const zrf::Array<unsigned int>* splitMap = cuttingPlaneNodeSplitMap(piece, piece.m_mapScalarResult->GetResultMapping()))
            {
                for (size_t v = 0; v < splitMap->size(); ++v)
                {
                    const unsigned int source = (*splitMap)[v];
                    out.m_scalarResults.push_back(source < static_cast<unsigned int>(values.GetNumItems()) ? values[static_cast<int>(source)]
                                                                                                     : std::numeric_limits<double>::max());
                }
            }
            else
            {
                out.m_scalarResults.insert(out.m_scalarResults.end(), values.GetData(), values.GetData() + values.GetNumItems());
            }
        }
        if (piece.m_mapVectorResult && piece.m_mapVectorResult->GetVectors())
        {
            const XQVectorArray& vectors = *piece.m_mapVectorResult->GetVectors();
            if (const zrf::Array<unsigned int>* splitMap = cuttingPlaneNodeSplitMap(piece, piece.m_mapVectorResult->GetResultMapping()))
            {
                for (size_t v = 0; v < splitMap->size(); ++v)
                {
                    const unsigned int source = (*splitMap)[v];
                    out.m_vectorResults.push_back(source < static_cast<unsigned int>(vectors.GetNumItems())
                                                      ? Convert::toVec3d(vectors[static_cast<int>(source)])
                                                      : UNDEFINED_VECTOR);
                }
            }
            else
            {
                for (int v = 0; v < vectors.GetNumItems(); ++v) out.m_vectorResults.push_back(Convert::toVec3d(vectors[v]));
            }
        }
        if (padScalars && out.m_scalarResults.size() == scalarsBefore)
        {
            out.m_scalarResults.insert(out.m_scalarResults.end(), pieceVertexCount, std::numeric_limits<double>::max());
        }
        if (padVectors && out.m_vectorResults.size() == vectorsBefore)
        {
            out.m_vectorResults.insert(out.m_vectorResults.end(), pieceVertexCount, UNDEFINED_VECTOR);
        }
    }
}

CuttingPlanePrivate* CuttingPlane::internal_private()
{
    return m_pimpl.get();
}

const CuttingPlanePrivate* CuttingPlane::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
