/*
 * Handles the operations on a set that need the database behind it, reached through the set's
 * manager. Name and description are looked up in the metadata by set ID. The two fill functions
 * pick FEM models by state ID and model ID and leave it to each model to add its matching items. A
 * set without a manager therefore reads as unnamed and cannot be filled.
 */
#include "LibUnstructGrid/Data/XQDataSetQueries.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

namespace {

const XQDatabase* DatabaseOf(const XQDataSet& set)
{
    const XQDataSetManager* manager = set.GetManager();
    return manager ? manager->GetDatabase() : nullptr;
}

// Null as soon as one link from manager to database to metadata is missing, or when no record has
// the set's ID; callers turn that into an empty text. The record is looked up anew at each call,
// so a changed set ID also changes the reported name.
const XQDataSetInfo* InfoOf(const XQDataSet& set)
{
    const XQDatabase* database = DatabaseOf(set);
    const XQDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    return metaData ? metaData->m_setInfos.GetByID(set.GetID()) : nullptr;
}

// The database of the set's manager; logs and returns null when the set is not held by one.
XQDatabase* RequireDatabase(XQDataSet* set)
{
    // A missing database is an error here, unlike in the text lookups, because there are no models
    // to fill from.
    XQDataSetManager* manager = set->GetManager();
    XQDatabase* database = manager ? manager->GetDatabase() : nullptr;
    if (!database) {
        zrf::Logger* logger = zrf::LogManager::instance()->logger(zrf::String("orv.zrf.unstruct"));
        ZRF_LOG_ERROR(logger, zrf::String("Set %1 is not held by the set manager of a database").arg(set->GetID()));
    }
    return database;
}

// Calls fill(model) for the FEM models with listed IDs of the loaded states with listed IDs.
template <class FILL>
void ForListedModels(XQDatabase* database, const XQIntArray& stateIDs, const XQIntArray& femModelIDs, FILL fill)
{
    // The database's order drives the walk and the ID lists only filter it: with states stored as
    // 1, 2, 3, the list {3, 1} visits 1 before 3. Listed IDs that match nothing are passed over
    // silently.
    XQDataStateIPArray& states = database->GetStates();
    for (int i = 0; i < states.GetSize(); ++i) {
        XQDataState* state = states[i];
        if (!state || stateIDs.Find(state->GetID(), 0, true) < 0) {
            continue;
        }
        for (int j = 0; j < state->GetNumFEMModels(); ++j) {
            XQDataFEMModel* model = state->GetFEMModel(j);
            if (model && femModelIDs.Find(model->GetID(), 0, true) >= 0) {
                fill(model);
            }
        }
    }
}

} // namespace

XQString XQDataSetGetName(const XQDataSet& set)
{
    const XQDataSetInfo* info = InfoOf(set);
    return info ? info->m_name : XQString(L"");
}

XQString XQDataSetGetDescription(const XQDataSet& set)
{
    const XQDataSetInfo* info = InfoOf(set);
    return info ? info->m_description : XQString(L"");
}

bool XQDataSetAddByScalarResult(XQDataSet* set, XQResultID scalarID, const XQIntArray& stateIDs,
                                const XQIntArray& femModelIDs, int partID, XQRealMinMax range)
{
    ZRF_ASSERT_RETURN_VALUE(set, false);
    XQDatabase* database = RequireDatabase(set);
    if (!database) {
        return false;
    }
    // The models receive only the two limits, without the indices that XQRealMinMax carries beside
    // them.
    const XQRealRange bounds(range.GetMin(), range.GetMax());
    ForListedModels(database, stateIDs, femModelIDs,
                    [&](XQDataFEMModel* model) { model->AddToSetByScalar(set, scalarID, partID, bounds); });
    // True means that the matching models were asked, not that an item was added.
    return true;
}

bool XQDataSetAddByUserProperty(XQDataSet* set, int propertyColumn, const XQIntArray& stateIDs,
                                const XQIntArray& femModelIDs, int partID, const XQIntArray& values)
{
    ZRF_ASSERT_RETURN_VALUE(set, false);
    // Tested before the database lookup, so a set of another kind is refused without a log entry.
    // A newly constructed set has type none and needs SetType first.
    if (set->GetType() != XQ_ITEM_ELEMENT) {
        return false;
    }
    XQDatabase* database = RequireDatabase(set);
    if (!database) {
        return false;
    }
    ForListedModels(database, stateIDs, femModelIDs, [&](XQDataFEMModel* model) {
        model->AddToSetByUserProperty(set, propertyColumn, partID, values);
    });
    return true;
}
