/*
 * Cuts a geometry with one set of points, lines or triangles into smaller geometries, each with
 * its own compact vertex arrays and renumbered indices. The source's primitives are binned into a
 * uniform grid by their first vertex; batches then grow from a seed cell through nearby cells
 * until they hold the requested count. Each batch goes through processBatch, which appends one
 * geometry to m_geos. Batches can also be captured as lists of source primitive numbers and
 * replayed on another geometry, bypassing the grid. Every split first clears m_geos, so a refused
 * source leaves no results from an earlier call.
 */
#include "LibRender/zrfDrawableGeoSplitter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfDebugTimer.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexAccess.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfUniformGrid.h"
#include "LibRender/zrfVertexBundle.h"

#include <algorithm>

namespace zrf {

namespace {

// Returns 0 for types that are not supported, which callers treat as a refusal. The splitter
// relies on primitive p owning indices p * n to p * n + n - 1, a layout that strips and fans, with
// their shared corners, do not have.
size_t splitterIndicesPerPrimitive(PrimitiveType type)
{
    switch (type)
    {
    case PT_POINTS: return 1;
    case PT_LINES: return 2;
    case PT_TRIANGLES: return 3;
    default: return 0;
    }
}

// Elements of the source array at the used vertex indices; null without a source array.
template <typename T>
ref<Array<T>> splitterGather(const Array<T>* source, const std::vector<unsigned int>& used)
{
    // Null passes through, so an optional array such as the normals needs no test at the call.
    // Otherwise each entry of used must be below the source's size; element t of the result
    // belongs to new vertex t.
    if (!source) return nullptr;
    ref<Array<T>> gathered = new Array<T>(used.size());
    const T* src = source->ptr();
    T* dst = gathered->ptr();
    for (size_t t = 0; t < used.size(); ++t) dst[t] = src[used[t]];
    return gathered;
}

// The one primitive set of a source with vertices, of points, lines or triangles (else null, asserted).
const PrimitiveSet* splitterSourceSet(const DrawableGeo& srcGeo, size_t* numIndicesPerPrimitive)
{
    const Array<Vector3<float>>* srcVertices = srcGeo.vertexArray();
    ZRF_ASSERT_RETURN_VALUE(srcVertices, nullptr);
    ZRF_ASSERT_RETURN_VALUE(srcGeo.primitiveSetCount() == 1, nullptr);
    const PrimitiveSet* set = srcGeo.primitiveSet(0);
    *numIndicesPerPrimitive = splitterIndicesPerPrimitive(set->primitiveType());
    ZRF_ASSERT_RETURN_VALUE(*numIndicesPerPrimitive > 0, nullptr);
    return set;
}

} // namespace

// Sizes the scratch memory once per split, so the fill over all source vertices is not repeated
// for each batch. newIndex entries are read only where referenced is set, so stale values from
// earlier batches do no harm.
void DrawableGeoSplitter::VertexWorkspace::prepare(size_t vertexCount, size_t batchIndexCount, std::vector<unsigned int>* usedVertices)
{
    referenced.assign(vertexCount, 0);
    newIndex.assign(vertexCount, 0xFFFFFFFFu);
    batchIndices.reserve(batchIndexCount);
    // A batch cannot use more distinct vertices than it has indices, nor more than exist: 100
    // triangles over 80 vertices reserve min(300, 80) = 80.
    usedVertices->reserve(std::min(batchIndexCount, vertexCount));
}

DrawableGeoSplitter::DrawableGeoSplitter() = default;
DrawableGeoSplitter::~DrawableGeoSplitter() = default;

// The splitter keeps its reference to the geometry until the next split clears the list; hold a
// ref to keep the result longer. An index out of range asserts and yields null.
DrawableGeo* DrawableGeoSplitter::geo(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_geos.size(), nullptr);
    return m_geos[index].p();
}

void DrawableGeoSplitter::split(const DrawableGeo& srcGeo, size_t primitivesPerOutputGeo, const Vector3<double>* sortPoint)
{
    DebugTimer timer("DrawableGeoSplitter::split", DebugTimer::DISABLED);
    split_uniformGrid(srcGeo, primitivesPerOutputGeo, sortPoint, nullptr);
}

