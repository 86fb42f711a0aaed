// Precomputed cutting planes, isosurfaces and isovolumes of XQFxExport.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExportNarrow.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

namespace {

// A frame's own data state ID wins when it is zero or more. Otherwise the one-based frame position
// stands in, so the first frame (f = 0) without an ID becomes state 1.
int xqfxDerStateId(XQFrame const* frame, int f)
{
    int const id = frame ? frame->GetDataStateID() : -1;
    return id >= 0 ? id : f + 1;
}

// Gathers the display's results in index order as borrowed pointers. Null entries are kept here,
// because WriteExtractionResults skips them itself. The display must not be null, which
// xqfxDerWriteStates ensures by checking it before calling the writer.
template <typename Display>
std::vector<XQFeatureExtractionResult const*> xqfxDerResults(Display const* display)
{
    std::vector<XQFeatureExtractionResult const*> results;
    for (int k = 0; k < display->GetNumFeatureExtractionResults(); ++k) results.push_back(display->GetFeatureExtractionResults(k));
    return results;
}

// Settings iso surface and iso volume blocks share.
template <typename Block, typename Parameters, typename Attributes>
void xqfxDerSetIsoCommon(Block* block, Parameters const* p, Attributes const* a, int caseId)
{
    // Both attribute types must offer the same members (color, opacity, specularIntensity,
    // GetDrawStyleAsString) for this template to compile. Item IDs, iso values and visibility
    // differ between the two kinds and are set by the callers.
    block->SetCaseID(caseId);
    block->SetIsoScalarResultId(p->GetIsoScalarID().GetResultID());
    block->SetMapScalarResultId(p->GetMapScalarID().GetResultID());
    block->SetMapVectorResultId(p->GetMapVectorID().GetResultID());
    block->SetSurfaceColor(a->color);
    block->SetOpacity(a->opacity);
    block->SetSpecularIntensity(a->specularIntensity);
    block->SetDrawStyle(a->GetDrawStyleAsString());
}

// Adds a state per frame to the block; writeState(frame, display, state) fills those whose frame shows the item.
template <typename State, typename Block, typename DisplayOf, typename WriteState>
bool xqfxDerWriteStates(XQFrameSet* frameSet, Block* block, DisplayOf displayOf, WriteState writeState)
{
    // A missing frame gets no state at all, while a frame that does not show the item still gets a
    // state with only its ID. With three frames where the second is null, the fallback IDs are 1
    // and 3, because f keeps counting.
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQFrame* frame = frameSet->GetFrame(f);
        if (!frame) continue;
        // The lookup runs before the state is created. For iso surfaces and iso volumes it also
        // updates the frame, so it has side effects and is called once per frame.
        auto const* display = displayOf(frame);
        auto* state = new State();
        // The state goes to the block before it is filled, so a failing writeState does not leave
        // it reachable only through a local pointer.
        block->AddState(state);
        state->m_stateID = xqfxDerStateId(frame, f);
        if (display && !writeState(frame, display, state)) return false;
    }
    return true;
}

} // namespace

