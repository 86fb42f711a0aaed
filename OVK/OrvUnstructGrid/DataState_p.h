#pragma once

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataResultGroup.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

#include <vector>

namespace orv {
namespace ug {

class DataSourcePrivate;
class DataState;

// Private part of DataState: the data-model state and one result group per geometry index.
class DataStatePrivate
{
public:
    DataStatePrivate();

    XQDataState* xqState() { return m_xqState.p(); }
    const XQDataState* xqState() const { return m_xqState.p(); }
    void setXQState(XQDataState* xqState) { m_xqState = xqState; }

    size_t geometryCount() const;
    // No index check beyond the group list.
    DataGeometry* geometry(size_t geometryIndex) const;
    // The first geometry of the result groups wrapping that object, or null.
    DataGeometry* geometryFromXQGeometry(const XQDataFEMGeometry* xqGeometry) const;
    void setGeometry(size_t geometryIndex, DataGeometry* geometry);
    DataResultGroup* results(const DataGeometry* geometry) const;
    // Wraps the database state's geometries and results; wrappers are shared through the source's lookups.
    void updateLkObjects(DataSourcePrivate* source);
    // Adds count empty FEM models (ids 0 up) to an empty state and sizes the group list.
    void setupFEMModels(size_t count);

    static DataStatePrivate* get(DataState* state);
    static const DataStatePrivate* get(const DataState* state);

    std::vector<PtrRef<DataResultGroup>> m_resultGroups;

private:
    zrf::ref<XQDataState> m_xqState;
};

} // namespace ug
} // namespace orv