// Batch i of the result lists the source primitives that went into geometry i, in the order they
// were written. The list can be replayed on a geometry whose primitive numbering corresponds.
DrawableGeoSplitter::BatchList DrawableGeoSplitter::splitAndCaptureBatches(const DrawableGeo& srcGeo, size_t primitivesPerOutputGeo)
{
    DebugTimer timer("DrawableGeoSplitter::splitAndCaptureBatches", DebugTimer::DISABLED);
    BatchList batches;
    split_uniformGrid(srcGeo, primitivesPerOutputGeo, nullptr, &batches);
    return batches;
}

// Shared by both entry points. A null sortPoint takes the seeds in the grid's own order, and a
// null capture records nothing.
void DrawableGeoSplitter::split_uniformGrid(const DrawableGeo& srcGeo, size_t primitivesPerOutputGeo, const Vector3<double>* sortPoint,
                                            BatchList* capture)
{
    m_geos.clear();
    if (capture) capture->clear();
    ZRF_ASSERT_RETURN(primitivesPerOutputGeo > 0);

    size_t numIndicesPerPrimitive = 0;
    const PrimitiveSet* sourceSet = splitterSourceSet(srcGeo, &numIndicesPerPrimitive);
    if (!sourceSet) return;
    const PrimitiveSet& set = *sourceSet;
    const Array<Vector3<float>>* srcVertices = srcGeo.vertexArray();

    const size_t primitiveCount = set.faceCount();
    if (primitiveCount == 0) return;
    const size_t numSrcVertices = srcVertices->size();
    ZRF_ASSERT_RETURN(numSrcVertices > 0);

    // The longest axis gets 20 cells.
    const BoundingBox box = srcGeo.boundingBox();
    const Vector3<double> extent = box.extent();
    // An extent of 40 x 10 x 5 gives 40 / 20 = 2. The box is the one stored in the geometry; it is
    // not recomputed from the vertices here.
    const double cellSize = std::max({extent.x(), extent.y(), extent.z()}) / 20.0;
    UniformGrid grid;
    // An extent of zero, as when all vertices coincide, and one that is not a number both end up
    // as 0.0, since the comparison fails for either.
    grid.initialize(box, cellSize > 0.0 ? cellSize : 0.0);
    grid.reservePrimitives(primitiveCount);
    const Vector3<float>* v = srcVertices->ptr();
    primitive_index_access::withPrimitiveIndices(set, [&](const auto& index) {
        // Binning by the first vertex alone puts each primitive into the grid once, however many
        // cells it spans, so no primitive is emitted twice.
        for (size_t p = 0; p < primitiveCount; ++p) grid.addPrimitive(v[index(p * numIndicesPerPrimitive)], p);
    });

    const std::vector<size_t> seeds = sortPoint ? grid.nonEmptyCellsDistanceSorted(*sortPoint) : grid.nonEmptyCells();

    std::vector<uint8_t> processed(grid.cellCount(), 0);
    VertexWorkspace workspace;
    std::vector<unsigned int> usedVertexIndexArr;
    workspace.prepare(numSrcVertices, numIndicesPerPrimitive * primitivesPerOutputGeo, &usedVertexIndexArr);
    std::vector<unsigned int> pending;
    // Fewer than primitivesPerOutputGeo entries are pending before a cell is added, so twice that
    // is enough unless a single cell holds more than a full batch; then the vector simply grows.
    pending.reserve(2 * primitivesPerOutputGeo);
    std::vector<size_t> cellPrimitives;

    // The pointer leads into pending, so the batch has to be processed and copied before pending
    // changes.
    auto emit = [&](const unsigned int* primitives, size_t count) {
        processBatch(primitives, count, set, srcGeo, &workspace, &usedVertexIndexArr);
        if (capture) capture->emplace_back(primitives, primitives + count);
    };

    for (size_t seed : seeds)
    {
        // An earlier seed may already have absorbed this cell while filling its batch.
        if (processed[seed]) continue;
        const std::vector<size_t> nearest = grid.sortedNonEmptyCells(static_cast<uint32_t>(seed), processed);
        // Step 0 takes the seed itself, later steps its neighbours from the sorted list. Cells are
        // taken whole, and the walk stops at the first one that completes a batch.
        for (size_t taken = 0; taken <= nearest.size(); ++taken)
        {
            const size_t cell = taken == 0 ? seed : nearest[taken - 1];
            cellPrimitives.clear();
            grid.primitivesInCell(static_cast<uint32_t>(cell), &cellPrimitives);
            for (size_t p : cellPrimitives) pending.push_back(static_cast<unsigned int>(p));
            processed[cell] = 1;
            if (pending.size() < primitivesPerOutputGeo) continue;

            size_t start = 0;
            // With 100 per geometry and cells of 60 and 170 primitives, 230 are pending: two
            // batches of 100 go out and 30 stay to open the batch of the next seed.
            for (; start + primitivesPerOutputGeo <= pending.size(); start += primitivesPerOutputGeo)
                emit(pending.data() + start, primitivesPerOutputGeo);
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
            break;
        }
    }
    // The remainder is always smaller than a full batch, so only the last geometry can fall short
    // of the requested count.
    if (!pending.empty()) emit(pending.data(), pending.size());
}

