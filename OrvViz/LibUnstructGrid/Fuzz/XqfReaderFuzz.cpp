// libFuzzer target of the whole block-file reader road. Every input is written to a temporary file and taken
// two ways:
//  - straight through the reader: Open, the metadata, and for the first and last states the bounding box, the
//    geometry, every listed result (scalar, vector, displacement, position, transformation, visibility), the
//    result ranges, value queries by node, element and element node, and the sets;
//  - through the results database: Open, then AddState for the same states with every result and set listed,
//    each state twice, so that geometries are reused and sets go through the set manager;
//  - through the Swiftel reader that data sources create: Open, the metadata, the legacy properties (stored,
//    or converted from the older settings blocks) twice, the precomputed item directory, every precomputed
//    cutting plane, isosurface, cut surface and particle trace named in the file for a few states, and the
//    snapshot picture read straight from the file.

#include "LibUnstructGrid/Fuzz/XqfFuzzInput.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQPropertyGroupIPArray.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The states worth loading: the first two and the last two of the metadata.
std::vector<XQDataStateInfo const*> ChosenStates(XQDatabaseMetaData const& meta)
{
    // The returned pointers still belong to the metadata, so meta must outlive the vector.
    std::vector<XQDataStateInfo const*> states;
    int const n = meta.m_stateInfos.GetSize();
    for (int i = 0; i < n; ++i)
    {
        // With 10 states this takes 0, 1, 8 and 9. With 3 states, index 1 meets both conditions
        // but is still added once, because each index is visited once. Null entries are skipped,
        // so callers can dereference every pointer they get.
        if ((i < 2 || i >= n - 2) && meta.m_stateInfos[i])
        {
            states.push_back(meta.m_stateInfos[i]);
        }
    }
    return states;
}

// Picks the first listed section, or -1 when the info is null or lists no sections. Further
// sections of a result are not requested.
int SectionOf(XQDataResultInfo const* info)
{
    return info && info->m_sectionIDs.GetNumItems() > 0 ? info->m_sectionIDs[0] : -1;
}

// Ties the request to an already loaded geometry and always asks for model 0. Callers pass -1 as
// the section for the result kinds that they request without one.
XQFEMResultSpec ResultSpec(XQDataFEMGeometry* geometry, int stateID, int resultID, int sectionID)
{
    XQFEMResultSpec spec;
    spec.SetFEMGeometry(geometry);
    spec.m_stateID = stateID;
    spec.m_femModelID = 0;
    spec.m_resultID = resultID;
    spec.m_sectionID = sectionID;
    return spec;
}

