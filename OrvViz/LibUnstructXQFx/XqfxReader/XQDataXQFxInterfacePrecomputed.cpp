// XQDataXQFxInterface: precomputed cutting planes (current blocks and legacy items) with their regular grids,
// precomputed cut surfaces, and the part and grid readers shared with isosurfaces and isovolumes.

#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQIFSConverter.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfacePrecomputed.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace XQFxReaderPrecomputed;

namespace
{

// Used by both the current and the legacy cutting plane path, so a missing state is reported in
// the same words whichever kind of block holds the plane.
char const* const kPrecomputedCutPlaneNoState = "Cutplane (ID %1) not defined for state ID %2 (DB ID %3)";

// The noun of an item kind in messages.
char const* PrecomputedNoun(XQFxPrecomputedType kind)
{
    // Kinds other than the two named here read as "cutplane". The cut surface reader therefore
    // spells its messages out in full instead of coming through here.
    switch (kind)
    {
    case XQFX_PRECOMPUTED_ISOSURFACE: return "iso surface";
    case XQFX_PRECOMPUTED_ISOVOLUME: return "iso volume";
    default: return "cutplane";
    }
}

// "<before><noun><after>" as a message template.
zrf::String PrecomputedMessage(char const* before, XQFxPrecomputedType kind, char const* after)
{
    // The %1, %2 and %3 markers in the two text pieces pass through unchanged; the caller fills
    // them with arg() in the order of their numbers.
    return zrf::String((std::string(before) + PrecomputedNoun(kind) + after).c_str());
}

// A value of a values block at an index as a double; out of range or undefined: the undefined double.
double PrecomputedValueAt(XQFloatArray const& values, unsigned int index)
{
    // The count itself is already out of range: with 3 values, index 2 is read and index 3 gives
    // the undefined value. The legacy plane code depends on this when a values block is shorter
    // than the polygons or corners that refer to it.
    return index < static_cast<unsigned int>(values.GetNumItems()) ? PrecomputedWiden(values[static_cast<int>(index)])
                                                                     : XQ_UNDEFINED_REAL;
}

// The flag byte of a grid point from its stored value, truncated; values no byte can hold give 0.
unsigned char PrecomputedFlagByte(float value)
{
    // The range is tested before the cast because converting a float that does not fit the integer
    // type is undefined in C++. NaN fails the first comparison and gives 0. For example, 255.9
    // gives 255, while 256 and -0.5 give 0.
    return value >= 0.0f && value < 256.0f ? static_cast<unsigned char>(static_cast<int>(value)) : 0;
}

} // namespace

// Tells how many values a surface can carry at most, whether they are stored per node, per polygon
// or per corner, so that readers can pass it to ReadBlockWithin as a limit. Returns -1 if either
// block is missing or cannot be read. With 100 nodes, 240 connects and 80 polygon starts the
// result is 240 and blockID names the face set; with 300 nodes it is 300 and blockID names the
// node block.
long long XQFxReaderPrecomputed::PrecomputedSurfaceItems(XQFxDatabase const* database, int nodeBlockID, int faceSetBlockID, int* blockID)
{
    *blockID = faceSetBlockID;
    auto* nodeBlock = PrecomputedBlockByID<XQFxNodeBlock>(database, XQFX_BLOCK_NODES, nodeBlockID);
    auto* faceSet = PrecomputedBlockByID<XQFxIndexedFaceSetBlock>(database, XQFX_BLOCK_INDEXED_FACE_SET, faceSetBlockID);
    if (!nodeBlock || !faceSet)
    {
        *blockID = nodeBlock ? faceSetBlockID : nodeBlockID;
        return -1;
    }
    PrecomputedBlockRelease releaseNodes(nodeBlock);
    PrecomputedBlockRelease releaseFaces(faceSet);
    if (!nodeBlock->ReadBlock() || !faceSet->ReadBlock())
    {
        return -1;
    }
    long long const nodes = nodeBlock->GetNodes().GetNumItems();
    // Values may be stored per polygon or per corner, so the larger of the two arrays sets the
    // limit; taking only one could refuse a valid block.
    long long const corners = std::max<long long>(faceSet->GetConnects().GetNumItems(), faceSet->GetPolygonStart().GetNumItems());
    // On a tie the face set stays the block named as the source of the limit.
    if (nodes > corners)
    {
        *blockID = nodeBlockID;
        return nodes;
    }
    return corners;
}

// ---- Parts and grids ---------------------------------------------------------------------------------------

