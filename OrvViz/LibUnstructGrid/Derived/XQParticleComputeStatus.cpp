/*
 * Builds the blank state of a particle, with DBL_MAX standing for a value not yet known, and seeds
 * it from trace parameters.
 */
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"

#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <cfloat>

XQParticleComputeStatus::XQParticleComputeStatus()
    : m_position(DBL_MAX, DBL_MAX, DBL_MAX), m_time(DBL_MAX), m_velocity(DBL_MAX, DBL_MAX, DBL_MAX),
      m_mapScalarValue(DBL_MAX), m_orientation(DBL_MAX, DBL_MAX, DBL_MAX)
{
}

void XQParticleComputeStatus::SetMembersFromParams(XQParticleTraceParameters const& params)
{
    // Time, velocity, location and status keep their old values here.
    m_position = params.GetStartPosition();
    m_vectorID = params.GetVectorID();
    m_mapScalarID = params.GetMapScalarID();
}
