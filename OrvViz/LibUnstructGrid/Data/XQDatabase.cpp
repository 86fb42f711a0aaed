/*
 * Connects a data interface, which reads the files, with the metadata it reports and the states
 * held in memory. Open fills the metadata, lets compatible result calculators add their result
 * infos and applies default displacement scales; Reload repeats this and keeps the states that
 * still match by name. Queries walk states, then models, then geometries, and the gathering ones
 * drop duplicates by pointer because models can share a geometry. Changing a calculator marks its
 * loaded results as stale, and DeleteUnreferencedItems passes those marks and the clients'
 * registered results to the states.
 */
#include "LibUnstructGrid/Data/XQDatabase.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataFEMModelPtrArray.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Derived/XQResultCalculator.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorManager.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorRegistry.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <cwchar>
#include <unordered_set>
#include <vector>

namespace {

// The ID lists whose equality tells Reload that the file's content did not change.
struct ContentIDs
{
    XQIntArray femModels;
    XQIntArray parts;
    XQIntArray elementResults;
    XQIntArray sets;
    XQResultIDArray scalars;
    XQResultIDArray vectors;
    XQIntArray displacements;
    XQIntArray transformations;

    // The lists are held by value, so a snapshot taken before Open still has the old IDs after
    // Open has cleared the metadata.
    explicit ContentIDs(const XQDatabaseMetaData& metaData)
    {
        metaData.GetAllFEMModelIDs(&femModels);
        metaData.GetAllPartIDs(&parts);
        metaData.GetAllElementResultIDs(&elementResults);
        metaData.GetAllSetIDs(&sets);
        metaData.GetAllScalarResultIDs(&scalars);
        metaData.GetAllVectorResultIDs(&vectors);
        metaData.GetAllDisplacementIDs(&displacements);
        metaData.GetAllTransformationResultIDs(&transformations);
    }

    bool operator==(const ContentIDs& o) const
    {
        // Only IDs are compared, so a result renamed under the same ID counts as unchanged. State
        // names play no part here; Reload matches those itself.
        return femModels == o.femModels && parts == o.parts && elementResults == o.elementResults && sets == o.sets &&
               scalars == o.scalars && vectors == o.vectors && displacements == o.displacements &&
               transformations == o.transformations;
    }
};

// First result info in the scalar, vector, tensor and displacement lists made by the calculator with the ID
// string; its list and index are returned through the outputs.
XQDataResultInfo* FindCalculatorInfo(XQDatabaseMetaData* metaData, const XQString& calculatorID,
                                     const XQString& idString, XQFEMResultType* type, int* index)
{
    // The order of this table decides which info is returned when more than one list holds a
    // match.
    static const XQFEMResultType kTypes[] = {XQ_RESTYPE_SCALAR, XQ_RESTYPE_VECTOR, XQ_RESTYPE_TENSOR,
                                             XQ_RESTYPE_DISPLACEMENT};
    for (XQFEMResultType kind : kTypes) {
        XQDataResultInfoINPArray* list = metaData->GetResults(kind);
        for (int i = 0; list && i < list->GetSize(); ++i) {
            XQDataResultInfo* info = (*list)[i];
            if (info && info->m_calculatorID == calculatorID && info->GetIDString() == idString) {
                *type = kind;
                *index = i;
                return info;
            }
        }
    }
    // The outputs keep the caller's values when nothing is found, so callers must test the
    // returned pointer before using them.
    return nullptr;
}

} // namespace

XQDatabase::XQDatabase(XQDataInterface* dataInterface)
    : m_dataInterface(dataInterface),
      m_metaData(new XQDatabaseMetaData),
      m_setManager(new XQDataSetManager(this)),
      m_states(this),
      m_logger(zrf::LogManager::instance()->logger(zrf::String("orv.zrf.unstruct")))
{
    // The database holds one reference for its whole life. The destructor gives it back with
    // SafeRelease instead of delete, so metadata that is also referenced elsewhere can outlive the
    // database.
    m_metaData->addRef();
}

XQDatabase::~XQDatabase()
{
    XQRefCountClass::SafeRelease(m_metaData);
    m_metaData = nullptr;
    delete m_setManager;
    m_setManager = nullptr;
    // The interface passed to the constructor is owned here, so the caller must neither delete it
    // nor give it to a second database.
    delete m_dataInterface;
    m_dataInterface = nullptr;
    m_compatibleResCalcs = nullptr;
    m_resultCalculatorRegistry = nullptr;
    m_staleObjects.clear();
    m_logger = nullptr;
    m_clientScalarResults.clear();
    m_clientVectorResults.clear();
    m_displacementScaleIDs.Free();
    m_displacementScaleFactors.Free();
    m_states.RemoveAll();
}

void XQDatabase::SetFilename(const XQString& fileName)
{
    // The list ends up with exactly one name. It is not used until the next Open, which passes it
    // to the interface.
    m_filenames.SetNumItems(0);
    m_filenames.AddGrow(fileName);
}

