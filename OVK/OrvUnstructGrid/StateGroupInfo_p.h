#pragma once

#include <string>
#include <vector>

namespace orv {
namespace ug {

// Private record of StateGroupInfo.
class StateGroupInfoPrivate
{
public:
    int m_id = -1;
    std::wstring m_name;
    std::vector<int> m_stateIds;
};

} // namespace ug
} // namespace orv
