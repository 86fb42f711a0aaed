#pragma once

#include <string>

namespace orv {
namespace ug {

// Private record of SectionCategoryInfo.
class SectionCategoryInfoPrivate
{
public:
    int m_id = -1;
    std::wstring m_name;
};

} // namespace ug
} // namespace orv
