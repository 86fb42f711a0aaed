/*
 * Keeps the settings of one particle trace with a counter that tells owners when to recompute.
 * Setters compare the new value with the stored one and raise the counter on a difference, while
 * SetDefault and Copy write the fields directly and set the counter to 0 or to the source's value.
 * The stepping method is reference-counted by hand: whichever path stores one takes its reference
 * before the old one is released.
 */
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"

#include <cfloat>
#include <memory>

namespace
{
// Used by the setters and by Compare alike, so a value that a setter ignores as unchanged also
// compares equal. Being relative, it lets a threshold of 1e-6 vary by about 1e-18.
constexpr double XQ_PARTICLE_PARAMETER_TOLERANCE = 1e-12;
} // namespace

// The maximum time has no default in the class, so without this initialiser it would hold an
// indeterminate value.
XQParticleTraceParameters::XQParticleTraceParameters() : m_maxTime(DBL_MAX)
{
}

XQParticleTraceParameters::~XQParticleTraceParameters()
{
    XQRefCountClass::SafeRelease(m_method);
}

void XQParticleTraceParameters::SetDefault(XQParticleTraceMethod* method)
{
    m_description = XQString();
    m_id = -1;
    SetMethod(method);
    m_startPosition = XQVector();
    m_startVelocity = XQVector();
    m_forward = true;
    m_backward = true;
    m_maxNumPoints = 5000;
    m_maxTime = DBL_MAX;
    // The widened float is about 9.99999997e-7, which differs from the double 1e-6 by some 2.5e-9
    // relative. That exceeds the tolerance, so passing 1e-6 to the setter afterwards counts as a
    // change.
    m_pointOnSurfaceThreshold = static_cast<double>(1e-6f);
    m_extrapolateOutOfPart = true;
    m_numExtrapolateIterations = 20;
    m_extrapolateLengthRatio = static_cast<double>(0.2f);
    m_transientTrace = false;
    m_version = 0;
}

void XQParticleTraceParameters::Copy(XQParticleTraceParameters const& other, bool cloneMethod)
{
    if (cloneMethod)
    {
        ZRF_ASSERT_MSG(other.m_method, "XQParticleTraceParameters::Copy(): the source has no method to clone");
        // The clone is made while the old method is still held, because in a self-copy the old
        // method is the source. It arrives with count 0, and the reference added next is the one
        // this record owns.
        XQParticleTraceMethod* clone = other.m_method ? other.m_method->Clone() : nullptr;
        XQRefCountClass::SafeAddRef(clone);
        XQRefCountClass::SafeRelease(m_method);
        m_method = clone;
    }
    else
    {
        SetMethod(other.m_method);
    }
    // Tested after the method is handled, so that a self-copy with cloneMethod still replaces a
    // shared method by a private one.
    if (&other == this)
        return;
    m_description = other.m_description;
    m_id = other.m_id;
    m_startPosition = other.m_startPosition;
    m_startVelocity = other.m_startVelocity;
    m_forward = other.m_forward;
    m_backward = other.m_backward;
    m_maxNumPoints = other.m_maxNumPoints;
    m_pointOnSurfaceThreshold = other.m_pointOnSurfaceThreshold;
    m_extrapolateOutOfPart = other.m_extrapolateOutOfPart;
    m_numExtrapolateIterations = other.m_numExtrapolateIterations;
    m_extrapolateLengthRatio = other.m_extrapolateLengthRatio;
    m_vectorID = other.m_vectorID;
    m_mapScalarID = other.m_mapScalarID;
    m_transientTrace = other.m_transientTrace;
    // Copied, not raised: Compare tests the version first, so a copy with another number would
    // never equal its source.
    m_version = other.m_version;
}

XQParticleTraceParameters* XQParticleTraceParameters::Clone(bool cloneMethod) const
{
    // Held until whole: a copy cut short by out of memory frees the clone.
    std::unique_ptr<XQParticleTraceParameters> clone(new XQParticleTraceParameters);
    clone->Copy(*this, cloneMethod);
    return clone.release();
}

