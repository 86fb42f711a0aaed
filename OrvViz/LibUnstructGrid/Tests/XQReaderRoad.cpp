/*
 * Drives one reader through a whole results file and counts what worked. Take opens a database
 * over the reader and hands it to Walk, which turns the metadata into a single request for
 * everything listed and then, state by state, loads it, asks for ranges and runs value queries.
 * Failures on the way are not reported one by one; they show only as lower counts in the outcome.
 * ReaderDataFile is separate from the walk and finds the test files by searching upwards for the
 * root of the source tree.
 */
#include "LibUnstructGrid/Tests/XQReaderRoad.h"

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace XQReaderRoad
{

namespace
{

// The source tree's root above a folder: the first folder up from it that holds the reader libraries.
std::filesystem::path SourceRootAbove(std::filesystem::path folder)
{
    // With an error code the check does not throw, and a folder that cannot be examined counts as
    // no match.
    std::error_code error;
    for (; !folder.empty(); folder = folder.parent_path())
    {
        if (std::filesystem::is_directory(folder / "OrvViz" / "LibUnstructGrid" / "Tests" / "Data", error))
        {
            return folder;
        }
        // The parent of the file system's root is the root itself, so without this the loop would
        // not end. A relative path ends instead by becoming empty.
        if (folder == folder.parent_path())
        {
            break;
        }
    }
    return {};
}

// Works for any info array whose entries have an m_id. The IDs are appended to the list, which is
// not emptied first, and an entry must not be null.
template <class INFOS>
void CollectResultIDs(INFOS const& infos, XQResultIDArray* ids)
{
    for (int i = 0; i < infos.GetSize(); ++i)
    {
        ids->AddGrow(XQResultID(infos[i]->m_id, -1));
    }
}

template <class INFOS>
void CollectIDs(INFOS const& infos, XQIntArray* ids)
{
    for (int i = 0; i < infos.GetSize(); ++i)
    {
        ids->AddGrow(infos[i]->m_id);
    }
}

// Every result, set and transformation the metadata lists, as one request.
struct EverythingListed
{
    // Each list is filled from the matching infos first, and the state request is then pointed at
    // the lists.
    explicit EverythingListed(XQDatabaseMetaData const& meta)
    {
        CollectResultIDs(meta.m_scalarInfos, &m_scalars);
        CollectResultIDs(meta.m_vectorInfos, &m_vectors);
        CollectResultIDs(meta.m_tensorInfos, &m_tensors);
        CollectResultIDs(meta.m_elementResultInfos, &m_elementResults);
        CollectIDs(meta.m_displacementInfos, &m_displacements);
        CollectIDs(meta.m_transformationInfos, &m_transformations);
        CollectIDs(meta.m_visibilityInfos, &m_visibility);
        CollectIDs(meta.m_setInfos, &m_sets);
        // The request holds addresses of this object's own lists. A copy of the object would still
        // point into the original, so it is passed by reference and must outlive every use of
        // m_spec.
        m_spec.m_pScalarResultIDs = &m_scalars;
        m_spec.m_pVectorResultIDs = &m_vectors;
        m_spec.m_pTensorResultIDs = &m_tensors;
        m_spec.m_pElementResultIDs = &m_elementResults;
        m_spec.m_pDisplacementResultIDs = &m_displacements;
        m_spec.m_pTransformationResultIDs = &m_transformations;
        m_spec.m_pVisibilityResultIDs = &m_visibility;
        m_spec.m_pSetIDs = &m_sets;
    }

    XQResultIDArray m_scalars;
    XQResultIDArray m_vectors;
    XQResultIDArray m_tensors;
    XQResultIDArray m_elementResults;
    XQIntArray m_displacements;
    XQIntArray m_transformations;
    XQIntArray m_visibility;
    XQIntArray m_sets;
    XQStateSpec m_spec;
};

// The range of every listed result in a state.
void RangeOfEveryResult(XQDataInterface* reader, EverythingListed const& listed, int stateID)
{
    // One range object serves all the calls and is not read afterwards, nor are the return values.
    // The ranges do not enter the outcome.
    XQRealMinMax range;
    struct
    {
        XQFEMResultType m_type;
        XQResultIDArray const* m_ids;
    } const kinds[] = {{XQ_RESTYPE_SCALAR, &listed.m_scalars},
                       {XQ_RESTYPE_VECTOR, &listed.m_vectors},
                       {XQ_RESTYPE_TENSOR, &listed.m_tensors},
                       {XQ_RESTYPE_ELEMENT, &listed.m_elementResults}};
    for (auto const& kind : kinds)
    {
        for (int i = 0; i < kind.m_ids->GetNumItems(); ++i)
        {
            reader->GetResultMinMax(kind.m_type, kind.m_ids->Get(i), 0, stateID, &range);
        }
    }
    // Displacements are listed by plain numbers, so they are wrapped in a result ID here and
    // cannot share the table above.
    for (int i = 0; i < listed.m_displacements.GetNumItems(); ++i)
    {
        reader->GetResultMinMax(XQ_RESTYPE_DISPLACEMENT, XQResultID(listed.m_displacements[i], -1), 0, stateID,
                                &range);
    }
}

// Queries of every scalar and vector result of a state's model by node, by element and by element node, over
// the first two items of each part. Returns the number of queries that succeeded.
int QueryEveryResult(XQDataInterface* reader, EverythingListed const& listed, XQDataFEMGeometry* geometry,
                     int femModelID, int stateID)
{
    // The same items serve every query. A geometry of 3 parts gives 6 items, numbers 0 and 1 of
    // each part, without a look at how many items the part has.
    XQFEMGeometryItemArray items;
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        for (int k = 0; k < 2; ++k)
        {
            items.Add(XQFEMGeometryItem(XQIndexID(p, -1), XQIndexID(k, -1), 0));
        }
    }
    int succeeded = 0;
    for (XQFEMResultType type : {XQ_RESTYPE_SCALAR, XQ_RESTYPE_VECTOR})
    {
        // Both lists have the same type, so this binds to the chosen one without copying it.
        XQResultIDArray const& ids = type == XQ_RESTYPE_SCALAR ? listed.m_scalars : listed.m_vectors;
        for (int i = 0; i < ids.GetNumItems(); ++i)
        {
            for (XQFEMResultMappingType mapping :
                 {XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_ELEMENT, XQFEM_RESMAPPING_ELEMENT_NODES})
            {
                // Each query starts from a new object, because AddGrow appends and the IDs of
                // earlier rounds would otherwise pile up.
                XQFEMQuerySpec query;
                query.SetFEMGeometry(geometry);
                query.m_resultIDs.AddGrow(ids.Get(i).GetResultID());
                query.m_stateIDs.AddGrow(stateID);
                query.m_resultMapping = mapping;
                query.m_resultType = type;
                query.m_femModelID = femModelID;
                query.SetItems(items);
                XQDataValueCollection values;
                XQError error;
                // A query that fails is just not counted. With 2 scalars and 1 vector, at most 9
                // of these succeed, three mappings for each result.
                if (reader->Query(query, &values, nullptr, &error))
                {
                    ++succeeded;
                }
            }
        }
    }
    return succeeded;
}

} // namespace

