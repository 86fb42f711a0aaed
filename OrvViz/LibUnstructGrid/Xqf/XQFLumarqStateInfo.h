#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <cfloat>

/// One state of a state info block: its ID, step, name, reference value and kind, group flag and parent.
class XQFLumarqStateInfo
{
public:
    /// Reference types of the reference value.
    enum ReferenceType : int
    {
        REF_TIME = 0,
        REF_FREQUENCY = 1,
        REF_LOADCASE = 2,
        REF_OTHER = 3
    };

    /// State ID -1, step -1, empty name, undefined reference value of type time, no group, no parent.
    XQFLumarqStateInfo() = default;

    /// ID of the state.
    int m_stateID = -1;
    /// Number of the step the state belongs to (-1 none).
    int m_stepNumber = -1;
    /// Name of the state.
    XQString m_name;
    /// Time, frequency or other reference value; FLT_MAX when undefined.
    float m_referenceValue = FLT_MAX;
    /// Kind of the reference value (ReferenceType).
    int m_referenceType = REF_TIME;
    /// The state is a group of states.
    bool m_group = false;
    /// ID of the parent state (-1 none).
    int m_parentStateID = -1;
};
