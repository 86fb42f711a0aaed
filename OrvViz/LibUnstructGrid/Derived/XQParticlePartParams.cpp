/*
 * Resets and checks the per-part pointer record that the steps of a particle trace read.
 */
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"

#include "LibUnstructGrid/Base/XQVector.h"

#include <cstring>

void XQParticlePartParams::Clear()
{
    m_part = nullptr;
    m_dataState = nullptr;
    m_elements = nullptr;
    m_nodes = nullptr;
    m_nodePositions = nullptr;
    m_nodeVelocities = nullptr;
    m_nodeMapScalars = nullptr;
    m_nodeMapVectors = nullptr;
    std::memset(m_additionalData, 0, sizeof(m_additionalData));
}

bool XQParticlePartParams::IsValid() const
{
    // The map scalar and map vector arrays are optional, so their absence leaves the record valid.
    return m_part && m_dataState && m_elements && m_nodes && m_nodePositions && m_nodeVelocities;
}