// Every result of the metadata for one state over its geometry, straight from the reader.
void ReadResults(XQDataXQFInterface& reader, XQDatabaseMetaData const& meta, XQDataFEMGeometry* geometry, int stateID)
{
    // Return values are ignored throughout this function: a result that cannot be read must not
    // keep the later ones from being tried. Each iteration also starts with a new result object,
    // so no read sees data left by the one before.
    for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
    {
        XQDataResultInfo const* info = meta.m_scalarInfos[i];
        zrf::ref<XQDataScalarResult> result(new XQDataScalarResult());
        reader.GetScalar(ResultSpec(geometry, stateID, info->m_id, SectionOf(info)), result.p(), nullptr, nullptr);
        XQRealMinMax range;
        // The range is requested even if the read above failed, with the same result and section
        // pair, so both calls refer to the same data.
        reader.GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(info->m_id, SectionOf(info)), 0, stateID, &range);
    }
    for (int i = 0; i < meta.m_vectorInfos.GetSize(); ++i)
    {
        XQDataResultInfo const* info = meta.m_vectorInfos[i];
        zrf::ref<XQDataVectorResult> result(new XQDataVectorResult());
        reader.GetVector(ResultSpec(geometry, stateID, info->m_id, SectionOf(info)), result.p(), nullptr, nullptr);
        XQRealMinMax range;
        reader.GetResultMinMax(XQ_RESTYPE_VECTOR, XQResultID(info->m_id, SectionOf(info)), 0, stateID, &range);
    }
    for (int i = 0; i < meta.m_displacementInfos.GetSize(); ++i)
    {
        XQDataResultInfo const* info = meta.m_displacementInfos[i];
        zrf::ref<XQDataDisplacements> result(new XQDataDisplacements());
        reader.GetDisplacement(ResultSpec(geometry, stateID, info->m_id, -1), result.p(), nullptr, nullptr);
        XQRealMinMax range;
        reader.GetResultMinMax(XQ_RESTYPE_DISPLACEMENT, XQResultID(info->m_id, -1), 0, stateID, &range);
    }
    for (int i = 0; i < meta.m_elementResultInfos.GetSize(); ++i)
    {
        zrf::ref<XQDataElementResult> result(new XQDataElementResult());
        reader.GetElementResult(ResultSpec(geometry, stateID, meta.m_elementResultInfos[i]->m_id, -1), result.p(),
                                nullptr, nullptr);
    }
    for (int i = 0; i < meta.m_transformationInfos.GetSize(); ++i)
    {
        zrf::ref<XQDataTransformations> result(new XQDataTransformations());
        reader.GetTransformations(ResultSpec(geometry, stateID, meta.m_transformationInfos[i]->m_id, -1), result.p(),
                                  nullptr, nullptr);
    }
    for (int i = 0; i < meta.m_visibilityInfos.GetSize(); ++i)
    {
        zrf::ref<XQDataVisibilityResult> result(new XQDataVisibilityResult());
        reader.GetVisibility(ResultSpec(geometry, stateID, meta.m_visibilityInfos[i]->m_id, -1), result.p(), nullptr,
                             nullptr);
    }
    // The query items below name part index 0 and the first scalar, so at least one part and one
    // scalar must exist.
    if (meta.m_scalarInfos.GetSize() > 0 && geometry && geometry->GetNumParts() > 0)
    {
        // The first two items of the first part, by index, by node, by element and by element node.
        for (XQFEMResultMappingType mapping :
             {XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_ELEMENT, XQFEM_RESMAPPING_ELEMENT_NODES})
        {
            // A new query for each mapping keeps the result and state arrays at one entry each; a
            // reused one would grow with every AddGrow.
            XQFEMQuerySpec query;
            query.SetFEMGeometry(geometry);
            query.m_resultIDs.AddGrow(meta.m_scalarInfos[0]->m_id);
            query.m_stateIDs.AddGrow(stateID);
            query.m_resultMapping = mapping;
            query.m_femModelID = 0;
            XQFEMGeometryItemArray items;
            for (int k = 0; k < 2; ++k)
            {
                // Part and item are given by index, with -1 in the ID place. The item index k runs
                // over 0 and 1 without a look at the part's size, so the reader has to handle an
                // index beyond a part that holds a single item.
                items.Add(XQFEMGeometryItem(XQIndexID(0, -1), XQIndexID(k, -1), 255));
            }
            query.SetItems(items);
            XQDataValueCollection values;
            reader.Query(query, &values, nullptr, nullptr);
        }
    }
}

// Drives one reader through the order it needs: Open, then the metadata, which supplies the state,
// result and set IDs used by everything after it. A failure in either of these two steps ends the
// road, since there would be no IDs to ask for.
void ReaderRoad(std::string const& path)
{
    XQDataXQFInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(path.c_str()));
    XQError error;
    if (!reader.Open(files, nullptr, &error))
    {
        return;
    }
    XQDatabaseMetaData meta;
    if (!reader.GetMetaData(&meta, nullptr, &error))
    {
        return;
    }
    for (XQDataStateInfo const* state : ChosenStates(meta))
    {
        zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
        XQFEMGeometrySpec spec;
        // A state may list no geometry; -1 is then passed, and GetGeometry decides what to make of
        // it.
        spec.m_geometryID = state->m_femGeometryIDs.GetNumItems() > 0 ? state->m_femGeometryIDs[0] : -1;
        spec.m_stateID = state->m_id;
        spec.m_femModelID = 0;
        XQBox box;
        // Requested before the geometry is loaded, and its outcome is ignored, so the bounding box
        // code runs even for states whose geometry turns out to be unreadable.
        reader.GetGeometryBoundingBox(state->m_id, &box);
        // The results are read against this geometry, so a failure skips them for this state only;
        // the next chosen state is still tried.
        if (!reader.GetGeometry(spec, geometry.p(), nullptr, &error))
        {
            continue;
        }
        ReadResults(reader, meta, geometry.p(), state->m_id);
    }
    // Sets are requested by ID alone, without a state, so they are read once after the state loop.
    // They are reached even if no state had a readable geometry.
    for (int i = 0; i < meta.m_setInfos.GetSize(); ++i)
    {
        XQFEMSetSpec spec;
        spec.m_setID = meta.m_setInfos[i]->m_id;
        zrf::ref<XQDataSet> set(new XQDataSet());
        reader.GetSet(spec, set.p(), nullptr, &error);
    }
}

