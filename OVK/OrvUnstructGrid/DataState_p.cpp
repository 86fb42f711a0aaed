/*
 * Keeps the data-model state and the list of result groups in step, index by index: group i
 * belongs to FEM model i and holds the geometry of that model. A state built by the caller goes
 * through setupFEMModels() and then setGeometry(), which writes the geometry into the model. A
 * state from a database goes the other way: updateLkObjects() reads the models and makes or reuses
 * wrappers for them. Both ways need the group list sized to the model count beforehand.
 */
#include "OrvUnstructGrid/DataState_p.h"

#include "OrvUnstructGrid/DataGeometry_p.h"
#include "OrvUnstructGrid/DataResultGroup_p.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataStatePrivate::DataStatePrivate() : m_xqState(new XQDataState)
{
}

size_t DataStatePrivate::geometryCount() const
{
    // The count comes from the data-model state, not from the group list, so the two can differ
    // after setXQState() until the list is resized.
    const int count = m_xqState.p() ? m_xqState->GetNumFEMModels() : 0;
    return count > 0 ? static_cast<size_t>(count) : 0;
}

DataGeometry* DataStatePrivate::geometry(size_t geometryIndex) const
{
    if (geometryIndex >= m_resultGroups.size() || m_resultGroups[geometryIndex].isNull()) return nullptr;
    return m_resultGroups[geometryIndex]->geometry();
}

DataGeometry* DataStatePrivate::geometryFromXQGeometry(const XQDataFEMGeometry* xqGeometry) const
{
    for (const PtrRef<DataResultGroup>& group : m_resultGroups)
    {
        DataGeometry* geometry = group.isNull() ? nullptr : group->geometry();
        if (geometry && DataGeometryPrivate::get(geometry)->xqGeometry() == xqGeometry) return geometry;
    }
    return nullptr;
}

void DataStatePrivate::setGeometry(size_t geometryIndex, DataGeometry* geometry)
{
    ZRF_ASSERT_RETURN(geometry);
    ZRF_ASSERT_RETURN(geometryIndex < m_resultGroups.size());
    // The model is fetched and checked before anything is changed, so a failed check leaves the
    // slot with its old group.
    XQDataFEMModel* femModel = m_xqState->GetFEMModel(static_cast<int>(geometryIndex));
    ZRF_ASSERT_RETURN(femModel);
    PtrRef<DataResultGroup> group = new DataResultGroup(geometry);
    m_resultGroups[geometryIndex] = group;
    femModel->SetGeometry(DataGeometryPrivate::get(geometry)->xqGeometry());
    DataResultGroupPrivate::get(group.get())->setXqModel(femModel);
}

DataResultGroup* DataStatePrivate::results(const DataGeometry* geometry) const
{
    for (const PtrRef<DataResultGroup>& group : m_resultGroups)
    {
        if (!group.isNull() && group->geometry() == geometry) return group.get();
    }
    return nullptr;
}

void DataStatePrivate::setupFEMModels(size_t count)
{
    // Works only on a state with no models and no groups, since the ids start at 0 and must equal
    // the indexes: a count of 3 gives models 0, 1 and 2 and three null group slots.
    ZRF_ASSERT_RETURN(m_xqState->GetNumFEMModels() == 0);
    ZRF_ASSERT_RETURN(m_resultGroups.size() == 0);
    for (size_t i = 0; i < count; ++i)
    {
        zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
        model->SetID(static_cast<int>(i));
        m_xqState->AddFEMModel(model.p());
    }
    m_resultGroups.resize(count);
}

void DataStatePrivate::updateLkObjects(DataSourcePrivate* source)
{
    ZRF_ASSERT_RETURN(source);
    const XQDatabase* db = m_xqState->GetDatabase();
    ZRF_ASSERT_RETURN(db);
    // On a mismatch nothing is touched, as the loop below pairs models and groups by index.
    if (m_xqState->GetNumFEMModels() != static_cast<int>(m_resultGroups.size()))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_xqState->GetNumFEMModels() == (int)m_resultGroups.size()",
                                        nullptr);
        return;
    }
    for (size_t i = 0; i < m_resultGroups.size(); ++i)
    {
        XQDataFEMModel* xqModel = m_xqState->GetFEMModel(static_cast<int>(i));
        ZRF_ASSERT_RETURN(xqModel);
        XQDataFEMGeometry* xqGeometry = xqModel->GetGeometry();
        ZRF_ASSERT_RETURN(xqGeometry);
        // Asking the source first lets states that share a geometry share its wrapper. The local
        // reference also keeps the wrapper alive while the old group is released further down.
        PtrRef<DataGeometry> geometry = source->findDataGeometry(xqGeometry);
        if (geometry.isNull())
        {
            geometry = new DataGeometry;
            DataGeometryPrivate::get(geometry.get())->setXQGeometry(xqGeometry);
            // Recorded at once, so that a later slot or state of the same update finds this
            // wrapper instead of making a second one.
            source->indexGeometry(xqGeometry, geometry.get());
        }
        DataGeometryPrivate::get(geometry.get())->updateLkObjects();
        // A group whose geometry is unchanged is kept, so pointers to it stay good across updates.
        if (m_resultGroups[i].isNull() || m_resultGroups[i]->geometry() != geometry.get())
        {
            // The old group goes, and with it maybe the last hold on its geometry and result wrappers.
            if (!m_resultGroups[i].isNull()) source->markUpdateIndexStale();
            m_resultGroups[i] = new DataResultGroup(geometry.get());
        }
        DataResultGroupPrivate::get(m_resultGroups[i].get())->setXqModel(xqModel);
        // The index is asked for anew for each slot, after a possible stale mark above, so it is
        // gathered again before it is used.
        DataResultGroupPrivate::get(m_resultGroups[i].get())->updateLkObjects(source->updateResultIndex());
    }
}

DataStatePrivate* DataStatePrivate::get(DataState* state)
{
    return state ? state->m_pimpl.get() : nullptr;
}

const DataStatePrivate* DataStatePrivate::get(const DataState* state)
{
    return state ? state->m_pimpl.get() : nullptr;
}

} // namespace ug
} // namespace orv