// Writes one extracted piece as two blocks under the same blockId: first the nodes, then the faces
// that index them. An empty piece still gets both blocks, so the IDs the caller has put in the
// part refer to something written.
bool XQFxExport::WriteFeatureExtractionGeometry(XQFxDatabase* database, XQFeatureExtractionResult const* result, int blockId)
{
    // Split vertices take precedence when they exist. WriteFeatureExtraction1DResults and the
    // vector branch of WriteExtractionResults use the matching source indices, so geometry and
    // values must keep to the same choice of vertex list.
    zrf::Array<zrf::Vec3f> const* vertices = result->m_splittedVertices.p() ? result->m_splittedVertices.p() : result->m_vertices.p();
    zrf::ref<XQFxNodeBlock> nodes(new XQFxNodeBlock(database, blockId));
    if (vertices && vertices->size() > 0)
    {
        nodes->Allocate(static_cast<int>(vertices->size()), false);
        // The matrix is tested once before the loop, so pieces with an identity transformation
        // skip the multiplication for every point.
        bool const transform = !result->m_transformationMatrix.isIdentity();
        XQMatrix4 const matrix = XQZrfConvertApi::toXQMatrix4(result->m_transformationMatrix);
        for (size_t i = 0; i < vertices->size(); ++i)
        {
            XQVector p((*vertices)[i].x(), (*vertices)[i].y(), (*vertices)[i].z());
            // The point is transformed before it is narrowed for the block; the other way round,
            // the rounding would be carried through the matrix.
            if (transform) p.TransformPoint(matrix);
            nodes->AddNode(XQFxExportNarrowVector(p), -1);
        }
    }
    if (!WriteValuesBlock(nodes.p())) return false;

    zrf::ref<XQFxIndexedFaceSetBlock> faces(new XQFxIndexedFaceSetBlock(database, blockId));
    faces->SetNodeBlockID(blockId);
    faces->SetPolygonNodeIDMapping(false);
    // Triangles and lines go into one connectivity list, triangles first. Either array may be
    // missing and then counts as zero entries; with both empty the face set is written without
    // connectivity.
    size_t const n = result->m_triangles.p() ? result->m_triangles->size() : 0;
    size_t const q = result->m_lines.p() ? result->m_lines->size() : 0;
    if (n + q > 0)
    {
        XQIntArray connects;
        XQIntArray starts;
        connects.Alloc(static_cast<int>(n + q), -1, true);
        // There is one start per triangle and one per line. With two triangles and one line, n = 6
        // and q = 2, so there are 8 connects and 6 / 3 + 2 / 2 = 3 starts.
        starts.Alloc(static_cast<int>(n / 3 + q / 2), -1, true);
        int s = 0;
        for (size_t i = 0; i < n; ++i)
        {
            connects[static_cast<int>(i)] = static_cast<int>((*result->m_triangles)[i]);
            // A new polygon begins at each third index. For n = 6 the starts are 0 and 3, and s is
            // left at 2 for the lines that follow.
            if (i % 3 == 0) starts[s++] = static_cast<int>(i);
        }
        for (size_t i = 0; i < q; ++i)
        {
            connects[static_cast<int>(n + i)] = static_cast<int>((*result->m_lines)[i]);
            // Line starts are offset by n because the lines sit behind the triangles: with n = 6
            // and q = 2 the line starts at 6. The bound on s matters for an odd q: with n = 0 and
            // q = 3 only one start is allocated, and the index at i = 2 opens no second line.
            if (i % 2 == 0 && s < starts.GetNumItems()) starts[s++] = static_cast<int>(n + i);
        }
        faces->SetConnects(connects);
        faces->SetPolygonStart(starts);
    }
    if (!faces->WriteBlock())
    {
        ZRF_LOG_ERROR(m_logger, "Error writing the IFS block");
        return false;
    }
    return true;
}

// Writes the mapped scalar of one piece as a one-dimensional values block tied to the geometry
// block mapToBlockId. The scalar result must exist, which WriteExtractionResults checks first.
// When there are no values for its mapping, the method succeeds without writing a block.
bool XQFxExport::WriteFeatureExtraction1DResults(XQFxDatabase* database, XQFeatureExtractionResult const* result, int valuesBlockId,
                                                 int mapToBlockId, XQRealRange const& legendRange)
{
    XQDataPartScalarResult const* scalar = result->m_mapScalarResult;
    XQFEMResultMappingType const mapping = scalar->GetResultMapping();
    XQRealArray const* values = scalar->GetResults(mapping);
    if (!values) return true;
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(database, valuesBlockId));
    block->SetDimension(1);
    block->SetMapToBlockID(mapToBlockId);
    zrf::Array<unsigned int> const* sources = result->m_splittedVertexSourceIndices.p();
    // Splitting duplicates vertices, so only nodal values have to be repeated to match; values
    // with other mappings are copied straight through in order.
    bool const split = sources && mapping == XQFEM_RESMAPPING_NODES;
    int const count = split ? static_cast<int>(sources->size()) : values->GetNumItems();
    if (count > 0)
    {
        block->Allocate(count, false, true);
        for (int i = 0; i < count; ++i)
        {
            // With sources {0, 1, 1} and values {5, 7}, the block receives 5, 7, 7, one value for
            // each split vertex.
            int const index = split ? static_cast<int>((*sources)[static_cast<size_t>(i)]) : i;
            // A source index outside the value array yields the large constant instead of a read
            // past the end.
            double v = index >= 0 && index < values->GetNumItems() ? (*values)[index] : 3.4028234663852886e38;
            // Conversion to a legend-relative value happens before narrowing, so it works on the
            // double.
            if (m_settings.exportRelativeValues) v = legendRange.GetRelativeValue(v);
            block->SetResult(i, XQFxNarrowToFloat(v), -1);
        }
    }
    return WriteValuesBlock(block.p());
}

