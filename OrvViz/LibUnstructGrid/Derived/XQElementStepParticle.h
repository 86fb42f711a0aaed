#pragma once

#include "LibUnstructGrid/Derived/XQBasicParticle.h"

// A stepping method that moves the particle in sub-steps of a fixed fraction of its element's size (the
// largest extent of the element's box divided by the steps per element), and onto the exit face when the
// next sub-step would leave the element.
class XQElementStepParticle : public XQBasicParticle
{
public:
    // 20 steps per element.
    XQElementStepParticle() : XQBasicParticle(ELEMENT_STEP_PARTICLE) {}
    ~XQElementStepParticle() override;

    // Number of sub-steps across an element.
    int GetNumStepsPerElement() const { return m_stepsPerElement; }
    void SetNumStepsPerElement(int steps) { m_stepsPerElement = steps; }

    XQParticleTraceMethod* Clone() const override;
    // Also copies the steps per element from an element-step method.
    void Copy(XQParticleTraceMethod const* other) override;
    // Also compares the steps per element.
    bool Compare(XQParticleTraceMethod const* other) const override;
    void ComputeNewPosition(XQParticlePartParams const& params, XQVector const& direction,
                            XQParticleComputeStatus const& current, XQParticleComputeStatus* next) const override;

private:
    int m_stepsPerElement = 20;
};
