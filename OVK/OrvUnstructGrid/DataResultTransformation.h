#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>

namespace orv {

class Mat4d;

namespace ug {

class DataResultTransformationPrivate;

// One transformation matrix per part of a geometry, stored in the wrapped data-library result.
class DataResultTransformation : public RefCountedObject
{
public:
    DataResultTransformation();
    ~DataResultTransformation() override;

    // The number of matrices.
    size_t partCount() const;
    // The identity for an index not below partCount().
    Mat4d part(size_t partIndex) const;
    void addPart(const Mat4d& matrix);
    void removeAllParts();

private:
    friend class DataResultTransformationPrivate;
    internal::PimplPointerHolder<DataResultTransformationPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
