#pragma once

#include <cstddef>

namespace zrf {

// Answers whether the anchor of label index was found visible in the current frame.
class LabelVisibilityQuery
{
public:
    virtual bool isLabelVisible(size_t index) const = 0;

protected:
    ~LabelVisibilityQuery() = default;
};

} // namespace zrf