bool XQDataXQFxInterface::ReadPrecomputedPart(const XQFxPrecomputedItemPart& part, int itemID, XQFxPrecomputedType kind,
                                              bool legacy, XQFeatureExtractionResultPtrArray* results, XQError* error)
{
    // Works in stages: find both geometry blocks, read them, check the connectivity, build the
    // geometry, then attach fringes and vectors. The legacy flag and the kind change how fringes
    // are arranged and which error codes are reported, so a change for one kind needs checking
    // against the others.
    ZRF_ASSERT_RETURN_VALUE(results && m_pDatabase, false);
    int const dbID = m_pDatabase->GetID();
    bool const plane = kind == XQFX_PRECOMPUTED_CUTPLANE;
    auto* ifsBlock = PrecomputedBlockByID<XQFxIndexedFaceSetBlock>(m_pDatabase, XQFX_BLOCK_INDEXED_FACE_SET, part.m_ifsBlockID);
    if (!ifsBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         PrecomputedMessage("Could not find IFS block (block ID %1) for ", kind, " (ID %2) (DB ID %3)")
                             .arg(part.m_ifsBlockID)
                             .arg(itemID)
                             .arg(dbID));
        return false;
    }
    auto* nodeBlock = PrecomputedBlockByID<XQFxNodeBlock>(m_pDatabase, XQFX_BLOCK_NODES, part.m_nodeBlockID);
    if (!nodeBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         PrecomputedMessage("Could not find node block (block ID %1) for ", kind, " (ID %2) (DB ID %3)")
                             .arg(part.m_nodeBlockID)
                             .arg(itemID)
                             .arg(dbID));
        return false;
    }
    if (!ifsBlock->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    PrecomputedBlockRelease releaseNodes(nodeBlock);
    if (!nodeBlock->ReadBlock())
    {
        // The code depends on the kind: a legacy plane reports unreadable nodes as an invalid
        // format, all others as a read error. The same sort of split recurs at several failures
        // below.
        XQFX_READER_FAIL(error, legacy && plane ? XQError::XQ_ERR_INVALID_FORMAT : XQError::XQ_ERR_READ,
                         zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQVectorFloatArray const& nodes = nodeBlock->GetNodes();
    int const numNodes = nodes.GetNumItems();
    XQIntArray const& connects = ifsBlock->GetConnects();
    // Every corner must name an existing node before triangles and lines are made from these
    // indices, since they later address the vertex array. With 4 nodes, index 3 passes and index 4
    // is refused. An empty face set passes, but an empty node block refuses any corner.
    for (int i = 0; i < connects.GetNumItems(); ++i)
    {
        if (connects[i] < 0 || connects[i] >= numNodes)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("IFS block (block ID %1) refers to nodes outside node block (block ID %2) (DB ID %3)")
                                 .arg(part.m_ifsBlockID)
                                 .arg(part.m_nodeBlockID)
                                 .arg(dbID));
            return false;
        }
    }

    // The result joins the list before its triangles, fringes and vectors exist. A failure after
    // this point returns false but leaves the partly filled entry in the list, and no path below
    // deletes it. A failure above this point adds nothing.
    auto* result = new XQFeatureExtractionResult;
    results->Add(result);
    // Only current planes take their colour from the part; for the other kinds the stored colour
    // is ignored.
    if (plane && !legacy)
    {
        result->SetOverrideSurfaceColor(part.m_surfaceColor);
    }
    // An empty node block gives an empty vertex array.
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices(numNodes > 0 ? new zrf::Array<zrf::Vec3f>(static_cast<size_t>(numNodes))
                                                           : new zrf::Array<zrf::Vec3f>());
    // Vertices keep the order of the node block, so the connect indices checked above address the
    // same points here.
    for (int i = 0; i < numNodes; ++i)
    {
        (*vertices)[static_cast<size_t>(i)] = XQZrfConvertApi::toVec3f(nodes[i]);
    }
    result->SetVertexArray(vertices.p());

    // Fringes of isosurfaces and isovolumes are per node, unless a current part says its values are per element
    // (or element node), as the export writes element-mapped values; legacy items are always per node.
    bool const elementValues = part.m_fringesResultMapping == XQFEM_RESMAPPING_ELEMENT ||
                               part.m_fringesResultMapping == XQFEM_RESMAPPING_ELEMENT_NODES;
    // A plane keeps whatever mapping its part states, even an unknown one. For the rest, a current
    // isosurface with element values keeps that mapping, while a legacy one with the same entry is
    // treated as per node.
    bool const ownMapping = plane || (!legacy && elementValues);
    XQFEMResultMappingType const mapping = ownMapping ? part.m_fringesResultMapping : XQFEM_RESMAPPING_NODES;
    // Only planes can fail here: for other kinds an unknown mapping has already become per node. A
    // plane without a fringes block passes, since there is nothing to place.
    if (part.m_fringesResultBlockID >= 0 && mapping == XQFEM_RESMAPPING_UNKNOWN)
    {
        // Fringes that belong to no known kind of item cannot be placed on the surface.
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         PrecomputedMessage("Unknown fringes result mapping of ", kind, " (ID %1) (DB ID %2)").arg(itemID).arg(dbID));
        return false;
    }
    bool const perCorner = mapping == XQFEM_RESMAPPING_ELEMENT_NODES;
    // Legacy planes spread the fringes over the triangles through these two.
    zrf::ref<zrf::Array<unsigned int>> sourcePolygons;
    // Both arrays stay null unless the kind and mapping call for them. The converter then receives
    // null pointers, and the tests on the fringes below take null to mean that nothing is to be
    // spread.
    zrf::ref<zrf::Array<unsigned int>> triangleCorners;
    // The face set object is owned here and freed after conversion. If the block gives none, the
    // result keeps its vertices but gets no triangles or lines, and the steps below still run.
    std::unique_ptr<XQIFS> faceSet(ifsBlock->GetIFS());
    if (faceSet)
    {
        // A legacy plane records the source polygon of each triangle for every mapping, but the
        // source corners only when its values are per corner.
        if (plane && legacy)
        {
            sourcePolygons = new zrf::Array<unsigned int>();
            if (perCorner)
            {
                triangleCorners = new zrf::Array<unsigned int>();
                // Nothing in this method fills this array. The values of a legacy plane are put
                // into triangle corner order further down instead, whereas the branch below hands
                // the result a filled lookup.
                result->m_triangleSourceElements = new zrf::Array<unsigned int>();
            }
        }
        else if (ownMapping && perCorner)
        {
            // The result shares this very array, so what the converter writes into it is what the
            // result carries. Corner values of current parts stay in file order and are found
            // through the source polygons, not rearranged.
            sourcePolygons = new zrf::Array<unsigned int>();
            result->m_triangleSourceElements = sourcePolygons;
        }
        XQIFSConverter const converter(*faceSet);
        // The pointers must be set up before this call, because the fringe code below reads what
        // is gathered during it and cannot recreate it once the face set is gone.
        result->m_triangles = converter.generateTriangles(sourcePolygons.p(), triangleCorners.p());
        result->m_lines = converter.generateLines(nullptr);
        faceSet.reset();
    }

    if (part.m_fringesResultBlockID >= 0)
    {
        // A negative ID means the part has no fringes and skips this step. A non-negative ID that
        // finds no block is an error, not an absence.
        auto* block = PrecomputedBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, part.m_fringesResultBlockID);
        if (!block)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             PrecomputedMessage("Could not find fringes scalar result values block (block ID %1) for ", kind,
                                                " (ID %2) (DB ID %3)")
                                 .arg(part.m_fringesResultBlockID)
                                 .arg(itemID)
                                 .arg(dbID));
            return false;
        }
        PrecomputedBlockRelease release(block);
        // The values belong to the part's nodes, polygons or corners: no more are read than the part has.
        int boundBlockID = -1;
        // This opens the node and face set blocks again under release guards of its own. The nodes
        // and connects taken above are therefore used for the last time before this point; keep it
        // so when adding code below.
        long long const capacity = PrecomputedSurfaceItems(m_pDatabase, part.m_nodeBlockID, part.m_ifsBlockID, &boundBlockID);
        if (!block->ReadBlockWithin(capacity, boundBlockID))
        {
            // Here the split runs the other way from the node block: legacy isosurfaces and
            // isovolumes report an invalid format, while planes and current parts report a read
            // error.
            XQFX_READER_FAIL(error, legacy && !plane ? XQError::XQ_ERR_INVALID_FORMAT : XQError::XQ_ERR_READ,
                             zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        // A block of vectors holds no fringes: the result gets no values.
        XQFloatArray empty;
        // This may refer to data inside the block, so everything is copied into out before the
        // release guard goes out of scope.
        XQFloatArray const& values = block->Get1DValues() ? *block->Get1DValues() : empty;
        XQRealArray out;
        // The spreading is skipped when there are no triangles. The values then go to the last
        // branch and are copied in file order.
        if (plane && legacy && perCorner && triangleCorners.p() && triangleCorners->size() > 0)
        {
            // One output value per triangle corner, taken from the polygon corner it came from. If
            // a quad with values 10, 20, 30, 40 is split into corners 0, 1, 2 and 0, 2, 3, the
            // output is 10, 20, 30, 10, 30, 40.
            out.Alloc(static_cast<int>(triangleCorners->size()), -1, true);
            for (size_t k = 0; k < triangleCorners->size(); ++k)
            {
                out[static_cast<int>(k)] = PrecomputedValueAt(values, (*triangleCorners)[k]);
            }
        }
        else if (plane && legacy && mapping == XQFEM_RESMAPPING_ELEMENT && sourcePolygons.p() && sourcePolygons->size() > 0)
        {
            // One output value per triangle, copied from its source polygon. If polygons 0 and 1
            // with values 5 and 7 give one and two triangles, the sources are 0, 1, 1 and the
            // output is 5, 7, 7.
            out.Alloc(static_cast<int>(sourcePolygons->size()), -1, true);
            for (size_t t = 0; t < sourcePolygons->size(); ++t)
            {
                out[static_cast<int>(t)] = PrecomputedValueAt(values, (*sourcePolygons)[t]);
            }
        }
        else
        {
            // Everything else keeps the order and number of the stored values; only the type is
            // widened.
            PrecomputedWidenAll(values, &out);
        }
        auto* scalar = new XQDataPartScalarResult;
        // The mapping stored is the one settled above, not the raw entry of the part, so that it
        // agrees with how the values were arranged.
        scalar->SetResultMapping(mapping);
        scalar->CopyResults(out);
        result->m_mapScalarResult = scalar;
    }

    if (part.m_vectorResultBlockID >= 0)
    {
        auto* block = PrecomputedBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, part.m_vectorResultBlockID);
        if (!block)
        {
            // Legacy isosurfaces and isovolumes report a missing vector block as a read error,
            // although the same kinds report a missing fringes block as an invalid format.
            XQFX_READER_FAIL(error, legacy && !plane ? XQError::XQ_ERR_READ : XQError::XQ_ERR_INVALID_FORMAT,
                             PrecomputedMessage("Could not find vector result values block (block ID %1) for ", kind,
                                                " (ID %2) (DB ID %3)")
                                 .arg(part.m_vectorResultBlockID)
                                 .arg(itemID)
                                 .arg(dbID));
            return false;
        }
        PrecomputedBlockRelease release(block);
        int boundBlockID = -1;
        // The limit is worked out afresh because the fringes step, which also computes it, may
        // have been skipped.
        long long const capacity = PrecomputedSurfaceItems(m_pDatabase, part.m_nodeBlockID, part.m_ifsBlockID, &boundBlockID);
        if (!block->ReadBlockWithin(capacity, boundBlockID))
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        // The vector result is attached before its content is looked at. A part that names a
        // readable vector block thus has a vector result in any case, possibly an empty one.
        auto* vectors = new XQDataPartVectorResult;
        result->m_mapVectorResult = vectors;
        XQVectorFloatArray const* values = block->Get3DValues();
        // Legacy planes take the vectors even when there are none; the others only a non-empty list.
        if (values && (plane && legacy ? true : values->GetNumItems() > 0))
        {
            XQVectorArray out;
            PrecomputedWidenAll(*values, &out);
            vectors->CopyVectors(out);
        }
    }
    return true;
}

