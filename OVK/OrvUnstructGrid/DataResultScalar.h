#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include <cstddef>

namespace orv {
namespace ug {

class DataGeometry;
class DataPartScalar;
class DataResultScalarPrivate;

// One scalar result of a state on a geometry: one per-part object (or null) per part index, mirrored
// in the wrapped data-library result.
class DataResultScalar : public RefCountedObject
{
public:
    DataResultScalar(int resultId, ResultMapping mapping);
    ~DataResultScalar() override;

    int resultId() const;
    ResultMapping resultMapping() const;
    size_t partCount() const;
    // Null for an empty slot or an index not below partCount().
    DataPartScalar* part(size_t partIndex);
    const DataPartScalar* part(size_t partIndex) const;
    // Null marks a part without values.
    void addPart(DataPartScalar* part);
    void removeAllParts();

    // Averages every part's element values onto the nodes of the geometry's matching part.
    bool computeNodeAverage(const DataGeometry* geometry);

private:
    friend class DataResultScalarPrivate;
    internal::PimplPointerHolder<DataResultScalarPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