// Takes the same file through XQDatabase, which is handed its own reader and is not given anything
// from the direct road. All IDs are gathered from the metadata first, and then one spec that lists
// them all serves every AddState call.
void DatabaseRoad(std::string const& path)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
    database->SetFilename(XQString(path.c_str()));
    XQError error;
    if (!database->Open(nullptr, &error))
    {
        return;
    }
    // This is a reference to the database's own metadata, not a copy, so it is usable only while
    // the database is held. It is taken after Open has succeeded.
    XQDatabaseMetaData const& meta = *database->GetMetaData();
    XQResultIDArray scalars;
    XQResultIDArray vectors;
    XQResultIDArray elementResults;
    XQIntArray displacements;
    XQIntArray transformations;
    XQIntArray visibility;
    XQIntArray sets;
    for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
    {
        scalars.AddGrow(XQResultID(meta.m_scalarInfos[i]->m_id, SectionOf(meta.m_scalarInfos[i])));
    }
    for (int i = 0; i < meta.m_vectorInfos.GetSize(); ++i)
    {
        vectors.AddGrow(XQResultID(meta.m_vectorInfos[i]->m_id, SectionOf(meta.m_vectorInfos[i])));
    }
    for (int i = 0; i < meta.m_elementResultInfos.GetSize(); ++i)
    {
        elementResults.AddGrow(XQResultID(meta.m_elementResultInfos[i]->m_id, -1));
    }
    for (int i = 0; i < meta.m_displacementInfos.GetSize(); ++i)
    {
        displacements.AddGrow(meta.m_displacementInfos[i]->m_id);
    }
    for (int i = 0; i < meta.m_transformationInfos.GetSize(); ++i)
    {
        transformations.AddGrow(meta.m_transformationInfos[i]->m_id);
    }
    for (int i = 0; i < meta.m_visibilityInfos.GetSize(); ++i)
    {
        visibility.AddGrow(meta.m_visibilityInfos[i]->m_id);
    }
    for (int i = 0; i < meta.m_setInfos.GetSize(); ++i)
    {
        sets.AddGrow(meta.m_setInfos[i]->m_id);
    }
    // The spec stores the addresses of the local arrays above, so these must stay alive and in
    // scope until the last AddState call.
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pElementResultIDs = &elementResults;
    spec.m_pDisplacementResultIDs = &displacements;
    spec.m_pTransformationResultIDs = &transformations;
    spec.m_pVisibilityResultIDs = &visibility;
    spec.m_pSetIDs = &sets;
    // The state IDs are copied out before the first AddState, so the loops below hold no pointers
    // into the metadata while the database is being changed.
    std::vector<int> stateIDs;
    for (XQDataStateInfo const* state : ChosenStates(meta))
    {
        stateIDs.push_back(state->m_id);
    }
    // The whole list is run through twice rather than each state twice in a row: chosen states 0,
    // 1, 8, 9 are added as 0, 1, 8, 9, 0, 1, 8, 9. In the second pass every state has therefore
    // been requested before. A failed AddState does not stop the others.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int id : stateIDs)
        {
            database->AddState(id, spec, false, nullptr, &error);
        }
    }
}

// A precomputed item named by an "*INTERNALSTRING" block: its keyword, its ID and the states to ask for.
struct PrecomputedItem
{
    // Kept with its leading percent sign, because ReadPrecomputedItems compares the whole word.
    std::wstring keyword;
    int id = 0;
    std::vector<int> states;
};

