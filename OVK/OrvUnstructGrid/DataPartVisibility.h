#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataPartVisibilityPrivate;

// Element visibility flags of one part: one byte each, 1 visible, anything else hidden.
class DataPartVisibility : public RefCountedObject
{
public:
    DataPartVisibility();
    ~DataPartVisibility() override;

    size_t count() const;
    // True only when the stored byte is 1; false out of range.
    bool value(size_t index) const;
    const unsigned char* rawValuePointer() const;
    unsigned char* rawValuePointer();

    // Keeps the first flags; added ones are hidden.
    void resize(size_t count);
    // Ignored for an index not below count().
    void setValue(size_t index, bool visible);
    void setValues(const std::vector<bool>& flags);
    // 0 empties the part.
    void setValues(const bool* flags, size_t count);

private:
    friend class DataPartVisibilityPrivate;
    internal::PimplPointerHolder<DataPartVisibilityPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