void XQDatabase::SetFilenames(const XQStringArray& fileNames)
{
    m_filenames = fileNames;
}

bool XQDatabase::IsOpen() const
{
    return m_dataInterface && m_dataInterface->IsOpen();
}

bool XQDatabase::Open(XQProgress* progress, XQError* error)
{
    zrf::Timer timer;
    ZRF_LOG_INFO(m_logger, zrf::String("XQDatabase::Open() called. Database ID: %1").arg(m_id));
    ZRF_ASSERT_RETURN_VALUE(m_dataInterface, false);

    if (!m_dataInterface->Open(m_filenames, progress, error)) {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error opening database via interface."));
        return false;
    }
    // The old metadata is cleared only once the interface has opened, so a failed open leaves it
    // in place. If reading the metadata fails below, the old content is already gone.
    m_metaData->ClearAll();
    if (!m_dataInterface->GetMetaData(m_metaData, progress, error)) {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error getting meta data from interface."));
        return false;
    }
    if (m_filenames.GetNumItems() > 0) {
        // The first file name replaces whatever name the interface reported; with an empty list
        // the interface's own entry stays.
        m_metaData->m_simulationInfo.m_filename = m_filenames[0];
    }

    // The former manager is dropped even when no registry is set. The calculator methods then
    // report that none are available instead of using calculators picked for the old metadata.
    m_compatibleResCalcs = nullptr;
    if (m_resultCalculatorRegistry.notNull() && m_resultCalculatorRegistry->calculatorCount() > 0) {
        m_compatibleResCalcs = new XQResultCalculatorManager;
        // Compatibility is judged against the metadata, so this has to follow GetMetaData.
        m_compatibleResCalcs->populateWithCompatibleResultCalculators(*m_resultCalculatorRegistry, *m_metaData);
        m_compatibleResCalcs->contributeResultInfoToMetaData(m_metaData);
    }

    // Runs after the calculators have contributed, so displacement infos that they may add are
    // covered as well.
    SetDisplacementScalingFromMetaData();

    ZRF_LOG_INFO(m_logger, zrf::String("Interface created. Type: %1").arg(m_dataInterface->GetType()));
    ZRF_LOG_INFO(m_logger, zrf::String("Database opened. Time used: %1").arg(timer.time()));
    return true;
}

bool XQDatabase::Close()
{
    return m_dataInterface ? m_dataInterface->Close() : true;
}

bool XQDatabase::Reload(XQProgress* progress, XQError* error)
{
    // States are matched by name because their IDs may differ after the reload. The names are
    // copied now, since Open clears the metadata they are read from.
    std::vector<XQString> stateNames(static_cast<size_t>(m_states.GetSize()));
    for (int i = 0; i < m_states.GetSize(); ++i) {
        const XQDataStateInfo* info = m_states[i] ? m_states[i]->GetMetaData() : nullptr;
        if (info) {
            stateNames[static_cast<size_t>(i)] = info->m_name;
        }
    }
    const ContentIDs before(*m_metaData);

    Close();
    if (!Open(progress, error)) {
        // Without new metadata there is nothing to match the states against, so states, metadata
        // and sets all go.
        ClearAll();
        ZRF_LOG_ERROR(m_logger, zrf::String("Error reloading database, file not found."));
        return false;
    }

    // One differing ID list is enough to drop every state: with set IDs 1, 2 before and 1, 2, 3
    // after, the name search below is skipped, match stays null and each state is removed even if
    // its name still exists.
    const bool changed = !(ContentIDs(*m_metaData) == before);
    const XQDataStateInfoINPArray& infos = m_metaData->m_stateInfos;
    // Runs backwards because RemoveAt moves the later states down. The states still to be visited
    // keep their index, so stateNames[i] continues to belong to m_states[i].
    for (int i = m_states.GetSize() - 1; i >= 0; --i) {
        XQDataState* state = m_states[i];
        if (!state) {
            continue;
        }
        // The names are compared in place: only the record that matches is made.
        const XQDataStateInfo* match = nullptr;
        const XQString& wanted = stateNames[static_cast<size_t>(i)];
        for (int k = 0; !changed && k < infos.GetSize(); ++k) {
            bool same = false;
            infos.ReadName(k, [&](const wchar_t* name, int length) {
                // The lengths are tested first so that wmemcmp does not read past the end of the
                // shorter name.
                same = length == wanted.Length() && std::wmemcmp(name, ~wanted, static_cast<size_t>(length)) == 0;
            });
            if (same) {
                match = infos[k];
                break;
            }
        }
        if (!match) {
            m_states.RemoveAt(i, 1, true);
            continue;
        }
        // The state keeps its loaded data and only takes over the ID that the file now gives it.
        state->SetID(match->m_id);
        // When the record lists no geometry IDs the models are left alone, even those whose ID is
        // not in m_femModelIDs.
        if (match->m_femGeometryIDs.GetNumItems() == 0) {
            continue;
        }
        for (int j = state->GetNumFEMModels() - 1; j >= 0; --j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            if (!model || !model->GetGeometry()) {
                continue;
            }
            // The two ID lists run in parallel: the geometry ID at position k belongs to the model
            // ID at k. With model IDs 1, 2 and geometry IDs 7, the geometry of model 1 gets ID 7,
            // model 2 has no entry and changes nothing, and a loaded model 3 is deleted.
            const int k = match->m_femModelIDs.Find(model->GetID(), 0, true);
            if (k < 0) {
                state->DeleteFEMModel(j);
            } else if (k < match->m_femGeometryIDs.GetNumItems()) {
                model->GetGeometry()->SetID(match->m_femGeometryIDs[k]);
            }
        }
    }
    return true;
}