// Shared by cutting planes, iso surfaces and iso volumes: turns each extracted piece into a part
// with its geometry block and optional scalar and vector blocks. The caller's counters are
// advanced in place, so blocks of later pieces, frames and items get fresh IDs. Any false return
// is meant to end the whole export step, since parts already listed may refer to blocks that were
// not written.
bool XQFxExport::WriteExtractionResults(XQFxDatabase* database, XQFrameSet* frameSet, XQFrame const* frame,
                                        std::vector<XQFeatureExtractionResult const*> const& results, XQResultID const& mapScalar,
                                        XQResultID const& mapVector, bool withVectors, bool cuttingPlane, bool useSourceColor,
                                        XQByteColor const& color, XQFxPrecomputedItemPartArray* parts, int* geomId, int* valuesId)
{
    for (XQFeatureExtractionResult const* r : results)
    {
        // A null result adds no part and uses up no IDs.
        if (!r) continue;
        auto* part = new XQFxPrecomputedItemPart();
        parts->Add(part);
        // One number serves both references, because the geometry writers below store nodes and
        // faces under the same ID. The two kinds of block do not compete for it.
        part->m_ifsBlockID = *geomId;
        part->m_nodeBlockID = *geomId;
        if (cuttingPlane)
        {
            // The plane's color is the default. It gives way to the source part's material color
            // only when that is asked for and the piece's part index lies within the frame set; an
            // index of -1, for instance, keeps the plane color.
            part->m_surfaceColor = color;
            XQFrameSetPartAttributes const* attributes =
                useSourceColor && r->m_partIndex >= 0 && r->m_partIndex < frameSet->GetNumParts() ? frameSet->GetPartAttributes(r->m_partIndex) : nullptr;
            if (attributes) part->m_surfaceColor = XQByteColor(attributes->GetMaterial().GetColor());
        }
        // Crinkle-cut results are written as the faces of the cut elements; their vectors belong to the flat
        // section and are left out.
        bool const crinkle = cuttingPlane && r->m_crinkleCutTriangleSourceElements.p() && r->m_crinkleCutTriangleSourceElements->size() > 0;
        // A crinkle cut needs the source part of the frame, because its faces come from the part's
        // elements rather than from the piece's own triangles. Without a frame or a matching part
        // the step fails.
        XQPart const* crinklePart = crinkle && frame ? frame->GetPartByID(r->m_partInstanceID) : nullptr;
        if (crinkle && !crinklePart)
        {
            ZRF_LOG_ERROR(m_logger, "xqPart");
            return false;
        }
        if (crinkle ? !WriteCrinkleCutFeatureExtractionGeometry(database, crinklePart, r, *geomId)
                    : !WriteFeatureExtractionGeometry(database, r, *geomId))
            return false;
        // A piece whose part does not hold the mapped result has an empty one: written without fringes.
        if (r->m_mapScalarResult && r->m_mapScalarResult->GetNumResults() > 0 && mapScalar.GetResultID() >= 0)
        {
            // The legend is required even when values are exported as they are, since its range is
            // passed to the writers in either case.
            XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, mapScalar);
            if (!legend)
            {
                ZRF_LOG_ERROR(m_logger, "No color legend found for scalar result");
                return false;
            }
            // A failed write leaves a listed block missing: fail the step.
            if (crinkle)
            {
                // Crinkle values are taken from the frame's data state by part and result, not
                // from the piece's own mapped values. Without a data state the writer is handed
                // null.
                XQDataPartScalarResult const* data =
                    frame->GetDataState() ? frame->GetDataState()->GetScalarPart(crinklePart->GetID(), mapScalar) : nullptr;
                if (!WriteCrinkleCutFeatureExtraction1DResults(database, crinklePart, data, r, *valuesId, *geomId, legend->GetRange()))
                    return false;
            }
            else if (!WriteFeatureExtraction1DResults(database, r, *valuesId, *geomId, legend->GetRange()))
                return false;
            part->m_fringesResultMapping = r->m_mapScalarResult->GetResultMapping();
            // The counter moves only after the write has succeeded, so the recorded ID is the one
            // just used and the vector block below gets the next.
            part->m_fringesResultBlockID = (*valuesId)++;
        }
        if (r->m_mapVectorResult && mapVector.GetResultID() >= 0 && withVectors && !crinkle)
        {
            // The range is asked of the frame set rather than of this piece, so pieces in
            // different frames that map the same vector result pass the same maximum to
            // Write3DResults.
            XQRealMinMax range;
            frameSet->GetVectorMinMax(&range, mapVector);
            XQIntArray map;
            zrf::Array<unsigned int> const* sources = r->m_splittedVertexSourceIndices.p();
            // Split vertices need their vectors repeated just as their scalars are. Sources {4, 4,
            // 7} give the first two vertices the vector of source 4. Without split vertices no map
            // is passed.
            if (sources)
            {
                map.Alloc(static_cast<int>(sources->size()), -1, true);
                for (size_t i = 0; i < sources->size(); ++i) map[static_cast<int>(i)] = static_cast<int>((*sources)[i]);
            }
            XQVectorArray const* vectors = r->m_mapVectorResult->GetVectors(r->m_mapVectorResult->GetResultMapping());
            if (vectors)
            {
                if (!Write3DResults(database, r->m_mapVectorResult, *valuesId, *geomId, range.GetMax(), sources ? &map : nullptr,
                                    XQFEM_RESMAPPING_UNKNOWN))
                    return false;
            }
            part->m_vectorResultBlockID = (*valuesId)++;
        }
        // The geometry ID advances once per written piece, whether or not it has values, because
        // values blocks have their own counter.
        ++*geomId;
    }
    return true;
}

