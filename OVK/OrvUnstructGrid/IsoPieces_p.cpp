/*
 * Connects isosurfaces and isovolumes to the displayed objects computed for them: it completes
 * result ids, finds the object shown for a state, samples mapped values on it and copies its
 * geometry out. A caller first gets a display from displayedSurface or displayedVolume and then
 * hands it, possibly null, to the sampling or append methods. Those forward to templates shared by
 * both display types, which walk the display's feature extraction pieces in index order. Triangle
 * indices count through the pieces in that same order. Nothing is cached here, and the displays
 * are only read.
 */
#include "OrvUnstructGrid/IsoPieces_p.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/IsoData_p.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

#include <limits>

namespace orv {
namespace ug {

namespace {

// The single-precision 1e-10, widened: how close a point must lie to a piece's triangle.
const double ISO_PIECES_SAMPLE_TOLERANCE = static_cast<double>(1e-10f);

// The array holds three indices per triangle, so 12 entries make 4 triangles; a piece without an
// array counts as 0.
size_t isoPiecesTriangleCount(const XQFeatureExtractionResult& piece)
{
    return piece.m_triangles.notNull() ? piece.m_triangles->size() / 3 : 0;
}

// Asks the pieces in order; ask(piece, localTriangle) answers a value and whether it is defined. With a
// triangle index the piece holding it is asked with its own index and the pieces after it are located by
// the point; the pieces before it are skipped.
template <class Display, class Value, class Ask>
Value isoPiecesSample(const Display& display, size_t triangleIndex, Value undefined, Ask ask)
{
    // The largest size_t stands for no known triangle: every piece is then asked by point alone,
    // starting with the first.
    const bool anyTriangle = triangleIndex == std::numeric_limits<size_t>::max();
    size_t offset = 0;
    bool reached = anyTriangle;
    for (int i = 0; i < display.GetNumFeatureExtractionResults(); ++i)
    {
        const XQFeatureExtractionResult* piece = display.GetFeatureExtractionResults(i);
        // A null piece adds nothing to the offset, so it takes up no triangle indices.
        if (!piece) continue;
        int localTriangle = -1;
        if (!reached)
        {
            const size_t count = isoPiecesTriangleCount(*piece);
            // The offset is the number of triangles in the pieces passed so far. With pieces of 4
            // and 6 triangles, index 7 skips the first (7 >= 4), then falls in the second (7 < 10)
            // as local triangle 3.
            if (triangleIndex >= offset + count)
            {
                offset += count;
                continue;
            }
            reached = true;
            if (count > 0) localTriangle = static_cast<int>(triangleIndex - offset);
        }
        // Set afresh for each piece, so what a piece without an answer wrote cannot reach the next
        // one. The first defined answer ends the search.
        Value value = undefined;
        if (ask(*piece, localTriangle, &value)) return value;
    }
    // Also reached when the triangle index lies beyond the last piece; no piece has been asked
    // then.
    return undefined;
}

template <class Display>
double isoPiecesSampleScalar(const Display* display, const Vec3d& point, size_t triangleIndex)
{
    const double undefined = std::numeric_limits<double>::max();
    // Without a computed object or a mapped scalar there is nothing to sample, so the pieces are
    // not visited.
    if (!display || display->GetID() < 0 || display->GetComputedParameters().GetMapScalarID().GetResultID() < 0)
    {
        return undefined;
    }
    const XQVector xqPoint = Convert::toXQVector(point);
    return isoPiecesSample(*display, triangleIndex, undefined,
                           [&xqPoint](const XQFeatureExtractionResult& piece, int triangle, double* value) {
                               *value = piece.SampleScalarValue(xqPoint, triangle, ISO_PIECES_SAMPLE_TOLERANCE);
                               // The undefined value, the largest double, is about 1.8e308 and so
                               // lies above this limit; NaN fails the comparison too. Either sends
                               // the search on to the next piece.
                               return *value <= 1e308;
                           });
}

template <class Display>
Vec3d isoPiecesSampleVector(const Display* display, const Vec3d& point, size_t triangleIndex)
{
    if (!display || display->GetID() < 0 || display->GetComputedParameters().GetMapVectorID().GetResultID() < 0)
    {
        return UNDEFINED_VECTOR;
    }
    const XQVector xqPoint = Convert::toXQVector(point);
    return isoPiecesSample(*display, triangleIndex, UNDEFINED_VECTOR,
                           [&xqPoint](const XQFeatureExtractionResult& piece, int triangle, Vec3d* value) {
                               // The sample tolerance is passed for scalars only; this call gives
                               // just the point and the triangle.
                               const XQVector vector = piece.SampleVectorValue(xqPoint, triangle);
                               // Tested before converting, so that a miss ends in UNDEFINED_VECTOR
                               // rather than in a converted undefined vector.
                               if (vector.IsUndefined()) return false;
                               *value = Convert::toVec3d(vector);
                               return true;
                           });
}

// The split map of a piece whose per-node values belong to its unsplit vertices, or null.
const zrf::Array<unsigned int>* isoPiecesNodeSplitMap(const XQFeatureExtractionResult& piece, XQFEMResultMappingType mapping)
{
    // Splitting gives a piece more vertices than it has node values, so only node results need the
    // map. For other mappings, or an unsplit piece, null tells the callers to read the values by
    // their own index.
    if (mapping != XQFEM_RESMAPPING_NODES || !piece.m_splittedNodes) return nullptr;
    return piece.m_splittedVertexSourceIndices.p();
}

// Must give the number of values isoPiecesAppend pushes for the piece, since it sizes the
// reservation. A split map of 6 entries over 4 node values counts as 6.
size_t isoPiecesScalarCount(const XQFeatureExtractionResult& piece)
{
    const XQDataPartScalarResult* result = piece.m_mapScalarResult;
    if (!result) return 0;
    const zrf::Array<unsigned int>* splitMap = isoPiecesNodeSplitMap(piece, result->GetResultMapping());
    return splitMap ? splitMap->size() : static_cast<size_t>(result->GetNumResults());
}

size_t isoPiecesVectorCount(const XQFeatureExtractionResult& piece)
{
    const XQDataPartVectorResult* result = piece.m_mapVectorResult;
    if (!result) return 0;
    const zrf::Array<unsigned int>* splitMap = isoPiecesNodeSplitMap(piece, result->GetResultMapping());
    return splitMap ? splitMap->size() : static_cast<size_t>(result->GetNumVectors());
}

// The pieces that are appended: with triangles and with vertices (a piece with triangles but no vertices
// fails "vertexArray" and is left out whole).
bool isoPiecesAppendable(const XQFeatureExtractionResult* piece)
{
    if (!piece || isoPiecesTriangleCount(*piece) == 0) return false;
    const zrf::Array<zrf::Vec3f>* vertexArray = piece->CurrentVertexArray();
    ZRF_ASSERT(vertexArray);
    return vertexArray != nullptr;
}

// Works in two passes over the pieces: the first adds up sizes, the second copies. Both must leave
// out the same pieces, or the reservation no longer fits what is appended.
template <class Display>
void isoPiecesAppend(const Display* display, IsoDataArrays* data)
{
    if (!display || !data) return;
    const int pieceCount = display->GetNumFeatureExtractionResults();

    size_t triangleIndexCount = 0;
    size_t vertexCount = 0;
    size_t scalarCount = 0;
    size_t vectorCount = 0;
    for (int i = 0; i < pieceCount; ++i)
    {
        const XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(i);
        if (!isoPiecesAppendable(piece)) continue;
        triangleIndexCount += piece->m_triangles->size();
        vertexCount += piece->CurrentVertexArray()->size();
        scalarCount += isoPiecesScalarCount(*piece);
        vectorCount += isoPiecesVectorCount(*piece);
    }
    // reserve takes a total capacity, so what the arrays already hold is added; earlier contents
    // are kept.
    data->triangles.reserve(data->triangles.size() + triangleIndexCount);
    data->vertices.reserve(data->vertices.size() + vertexCount);
    data->scalarResults.reserve(data->scalarResults.size() + scalarCount);
    data->vectorResults.reserve(data->vectorResults.size() + vectorCount);

    for (int i = 0; i < pieceCount; ++i)
    {
        const XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(i);
        // Repeats the conditions of isoPiecesAppendable without its assertion, so a piece lacking
        // vertices is reported once, in the first pass.
        if (!piece || isoPiecesTriangleCount(*piece) == 0) continue;
        const zrf::Array<zrf::Vec3f>* vertices = piece->CurrentVertexArray();
        if (!vertices) continue;

        // Has to be read before this piece's vertices are added. If 100 vertices are already held,
        // the piece's triangle 0, 1, 2 becomes 100, 101, 102. The indices are unsigned int, so the
        // total vertex count must fit that type.
        const unsigned int base = static_cast<unsigned int>(data->vertices.size());
        const zrf::Array<unsigned int>& triangles = *piece->m_triangles;
        for (size_t t = 0; t < triangles.size(); ++t) data->triangles.push_back(triangles[t] + base);
        for (size_t v = 0; v < vertices->size(); ++v)
        {
            const zrf::Vec3f& vertex = (*vertices)[v];
            data->vertices.emplace_back(vertex.x(), vertex.y(), vertex.z());
        }

        // A piece without a scalar result adds no values although its vertices are already in, so
        // scalarResults can be shorter than vertices. The same holds for the vectors below.
        if (const XQDataPartScalarResult* scalar = piece->m_mapScalarResult)
        {
            if (const zrf::Array<unsigned int>* splitMap = isoPiecesNodeSplitMap(*piece, scalar->GetResultMapping()))
            {
                // Entry k of the map names the source node of current vertex k. A map of 0, 1, 2,
                // 0 yields four values, the last repeating the first.
                for (size_t k = 0; k < splitMap->size(); ++k) data->scalarResults.push_back(scalar->GetValue(static_cast<int>((*splitMap)[k])));
            }
            else
            {
                for (int k = 0; k < scalar->GetNumResults(); ++k) data->scalarResults.push_back(scalar->GetValue(k));
            }
        }
        if (const XQDataPartVectorResult* vector = piece->m_mapVectorResult)
        {
            if (const zrf::Array<unsigned int>* splitMap = isoPiecesNodeSplitMap(*piece, vector->GetResultMapping()))
            {
                for (size_t k = 0; k < splitMap->size(); ++k) data->vectorResults.push_back(Convert::toVec3d(vector->GetVector(static_cast<int>((*splitMap)[k]))));
            }
            else
            {
                for (int k = 0; k < vector->GetNumVectors(); ++k) data->vectorResults.push_back(Convert::toVec3d(vector->GetVector(k)));
            }
        }
    }
}

const XQFrame* isoPiecesFrame(const XQFrameSet* frameSet, int stateId)
{
    if (!frameSet) return nullptr;
    // A negative index means that no frame shows the state, which is an ordinary outcome and
    // returns null quietly. Only a null frame at a found index fails the assertion.
    const int frameIndex = frameSet->FindFrame(stateId);
    if (frameIndex < 0) return nullptr;
    const XQFrame* pFrame = frameSet->GetFrame(frameIndex);
    ZRF_ASSERT(pFrame);
    return pFrame;
}

} // namespace

XQResultID IsoPieces::withFirstSection(const XQFrameSet* frameSet, XQFEMResultType type, const XQResultID& id)
{
    if (!frameSet || id.GetResultID() < 0) return id;
    const XQDatabase* database = frameSet->GetDatabase();
    const XQDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    const XQDataResultInfoINPArray* infos = metaData ? metaData->GetResults(type) : nullptr;
    // A missing database, metadata or result list leaves infos null, and the loop then does not
    // run.
    for (int i = 0; infos && i < infos->GetSize(); ++i)
    {
        const XQDataResultInfo* info = (*infos)[i];
        if (!info || info->GetID() != id.GetResultID()) continue;
        // The search ends at the first entry with the result id. An id of result 7 and section -1
        // becomes result 7, section 2 when 2 is the first section listed, and stays as it is when
        // none is.
        if (info->m_sectionIDs.GetNumItems() == 0) return id;
        return XQResultID(id.GetResultID(), info->m_sectionIDs[0]);
    }
    return id;
}

const XQDisplayIsoSurface* IsoPieces::displayedSurface(const XQFrameSet* frameSet, int stateId, int id)
{
    const XQIsoSurfaceManager* manager = frameSet ? frameSet->GetIsoSurfaceManager() : nullptr;
    // The position found in the manager is used below as the position in the frame, so both lists
    // must keep the same order. An unknown id returns before any frame is looked up.
    const int index = manager && id >= 0 ? manager->Find(id) : -1;
    if (index < 0) return nullptr;
    const XQFrame* frame = isoPiecesFrame(frameSet, stateId);
    return frame ? frame->GetIsoSurface(index) : nullptr;
}

const XQDisplayIsoVolume* IsoPieces::displayedVolume(const XQFrameSet* frameSet, int stateId, int id)
{
    // Follows the same steps as displayedSurface, with the isovolume manager and the frame's
    // isovolumes.
    const XQIsoVolumeManager* manager = frameSet ? frameSet->GetIsoVolumeManager() : nullptr;
    const int index = manager && id >= 0 ? manager->Find(id) : -1;
    if (index < 0) return nullptr;
    const XQFrame* frame = isoPiecesFrame(frameSet, stateId);
    return frame ? frame->GetIsoVolume(index) : nullptr;
}

double IsoPieces::sampleScalar(const XQDisplayIsoSurface* display, const Vec3d& point, size_t triangleIndex)
{
    return isoPiecesSampleScalar(display, point, triangleIndex);
}

double IsoPieces::sampleScalar(const XQDisplayIsoVolume* display, const Vec3d& point, size_t triangleIndex)
{
    return isoPiecesSampleScalar(display, point, triangleIndex);
}

Vec3d IsoPieces::sampleVector(const XQDisplayIsoSurface* display, const Vec3d& point, size_t triangleIndex)
{
    return isoPiecesSampleVector(display, point, triangleIndex);
}

Vec3d IsoPieces::sampleVector(const XQDisplayIsoVolume* display, const Vec3d& point, size_t triangleIndex)
{
    return isoPiecesSampleVector(display, point, triangleIndex);
}

void IsoPieces::append(const XQDisplayIsoSurface* display, IsoDataArrays* data)
{
    // A null display or null data appends nothing and raises no assertion.
    isoPiecesAppend(display, data);
}

void IsoPieces::append(const XQDisplayIsoVolume* display, IsoDataArrays* data)
{
    isoPiecesAppend(display, data);
}

} // namespace ug
} // namespace orv
