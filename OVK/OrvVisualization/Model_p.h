#pragma once

#include "OrvCore/Str.h"

#include <vector>

namespace orv {
namespace vis {

class View;

// Private part of orv::vis::Model.
class ModelPrivate
{
public:
    ModelPrivate();

    // Plain pointers: each view removes itself before it lets the model go.
    std::vector<View*> m_observingViews;
    Str m_name;
    bool m_use2dPixelProjection;
};

} // namespace vis
} // namespace orv