// The next word of a line as the reader splits it: leading blanks and tabs skipped, ended by a blank, a tab
// or a comma.
std::wstring NextItemWord(std::wstring const& line, size_t* pos)
{
    // The caller keeps pos between calls to walk along a line. For "%CUTPLANE, 7" the first call
    // returns "%CUTPLANE" and moves pos from 0 to 10, just past the comma; the second skips the
    // blank, returns "7" and leaves pos at the line's end, 12.
    while (*pos < line.size() && (line[*pos] == L' ' || line[*pos] == L'\t'))
    {
        ++*pos;
    }
    size_t const start = *pos;
    while (*pos < line.size() && line[*pos] != L' ' && line[*pos] != L'\t' && line[*pos] != L',')
    {
        ++*pos;
    }
    std::wstring word = line.substr(start, *pos - start);
    // Exactly one separator is consumed, so "a,,b" yields "a", an empty word and "b". At the end
    // of the line pos stays equal to the size, which keeps the start given to substr in range and
    // makes further calls return empty words.
    if (*pos < line.size())
    {
        ++*pos;
    }
    return word;
}

int ItemInt(std::wstring const& word)
{
    return XQString(word.c_str()).AsInt(0);
}

// The items of the first item blocks, each with the states -1 to 3 and those of its first state lines;
// bounded so that one input stays fast.
std::vector<PrecomputedItem> PrecomputedItems(XQFParser* parser)
{
    // This limit counts collected items, not blocks, so blocks that are skipped as unreadable do
    // not use it up.
    constexpr int MAX_ITEMS = 16;
    constexpr size_t MAX_STATE_LINES = 4;
    std::vector<PrecomputedItem> items;
    // A null parser counts as having no blocks, which gives an empty list.
    int const numBlocks = parser ? parser->GetNumBlocks(XQF_INTERNALSTRING) : 0;
    for (int i = 0; i < numBlocks && static_cast<int>(items.size()) < MAX_ITEMS; ++i)
    {
        auto* block = dynamic_cast<XQFInternalStringBlock*>(parser->GetBlockByIndex(XQF_INTERNALSTRING, i));
        // The order of the tests matters: the block must exist and be read before its string is
        // requested, and the character pointer must be non-null before a std::wstring is built
        // from it.
        if (!block || !block->ReadBlock() || !~block->GetString())
        {
            continue;
        }
        std::wstring const text(~block->GetString());
        std::vector<std::wstring> lines;
        // Comparing with <= lets an empty text still produce one empty line, so lines.front()
        // below is valid. "a\nb" gives "a" with start moving to 2, then "b" with start moving to
        // 4, past the size of 3. Up to five lines are kept: the item line and four state lines.
        for (size_t start = 0; start <= text.size() && lines.size() <= MAX_STATE_LINES;)
        {
            size_t const end = std::min(text.find(L'\n', start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        size_t pos = 0;
        PrecomputedItem item;
        item.keyword = NextItemWord(lines.front(), &pos);
        item.id = ItemInt(NextItemWord(lines.front(), &pos));
        item.states = {-1, 0, 1, 2, 3};
        for (size_t k = 1; k < lines.size(); ++k)
        {
            size_t statePos = 0;
            int const state = ItemInt(NextItemWord(lines[k], &statePos));
            if (std::find(item.states.begin(), item.states.end(), state) == item.states.end())
            {
                item.states.push_back(state);
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The array holds plain pointers that the caller has to free after each getter call. Emptying it
// afterwards drops the freed pointers, so the same array can be passed to the next getter.
void DeleteResults(XQFeatureExtractionResultPtrArray* results)
{
    for (int i = 0; i < results->GetSize(); ++i)
    {
        delete (*results)[i];
    }
    results->RemoveAll();
}

// Every getter of the precomputed items, for each item's ID and states.
void ReadPrecomputedItems(XQDataXQFInterface& reader)
{
    // The temporary vector lives until the loop ends, so the item references stay valid.
    for (PrecomputedItem const& item : PrecomputedItems(reader.GetParser()))
    {
        for (int state : item.states)
        {
            XQError error;
            XQFeatureExtractionResultPtrArray results;
            // The first word selects the getter and must match exactly. An item with another
            // keyword passes through without any call.
            if (item.keyword == L"%CUTPLANE")
            {
                XQCutPlaneParameters params;
                params.SetID(item.id);
                // Starts as null so that the delete below does nothing if the getter sets no grid.
                XQCutPlaneGrid* grid = nullptr;
                reader.GetCutPlane(params, state, &results, &grid, nullptr, &error);
                delete grid;
                DeleteResults(&results);
                // The second call passes no grid pointer, which covers callers that want only the
                // extracted results.
                reader.GetCutPlane(params, state, &results, nullptr, nullptr, &error);
                DeleteResults(&results);
            }
            else if (item.keyword == L"%ISOSURFACE")
            {
                XQIsoSurfaceParameters params;
                params.SetID(item.id);
                reader.GetIsoSurface(params, state, &results, nullptr, &error);
                DeleteResults(&results);
            }
            else if (item.keyword == L"%CUTSURFACE")
            {
                XQCutSurfaceParameters params;
                params.SetID(item.id);
                zrf::ref<XQDataPartScalarResult> scalars(new XQDataPartScalarResult());
                zrf::ref<XQDataPartVectorResult> vectors(new XQDataPartVectorResult());
                XQCutSurfaceResult result;
                // The two part results are declared before the result that points to them, so they
                // are released only after it has been destroyed.
                result.m_scalarResult = scalars.p();
                result.m_vectorResult = vectors.p();
                reader.GetCutSurface(params, state, &result, nullptr, &error);
            }
            else if (item.keyword == L"%PARTICLETRACE")
            {
                XQParticleTraceParameters params;
                zrf::ref<XQParticleTraceData> trace(new XQParticleTraceData());
                // Both trace indices fill the same object, so the second read meets whatever the
                // first one left in it.
                for (int traceIndex = 0; traceIndex < 2; ++traceIndex)
                {
                    reader.GetParticleTrace(item.id, traceIndex, params, state, trace.p(), nullptr, &error);
                }
            }
        }
    }
}

void SwiftelRoad(std::string const& path)
{
    XQDataXQFSwiftelInterface reader;
    XQStringArray files;
    files.AddGrow(XQString(path.c_str()));
    XQError error;
    // There is no early return here, unlike on the other two roads, because the snapshot below has
    // to be tried even when Open fails.
    if (reader.Open(files, nullptr, &error))
    {
        XQDatabaseMetaData meta;
        reader.GetMetaData(&meta, nullptr, &error);
        for (int pass = 0; pass < 2; ++pass)
        {
            // Each pass gets an empty property root and image collection but the same reader, so
            // the second pass shows whether the first changed the reader in a way that breaks a
            // repeated call.
            zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI());
            zrf::ref<XQImageCollection> images(new XQImageCollection());
            reader.GetLegacyProperties(root.p(), images.p());
        }
        reader.HasPrecomputedCuttingPlanes();
        reader.HasPrecomputedIsosurfaces();
        reader.GetPrecomputedParticleTraceIDs();
        // Both getters below receive the same two arrays, so the isosurface call may find entries
        // from the cutting plane call.
        XQPropertyGroupIPArray groups;
        XQPropertyGroupIPArray parts;
        reader.GetLegacyCutplaneProperties(&groups, &parts);
        reader.GetLegacyIsoSurfaceProperties(&groups, &parts);
        ReadPrecomputedItems(reader);
    }
    zrf::ref<XQRGBImage> snapshot(new XQRGBImage());
    // A static call that takes only the path: it needs no opened reader and so also runs on files
    // that Open rejected.
    XQDataXQFInterface::GetSnapshotImage(XQString(path.c_str()), snapshot.p());
}

} // namespace

// libFuzzer calls this once before the first input, so logging is already quiet when parsing
// starts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    XqfFuzzQuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // One temporary file per process, rewritten for every input.
    std::string const& path = XqfFuzzInputPath("/tmp/xqf-reader-fuzz-XXXXXX");
    // If the file could not be opened, it may still hold the previous input, and running the roads
    // would blame the wrong data for a crash.
    if (!XqfFuzzWriteInput(path, data, size))
    {
        return 0;
    }

    // Each road creates its own reader on the same file, so a road that gives up early does not
    // keep the next from running.
    ReaderRoad(path);
    DatabaseRoad(path);
    SwiftelRoad(path);
    return 0;
}
