#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <cfloat>

/// The leading part of every step record of the step blocks (geometry, scalar, vector, displacement,
/// transformation, visibility and position-result steps).
class XQFStepInfo
{
public:
    /// Step number -1, empty name, undefined time, state number -1.
    XQFStepInfo() = default;
    virtual ~XQFStepInfo() = default;
    XQFStepInfo(XQFStepInfo const&) = default;
    XQFStepInfo& operator=(XQFStepInfo const&) = default;

    /// Number of the step ("%STEP"), 1-based.
    int m_stepNumber = -1;
    /// Step name ("%STEPNAME").
    XQString m_name;
    /// Step time ("%STEPTIME"); FLT_MAX when not given.
    float m_time = FLT_MAX;
    /// The state the step stands for: the step number in the text form, stored in the binary form.
    int m_stateNumber = -1;
};