bool XQDataXQFxInterface::ReadPrecomputedParts(const XQFxPrecomputedItemPartArray& parts, int itemID,
                                               XQFxPrecomputedType kind, bool legacy,
                                               XQFeatureExtractionResultPtrArray* results, XQError* error)
{
    // Stops at the first part that fails, and results already added for earlier parts stay in the
    // list, so a caller that gets false has to deal with a partly filled list. An empty part list
    // succeeds and adds nothing.
    for (int p = 0; p < parts.GetSize(); ++p)
    {
        // A state's part list holds no nulls; a null would be a part without blocks.
        if (parts[p] && !ReadPrecomputedPart(*parts[p], itemID, kind, legacy, results, error))
        {
            return false;
        }
    }
    return true;
}

bool XQDataXQFxInterface::ReadPrecomputedGrid(int planeID, int nodeBlockID, int numI, int numJ, int flagsBlockID,
                                              int scalarBlockID, int vectorBlockID, bool legacy, XQCutPlaneGrid** grid,
                                              XQError* error)
{
    // The grid is built in a local owner and passed to the caller only as the last step. On any
    // failure *grid keeps the value it had; on success the caller receives the object and with it
    // the duty to free it.
    ZRF_ASSERT_RETURN_VALUE(grid && m_pDatabase, false);
    int const dbID = m_pDatabase->GetID();
    auto* nodeBlock = PrecomputedBlockByID<XQFxNodeBlock>(m_pDatabase, XQFX_BLOCK_NODES, nodeBlockID);
    if (!nodeBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Could not find node block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)")
                             .arg(nodeBlockID)
                             .arg(planeID)
                             .arg(dbID));
        return false;
    }
    // The flags block is mandatory, unlike scalars and vectors: a grid without one is refused.
    // Both lookups come before the first read, so a wrong ID is found without loading any data.
    auto* flagsBlock = PrecomputedBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, flagsBlockID);
    if (!flagsBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Could not find result values block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)")
                             .arg(flagsBlockID)
                             .arg(planeID)
                             .arg(dbID));
        return false;
    }
    PrecomputedBlockRelease releaseNodes(nodeBlock);
    if (!nodeBlock->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    // The flags, grid scalars and grid vectors are one per grid point: the grid's node block bounds them.
    long long const numNodes = nodeBlock->GetNodes().GetNumItems();
    PrecomputedBlockRelease releaseFlags(flagsBlock);
    // The nodes have to be read before this, because their number is the limit passed here and for
    // the scalars and vectors below.
    if (!flagsBlock->ReadBlockWithin(numNodes, nodeBlockID))
    {
        XQFX_READER_FAIL(error, legacy ? XQError::XQ_ERR_INVALID_FORMAT : XQError::XQ_ERR_READ,
                         zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    // Reports the error and returns false, so a caller can fail in a single return statement. It
    // serves both a wrong grid size and a values block of the wrong length.
    auto illegalSize = [&]() {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Illegal regular grid size for cutplane (ID %1) (DB ID %2)").arg(planeID).arg(dbID));
        return false;
    };
    // Multiplied in 64 bits, because two valid int sizes can have a product that does not fit an
    // int: 50000 by 50000 is 2500000000.
    int64_t const numPoints = static_cast<int64_t>(numI) * static_cast<int64_t>(numJ);
    // The grid's points are the node block's nodes: a size they do not hold is refused before anything is sized.
    if (numI <= 0 || numJ <= 0 || numPoints != nodeBlock->GetNodes().GetNumItems())
    {
        // A grid of 10 by 5 needs exactly 50 nodes; 49 or 51 are refused, and so is a size of zero
        // or less in either direction.
        return illegalSize();
    }
    // The cast loses nothing: the product has just been found equal to the node count, which is
    // itself an int.
    int const count = static_cast<int>(numPoints);
    // The last two arguments use the same tests that decide below whether m_scalars and m_vectors
    // are written. Change them together, or values could be written to arrays the grid was not
    // asked to have.
    auto pending = std::make_unique<XQCutPlaneGrid>(numI, numJ, scalarBlockID >= 0, vectorBlockID >= 0);
    XQVectorFloatArray const& nodes = nodeBlock->GetNodes();
    for (int i = 0; i < count; ++i)
    {
        pending->m_points[i] = XQVector(nodes[i].x, nodes[i].y, nodes[i].z);
    }
    if (XQFloatArray const* flags = flagsBlock->Get1DValues())
    {
        // Flags may be fewer than the points, whereas scalars and vectors must match exactly. With
        // 50 points and 30 flags, points 0 to 29 are set and the other 20 keep what the grid was
        // created with.
        int const n = flags->GetNumItems() < count ? flags->GetNumItems() : count;
        for (int i = 0; i < n; ++i)
        {
            pending->m_pointFlags[i] = PrecomputedFlagByte((*flags)[i]);
        }
    }
    // The values of a grid values block, one per grid point, widened into the grid.
    auto readValues = [&](int blockID, char const* missingMessage, auto valuesOf, auto* out) {
        // One body serves scalars and vectors: valuesOf picks the array from the block and out is
        // the matching grid array. Each failure reports its own error, so the callers below only
        // pass false on.
        auto* block = PrecomputedBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, blockID);
        if (!block)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String(missingMessage).arg(blockID).arg(planeID).arg(dbID));
            return false;
        }
        PrecomputedBlockRelease release(block);
        if (!block->ReadBlockWithin(numNodes, nodeBlockID))
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        auto const* values = valuesOf(block);
        // A block holding the other kind of values has no array here. That is reported as an
        // illegal grid size, just like an array of the wrong length.
        if (!values || values->GetNumItems() != count)
        {
            return illegalSize();
        }
        for (int i = 0; i < count; ++i)
        {
            (*out)[i] = PrecomputedWiden((*values)[i]);
        }
        return true;
    };
    // A negative ID means the grid has no scalars, which is no error. If the read fails, the
    // unfinished grid is freed with its local owner.
    if (scalarBlockID >= 0 &&
        !readValues(scalarBlockID,
                    "Could not find scalar result values block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)",
                    [](XQFxResultValuesBlock* block) { return block->Get1DValues(); }, pending->m_scalars))
    {
        return false;
    }
    if (vectorBlockID >= 0 &&
        !readValues(vectorBlockID,
                    "Could not find vector result values block (block ID %1) for cutplane (ID %2) regular grid. (DB ID %3)",
                    [](XQFxResultValuesBlock* block) { return block->Get3DValues(); }, pending->m_vectors))
    {
        return false;
    }
    *grid = pending.release();
    return true;
}

