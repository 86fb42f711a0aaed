#pragma once

#include <string>

namespace orv {
namespace ug {

// Private record of SetInfo.
class SetInfoPrivate
{
public:
    int m_id = -1;
    std::wstring m_name;
    std::wstring m_description;
};

} // namespace ug
} // namespace orv