// Rereads the metadata through the interface without opening the files again; states and sets stay
// loaded. If the interface fails, the previous metadata is already cleared.
bool XQDatabase::UpdateMetaData(XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(m_dataInterface, false);
    m_metaData->ClearAll();
    if (!m_dataInterface->GetMetaData(m_metaData, progress, error)) {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error getting meta data from interface."));
        return false;
    }
    SetDisplacementScalingFromMetaData();
    return true;
}

void XQDatabase::ClearAll()
{
    m_states.RemoveAll();
    m_metaData->ClearAll();
    // Sets are read for the geometries loaded at that time, so they go together with the states.
    m_setManager->SetNumSets(0);
}

// ---- Queries ----------------------------------------------------------------------------------------------

XQDataFEMModel* XQDatabase::GetFEMModel(int stateID, int femModelID)
{
    XQDataState* state = m_states.GetByID(stateID);
    return state ? state->GetFEMModelByID(femModelID) : nullptr;
}

const XQDataFEMModel* XQDatabase::GetFEMModel(int stateID, int femModelID) const
{
    const XQDataState* state = m_states.GetByID(stateID);
    return state ? state->GetFEMModelByID(femModelID) : nullptr;
}

void XQDatabase::GatherFEMModels(int geometryID, XQDataFEMModelPtrArray* models, const XQIntArray* stateIDs,
                                 const XQIntArray* femModelIDs)
{
    ZRF_ASSERT_RETURN(models);
    // Starting from the models already in the output makes the call append only new ones: a second
    // call with the same array and filters adds nothing.
    std::unordered_set<const XQDataFEMModel*> seen(models->GetData(), models->GetData() + models->GetSize());
    auto take = [&](XQDataFEMModel* model) {
        // A negative geometry ID takes any model, including one without a geometry. With an ID of
        // 0 or above, a model without a geometry is refused.
        if (!model || (geometryID >= 0 && (!model->GetGeometry() || model->GetGeometry()->GetID() != geometryID))) {
            return;
        }
        if (seen.insert(model).second) {
            models->Add(model);
        }
    };
    auto visitState = [&](XQDataState* state) {
        if (!state) {
            return;
        }
        // A null list means all models, while an empty list selects none. The state list below
        // follows the same rule.
        if (femModelIDs) {
            for (int k = 0; k < femModelIDs->GetNumItems(); ++k) {
                take(state->GetFEMModelByID((*femModelIDs)[k]));
            }
        } else {
            for (int j = 0; j < state->GetNumFEMModels(); ++j) {
                take(state->GetFEMModel(j));
            }
        }
    };
    if (stateIDs) {
        for (int k = 0; k < stateIDs->GetNumItems(); ++k) {
            visitState(m_states.GetByID((*stateIDs)[k]));
        }
    } else {
        for (int i = 0; i < m_states.GetSize(); ++i) {
            visitState(m_states[i]);
        }
    }
}

void XQDatabase::GatherFEMGeometries(XQDataFEMGeometryPtrArray* geometries, const XQIntArray* stateIDs,
                                     const XQIntArray* femModelIDs) const
{
    ZRF_ASSERT_RETURN(geometries);
    // An empty list counts as no filter here, unlike in GatherFEMModels, where it selects nothing.
    const bool allStates = !stateIDs || stateIDs->GetNumItems() == 0;
    const bool allModels = !femModelIDs || femModelIDs->GetNumItems() == 0;
    std::unordered_set<const XQDataFEMGeometry*> seen;
    for (int i = 0; i < geometries->GetSize(); ++i) {
        seen.insert((*geometries)[i]);
    }
    for (int i = 0; i < m_states.GetSize(); ++i) {
        const XQDataState* state = m_states[i];
        if (!state || (!allStates && stateIDs->Find(state->GetID(), 0, true) < 0)) {
            continue;
        }
        for (int j = 0; j < state->GetNumFEMModels(); ++j) {
            const XQDataFEMModel* model = state->GetFEMModel(j);
            if (!model || !model->GetGeometry() || (!allModels && femModelIDs->Find(model->GetID(), 0, true) < 0)) {
                continue;
            }
            // The output array takes non-const pointers although this method reaches the geometry
            // through const states, so callers can change what they receive.
            XQDataFEMGeometry* geometry = const_cast<XQDataFEMGeometry*>(model->GetGeometry());
            if (seen.insert(geometry).second) {
                geometries->Add(geometry);
            }
        }
    }
}