// ---- Cutting planes ----------------------------------------------------------------------------------------

XQFxPrecomputedCuttingPlaneBlock* XQDataXQFxInterface::GetPrecomputedCuttingPlaneBlock(int planeID, XQError* error)
{
    // Only planes of the open case answer, as registration takes only those.
    return PrecomputedFindBlockLogged(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE,
                                      &XQFxPrecomputedCuttingPlaneBlock::GetCuttingPlaneID, m_currentCase.m_id, planeID,
                                      GetLogger(), error);
}

// Tells whether the database holds an item of this type, as a current block or as a legacy item.
// It checks no case ID, while registration passes that of the open case, so true does not promise
// that a plane will be registered.
bool XQDataXQFxInterface::HasPrecomputedOfType(XQFxBlockType blockType, XQFxPrecomputedType itemType)
{
    if (!m_pDatabase)
    {
        return false;
    }
    // The mere presence of a current block is enough, without reading it. Legacy items share one
    // block type for all kinds, so each has to be read to learn its kind.
    if (m_pDatabase->GetNumBlocks(blockType) > 0)
    {
        return true;
    }
    int const dbID = m_pDatabase->GetID();
    int const count = m_pDatabase->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM);
    for (int i = 0; i < count; ++i)
    {
        auto* item = PrecomputedBlockByIndex<XQFxPrecomputedItemBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ITEM, i);
        if (!item)
        {
            continue;
        }
        // An unreadable item ends the search with false; items after it are not looked at.
        if (!item->ReadBlock())
        {
            XQFX_READER_LOG(zrf::String("Unable to read precomputed item block (block ID %1) (DB ID %2)").arg(item->GetID()).arg(dbID));
            return false;
        }
        if (item->GetItemType() == itemType)
        {
            return true;
        }
    }
    return false;
}

