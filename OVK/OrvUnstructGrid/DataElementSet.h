#pragma once

#include "OrvUnstructGrid/DataElementSetItem.h"

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataElementSetPrivate;

// A set of elements across parts, kept sorted by geometry id, part id and element index.
class DataElementSet : public RefCountedObject
{
public:
    explicit DataElementSet(int setId);
    // A copy of the other set's items under a new id.
    DataElementSet(const DataElementSet& other, int setId);
    ~DataElementSet() override;

    int id() const;
    size_t itemCount() const;
    // The default item for an index not below itemCount().
    DataElementSetItem item(size_t index) const;
    size_t itemIndex(const DataElementSetItem& item) const;

    // An item already present, or with an element index at or above 2147483647, changes nothing.
    void addItem(const DataElementSetItem& item);
    // Appends the items, then sorts once; the indices must be new to the set.
    void addItems(int geometryId, int partId, const std::vector<size_t>& elementIndices);
    void removeItem(const DataElementSetItem& item);
    void removeAllItems();

    void unionWith(const DataElementSet& other);
    void intersect(const DataElementSet& other);
    void subtract(const DataElementSet& other);
    // Same items in the same order; ids are not compared.
    bool isEqual(const DataElementSet& other) const;

    // Ascending element indices of one part.
    std::vector<size_t> elementIndicesForPart(int geometryId, int partId) const;

private:
    friend class DataElementSetPrivate;
    internal::PimplPointerHolder<DataElementSetPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
