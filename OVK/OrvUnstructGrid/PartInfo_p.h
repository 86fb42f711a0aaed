#pragma once

#include "OrvCore/Str.h"

#include <map>
#include <string>

namespace orv {
namespace ug {

// Private record of PartInfo.
class PartInfoPrivate
{
public:
    int m_id = -1;
    std::wstring m_name;
    bool m_boundaryCondition = false;
    int m_parentId = -1;
    std::map<Str, Str> m_partData;
};

} // namespace ug
} // namespace orv