bool XQDataXQFxInterface::HasPrecomputedCuttingPlanes()
{
    return HasPrecomputedOfType(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, XQFX_PRECOMPUTED_CUTPLANE);
}

// Lets the legacy properties be loaded on first need and reused: once root has groups, further
// calls do nothing. If the archive yields no groups, each call tries again. The caller must pass a
// valid root.
void XQDataXQFxInterface::LoadLegacyRootIfEmpty(XQLegacyPropertyGroupAPI* root)
{
    if (root->GetNumGroups() == 0)
    {
        ReadLegacyPropertiesFromArchive(m_currentCase.m_id, root);
    }
}

// Registers planes in three passes whose order matters. Current blocks come first, then legacy
// items, whose settings come from the property archive. Last, enabled clip planes are matched
// against the planes registered by then, leaving out those a legacy plane has already claimed in
// the second pass.
void XQDataXQFxInterface::AddPrecomputedCuttingPlanes(XQCutPlaneManager* manager)
{
    ZRF_ASSERT_RETURN(manager);
    if (!m_pDatabase)
    {
        return;
    }
    PrecomputedAddBlocks(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE,
                         &XQFxPrecomputedCuttingPlaneBlock::GetCuttingPlaneID, m_currentCase.m_id, manager,
                         [&](XQFxPrecomputedCuttingPlaneBlock* block, int index) {
        // The index is the plane's place in the manager, not its ID or the position of its block
        // in the file. Parameters and attributes of one plane share it.
        XQCutPlaneParameters* parameters = manager->GetParameters(index);
        XQCutPlaneAttributes* attributes = manager->GetAttributes(index);
        parameters->SetPos(block->GetPoint());
        parameters->SetNormal(block->GetNormal());
        parameters->SetMapVectorID(XQResultID(block->GetMapVectorResultID(), -1));
        parameters->SetMapScalarID(XQResultID(block->GetMapScalarResultID(), -1));
        parameters->SetGridSpacing(block->GetGridSpacing(), false);
        parameters->SetPrecomputed(true);
        // Both vector switches are turned on for every current plane rather than taken from the
        // block, unlike the surface and line settings that follow.
        attributes->showVectors = true;
        attributes->showGridVectors = true;
        attributes->planeSurfaceVisible = block->GetShowSurface();
        attributes->surfaceColor = block->GetSurfaceColor();
        attributes->opacity = block->GetOpacity();
        attributes->specularIntensity = block->GetSpecularIntensity();
        attributes->clipping = block->GetUseClipping();
        attributes->gridLinesVisible = block->GetGridLinesVisible();
        attributes->SetDrawStyleFromString(block->GetDrawStyle());
    });

    // Without any items the archive is not read and no clip planes are matched. Current planes
    // carry their own clipping setting, applied above, and need neither.
    int const numItems = m_pDatabase->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM);
    if (numItems == 0)
    {
        return;
    }
    // One root serves all legacy planes and the clip plane pass, so the archive does not have to
    // be loaded for each plane.
    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    std::vector<int> associatedClipPlanes;
    PrecomputedAddLegacyItems(m_pDatabase, XQFX_PRECOMPUTED_CUTPLANE, m_currentCase.m_id, manager, [&](int itemID, int index) {
        XQCutPlaneParameters* parameters = manager->GetParameters(index);
        XQCutPlaneAttributes* attributes = manager->GetAttributes(index);
        LoadLegacyRootIfEmpty(root.p());
        // Each property is applied only if the group has it, so a missing one leaves the value the
        // manager already holds. A plane without a group is still registered, with those values.
        if (XQLegacyPropertyGroupAPI const* group = FindFeatureExtractionGroup(*root, XQ_CT_CUTPLANE, itemID))
        {
            if (group->GetPropertyByID(XQ_PV_CP_POSITION))
            {
                parameters->SetPos(group->GetVectorByID(XQ_PV_CP_POSITION, parameters->GetPos()));
            }
            if (group->GetPropertyByID(XQ_PV_CP_NORMAL))
            {
                parameters->SetNormal(group->GetVectorByID(XQ_PV_CP_NORMAL, parameters->GetNormal()));
            }
            if (group->GetPropertyByID(XQ_PR_CP_MAP_SCALAR_RES_ID))
            {
                // Only the result ID is taken over from the stored value; the second part is set
                // to -1, as for current planes.
                XQResultID const id = group->GetResultIDByID(XQ_PR_CP_MAP_SCALAR_RES_ID, parameters->GetMapScalarID());
                parameters->SetMapScalarID(XQResultID(id.GetResultID(), -1));
            }
            // The vector result is mapped only if the grid vectors were shown. A group without
            // that switch counts as showing them.
            if (group->GetPropertyByID(XQ_PR_CP_MAP_VECTOR_RES_ID) && group->GetBoolByID(XQ_PB_CP_SHOW_REG_GRID_VECTORS, true))
            {
                XQResultID const id = group->GetResultIDByID(XQ_PR_CP_MAP_VECTOR_RES_ID, parameters->GetMapVectorID());
                parameters->SetMapVectorID(XQResultID(id.GetResultID(), -1));
            }
            if (group->GetPropertyByID(XQ_PF_CP_GRID_SPACING))
            {
                parameters->SetGridSpacing(group->GetFloatByID(XQ_PF_CP_GRID_SPACING, 0.0f), false);
            }
            if (group->GetPropertyByID(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID))
            {
                // A non-negative ID links the plane to a clip plane: clipping goes on here, and
                // the ID is kept so that the last pass does not also give this clip plane to the
                // nearest plane.
                int const clipID = group->GetIntByID(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID, -1);
                if (clipID >= 0)
                {
                    associatedClipPlanes.push_back(clipID);
                    attributes->clipping = true;
                }
            }
        }
        if (XQLegacyPropertyGroupAPI const* group = FindPartAttributesBlock(*root, 2, itemID))
        {
            // The current colour is passed in along with the group and then overwritten with the
            // outcome.
            attributes->surfaceColor = PrecomputedLegacyPartColor(*group, attributes->surfaceColor);
            // A stored draw style of 5 hides the plane's surface. A missing property reads as -1
            // and leaves the visibility as it was.
            if (group->GetIntByID(XQ_PI_PA_DRAW_STYLE, -1) == 5)
            {
                attributes->planeSurfaceVisible = false;
            }
        }
        // Set outside the group lookups, so it also holds for planes that have no stored
        // properties.
        parameters->SetPrecomputed(true);
    });

    // Enabled clip planes not associated with a legacy plane turn clipping on for the registered plane of the
    // same normal that lies nearest to them.
    LoadLegacyRootIfEmpty(root.p());
    // Normally the second pass has loaded the root already. The call above matters when no legacy
    // cutting plane was registered, since clip planes may still concern current planes.
    for (int g = 0; g < root->GetNumGroups(); ++g)
    {
        XQLegacyPropertyGroupAPI const* group = root->GetGroup(g);
        if (!group || group->GetClassType() != XQ_CT_CLIPPING_SETTINGS)
        {
            continue;
        }
        bool associated = false;
        // An ID claimed by any legacy plane excludes the clip plane, however many others are on
        // the list.
        for (int id : associatedClipPlanes)
        {
            associated = associated || id == group->GetContext(1);
        }
        // All four coefficients and the enable switch must be present, so the 0.0f and false
        // defaults in these reads do not decide anything.
        if (associated || !group->GetPropertyByID(XQ_PF_CS_PLANE_A) || !group->GetPropertyByID(XQ_PF_CS_PLANE_B) ||
            !group->GetPropertyByID(XQ_PF_CS_PLANE_C) || !group->GetPropertyByID(XQ_PF_CS_PLANE_D) ||
            !group->GetPropertyByID(XQ_PB_CS_ENABLE_PLANE) || !group->GetBoolByID(XQ_PB_CS_ENABLE_PLANE, false))
        {
            continue;
        }
        XQVector const abc(group->GetFloatByID(XQ_PF_CS_PLANE_A, 0.0f), group->GetFloatByID(XQ_PF_CS_PLANE_B, 0.0f),
                           group->GetFloatByID(XQ_PF_CS_PLANE_C, 0.0f));
        double const d = group->GetFloatByID(XQ_PF_CS_PLANE_D, 0.0f);
        double const length = abc.Length();
        // Written as a negated comparison so that NaN is rejected along with zero; the second test
        // rejects infinity. Otherwise the divisions below would give a meaningless normal and
        // distance.
        if (!(length > 0.0) || !std::isfinite(length))
        {
            continue;
        }
        // Scaling the whole equation makes the sum below a true distance. For the coefficients 0,
        // 0, 2, -6 the length is 2, the normal is 0, 0, 1 and d / length is -3, which is the plane
        // z = 3. A cutting plane at z = 3.5 is then 0.5 away.
        XQVector const normal = abc / length;
        int nearest = -1;
        double nearestDistance = 1e308;
        for (int index = 0; index < manager->GetNumPlanes(); ++index)
        {
            XQCutPlaneParameters const* parameters = manager->GetParameters(index);
            if (!parameters || !XQVectorsEqual(parameters->GetNormal(), normal))
            {
                continue;
            }
            double const distance = std::fabs(normal.Dot(parameters->GetPos()) + d / length);
            // The strict comparison lets the lower index win a tie, and a NaN distance is never
            // chosen. There is no upper limit on the distance that counts as nearest, apart from
            // the start value.
            if (distance < nearestDistance)
            {
                nearest = index;
                nearestDistance = distance;
            }
        }
        // No registered plane may have this normal; the clip plane then has no effect.
        if (nearest >= 0)
        {
            manager->GetAttributes(nearest)->clipping = true;
        }
    }
}