// Exports each visible plane as one block with a state per frame. Work runs from the inside out:
// geometry and values blocks are written first while the states collect their IDs, then the
// plane's block itself is written.
bool XQFxExport::ExportCutplanes(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress)
{
    XQCutPlaneManager* manager = frameSet->GetCutPlaneManager();
    XQProgress::SafeSetMessage(progress, L"Exporting cutting planes...");
    // Block IDs are counted in local copies and stored back only when every plane has succeeded.
    // The item block ID is different: it is taken directly from the member.
    int geomId = m_nextGeometryBlockId;
    int valuesId = m_nextResultValuesBlockId;
    // Every frame's planes brought up to date once (a plane cut already keeps its cut), not once a plane, when any
    // plane is written.
    bool anyShown = false;
    for (int i = 0; manager && !anyShown && i < manager->GetNumPlanes(); ++i)
    {
        XQCutPlaneAttributes const* a = manager->GetAttributes(i);
        // These are the same conditions the export loop below uses to skip a plane. They have to
        // stay alike, or planes would be exported from frames that were never updated.
        anyShown = manager->GetParameters(i) && a && a->visible;
    }
    for (int f = 0; anyShown && f < frameSet->GetNumFrames(); ++f)
    {
        if (XQFrame* frame = frameSet->GetFrame(f)) frame->UpdateCutPlanes(manager->GetParameterArray(), false, progress);
    }
    for (int i = 0; manager && i < manager->GetNumPlanes(); ++i)
    {
        XQCutPlaneParameters const* p = manager->GetParameters(i);
        XQCutPlaneAttributes const* a = manager->GetAttributes(i);
        if (!p || !a || !a->visible) continue;
        zrf::ref<XQFxPrecomputedCuttingPlaneBlock> block(new XQFxPrecomputedCuttingPlaneBlock(database, m_nextPrecomputedItemBlockId++));
        block->SetCaseID(caseId);
        block->SetCuttingPlaneID(p->GetID());
        block->SetPoint(p->GetPos());
        block->SetNormal(p->GetNormal());
        block->SetMapScalarResultID(p->GetMapScalarID().GetResultID());
        block->SetMapVectorResultID(p->GetMapVectorID().GetResultID());
        // The spacing goes through the float narrowing before being widened again, so the block
        // holds it at the reduced precision.
        block->SetGridSpacing(static_cast<double>(XQFxNarrowToFloat(p->GetGridSpacing())));
        block->SetShowSurface(a->planeSurfaceVisible);
        block->SetSurfaceColor(a->surfaceColor);
        block->SetOpacity(a->opacity);
        block->SetSpecularIntensity(a->specularIntensity);
        block->SetUseClipping(a->clipping);
        block->SetGridLinesVisible(a->gridLinesVisible);
        block->SetDrawStyle(a->GetDrawStyleAsString());
        bool const written = xqfxDerWriteStates<XQFxPrecomputedCuttingPlaneState>(
            frameSet, block.p(),
            [&](XQFrame* frame) { return frame->GetCutPlane(i); },
            [&](XQFrame* frame, XQDisplayCutPlane const* display, XQFxPrecomputedCuttingPlaneState* state) {
                // The counters are captured by reference, so numbering continues from frame to
                // frame and plane to plane. If a frame has two pieces without values and starts at
                // geometry ID 20, they take 20 and 21, and the plane's grid takes 22.
                if (!WriteExtractionResults(database, frameSet, frame, xqfxDerResults(display), p->GetMapScalarID(), p->GetMapVectorID(),
                                            a->showVectors, true, a->useSourcePartColor, a->surfaceColor, &state->m_parts, &geomId, &valuesId))
                    return false;
                XQCutPlaneGrid const* grid = display->GetGrid();
                // A plane without a grid counts as success and leaves the grid fields of the state
                // untouched.
                return !grid || WriteCutPlaneGrid(database, grid, a->showGridVectors, state, &geomId, &valuesId);
            });
        if (!written) return false;
        // The plane's block is written last because its states are only complete once the frames
        // have been processed.
        if (!WriteValuesBlock(block.p())) return false;
    }
    m_nextGeometryBlockId = geomId;
    m_nextResultValuesBlockId = valuesId;
    return true;
}