void XQDatabase::CollectDistinctGeometries(std::vector<XQDataFEMGeometry*>* geometries) const
{
    // The set starts empty and ignores what the output already contains, so callers pass an empty
    // vector. Two different geometries with the same ID are both kept, which VerifyFEMGeometryIDs
    // depends on.
    std::unordered_set<const XQDataFEMGeometry*> seen;
    for (int i = 0; i < m_states.GetSize(); ++i) {
        const XQDataState* state = m_states[i];
        for (int j = 0; state && j < state->GetNumFEMModels(); ++j) {
            const XQDataFEMModel* model = state->GetFEMModel(j);
            const XQDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
            if (geometry && seen.insert(geometry).second) {
                geometries->push_back(const_cast<XQDataFEMGeometry*>(geometry));
            }
        }
    }
}

XQDataFEMGeometry* XQDatabase::GetFEMGeometryByID(int geometryID)
{
    // The first match in state and model order is also the first distinct geometry with the ID.
    for (int i = 0; i < m_states.GetSize(); ++i) {
        XQDataState* state = m_states[i];
        for (int j = 0; state && j < state->GetNumFEMModels(); ++j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            XQDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
            if (geometry && geometry->GetID() == geometryID) {
                return geometry;
            }
        }
    }
    return nullptr;
}

const XQDataFEMGeometry* XQDatabase::GetFEMGeometryByID(int geometryID) const
{
    // The search changes nothing, so the const overload reuses it and returns the result as const
    // again.
    return const_cast<XQDatabase*>(this)->GetFEMGeometryByID(geometryID);
}

int XQDatabase::GetNumParts(const XQIntArray* stateIDs, const XQIntArray* femModelIDs, XQDataState** state) const
{
    // Starting at -1 lets a state with 0 parts be chosen too. Only a larger count replaces the
    // choice, so the first of equal states wins: counts of 3, 5 and 5 select the second state and
    // return 5.
    int best = -1;
    const XQDataState* bestState = nullptr;
    auto consider = [&](const XQDataState* candidate) {
        if (!candidate) {
            return;
        }
        const int n = candidate->GetNumParts(femModelIDs);
        if (n > best) {
            best = n;
            bestState = candidate;
        }
    };
    if (stateIDs) {
        for (int k = 0; k < stateIDs->GetNumItems(); ++k) {
            consider(m_states.GetByID((*stateIDs)[k]));
        }
    } else {
        for (int i = 0; i < m_states.GetSize(); ++i) {
            consider(m_states[i]);
        }
    }
    // The state output is not written when no state was considered, so a caller that reads it must
    // initialise it first, as GetPartID does.
    if (!bestState) {
        return 0;
    }
    if (state) {
        *state = const_cast<XQDataState*>(bestState);
    }
    return best;
}

XQPartInstanceID XQDatabase::GetPartID(int partIndex, const XQIntArray* stateIDs, const XQIntArray* femModelIDs) const
{
    XQDataState* state = nullptr;
    // The index counts within the state that has the most parts. Loading or removing states can
    // change which state that is, so the same index may name another part afterwards.
    if (partIndex < 0 || GetNumParts(stateIDs, femModelIDs, &state) == 0 || !state) {
        return XQPartInstanceID();
    }
    return state->GetPartInstanceID(partIndex, femModelIDs);
}

bool XQDatabase::GetBoundingBox(XQBox* box, int displacementID, int transformationID)
{
    ZRF_ASSERT_RETURN_VALUE(box, false);
    box->Reset();
    bool any = false;
    for (int i = 0; i < m_states.GetSize(); ++i) {
        XQDataState* state = m_states[i];
        if (!state) {
            continue;
        }
        // The result tells whether a state exists, not whether the box was filled: if no state
        // delivers a box, it stays as Reset left it and the method still returns true.
        any = true;
        XQBox stateBox;
        if (state->GetBoundingBox(&stateBox, displacementID, transformationID)) {
            box->Add(stateBox);
        }
    }
    return any;
}

int XQDatabase::GetPartItemID(XQItemType type, const XQPartItem& item) const
{
    const XQDataFEMGeometry* geometry = GetFEMGeometryByID(item.GetGeometryID());
    const XQDataFEMPart* part = geometry ? geometry->GetPartByID(item.GetPartID()) : nullptr;
    if (!part) {
        return -1;
    }
    const XQIntArray* ids = nullptr;
    if (type == XQ_ITEM_NODE) {
        ids = part->GetNodes() ? part->GetNodes()->GetIDArray() : nullptr;
    } else if (type >= XQ_ITEM_ELEMENT && type <= XQ_ITEM_ELEMENT_FACE_NODE) {
        // The test relies on the numeric order of the item types. Each type in this range resolves
        // to the ID of the element, not to one of a face or node on it.
        ids = part->GetElements() ? part->GetElements()->GetElementIDArray() : nullptr;
    }
    const int index = item.GetItemIndex();
    // Covers a part without nodes or elements, whose ID array is null, as well as an index outside
    // the array: with 4 IDs, index 4 already gives -1.
    if (!ids || index < 0 || index >= ids->GetNumItems()) {
        return -1;
    }
    return (*ids)[index];
}

