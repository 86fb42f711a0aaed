/*
 * Moves a particle one straight sub-step at a time. ComputeNewPosition gets the element and face
 * to start from out of StartElement, tries a step sized by that element's box, and turns to
 * ExitElement when the trial point lies outside. Copy and Compare let the base class do its part
 * first, then handle the step count.
 */
#include "LibUnstructGrid/Derived/XQElementStepParticle.h"

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

XQElementStepParticle::~XQElementStepParticle() = default;

XQParticleTraceMethod* XQElementStepParticle::Clone() const
{
    return new XQElementStepParticle(*this);
}

void XQElementStepParticle::Copy(XQParticleTraceMethod const* other)
{
    XQBasicParticle::Copy(other);
    // A method of another kind leaves the step count as it was.
    if (auto const* stepper = dynamic_cast<XQElementStepParticle const*>(other))
        m_stepsPerElement = stepper->m_stepsPerElement;
}

bool XQElementStepParticle::Compare(XQParticleTraceMethod const* other) const
{
    if (!XQBasicParticle::Compare(other))
        return false;
    auto const* stepper = dynamic_cast<XQElementStepParticle const*>(other);
    return stepper && stepper->m_stepsPerElement == m_stepsPerElement;
}

void XQElementStepParticle::ComputeNewPosition(XQParticlePartParams const& params, XQVector const& direction,
                                               XQParticleComputeStatus const& current,
                                               XQParticleComputeStatus* next) const
{
    // Set first, so that each early return below reports that no position was found.
    next->m_status = XQPARTICLE_NO_POSITION;
    int element = -1;
    int face = -1;
    if (!StartElement(params, direction, current, &element, &face))
        return;
    if (element < 0 || element >= params.m_elements->GetNumElements() || m_stepsPerElement < 1)
        return;
    double extent = 0.0;
    GetElementBox(params, element, nullptr, &extent);
    const double step = extent / m_stepsPerElement;
    // The negated test refuses NaN as well as zero. An extent of 2.0 with 20 steps gives 0.1,
    // which is then scaled by the length of direction.
    if (!(step > 0.0))
        return;

    XQVector candidate = current.m_position + direction * step;
    int candidateFace = -1;
    if (params.m_elements->PointInElement(element, candidate, params.m_nodes, &candidateFace, 1e-12))
    {
        next->m_position = candidate;
        next->m_elementIndex = element;
        next->m_faceIndex = candidateFace;
        next->m_status = XQPARTICLE_IN_PART;
        return;
    }
    // The exit is sought from the current position; the rejected candidate plays no part.
    ExitElement(params, direction, current.m_position, element, face, next);
}