// Follows the same pattern as ExportCutplanes, but each frame is updated while its display is
// looked up, so frames are touched only when a visible surface is being exported.
bool XQFxExport::ExportIsoSurfaces(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress)
{
    XQIsoSurfaceManager* manager = frameSet->GetIsoSurfaceManager();
    XQProgress::SafeSetMessage(progress, L"Exporting iso surfaces...");
    int geomId = m_nextGeometryBlockId;
    int valuesId = m_nextResultValuesBlockId;
    for (int i = 0; manager && i < manager->GetNumSurfaces(); ++i)
    {
        XQIsoSurfaceParameters const* p = manager->GetParameters(i);
        XQIsoSurfaceAttributes const* a = manager->GetAttributes(i);
        if (!p || !a || !a->visible) continue;
        zrf::ref<XQFxPrecomputedIsosurfaceBlock> block(new XQFxPrecomputedIsosurfaceBlock(database, m_nextPrecomputedItemBlockId++));
        xqfxDerSetIsoCommon(block.p(), p, a, caseId);
        block->SetIsosurfaceID(p->GetID());
        block->SetIsoValue(p->GetIsoScalarValue());
        block->SetShowSurface(a->surfaceGeometryVisible);
        bool const written = xqfxDerWriteStates<XQFxPrecomputedIsosurfaceState>(
            frameSet, block.p(),
            [&](XQFrame* frame) {
                // The update has to come before GetIsoSurface, otherwise the lookup could return a
                // surface from before the current parameters. It receives the whole parameter
                // array, not just that of surface i.
                frame->UpdateIsoSurfaces(manager->GetParameterArray(), false, progress);
                return frame->GetIsoSurface(i);
            },
            [&](XQFrame* frame, XQDisplayIsoSurface const* display, XQFxPrecomputedIsosurfaceState* state) {
                // Vectors are always requested here, and the cutting plane flag is false. The
                // crinkle handling and the per-part color are therefore skipped, and the color
                // reaches the output through the block's common settings.
                return WriteExtractionResults(database, frameSet, frame, xqfxDerResults(display), p->GetMapScalarID(), p->GetMapVectorID(),
                                              true, false, false, a->color, &state->m_parts, &geomId, &valuesId);
            });
        if (!written) return false;
        if (!WriteValuesBlock(block.p())) return false;
    }
    m_nextGeometryBlockId = geomId;
    m_nextResultValuesBlockId = valuesId;
    return true;
}