int XQDatabase::GetUnusedFEMGeometryID()
{
    std::vector<XQDataFEMGeometry*> geometries;
    CollectDistinctGeometries(&geometries);
    std::unordered_set<int> used;
    for (const XQDataFEMGeometry* geometry : geometries) {
        used.insert(geometry->GetID());
    }
    // Finds the smallest free ID from 0 upward: with 0, 1 and 3 in use the result is 2. Nothing is
    // reserved, so a second call returns the same ID until a loaded geometry has taken it.
    int id = 0;
    while (used.count(id) != 0) {
        ++id;
    }
    return id;
}

bool XQDatabase::VerifyFEMGeometryIDs()
{
    std::vector<XQDataFEMGeometry*> geometries;
    CollectDistinctGeometries(&geometries);
    std::unordered_set<int> used;
    for (const XQDataFEMGeometry* geometry : geometries) {
        // The insertion fails when a different geometry already has this ID. A geometry shared by
        // several models is in the list once, so sharing is not taken for a clash.
        if (!used.insert(geometry->GetID()).second) {
            return false;
        }
    }
    return true;
}

// ---- Displacement scale factors ---------------------------------------------------------------------------

void XQDatabase::RememberScaleFactor(int displacementID, double factor)
{
    // The two arrays run in parallel, factor i belonging to ID i, so an append to one needs an
    // append to the other. A known ID has its factor overwritten.
    const int i = m_displacementScaleIDs.Find(displacementID, 0, true);
    if (i >= 0) {
        m_displacementScaleFactors[i] = factor;
    } else {
        m_displacementScaleIDs.AddGrow(displacementID);
        m_displacementScaleFactors.AddGrow(factor);
    }
}

void XQDatabase::ScaleDisplacements(double factor, int displacementID, XQResultID vectorID)
{
    for (int i = 0; i < m_states.GetSize(); ++i) {
        if (XQDataState* state = m_states[i]) {
            state->ScaleDisplacements(factor, displacementID, vectorID);
        }
    }
    // The factor is stored even if no state is loaded, so GetDisplacementScaleFactor reports what
    // was last requested, not what was applied to data.
    RememberScaleFactor(displacementID, factor);
}

double XQDatabase::GetDisplacementScaleFactor(int displacementID) const
{
    const int i = m_displacementScaleIDs.Find(displacementID, 0, true);
    // The index test must come first, as it guards the array access. An unknown ID and a stored
    // undefined factor both give the same undefined value, so callers have one case to test.
    if (i < 0 || m_displacementScaleFactors[i] > XQ_UNDEFINED_REAL_THRESHOLD) {
        return XQ_UNDEFINED_REAL;
    }
    return m_displacementScaleFactors[i];
}

void XQDatabase::ClearAllDisplacementScaleFactors()
{
    // Only the remembered factors are dropped; the displacements in the states are not scaled
    // back. Both arrays are freed together to stay parallel.
    m_displacementScaleIDs.Free();
    m_displacementScaleFactors.Free();
}

void XQDatabase::SetDisplacementScalingFromMetaData()
{
    const XQDataResultInfoINPArray& infos = m_metaData->m_displacementInfos;
    for (int i = 0; i < infos.GetSize(); ++i) {
        const XQDataResultInfo* info = infos[i];
        if (!info) {
            continue;
        }
        const float factor = info->m_defaultScaleFactor;
        // A default factor of 1 within the tolerance is neither applied nor remembered, so
        // GetDisplacementScaleFactor gives the undefined value for it, not 1, unless a factor was
        // stored for that ID earlier.
        if (XQFeq(factor, 1.0f, 1e-6f)) {
            continue;
        }
        for (int s = 0; s < m_states.GetSize(); ++s) {
            if (XQDataState* state = m_states[s]) {
                state->ScaleDisplacements(static_cast<double>(factor), info->m_id, XQ_NO_RESULT_ID);
            }
        }
        // Widening keeps the rounding of the float: a default of 0.1f is stored as about
        // 0.1000000015, so an exact comparison with the double 0.1 fails.
        RememberScaleFactor(info->m_id, static_cast<double>(factor));
    }
}

// ---- Sets -------------------------------------------------------------------------------------------------

