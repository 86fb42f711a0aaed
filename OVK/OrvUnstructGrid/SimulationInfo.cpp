/*
 * Keeps the texts and the two type codes that describe a simulation in a private record of its
 * own, so a setter on one copy leaves the others unchanged. The texts are held as Str, so nothing
 * is converted on access. Each setter stores its value unchecked, and no field affects another.
 */
#include "OrvUnstructGrid/SimulationInfo.h"

#include "OrvUnstructGrid/SimulationInfo_p.h"

namespace orv {
namespace ug {

// The texts start empty and both types start at their "other" value, from the record's
// initialisers.
SimulationInfo::SimulationInfo() : m_pimpl(new SimulationInfoPrivate)
{
}

SimulationInfo::SimulationInfo(const SimulationInfo& other) : m_pimpl(new SimulationInfoPrivate(*other.m_pimpl))
{
}

SimulationInfo::~SimulationInfo()
{
}

SimulationInfo& SimulationInfo::operator=(const SimulationInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    // All six fields have been replaced, including those that are empty in the source.
    return *this;
}

Str SimulationInfo::title() const
{
    return m_pimpl->m_title;
}

void SimulationInfo::setTitle(const Str& value)
{
    m_pimpl->m_title = value;
}

Str SimulationInfo::description() const
{
    return m_pimpl->m_description;
}

void SimulationInfo::setDescription(const Str& value)
{
    m_pimpl->m_description = value;
}

Str SimulationInfo::filename() const
{
    return m_pimpl->m_filename;
}

void SimulationInfo::setFilename(const Str& value)
{
    m_pimpl->m_filename = value;
}

Str SimulationInfo::sourceFilename() const
{
    return m_pimpl->m_sourceFilename;
}

void SimulationInfo::setSourceFilename(const Str& value)
{
    m_pimpl->m_sourceFilename = value;
}

SimulationType SimulationInfo::type() const
{
    return m_pimpl->m_type;
}

void SimulationInfo::setType(SimulationType value)
{
    m_pimpl->m_type = value;
}

SolutionType SimulationInfo::solutionType() const
{
    return m_pimpl->m_solutionType;
}

void SimulationInfo::setSolutionType(SolutionType value)
{
    m_pimpl->m_solutionType = value;
}

} // namespace ug
} // namespace orv