std::string ReaderDataFile(std::string const& name)
{
    std::error_code error;
    std::filesystem::path root;
    // The environment variable goes first. If it is unset, or no source root lies above it, the
    // search starts again from the running executable.
    if (char const* data = std::getenv("ORV_TEST_DATA"))
    {
        root = SourceRootAbove(std::filesystem::absolute(data, error));
    }
    if (root.empty())
    {
        // /proc/self/exe is a link to the executable on Linux. Where it cannot be read the path is
        // empty, and so is the root.
        root = SourceRootAbove(std::filesystem::read_symlink("/proc/self/exe", error).parent_path());
    }
    for (char const* library : {"OrvViz/LibUnstructGrid", "OrvViz/LibUnstructXQFx", "Common"})
    {
        std::filesystem::path const file = root / library / "Tests" / "Data" / name;
        // The root is checked as well, since an empty one would make the path relative to the
        // current folder. The first library that has the file wins.
        if (!root.empty() && std::filesystem::is_regular_file(file, error))
        {
            return file.string();
        }
    }
    return {};
}

Outcome Take(XQDataInterface* reader, std::string const& fileName)
{
    // The counting reference frees the database on both ways out of the function.
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    database->SetFilename(XQString(fileName.c_str()));
    XQError error;
    if (!database->Open(nullptr, &error))
    {
        // A default outcome has m_opened false and all counts zero, which tells a failed open from
        // a file without states.
        return Outcome();
    }
    // The walk needs the open database, so its counts are taken before Close.
    Outcome const outcome = Walk(database.p());
    database->Close();
    return outcome;
}

Outcome Walk(XQDatabase* database)
{
    Outcome outcome;
    // Set without a check: the caller must pass a database that is already open, and its metadata
    // is used right away.
    outcome.m_opened = true;
    XQDatabaseMetaData const& meta = *database->GetMetaData();
    // Built once and kept for the whole walk, because every AddState reads the lists through the
    // pointers in its request.
    EverythingListed const listed(meta);
    XQDataInterface* reader = database->GetDataInterface();
    outcome.m_states = meta.m_stateInfos.GetSize();
    for (int s = 0; s < meta.m_stateInfos.GetSize(); ++s)
    {
        int const stateID = meta.m_stateInfos[s]->m_id;
        XQError error;
        // A state that does not load is not counted, but its ranges and queries are still tried.
        if (database->AddState(stateID, listed.m_spec, false, nullptr, &error))
        {
            ++outcome.m_statesLoaded;
        }
        RangeOfEveryResult(reader, listed, stateID);
        for (int m = 0; m < meta.m_femModelInfos.GetSize(); ++m)
        {
            int const femModelID = meta.m_femModelInfos[m]->GetID();
            XQDataFEMModel* model = database->GetFEMModel(stateID, femModelID);
            // The model or its geometry may be missing for a state, and then there is nothing to
            // query.
            XQDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
            if (geometry)
            {
                outcome.m_queries += QueryEveryResult(reader, listed, geometry, femModelID, stateID);
            }
        }
    }
    return outcome;
}

} // namespace XQReaderRoad