bool XQParticleTraceParameters::Compare(XQParticleTraceParameters const& other) const
{
    if (m_version != other.m_version || m_id != other.m_id || m_description != other.m_description)
        return false;
    ZRF_ASSERT_MSG(m_method && other.m_method, "XQParticleTraceParameters::Compare(): both records need a method");
    // Records sharing one method object skip the method's own Compare. A null on one side only
    // gives false, since the base Compare also rejects a null argument.
    if (m_method != other.m_method && (!m_method || !m_method->Compare(other.m_method)))
        return false;
    return m_startPosition == other.m_startPosition && m_startVelocity == other.m_startVelocity &&
           m_forward == other.m_forward && m_backward == other.m_backward && m_maxNumPoints == other.m_maxNumPoints &&
           XQFeq(m_pointOnSurfaceThreshold, other.m_pointOnSurfaceThreshold, XQ_PARTICLE_PARAMETER_TOLERANCE) &&
           m_extrapolateOutOfPart == other.m_extrapolateOutOfPart &&
           m_numExtrapolateIterations == other.m_numExtrapolateIterations &&
           XQFeq(m_extrapolateLengthRatio, other.m_extrapolateLengthRatio, XQ_PARTICLE_PARAMETER_TOLERANCE) &&
           m_vectorID == other.m_vectorID && m_mapScalarID == other.m_mapScalarID &&
           m_transientTrace == other.m_transientTrace;
}

int XQParticleTraceParameters::GetMethodID() const
{
    ZRF_ASSERT_MSG(m_method, "XQParticleTraceParameters::GetMethodID(): no method");
    return m_method ? m_method->GetTypeID() : -1;
}

void XQParticleTraceParameters::SetMethod(XQParticleTraceMethod* method)
{
    if (method == m_method)
        return;
    // Referenced before the old method is released, so the new one stays alive even if the old one
    // held the last reference to it.
    XQRefCountClass::SafeAddRef(method);
    XQRefCountClass::SafeRelease(m_method);
    m_method = method;
}

void XQParticleTraceParameters::SetDescription(XQString const& description)
{
    Change(&m_description, description);
}

void XQParticleTraceParameters::SetStartPosition(XQVector const& position)
{
    Change(&m_startPosition, position);
}

void XQParticleTraceParameters::SetStartVelocity(XQVector const& velocity)
{
    Change(&m_startVelocity, velocity);
}

void XQParticleTraceParameters::SetForward(bool forward)
{
    Change(&m_forward, forward);
}

void XQParticleTraceParameters::SetBackward(bool backward)
{
    Change(&m_backward, backward);
}

void XQParticleTraceParameters::SetMaxNumPoints(int count)
{
    Change(&m_maxNumPoints, count);
}

void XQParticleTraceParameters::SetMaxTime(double time)
{
    // Written as a negated equality so that a NaN always counts as a change.
    if (!(time == m_maxTime))
    {
        m_maxTime = time;
        ++m_version;
    }
}

void XQParticleTraceParameters::SetPointOnSurfaceThreshold(double threshold)
{
    if (!XQFeq(m_pointOnSurfaceThreshold, threshold, XQ_PARTICLE_PARAMETER_TOLERANCE))
    {
        m_pointOnSurfaceThreshold = threshold;
        ++m_version;
    }
}

void XQParticleTraceParameters::SetExtrapolateOutOfPart(bool extrapolate)
{
    Change(&m_extrapolateOutOfPart, extrapolate);
}

void XQParticleTraceParameters::SetNumExtrapolateIterations(int count)
{
    Change(&m_numExtrapolateIterations, count);
}

void XQParticleTraceParameters::SetExtrapolateLengthRatio(double ratio)
{
    // Zero is stored before the next test, so a ratio of exactly 0 matches it there and
    // extrapolation stays off.
    if (XQFeqZero(ratio))
    {
        m_extrapolateOutOfPart = false;
        m_extrapolateLengthRatio = 0.0;
        ++m_version;
    }
    // Setting the ratio already stored leaves the flag alone: after
    // SetExtrapolateOutOfPart(false), repeating the same ratio does not switch extrapolation back
    // on.
    if (!XQFeq(m_extrapolateLengthRatio, ratio, XQ_PARTICLE_PARAMETER_TOLERANCE))
    {
        m_extrapolateLengthRatio = ratio;
        m_extrapolateOutOfPart = true;
        ++m_version;
    }
}

void XQParticleTraceParameters::SetVectorID(XQResultID const& id)
{
    Change(&m_vectorID, id);
}

void XQParticleTraceParameters::SetMapScalarID(XQResultID const& id)
{
    Change(&m_mapScalarID, id);
}

void XQParticleTraceParameters::SetTransientTrace(bool transient)
{
    Change(&m_transientTrace, transient);
}
