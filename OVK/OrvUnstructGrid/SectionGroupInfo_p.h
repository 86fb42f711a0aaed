#pragma once

#include <string>
#include <vector>

namespace orv {
namespace ug {

// Private record of SectionGroupInfo.
class SectionGroupInfoPrivate
{
public:
    int m_id = -1;
    std::wstring m_name;
    std::vector<int> m_sectionIds;
};

} // namespace ug
} // namespace orv
