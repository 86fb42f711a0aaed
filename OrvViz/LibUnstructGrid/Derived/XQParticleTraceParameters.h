#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQParticleTraceMethod;

// The settings of one particle trace: seed, directions, stepping method, limits, extrapolation out of a
// part, the velocity result and the mapped scalar result. Every setter raises the version only when the
// stored value really changes (SetMethod never does); owners recompute the trace when the version differs
// from the one kept with the last computation. The record holds one reference to its method. Copied only
// through Copy and Clone.
class XQParticleTraceParameters
{
public:
    // Description "", ID -1, no method, start position and velocity zero, both directions, 0 points, no time
    // limit, threshold 0, extrapolation on with 0 iterations and ratio 0, no results, version 0. Call
    // SetDefault before use.
    XQParticleTraceParameters();
    // Releases the method.
    ~XQParticleTraceParameters();
    XQParticleTraceParameters(XQParticleTraceParameters const&) = delete;
    XQParticleTraceParameters& operator=(XQParticleTraceParameters const&) = delete;

    // The usable defaults: 5000 points, no time limit, threshold 1e-6 and ratio 0.2 (both single precision
    // widened), 20 extrapolation iterations, version 0, the given method installed. The two result IDs
    // stay as they are.
    void SetDefault(XQParticleTraceMethod* method);
    // Copies every field of other except the maximum time, version included. With cloneMethod this record
    // holds a new clone of other's method (other must have one), else it shares other's method.
    void Copy(XQParticleTraceParameters const& other, bool cloneMethod);
    // A new record (the caller owns it) filled as Copy does; its maximum time is therefore unlimited.
    XQParticleTraceParameters* Clone(bool cloneMethod) const;
    // True when version, ID, description, methods (their own Compare), start position and velocity,
    // directions, point count, threshold (relative 1e-12), extrapolation flag, iterations, ratio (relative
    // 1e-12), result IDs and the transient flag are equal. The maximum time is not compared.
    bool Compare(XQParticleTraceParameters const& other) const;

    // The stepping method (no reference added); may be null before SetDefault.
    XQParticleTraceMethod* GetMethod() const { return m_method; }
    // The method's type ID (0 basic, 1 element step); -1 without a method.
    int GetMethodID() const;
    // Replaces the method unless it is the same object; never changes the version.
    void SetMethod(XQParticleTraceMethod* method);

    XQString const& GetDescription() const { return m_description; }
    void SetDescription(XQString const& description);
    // The trace's identifier within its owner (-1 unset); set by the owner, not counted as a change.
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    // The seed point.
    XQVector const& GetStartPosition() const { return m_startPosition; }
    void SetStartPosition(XQVector const& position);
    // The particle's velocity at the seed.
    XQVector const& GetStartVelocity() const { return m_startVelocity; }
    void SetStartVelocity(XQVector const& velocity);
    // Trace forward and backward in time.
    bool GetForward() const { return m_forward; }
    void SetForward(bool forward);
    bool GetBackward() const { return m_backward; }
    void SetBackward(bool backward);
    // Upper bound of points per direction.
    int GetMaxNumPoints() const { return m_maxNumPoints; }
    void SetMaxNumPoints(int count);
    // The trace stops at this time; the largest double means no limit. A NaN always counts as a change.
    double GetMaxTime() const { return m_maxTime; }
    void SetMaxTime(double time);
    // Tolerance of the element searches when a particle leaves a part; a change within the relative
    // tolerance 1e-12 is none.
    double GetPointOnSurfaceThreshold() const { return m_pointOnSurfaceThreshold; }
    void SetPointOnSurfaceThreshold(double threshold);
    // Step on along the last velocity when no other part contains the exit point.
    bool GetExtrapolateOutOfPart() const { return m_extrapolateOutOfPart; }
    void SetExtrapolateOutOfPart(bool extrapolate);
    // Number of such steps.
    int GetNumExtrapolateIterations() const { return m_numExtrapolateIterations; }
    void SetNumExtrapolateIterations(int count);
    // Total extrapolation distance as a ratio of twice the distance from the exit point to the centroid of
    // the element last occupied. A zero ratio switches extrapolation off (always counted as a change); any
    // other new ratio switches it on.
    double GetExtrapolateLengthRatio() const { return m_extrapolateLengthRatio; }
    void SetExtrapolateLengthRatio(double ratio);
    // The velocity result.
    XQResultID const& GetVectorID() const { return m_vectorID; }
    void SetVectorID(XQResultID const& id);
    // The scalar result mapped onto the trace; (-1, -1) none.
    XQResultID const& GetMapScalarID() const { return m_mapScalarID; }
    void SetMapScalarID(XQResultID const& id);
    // Trace through a changing field (kept and compared only).
    bool GetTransientTrace() const { return m_transientTrace; }
    void SetTransientTrace(bool transient);

    // The change counter.
    int GetVersion() const { return m_version; }
    // Counts a new version without a change, so that owners recompute.
    void IncreaseVersion() { ++m_version; }

private:
    // Stores value in *member and counts a new version when it differs.
    template <class T, class V>
    void Change(T* member, V const& value)
    {
        if (value != *member)
        {
            *member = value;
            ++m_version;
        }
    }

    XQString m_description;
    int m_id = -1;
    XQParticleTraceMethod* m_method = nullptr;
    XQVector m_startPosition;
    XQVector m_startVelocity;
    bool m_forward = true;
    bool m_backward = true;
    int m_maxNumPoints = 0;
    double m_maxTime;
    double m_pointOnSurfaceThreshold = 0.0;
    bool m_extrapolateOutOfPart = true;
    int m_numExtrapolateIterations = 0;
    double m_extrapolateLengthRatio = 0.0;
    XQResultID m_vectorID;
    XQResultID m_mapScalarID;
    bool m_transientTrace = false;
    int m_version = 0;
};
