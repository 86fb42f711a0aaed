#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace orv {
namespace ug {

class DataElements;
class DataNodes;
class DataPartPrivate;

// One part of a geometry: a node block and an element block.
class DataPart : public RefCountedObject
{
public:
    explicit DataPart(int partId);
    ~DataPart() override;

    int partId() const;

    // Null when not set.
    DataNodes* nodes();
    const DataNodes* nodes() const;
    DataElements* elements();
    const DataElements* elements() const;

    // Hands the block's data to the part and computes its bounding box; null clears both.
    void setNodes(DataNodes* nodes);
    // Null clears both.
    void setElements(DataElements* elements);

private:
    friend class DataPartPrivate;
    internal::PimplPointerHolder<DataPartPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