// Works like ExportIsoSurfaces, with a minimum and maximum iso value in place of a single one and
// an optional texture taken from the property sets. The properties may be null, in which case no
// texture is set.
bool XQFxExport::ExportIsoVolumes(XQFxDatabase* database, XQFrameSet* frameSet, zrf::PropertySetCollection const* properties, int caseId,
                                  XQProgress* progress)
{
    XQIsoVolumeManager* manager = frameSet->GetIsoVolumeManager();
    XQProgress::SafeSetMessage(progress, L"Exporting iso volumes...");
    int geomId = m_nextGeometryBlockId;
    int valuesId = m_nextResultValuesBlockId;
    for (int i = 0; manager && i < manager->GetNumVolumes(); ++i)
    {
        XQIsoVolumeParameters const* p = manager->GetParameters(i);
        XQIsoVolumeAttributes const* a = manager->GetAttributes(i);
        if (!p || !a || !a->visible) continue;
        zrf::ref<XQFxPrecomputedIsovolumeBlock> block(new XQFxPrecomputedIsovolumeBlock(database, m_nextPrecomputedItemBlockId++));
        xqfxDerSetIsoCommon(block.p(), p, a, caseId);
        block->SetIsovolumeID(p->GetID());
        block->SetMinIsoValue(p->GetMinIsoScalarValue());
        block->SetMaxIsoValue(p->GetMaxIsoScalarValue());
        block->SetShowVolume(a->volumeGeometryVisible);
        // The texture of the "isovolume" property set of this isovolume.
        for (size_t s = 0; properties && s < properties->countOfType("isovolume"); ++s)
        {
            zrf::PropertySet const* set = properties->propertySetOfType("isovolume", s);
            if (!set) continue;
            zrf::Variant const id = set->value("id");
            zrf::Variant const name = set->value("texture_image_name");
            // A set counts only if its ID equals this volume's and it names an image. The loop
            // does not stop at a match, so of several matching sets the last one decides.
            if (!id.isValid() || id.getInt() != p->GetID() || !name.isValid()) continue;
            block->SetTextureImageName(XQString(name.getString()));
            // Environment mapping comes from the display attributes, not the property set, and is
            // passed on only together with a texture.
            block->SetTextureEnvironmentMapping(a->GetEnvironmentMapping());
        }
        bool const written = xqfxDerWriteStates<XQFxPrecomputedIsovolumeState>(
            frameSet, block.p(),
            [&](XQFrame* frame) {
                // Updating precedes the lookup for the same reason as with iso surfaces.
                frame->UpdateIsoVolumes(manager->GetParameterArray(), false, progress);
                return frame->GetIsoVolume(i);
            },
            [&](XQFrame* frame, XQDisplayIsoVolume const* display, XQFxPrecomputedIsovolumeState* state) {
                return WriteExtractionResults(database, frameSet, frame, xqfxDerResults(display), p->GetMapScalarID(), p->GetMapVectorID(),
                                              true, false, false, a->color, &state->m_parts, &geomId, &valuesId);
            });
        if (!written) return false;
        if (!WriteValuesBlock(block.p())) return false;
    }
    m_nextGeometryBlockId = geomId;
    m_nextResultValuesBlockId = valuesId;
    return true;
}