bool XQDatabase::AddSets(const XQIntArray* setIDs, XQError* error)
{
    if (!m_dataInterface || !setIDs) {
        return true;
    }
    for (int k = 0; k < setIDs->GetNumItems(); ++k) {
        const int id = (*setIDs)[k];
        // Negative IDs and sets that are already held are skipped without an error: for 3, -1, 3
        // the set 3 is read once.
        if (id < 0 || m_setManager->GetSetByID(id)) {
            continue;
        }
        if (!m_metaData->m_setInfos.GetByID(id)) {
            ZRF_LOG_ERROR(m_logger, zrf::String("Illegal set ID specified"));
            // Stops at the first unknown ID. Sets added for earlier IDs in the same call stay in
            // the manager.
            return false;
        }
        std::vector<XQDataFEMGeometry*> distinct;
        CollectDistinctGeometries(&distinct);
        XQDataFEMGeometryPtrArray geometries;
        for (XQDataFEMGeometry* geometry : distinct) {
            geometries.Add(geometry);
        }
        XQFEMSetSpec spec;
        spec.m_setID = id;
        spec.SetFEMGeometries(geometries);

        // The local reference keeps the set alive while the interface fills it and releases it on
        // the early return if reading fails.
        zrf::ref<XQDataSet> set(new XQDataSet);
        set->SetID(id);
        if (!m_dataInterface->GetSet(spec, set.p(), nullptr, error)) {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error reading set. ID: %1.").arg(id));
            return false;
        }
        ZRF_LOG_INFO(m_logger, zrf::String("Set loaded from current interface. ID: %1").arg(id));
        m_setManager->AddSet(set.p());
    }
    return true;
}

// ---- Stale objects and clients ----------------------------------------------------------------------------

bool XQDatabase::TakeStale(XQRefCountClass* object)
{
    // Tests and clears the mark in one step, so after one marking only the first call for an
    // object returns true.
    if (!object || m_staleObjects.empty()) {
        return false;
    }
    auto it = m_staleObjects.find(zrf::ref<XQRefCountClass>(object));
    if (it == m_staleObjects.end()) {
        return false;
    }
    // Erasing drops the reference that the set held. If it was the last one the object is
    // destroyed, so a caller that goes on using the object needs its own reference.
    m_staleObjects.erase(it);
    return true;
}

void XQDatabase::SetResultAsStale(XQFEMResultType type, XQResultID id)
{
    // Other types are refused before the loop, which lets the default branch of the switch stand
    // for displacements alone.
    if (type != XQ_RESTYPE_SCALAR && type != XQ_RESTYPE_VECTOR && type != XQ_RESTYPE_TENSOR &&
        type != XQ_RESTYPE_DISPLACEMENT) {
        ZRF_FAIL_MSG("Result type not handled!");
        return;
    }
    for (int i = 0; i < m_states.GetSize(); ++i) {
        XQDataState* state = m_states[i];
        for (int j = 0; state && j < state->GetNumFEMModels(); ++j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            if (!model) {
                continue;
            }
            XQRefCountClass* result = nullptr;
            switch (type) {
            case XQ_RESTYPE_SCALAR: result = model->GetScalarByID(id); break;
            case XQ_RESTYPE_VECTOR: result = model->GetVectorByID(id); break;
            case XQ_RESTYPE_TENSOR: result = model->GetTensorByID(id); break;
            // Displacements are looked up by the plain result ID, so the section of the ID has no
            // effect for them.
            default: result = model->GetDisplacementsByID(id.GetResultID()); break;
            }
            if (result) {
                // The mark is also a reference: a stale result stays alive until its mark is taken
                // or cleared, even if its model lets go of it. A result found twice is still
                // marked once.
                m_staleObjects.insert(zrf::ref<XQRefCountClass>(result));
            }
        }
    }
}

void XQDatabase::SetTransformationResultAsStale(int transformationID)
{
    for (int i = 0; i < m_states.GetSize(); ++i) {
        XQDataState* state = m_states[i];
        for (int j = 0; state && j < state->GetNumFEMModels(); ++j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            XQDataTransformations* result = model ? model->GetTransformationsByID(transformationID) : nullptr;
            if (result) {
                m_staleObjects.insert(zrf::ref<XQRefCountClass>(result));
            }
        }
    }
}

// The mark sits on the geometry object, not on the model. A geometry shared with a model of
// another ID is therefore stale for that model too.
void XQDatabase::SetGeometryAsStale(int femModelID)
{
    for (int i = 0; i < m_states.GetSize(); ++i) {
        XQDataState* state = m_states[i];
        for (int j = 0; state && j < state->GetNumFEMModels(); ++j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            if (model && model->GetID() == femModelID && model->GetGeometry()) {
                m_staleObjects.insert(zrf::ref<XQRefCountClass>(model->GetGeometry()));
            }
        }
    }
}

bool XQDatabase::IsObjectStale(XQRefCountClass* object) const
{
    // Leaves the mark in place, whereas TakeStale removes it.
    return object && m_staleObjects.count(zrf::ref<XQRefCountClass>(object)) != 0;
}

void XQDatabase::ClearStaleFlags()
{
    m_staleObjects.clear();
}

