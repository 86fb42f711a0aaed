#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSet.h"

namespace orv {
namespace ug {

// Private part of DisplacementSettings: the frame set whose results database scales and remembers the
// factor, and the displacement result id.
class DisplacementSettingsPrivate
{
public:
    // The recorded factor, or 1.0 when none is recorded.
    double scaleFactor() const;
    // Scales the displacements in every state through the database; ignores 0, factors that are not
    // finite and factors above 1e308.
    void setScaleFactor(double factor);

    zrf::ref<XQFrameSet> m_frameSet;
    int m_resultId = -1;
};

} // namespace ug
} // namespace orv
