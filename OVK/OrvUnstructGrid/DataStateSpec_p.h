#pragma once

#include <vector>

namespace orv {
namespace ug {

// Private part of DataStateSpec: the plain record.
class DataStateSpecPrivate
{
public:
    std::vector<int> m_scalarResultIds;
    std::vector<int> m_vectorResultIds;
    std::vector<int> m_displacementResultIds;
    std::vector<int> m_symmetricTensorResultIds;
    bool m_loadTransformationResult = false;
    std::vector<int> m_setIds;
};

} // namespace ug
} // namespace orv
