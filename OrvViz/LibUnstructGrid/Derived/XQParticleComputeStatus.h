#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQParticleTraceParameters;

// Where a traced particle stands after a step.
enum XQParticleStatus : int
{
    XQPARTICLE_IN_PART = 0,    // inside the part, can go on
    XQPARTICLE_LEFT_PART = 1,  // reached a face without neighbour: left the part
    XQPARTICLE_NO_PART = 2,    // no part of the frame contains the particle any more (set by the frame)
    XQPARTICLE_STOPPED = 3,    // zero velocity, or a step that did not move it
    XQPARTICLE_NO_POSITION = 4 // no new position could be found
};

// The state of one particle passed from step to step: a plain record that the stepping methods and the
// trace loops read and write directly.
struct XQParticleComputeStatus
{
    // Position and velocity undefined, time, map value the largest double, status 0, no results, no
    // location.
    XQParticleComputeStatus();

    // Copies the start position, the vector result ID and the map scalar result ID of the parameters.
    void SetMembersFromParams(XQParticleTraceParameters const& params);
    // Display part index in its frame, element of the part and face of the element (-1: inside).
    void SetLocation(int part, int element, int face)
    {
        m_partIndex = part;
        m_elementIndex = element;
        m_faceIndex = face;
    }
    // Time and status.
    void SetStatus(double time, XQParticleStatus status)
    {
        m_time = time;
        m_status = status;
    }

    XQVector m_position;
    double m_time;
    XQParticleStatus m_status = XQPARTICLE_IN_PART;
    XQResultID m_vectorID;
    XQResultID m_mapScalarID;
    int m_partIndex = -1;
    int m_elementIndex = -1;
    // The face of the element on which the particle lies (through which it entered), -1 inside.
    int m_faceIndex = -1;
    // The start velocity of the parameters; the stepping methods carry it unchanged.
    XQVector m_velocity;
    double m_mapScalarValue;
    XQVector m_orientation;
};