void DrawableGeoSplitter::splitUsingPrescribedBatches(const DrawableGeo& srcGeo, const BatchList& batches)
{
    DebugTimer timer("DrawableGeoSplitter::splitUsingPrescribedBatches", DebugTimer::DISABLED);
    m_geos.clear();

    size_t numIndicesPerPrimitive = 0;
    const PrimitiveSet* sourceSet = splitterSourceSet(srcGeo, &numIndicesPerPrimitive);
    if (!sourceSet) return;
    const PrimitiveSet& set = *sourceSet;
    const Array<Vector3<float>>* srcVertices = srcGeo.vertexArray();

    // Batches captured from another geometry must fit this one; otherwise cut it anew.
    const size_t primitiveCount = set.faceCount();
    // Serves twice: it sizes the workspace, and it becomes the batch size when the geometry has to
    // be split afresh. The loop therefore runs through every batch even after one has failed.
    size_t largestBatch = 0;
    bool valid = true;
    for (const std::vector<unsigned int>& batch : batches)
    {
        largestBatch = std::max(largestBatch, batch.size());
        // Only empty batches and primitive numbers out of range are rejected. A primitive that no
        // batch names is absent from the result, and one named twice appears twice.
        if (batch.empty()) valid = false;
        for (unsigned int p : batch)
        {
            if (p >= primitiveCount) valid = false;
        }
    }
    if (!valid)
    {
        Logger* logger = LogManager::instance()->logger("orv.zrf");
        ZRF_LOG_ERROR(logger, String("DrawableGeoSplitter::splitUsingPrescribedBatches(): batches do not fit the geometry of %1 primitives, splitting afresh")
                                  .arg(static_cast<unsigned long>(primitiveCount)));
        // The lower limit of 1 matters when every batch is empty, because split_uniformGrid
        // asserts on a batch size of 0.
        split_uniformGrid(srcGeo, std::max<size_t>(largestBatch, 1), nullptr, nullptr);
        return;
    }

    VertexWorkspace workspace;
    std::vector<unsigned int> usedVertexIndexArr;
    workspace.prepare(srcVertices->size(), numIndicesPerPrimitive * largestBatch, &usedVertexIndexArr);
    for (const std::vector<unsigned int>& batch : batches)
        processBatch(batch.data(), batch.size(), set, srcGeo, &workspace, &usedVertexIndexArr);
}

