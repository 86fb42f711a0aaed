#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"

class XQResultIDArray;
class XQVector;
struct XQParticleComputeStatus;
struct XQParticlePartParams;

// A stepping method of particle traces: moves a particle one step through the elements of one part along
// the velocity interpolated from the part's node vectors. Reference-counted and shared between parameter
// records; holds no state between steps (the particle's state travels in XQParticleComputeStatus), and the
// compute operations do not change it.
class XQParticleTraceMethod : public XQRefCountClass
{
public:
    // Type IDs of the methods.
    static constexpr int BASIC_PARTICLE = 0;
    static constexpr int ELEMENT_STEP_PARTICLE = 1;

    ~XQParticleTraceMethod() override;

    // The method's type ID: -1 in the base, BASIC_PARTICLE, ELEMENT_STEP_PARTICLE.
    int GetTypeID() const { return m_typeID; }

    // Empties ids and returns its count (0): a method needs no results beyond the trace's own.
    virtual int GetAllReferencedScalarIDs(XQResultIDArray* ids) const;
    virtual int GetAllReferencedVectorIDs(XQResultIDArray* ids) const;
    // Lets a method add its own per-part data; false fails the part's trace. The base returns true.
    virtual bool UpdateAdditionalPartParams(XQParticleComputeStatus const& status, XQParticlePartParams* params) const;
    // One step from current into next, backward in time with the flag; velocity (optional) receives the
    // velocity at the current position. False only when the step cannot be evaluated at all; every other
    // end of the trace is told by next's status.
    virtual bool ComputePoint(XQParticlePartParams const& params, bool backward, XQParticleComputeStatus const& current,
                              XQParticleComputeStatus* next, XQVector* velocity) const = 0;
    // The mapped scalar at the status' position.
    virtual double ComputeMapScalar(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const = 0;
    // The mapped vector at the status' position.
    virtual XQVector ComputeMapVector(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const = 0;
    // The particle's orientation at the status' position.
    virtual XQVector ComputeOrientation(XQParticlePartParams const& params,
                                       XQParticleComputeStatus const& status) const = 0;
    // A new method with the same settings (reference count 0; the caller takes the first reference).
    virtual XQParticleTraceMethod* Clone() const = 0;
    // Copies the settings that this method shares with other; never the type ID. The base copies nothing.
    virtual void Copy(XQParticleTraceMethod const* other);
    // Equal type IDs (and, in the derived methods, equal settings).
    virtual bool Compare(XQParticleTraceMethod const* other) const;
    // Called before a trace with this method is recomputed; does nothing here.
    virtual void OnPreTraceCompute();

protected:
    explicit XQParticleTraceMethod(int typeID = -1) : m_typeID(typeID) {}
    XQParticleTraceMethod(XQParticleTraceMethod const&) = default;
    XQParticleTraceMethod& operator=(XQParticleTraceMethod const&) = delete;

private:
    int m_typeID;
};
