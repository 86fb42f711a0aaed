/*
 * Checks indexes and pointers for a state, then hands the work to the private part, which keeps
 * one FEM model and one result group slot per geometry index. The constructor makes the slots,
 * setGeometry() fills one, and geometry() reads the geometry back through its slot's group. The
 * result look-ups start from a geometry pointer, so a group can be found only once its geometry
 * has been set.
 */
#include "OrvUnstructGrid/DataState.h"

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataState_p.h"
#include "OrvUnstructGrid/ResultCountLimit.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

// The index check of the geometry accessors: false (after the failed assertion) when out of range.
bool stateGeometryIndexValid(size_t globalGeometryIndex, size_t geometryCount)
{
    // With a count of 2, indexes 0 and 1 pass and 2 fails; with a count of 0 no index passes.
    if (globalGeometryIndex < geometryCount) return true;
    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "globalGeometryIndex < geometryCount()", "Invalid index");
    return false;
}

} // namespace

DataState::DataState(int stateId, size_t geometryCount) : m_pimpl(new DataStatePrivate)
{
    m_pimpl->xqState()->SetID(stateId);
    // A count that does not pass the limit check sets up no slots at all, rather than some of
    // them.
    if (ORV_UG_COUNT_FITS(geometryCount)) m_pimpl->setupFEMModels(geometryCount);
}

DataState::~DataState()
{
}

int DataState::id() const
{
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqState(), -1);
    return m_pimpl->xqState()->GetID();
}

size_t DataState::geometryCount() const
{
    return m_pimpl->geometryCount();
}

DataGeometry* DataState::geometry(size_t geometryIndex)
{
    return stateGeometryIndexValid(geometryIndex, geometryCount()) ? m_pimpl->geometry(geometryIndex) : nullptr;
}

const DataGeometry* DataState::geometry(size_t geometryIndex) const
{
    return stateGeometryIndexValid(geometryIndex, geometryCount()) ? m_pimpl->geometry(geometryIndex) : nullptr;
}

DataGeometry* DataState::firstGeometry()
{
    // A state without geometries gives null quietly here; going through the index check would fail
    // an assertion.
    return geometryCount() > 0 ? m_pimpl->geometry(0) : nullptr;
}

const DataGeometry* DataState::firstGeometry() const
{
    return geometryCount() > 0 ? m_pimpl->geometry(0) : nullptr;
}

// The slot gets a new group even when it already holds this same geometry, so the results of the
// former group are no longer reachable through the state.
void DataState::setGeometry(size_t geometryIndex, DataGeometry* geometry)
{
    if (!stateGeometryIndexValid(geometryIndex, geometryCount())) return;
    if (!geometry)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry", "geometry cannot be NULL");
        return;
    }
    m_pimpl->setGeometry(geometryIndex, geometry);
}

DataResultGroup* DataState::results(const DataGeometry* geometry)
{
    if (!geometry)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry", "geometry cannot be NULL");
        return nullptr;
    }
    return m_pimpl->results(geometry);
}

const DataResultGroup* DataState::results(const DataGeometry* geometry) const
{
    // Casting const away lets both overloads share one check and one look-up; the look-up itself
    // changes nothing in the state.
    return const_cast<DataState*>(this)->results(geometry);
}

DataResultGroup* DataState::resultsFirstGeometry()
{
    DataGeometry* geometry = firstGeometry();
    return geometry ? m_pimpl->results(geometry) : nullptr;
}

const DataResultGroup* DataState::resultsFirstGeometry() const
{
    return const_cast<DataState*>(this)->resultsFirstGeometry();
}

DataPart* DataState::findPart(size_t geometryIndex, int partId)
{
    if (!stateGeometryIndexValid(geometryIndex, geometryCount())) return nullptr;
    DataGeometry* geo = m_pimpl->geometry(geometryIndex);
    // An index within range can still name a slot that was never filled, which gives null after a
    // failed assertion.
    ZRF_ASSERT_RETURN_VALUE(geo, nullptr);
    return geo->part(geo->partIndex(partId));
}

const DataPart* DataState::findPart(size_t geometryIndex, int partId) const
{
    return const_cast<DataState*>(this)->findPart(geometryIndex, partId);
}

} // namespace ug
} // namespace orv