void XQDatabase::RegisterClientResultUsage(void* client, const XQResultIDArray& scalarIDs,
                                           const XQResultIDArray& vectorIDs)
{
    // Each call replaces the client's former lists, so a client has to pass everything it uses
    // every time. The pointer serves as a key and is not dereferenced.
    m_clientScalarResults[client] = scalarIDs;
    m_clientVectorResults[client] = vectorIDs;
}

void XQDatabase::RemoveClient(void* client)
{
    // Until this call the client's lists keep counting as used in DeleteUnreferencedItems, even if
    // the client no longer exists. Removing an unknown client does nothing.
    m_clientScalarResults.erase(client);
    m_clientVectorResults.erase(client);
}

void XQDatabase::GetResultsReferencedByClients(XQResultIDArray* scalarIDs, XQResultIDArray* vectorIDs) const
{
    ZRF_ASSERT_RETURN(scalarIDs && vectorIDs);
    for (const auto& entry : m_clientScalarResults) {
        // Merges into what the array already holds: clients using results A, B and B, C leave A, B
        // and C, each once.
        scalarIDs->AddUniqueGrow(entry.second);
    }
    for (const auto& entry : m_clientVectorResults) {
        vectorIDs->AddUniqueGrow(entry.second);
    }
}

bool XQDatabase::DeleteUnreferencedItems()
{
    XQResultIDArray usedScalars;
    XQResultIDArray usedVectors;
    GetResultsReferencedByClients(&usedScalars, &usedVectors);
    if (!m_dataInterface) {
        return true;
    }
    // Runs backwards so that removing state i does not shift the states still to be visited.
    for (int i = m_states.GetSize() - 1; i >= 0; --i) {
        XQDataState* state = m_states[i];
        if (!state) {
            continue;
        }
        // A count of 1 means that the state list holds the only reference. Anyone else holding one
        // keeps the state from being deleted as a whole.
        if (m_deleteUnreferencedData && state->refCount() == 1) {
            ZRF_LOG_INFO(m_logger, zrf::String("State %1, ID: %2  deleted").arg(i).arg(state->GetID()));
            m_states.RemoveAt(i, 1, true);
            continue;
        }
        // The call is made even when deletion is switched off; the flag is passed on along with
        // the results in use. The stale marks go by pointer, so the state can change them.
        const int removed =
            state->DeleteUnreferencedItems(usedScalars, usedVectors, m_deleteUnreferencedData, &m_staleObjects);
        if (removed > 0) {
            ZRF_LOG_INFO(m_logger,
                         zrf::String("State %1, ID %2:  %3 results deleted").arg(i).arg(state->GetID()).arg(removed));
        }
    }
    return true;
}

bool XQDatabase::CreateVectorResult(int displacementID, bool keepDisplacements, bool replaceExisting)
{
    for (int i = 0; i < m_states.GetSize(); ++i) {
        XQDataState* state = m_states[i];
        for (int j = 0; state && j < state->GetNumFEMModels(); ++j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            // The loop stops at the first failing model. Models handled before it keep their new
            // vector result, while the metadata is still unchanged because it is updated after the
            // loop.
            if (model && !model->CreateVectorResult(displacementID, keepDisplacements, replaceExisting)) {
                ZRF_LOG_ERROR(m_logger, zrf::String("Error creating vector result."));
                return false;
            }
        }
    }
    const XQDataResultInfo* info = m_metaData->m_displacementInfos.GetByID(displacementID);
    if (info) {
        // The vector info is a copy with only the result type changed, so the vector result is
        // listed under the same ID as the displacement it came from.
        XQDataResultInfo* vectorInfo = new XQDataResultInfo(*info);
        vectorInfo->m_resultType = XQ_RESTYPE_VECTOR;
        m_metaData->m_vectorInfos.Add(vectorInfo);
        // The displacement info may be deleted only after it has been copied, because info points
        // to that very entry.
        if (!keepDisplacements) {
            m_metaData->m_displacementInfos.DeleteByID(displacementID);
        }
    }
    return true;
}

// ---- Result calculators -----------------------------------------------------------------------------------

void XQDatabase::SetResultCalculatorRegistry(const XQResultCalculatorRegistry* registry)
{
    // The manager is built in Open, so existing calculators stay until then. Creating or
    // recreating a calculator uses the new registry at once.
    m_resultCalculatorRegistry = registry;
}

bool XQDatabase::CheckCalculatorManager() const
{
    // A manager exists only after an Open with a registry that contains at least one calculator.
    if (m_compatibleResCalcs.isNull()) {
        ZRF_LOG_ERROR(m_logger, zrf::String("No result calculators available"));
        return false;
    }
    return true;
}