// Writes the plane's grid as a node block and up to three values blocks: flags, scalars and
// vectors. With *valuesId = 10 and both optional arrays present they take 10, 11 and 12, and the
// caller continues at 13; without scalars the vectors take 11. On failure the caller's counters
// stay as they were.
bool XQFxExport::WriteCutPlaneGrid(XQFxDatabase* database, XQCutPlaneGrid const* grid, bool showGridVectors,
                                   XQFxPrecomputedCuttingPlaneState* state, int* geomId, int* valuesId)
{
    state->m_gridNodeBlockID = *geomId;
    state->m_gridSizeI = grid->m_numI;
    state->m_gridSizeJ = grid->m_numJ;
    zrf::ref<XQFxNodeBlock> nodes(new XQFxNodeBlock(database, *geomId));
    // An empty grid still gets its node block, so the ID set in the state above has a block behind
    // it.
    if (grid->m_points.GetNumItems() > 0) nodes->SetNodes(XQFxExportNarrowVectors(grid->m_points), nullptr);
    if (!WriteValuesBlock(nodes.p())) return false;

    int const count = grid->m_points.GetNumItems();
    zrf::ref<XQFxResultValuesBlock> flags(new XQFxResultValuesBlock(database, *valuesId));
    flags->SetDimension(1);
    flags->SetMapToBlockID(*geomId);
    if (count > 0)
    {
        flags->Allocate(count, false, true);
        // The block holds exactly one flag per grid point. Only a stored flag of 1 becomes 1.0;
        // other values, and points beyond the end of a shorter flag array, become 0.0.
        for (int i = 0; i < count; ++i)
            flags->SetResult(i, i < grid->m_pointFlags.GetNumItems() && grid->m_pointFlags[i] == 1 ? 1.0f : 0.0f, -1);
    }
    if (!WriteValuesBlock(flags.p())) return false;
    state->m_gridPointFlagsBlockID = *valuesId;
    // Numbering goes on in a local variable, so an absent optional block leaves no gap.
    int v = *valuesId + 1;
    if (grid->m_scalars)
    {
        zrf::ref<XQFxResultValuesBlock> scalars(new XQFxResultValuesBlock(database, v));
        scalars->SetDimension(1);
        scalars->SetMapToBlockID(*geomId);
        int const n = grid->m_scalars->GetNumItems();
        if (n > 0)
        {
            scalars->Allocate(n, false, true);
            for (int i = 0; i < n; ++i) scalars->SetResult(i, XQFxNarrowToFloat((*grid->m_scalars)[i]), -1);
        }
        if (!WriteValuesBlock(scalars.p())) return false;
        state->m_gridScalarBlockID = v++;
    }
    // Unlike the scalars, the vectors also depend on the display setting that the caller passes
    // in.
    if (grid->m_vectors && showGridVectors)
    {
        zrf::ref<XQFxResultValuesBlock> vectors(new XQFxResultValuesBlock(database, v));
        vectors->SetDimension(3);
        vectors->SetMapToBlockID(*geomId);
        vectors->SetResults(XQFxExportNarrowVectors(*grid->m_vectors), nullptr);
        if (!WriteValuesBlock(vectors.p())) return false;
        state->m_gridVectorBlockID = v++;
    }
    *valuesId = v;
    ++*geomId;
    return true;
}

