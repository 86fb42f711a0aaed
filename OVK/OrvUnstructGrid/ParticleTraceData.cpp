/*
 * Backs a plain value type with a private record of three arrays that each object owns for itself.
 * Copying duplicates the record, and the getters and setters copy whole arrays, so changing a
 * returned vector does not alter the trace until it is set again.
 */
#include "OrvUnstructGrid/ParticleTraceData.h"

#include "OrvUnstructGrid/ParticleTraceData_p.h"

namespace orv {
namespace ug {

ParticleTraceData::ParticleTraceData() : m_pimpl(new ParticleTraceDataPrivate)
{
}

ParticleTraceData::ParticleTraceData(const ParticleTraceData& other) : m_pimpl(new ParticleTraceDataPrivate(*other.m_pimpl))
{
}

ParticleTraceData& ParticleTraceData::operator=(const ParticleTraceData& other)
{
    // The contents are assigned into the existing record, so a pointer obtained earlier from
    // internal_private() still refers to this object's data afterwards.
    if (this != &other)
    {
        *m_pimpl = *other.m_pimpl;
    }
    return *this;
}

ParticleTraceData::~ParticleTraceData()
{
}

std::vector<Vec3d> ParticleTraceData::positions() const
{
    return m_pimpl->m_positions;
}

std::vector<double> ParticleTraceData::timeStamps() const
{
    return m_pimpl->m_timeStamps;
}

std::vector<double> ParticleTraceData::scalarValues() const
{
    return m_pimpl->m_scalarValues;
}

void ParticleTraceData::setPositions(const std::vector<Vec3d>& positions)
{
    m_pimpl->m_positions = positions;
}

void ParticleTraceData::setTimeStamps(const std::vector<double>& timeStamps)
{
    m_pimpl->m_timeStamps = timeStamps;
}

void ParticleTraceData::setScalarValues(const std::vector<double>& scalarValues)
{
    m_pimpl->m_scalarValues = scalarValues;
}

ParticleTraceDataPrivate* ParticleTraceData::internal_private()
{
    return m_pimpl.get();
}

const ParticleTraceDataPrivate* ParticleTraceData::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
