#pragma once

#include <string>

namespace orv {
namespace ug {

// Private record of StateInfo.
class StateInfoPrivate
{
public:
    int m_id = -1;
    std::wstring m_name;
    double m_referenceValue = 0.0;
};

} // namespace ug
} // namespace orv