// Exports each shown cut surface with the geometry of its own parameters (nodes and face set)
// instead of extracted triangles. It therefore goes without WriteExtractionResults and writes at
// most one part per frame. The geometry is written again for each frame that has results, under a
// new ID.
bool XQFxExport::ExportCutSurfaces(XQFxDatabase* database, XQFrameSet* frameSet, int caseId, XQProgress* progress)
{
    XQCutSurfaceManager* manager = frameSet->GetCutSurfaceManager();
    XQProgress::SafeSetMessage(progress, L"Exporting cut surfaces...");
    int geomId = m_nextGeometryBlockId;
    int valuesId = m_nextResultValuesBlockId;
    for (int i = 0; manager && i < manager->GetNumSurfaces(); ++i)
    {
        XQCutSurfaceParameters const* p = manager->GetParameters(i);
        XQCutSurfaceAttributes const* a = manager->GetAttributes(i);
        if (!p || !a || !a->show) continue;
        zrf::ref<XQFxPrecomputedItemBlock> block(new XQFxPrecomputedItemBlock(database, m_nextPrecomputedItemBlockId++));
        block->SetItemType(XQFX_PRECOMPUTED_CUTSURFACE);
        block->SetItemID(manager->GetID(i));
        block->SetCaseID(caseId);
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            XQFrame* frame = frameSet->GetFrame(f);
            if (!frame) continue;
            frame->UpdateCutSurfaces(manager->GetParameterArray(), false, progress);
            XQDisplayCutSurface const* display = frame->GetCutSurface(i);
            auto* state = new XQFxPrecomputedItemState();
            block->AddState(state);
            state->m_stateID = xqfxDerStateId(frame, f);
            XQFeatureExtractionResult const* r = display ? display->GetFeatureExtractionResults() : nullptr;
            // The state is already in the block at this point, so a frame without results is still
            // listed, just without a part.
            if (!r) continue;
            auto* part = new XQFxPrecomputedItemPart();
            state->m_parts.Add(part);
            part->m_ifsBlockID = geomId;
            part->m_nodeBlockID = geomId;
            if (!WriteNodes(database, p->GetNodes(), geomId, nullptr, nullptr) || !WriteIndexedFaceSet(database, p->GetIFS(), geomId, nullptr))
                return false;
            // The scalar and vector writers get no index map, since no split vertices are involved
            // here.
            if (r->m_mapScalarResult && p->GetMapScalarID().GetResultID() >= 0)
            {
                XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, p->GetMapScalarID());
                if (!legend)
                {
                    ZRF_LOG_ERROR(m_logger, "No color legend found for scalar result");
                    return false;
                }
                if (!Write1DResults(database, r->m_mapScalarResult, valuesId, geomId, legend->GetRange(), nullptr, XQFEM_RESMAPPING_UNKNOWN))
                    return false;
                part->m_fringesResultMapping = r->m_mapScalarResult->GetResultMapping();
                part->m_fringesResultBlockID = valuesId++;
            }
            if (r->m_mapVectorResult && p->GetMapVectorID().GetResultID() >= 0)
            {
                XQRealMinMax range;
                frameSet->GetVectorMinMax(&range, p->GetMapVectorID());
                if (r->m_mapVectorResult->GetVectors(r->m_mapVectorResult->GetResultMapping()) &&
                    !Write3DResults(database, r->m_mapVectorResult, valuesId, geomId, range.GetMax(), nullptr, XQFEM_RESMAPPING_UNKNOWN))
                    return false;
                part->m_vectorResultBlockID = valuesId++;
            }
            ++geomId;
        }
        if (!WriteValuesBlock(block.p())) return false;
    }
    // As in the other exports, the counters are stored back only after the last surface has been
    // written.
    m_nextGeometryBlockId = geomId;
    m_nextResultValuesBlockId = valuesId;
    return true;
}