bool XQDatabase::CreateResultCalculator(const XQString& calculatorID, const XQString& idString,
                                        const XQString& initString)
{
    if (!CheckCalculatorManager()) {
        return false;
    }
    // The registry is tested first because the call after it dereferences it. If either condition
    // fails, the metadata gets no new contribution.
    if (m_resultCalculatorRegistry.isNull() ||
        !m_compatibleResCalcs->addInitStringCalculator(calculatorID, idString, initString, *m_resultCalculatorRegistry,
                                                       *m_metaData)) {
        return false;
    }
    m_compatibleResCalcs->contributeResultInfoToMetaData(m_metaData);
    return true;
}

bool XQDatabase::RecreateResultCalculator(const XQString& calculatorID, const XQString& idString,
                                          const XQString& initString)
{
    if (!CheckCalculatorManager()) {
        return false;
    }
    if (m_resultCalculatorRegistry.isNull() ||
        !m_compatibleResCalcs->recreateInitStringCalculator(calculatorID, idString, initString,
                                                            *m_resultCalculatorRegistry, *m_metaData)) {
        return false;
    }
    m_compatibleResCalcs->contributeResultInfoToMetaData(m_metaData);
    XQFEMResultType type = XQ_RESTYPE_NONE;
    int index = -1;
    // The lookup follows the contribution so that it sees the current infos. Results already
    // loaded under the found ID came from the former calculator and are marked stale; if no info
    // is found, nothing is marked and the call still succeeds.
    if (const XQDataResultInfo* info = FindCalculatorInfo(m_metaData, calculatorID, idString, &type, &index)) {
        SetResultAsStale(type, XQResultID(info->m_id, -1));
    }
    return true;
}

bool XQDatabase::DeleteResultCalculator(const XQString& calculatorID, const XQString& idString)
{
    if (!CheckCalculatorManager()) {
        return false;
    }
    if (!m_compatibleResCalcs->deleteResultCalculator(calculatorID, idString)) {
        return false;
    }
    XQFEMResultType type = XQ_RESTYPE_NONE;
    int index = -1;
    // The calculator is already deleted at this point, so false here means that its result info
    // was not found, not that nothing happened.
    if (!FindCalculatorInfo(m_metaData, calculatorID, idString, &type, &index)) {
        return false;
    }
    // The index is valid only for the list of the returned type, and only while that list stays
    // unchanged, so the removal follows the search directly. Results already loaded in the states
    // are not touched.
    m_metaData->GetResults(type)->RemoveAt(index, 1, true);
    return true;
}

bool XQDatabase::GetResultCalculatorParams(XQFEMResultType resultType, int resultID,
                                           XQResultCalculatorParams* params) const
{
    if (!CheckCalculatorManager()) {
        return false;
    }
    ZRF_ASSERT_RETURN_VALUE(m_compatibleResCalcs->calculatorCount() > 0, false);
    // The cast turns a negative index into a very large number, -1 into the largest size_t, so the
    // one range test below refuses it as well.
    const size_t calcIdx = static_cast<size_t>(m_compatibleResCalcs->indexOfCalculatorForResultId(resultID));
    ZRF_ASSERT_RETURN_VALUE(calcIdx < m_compatibleResCalcs->calculatorCount(), false);
    const XQResultCalculator* calculator = m_compatibleResCalcs->calculator(calcIdx);
    ZRF_ASSERT_RETURN_VALUE(calculator, false);
    // The calculator is chosen by result ID alone. This check refuses a caller that means a result
    // of another type with the same ID.
    ZRF_ASSERT_RETURN_VALUE(calculator->outputResultType() == resultType, false);
    return calculator->getParameters(params);
}

bool XQDatabase::SetResultCalculatorParams(XQFEMResultType resultType, int resultID,
                                           const XQResultCalculatorParams& params)
{
    if (!CheckCalculatorManager()) {
        return false;
    }
    ZRF_ASSERT_RETURN_VALUE(m_compatibleResCalcs->calculatorCount() > 0, false);
    const size_t calcIdx = static_cast<size_t>(m_compatibleResCalcs->indexOfCalculatorForResultId(resultID));
    // Must come before the access to the calculator, as the index may be out of range for a result
    // that no calculator produces.
    ZRF_ASSERT_RETURN_VALUE(calcIdx < m_compatibleResCalcs->calculatorCount(), false);
    XQResultCalculator* calculator = m_compatibleResCalcs->calculator(calcIdx);
    ZRF_ASSERT_RETURN_VALUE(calculator, false);
    ZRF_ASSERT_RETURN_VALUE(calculator->outputResultType() == resultType, false);
    // Refused parameters end the call before anything is marked, so the loaded results do not
    // become stale.
    if (!calculator->setParameters(params)) {
        ZRF_LOG_ERROR(m_logger, zrf::String("Failed to set calculator parameters for calculator with result '%1'")
                                    .arg(XQZrfConvertApi::toString(calculator->resultName())));
        return false;
    }
    // Results loaded so far were computed with the old parameters. They are only marked here, in
    // every state and model that holds them; nothing is recomputed in this call.
    SetResultAsStale(resultType, XQResultID(resultID, -1));
    return true;
}
