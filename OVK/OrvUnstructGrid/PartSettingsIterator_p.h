#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

class UnstructGridModel;

// Private part of PartSettingsIterator: the model, the (geometry index, part id) pairs taken at
// construction and the position of the next pair.
class PartSettingsIteratorPrivate
{
public:
    UnstructGridModel* m_model = nullptr;
    std::vector<std::pair<size_t, int>> m_parts;
    size_t m_position = 0;
};

} // namespace ug
} // namespace orv
