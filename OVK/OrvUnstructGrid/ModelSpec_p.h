#pragma once

#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

class UnstructGridModelPrivate;

// Private part of ModeShapeAnimation.
class ModeShapeAnimationPrivate
{
public:
    size_t m_frameCount = 0;
    bool m_interpolateScalars = true;
    ModeShapeAnimation::InterpolationType m_interpolationMode = ModeShapeAnimation::SINE;
    ModeShapeAnimation::AnimationType m_animationMode = ModeShapeAnimation::FULL;
};

// Private part of ModelSpec.
class ModelSpecPrivate
{
public:
    // Every field but the overrides and the model back to its default.
    void clear();
    // Whether the data source's directory has everything the model specification names (states, fringes
    // result, vector results, the parts of the first state's geometries, the transformation and
    // visibility results when asked for). Logs the first failure at error level and returns false;
    // nothing is removed. The model must have a data source with a database.
    bool isConsistentWithDirectory() const;

    std::vector<int> m_stateIds;
    int m_fringesResultId = -1;
    // (geometry index, part id) to result id.
    std::map<std::pair<size_t, int>, int> m_partFringesOverrides;
    int m_contourLinesResultId = -1;
    std::vector<int> m_vectorResultIds;
    int m_displacementResultId = -1;
    bool m_transformationResult = false;
    std::vector<int> m_visibleSetIds;
    bool m_showComplementOfVisibleSets = false;
    bool m_visibilityResult = false;
    ModeShapeAnimation m_modeShapeAnimation;
    ModelSpec::ModelColorSource m_modelColorSource = ModelSpec::NONE;
    UnstructGridModelPrivate* m_model = nullptr;
};

} // namespace ug
} // namespace orv
