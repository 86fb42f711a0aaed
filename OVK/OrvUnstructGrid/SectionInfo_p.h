#pragma once

#include <string>

namespace orv {
namespace ug {

// Private record of SectionInfo.
class SectionInfoPrivate
{
public:
    int m_id = -1;
    int m_categoryId = -1;
    std::wstring m_name;
};

} // namespace ug
} // namespace orv