// Builds one geometry from the listed primitives. The workspace and usedVertexList must be passed
// together from batch to batch, as the list tells which flags the previous call left set.
void DrawableGeoSplitter::processBatch(const unsigned int* primitiveIndices, size_t numPrimitivesInBatch, const PrimitiveSet& primitiveSet,
                                       const DrawableGeo& srcGeo, VertexWorkspace* workspace,
                                       std::vector<unsigned int>* usedVertexList)
{
    std::vector<unsigned int>& usedVertexIndexArr = *usedVertexList;
    ZRF_ASSERT_RETURN(primitiveIndices);
    ZRF_ASSERT_RETURN(numPrimitivesInBatch > 0);
    const Array<Vector3<float>>* srcVertices = srcGeo.vertexArray();
    const size_t numSrcVertices = srcVertices ? srcVertices->size() : 0;
    ZRF_ASSERT_RETURN(numSrcVertices > 0);
    const size_t n = splitterIndicesPerPrimitive(primitiveSet.primitiveType());
    ZRF_ASSERT_RETURN(n > 0);

    // Only the vertices of the previous batch are flagged: clearing them is the cheaper block fill.
    uint8_t* referenced = workspace->referenced.data();
    for (unsigned int vertex : usedVertexIndexArr) referenced[vertex] = 0;
    usedVertexIndexArr.clear();
    size_t numUniqueVerticesReferenced = 0;
    unsigned int* newIndex = workspace->newIndex.data();

    const size_t indexCount = numPrimitivesInBatch * n;
    std::vector<unsigned int>& batchIndices = workspace->batchIndices;
    batchIndices.resize(indexCount);
    primitive_index_access::withPrimitiveIndices(primitiveSet, [&](const auto& index) {
        size_t out = 0;
        for (size_t b = 0; b < numPrimitivesInBatch; ++b)
        {
            const size_t first = static_cast<size_t>(primitiveIndices[b]) * n;
            for (size_t j = 0; j < n; ++j)
            {
                const unsigned int vertex = index(first + j);
                // Vertices are numbered in order of first use. Triangles (7, 3, 9) and (9, 3, 4)
                // give the used list 7, 3, 9, 4 and the indices 0, 1, 2, 2, 1, 3.
                if (!referenced[vertex])
                {
                    referenced[vertex] = 1;
                    newIndex[vertex] = static_cast<unsigned int>(numUniqueVerticesReferenced++);
                    usedVertexIndexArr.push_back(vertex);
                }
                batchIndices[out++] = newIndex[vertex];
            }
        }
    });

    ZRF_ASSERT(usedVertexIndexArr.size() == numUniqueVerticesReferenced);
    ref<DrawableGeo> geo = new DrawableGeo;
    // At the limit of 65534 vertices the largest new index is 65533, so narrowing to unsigned
    // short loses nothing.
    if (numUniqueVerticesReferenced <= 65534)
    {
        ref<Array<unsigned short>> indices = new Array<unsigned short>(indexCount);
        std::copy(batchIndices.begin(), batchIndices.end(), indices->ptr());
        ref<PrimitiveSetIndexedUShort> set = new PrimitiveSetIndexedUShort(primitiveSet.primitiveType());
        // The new numbers run from 0 without gaps, so the range is known without a scan. The batch
        // is not empty here, hence at least one vertex exists and the subtraction cannot wrap.
        set->setIndicesKnownMinMax(indices.p(), 0, static_cast<unsigned short>(numUniqueVerticesReferenced - 1));
        geo->addPrimitiveSet(set.p());
    }
    else
    {
        ref<Array<unsigned int>> indices = new Array<unsigned int>(batchIndices.data(), indexCount);
        ref<PrimitiveSetIndexedUInt> set = new PrimitiveSetIndexedUInt(primitiveSet.primitiveType());
        set->setIndicesKnownMinMax(indices.p(), 0, static_cast<unsigned int>(numUniqueVerticesReferenced - 1));
        geo->addPrimitiveSet(set.p());
    }

    // All arrays are gathered through the same used list, so entry k of each describes the vertex
    // that the new indices call k.
    geo->setVertexArray(splitterGather(srcVertices, usedVertexIndexArr).p());
    geo->setNormalArray(splitterGather(srcGeo.normalArray(), usedVertexIndexArr).p());
    geo->setTextureCoordArray(splitterGather(srcGeo.textureCoordArray(), usedVertexIndexArr).p());
    // Generic attributes of three floats per vertex (the undisplaced twins of mode-shape animation) follow
    // their vertices; attributes of another form or length are left behind.
    const VertexBundle* bundle = srcGeo.vertexBundle();
    for (size_t i = 0; bundle && i < bundle->genericAttributeCount(); ++i)
    {
        const auto* attribute = dynamic_cast<const Vec3fVertexAttribute*>(bundle->genericAttribute(i));
        // The length must match because the gather reads at source vertex numbers; a shorter array
        // would be read past its end.
        if (!attribute || !attribute->values() || attribute->values()->size() != srcVertices->size()) continue;
        geo->setVertexAttribute(new Vec3fVertexAttribute(attribute->name(), splitterGather(attribute->values(), usedVertexIndexArr).p()));
    }
    m_geos.push_back(geo.p());
}

} // namespace zrf
