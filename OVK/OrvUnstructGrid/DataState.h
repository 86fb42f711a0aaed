#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataGeometry;
class DataPart;
class DataResultGroup;
class DataStatePrivate;

// One state of a data source: a geometry per geometry index and, for each, the result group holding
// the state's results on it.
class DataState : public RefCountedObject
{
public:
    DataState(int stateId, size_t geometryCount);
    ~DataState() override;

    int id() const;
    size_t geometryCount() const;

    // Null when not set, or for an index not below geometryCount().
    DataGeometry* geometry(size_t geometryIndex);
    const DataGeometry* geometry(size_t geometryIndex) const;
    DataGeometry* firstGeometry();
    const DataGeometry* firstGeometry() const;
    // Gives the geometry a new, empty result group.
    void setGeometry(size_t geometryIndex, DataGeometry* geometry);

    // The result group of that geometry (by identity), or null.
    DataResultGroup* results(const DataGeometry* geometry);
    const DataResultGroup* results(const DataGeometry* geometry) const;
    DataResultGroup* resultsFirstGeometry();
    const DataResultGroup* resultsFirstGeometry() const;

    // The part with the id in the geometry of that index, or null.
    DataPart* findPart(size_t geometryIndex, int partId);
    const DataPart* findPart(size_t geometryIndex, int partId) const;

private:
    friend class DataStatePrivate;
    internal::PimplPointerHolder<DataStatePrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