// Serves current and legacy states alike, because both classes name these members the same; a
// field renamed in only one of them breaks the build. Parts are read before the grid, so if the
// grid fails, the results already hold the surfaces.
template <class STATE>
bool XQDataXQFxInterface::ReadPrecomputedCutPlaneState(const STATE& state, int planeID, bool legacy,
                                                       XQFeatureExtractionResultPtrArray* results, XQCutPlaneGrid** grid,
                                                       XQError* error)
{
    if (!ReadPrecomputedParts(state.m_parts, planeID, XQFX_PRECOMPUTED_CUTPLANE, legacy, results, error))
    {
        return false;
    }
    // A state without a regular grid is valid: the call succeeds and *grid is left untouched, so
    // the caller should set it to null beforehand to tell the two cases apart.
    if (state.m_gridNodeBlockID < 0)
    {
        return true;
    }
    return ReadPrecomputedGrid(planeID, state.m_gridNodeBlockID, state.m_gridSizeI, state.m_gridSizeJ,
                               state.m_gridPointFlagsBlockID, state.m_gridScalarBlockID, state.m_gridVectorBlockID, legacy,
                               grid, error);
}

// Tries the current blocks first and turns to legacy items only if no current block has this plane
// ID. A block that exists but lacks the state fails outright, without a second try among the
// legacy items.
bool XQDataXQFxInterface::GetCutPlane(const XQCutPlaneParameters& params, int stateID,
                                      XQFeatureExtractionResultPtrArray* results, XQCutPlaneGrid** grid,
                                      XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results && grid, false);
    int const planeID = params.GetID();
    XQFxPrecomputedCuttingPlaneBlock* block = GetPrecomputedCuttingPlaneBlock(planeID, error);
    if (!block)
    {
        return GetLegacyCutPlane(params, stateID, results, grid, progress, error);
    }
    XQFxPrecomputedCuttingPlaneState const* state = PrecomputedStateOf(block, stateID, planeID, kPrecomputedCutPlaneNoState,
                                                   m_pDatabase->GetID(), GetLogger(), error);
    // A null state ends the expression with false before it is dereferenced; the lookup was given
    // the error object and the logger for that case.
    return state && ReadPrecomputedCutPlaneState(*state, planeID, false, results, grid, error);
}

// Mirrors GetCutPlane for legacy items. Passing true for the legacy flag makes the part reader
// spread fringes over the triangles and changes some of the error codes.
bool XQDataXQFxInterface::GetLegacyCutPlane(const XQCutPlaneParameters& params, int stateID,
                                            XQFeatureExtractionResultPtrArray* results, XQCutPlaneGrid** grid,
                                            XQProgress* /*progress*/, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results && grid, false);
    int const planeID = params.GetID();
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_CUTPLANE, planeID);
    if (!item)
    {
        XQFX_READER_NO_LEGACY_ITEM(error);
        return false;
    }
    XQFxPrecomputedItemState const* state = PrecomputedStateOf(item, stateID, planeID, kPrecomputedCutPlaneNoState,
                                                   m_pDatabase->GetID(), GetLogger(), error);
    return state && ReadPrecomputedCutPlaneState(*state, planeID, true, results, grid, error);
}

// ---- Cut surfaces ------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetCutSurface(const XQCutSurfaceParameters& params, int stateID, XQCutSurfaceResult* result,
                                        XQProgress* /*progress*/, XQError* error)
{
    // Delivers only the scalar and vector values of a cut surface. Its node and face set blocks
    // are used just to limit how many values are read; no geometry is put into the result, and
    // there is no current block type to try before the legacy item.
    ZRF_ASSERT_RETURN_VALUE(result, false);
    int const surfaceID = params.GetID();
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_CUTSURFACE, surfaceID);
    if (!item)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Could not find the block in the XQFx file"));
        return false;
    }
    int const dbID = m_pDatabase->GetID();
    XQFxPrecomputedItemState const* state = PrecomputedStateOf(
        item, stateID, surfaceID, "Cutsurface (ID %1) not defined for state ID %2 (DB ID %3)", dbID, GetLogger(), error);
    if (!state)
    {
        return false;
    }
    // The values of one surface: a second part would replace those of the first.
    if (state->m_parts.GetSize() > 1)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                         zrf::String("Cutsurface (ID %1) has more than one part (DB ID %2)").arg(surfaceID).arg(dbID));
        return false;
    }
    // A state with no part, or with a null one, counts as success, and the result keeps whatever
    // it held.
    XQFxPrecomputedItemPart const* part = state->m_parts.GetSize() == 1 ? state->m_parts[0] : nullptr;
    if (!part)
    {
        return true;
    }
    if (part->m_fringesResultBlockID >= 0)
    {
        auto* block = PrecomputedBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, part->m_fringesResultBlockID);
        if (!block)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Could not find fringes scalar result values block (block ID %1) for cut surface (ID %2) (DB ID %3)")
                                 .arg(part->m_fringesResultBlockID)
                                 .arg(surfaceID)
                                 .arg(dbID));
            return false;
        }
        PrecomputedBlockRelease release(block);
        // The values belong to the surface's nodes, polygons or corners: no more are read than it has.
        int boundBlockID = -1;
        long long const capacity = PrecomputedSurfaceItems(m_pDatabase, part->m_nodeBlockID, part->m_ifsBlockID, &boundBlockID);
        if (!block->ReadBlockWithin(capacity, boundBlockID))
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        // The block is read and checked even if the result has no place for scalars; the values
        // are then dropped, but a bad block still fails the call.
        if (result->m_scalarResult)
        {
            XQRealArray values;
            if (block->Get1DValues())
            {
                PrecomputedWidenAll(*block->Get1DValues(), &values);
            }
            // Cut surface values are always marked as per node; the mapping stated in the part is
            // not consulted. A block without scalar values passes on an empty list.
            result->m_scalarResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
            result->m_scalarResult->CopyResults(values);
        }
    }
    // If this step fails, scalars copied above remain in the result although the call returns
    // false.
    if (part->m_vectorResultBlockID >= 0)
    {
        auto* block = PrecomputedBlockByID<XQFxResultValuesBlock>(m_pDatabase, XQFX_BLOCK_RESULT_VALUES, part->m_vectorResultBlockID);
        if (!block)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Could not find vector result values block (block ID %1) for cut surface (ID %2) (DB ID %3)")
                                 .arg(part->m_vectorResultBlockID)
                                 .arg(surfaceID)
                                 .arg(dbID));
            return false;
        }
        PrecomputedBlockRelease release(block);
        int boundBlockID = -1;
        long long const capacity = PrecomputedSurfaceItems(m_pDatabase, part->m_nodeBlockID, part->m_ifsBlockID, &boundBlockID);
        if (!block->ReadBlockWithin(capacity, boundBlockID))
        {
            // Unreadable vectors are reported as an invalid format, while unreadable fringes above
            // are reported as a read error.
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error reading block (DB ID %1)").arg(dbID));
            return false;
        }
        // Differs from the scalars: a block without vectors leaves the vector result as it was
        // rather than handing it an empty list.
        if (result->m_vectorResult && block->Get3DValues())
        {
            XQVectorArray vectors;
            PrecomputedWidenAll(*block->Get3DValues(), &vectors);
            result->m_vectorResult->CopyVectors(vectors);
        }
    }
    return true;
}
