#pragma once

#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"

// The basic stepping method: a step goes straight through the particle's element along the interpolated
// velocity to the face where it leaves the element, and the particle continues in the element across
// that face. Velocities and mapped values are interpolated (inverse-distance, Shepard) from the nodes of
// the element, or from the corner nodes of the face the particle lies on.
class XQBasicParticle : public XQParticleTraceMethod
{
public:
    // Node lists are gathered into fixed buffers of this many indices; a longer list fails the step.
    static constexpr int MAX_NODES = 1000;

    // Interpolation mode 1, face nodes on.
    XQBasicParticle() : XQParticleTraceMethod(BASIC_PARTICLE) {}
    ~XQBasicParticle() override;

    // Interpolation mode: 1 weights nodes by 1/d^2, any other mode by 1/d^4.
    int GetInterpolationMode() const { return m_interpolationMode; }
    void SetInterpolationMode(int mode) { m_interpolationMode = mode; }
    // On a face, interpolate from that face's corner nodes only.
    bool GetUseFaceNodes() const { return m_useFaceNodes; }
    void SetUseFaceNodes(bool use) { m_useFaceNodes = use; }

    bool UpdateAdditionalPartParams(XQParticleComputeStatus const& status, XQParticlePartParams* params) const override;
    bool ComputePoint(XQParticlePartParams const& params, bool backward, XQParticleComputeStatus const& current,
                      XQParticleComputeStatus* next, XQVector* velocity) const override;
    // The largest double when the parameters are incomplete or the node list is empty or too long; 0
    // without node map scalars.
    double ComputeMapScalar(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const override;
    // The undefined vector when the parameters are incomplete or the node list is empty or too long; the
    // zero vector without node map vectors.
    XQVector ComputeMapVector(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const override;
    // The undefined vector.
    XQVector ComputeOrientation(XQParticlePartParams const& params, XQParticleComputeStatus const& status) const override;
    XQParticleTraceMethod* Clone() const override;
    // Copies interpolation mode and face-node flag from a basic (or derived) method.
    void Copy(XQParticleTraceMethod const* other) override;
    // Equal type IDs, interpolation modes and face-node flags.
    bool Compare(XQParticleTraceMethod const* other) const override;

    // Moves the particle from current along the unit direction: sets next's position, element, face and
    // status (4 when no new position is found).
    virtual void ComputeNewPosition(XQParticlePartParams const& params, XQVector const& direction,
                                    XQParticleComputeStatus const& current, XQParticleComputeStatus* next) const;

    // All node indices of the element into nodes (room for MAX_NODES) and their number into count. False,
    // nothing written, when the element has more than MAX_NODES nodes.
    bool GetElementVerts(XQParticlePartParams const& params, int element, int* nodes, int* count) const;
    // The corner node indices of one face of the element (count 0 when it has no such face or no nodes).
    void GetSurfaceVerts(XQParticlePartParams const& params, int element, int face, int* nodes, int* count) const;
    // The interpolation node list of a status: the face's corners when it lies on a face and face nodes
    // are on, else all element nodes. False as GetElementVerts.
    bool GetElementOrSurfaceVerts(XQParticlePartParams const& params, XQParticleComputeStatus const& status,
                                  int* nodes, int* count) const;
    // Moves a particle lying on a face into the element across it: status 1 (element and face -1) at a
    // face without neighbour, else status 0.
    void FindNeighbourElement(XQParticlePartParams const& params, XQParticleComputeStatus* status) const;
    // The face through which the ray from *position along direction leaves the element, and the exit point
    // in *position; *face holds the incoming face (skipped) on entry and -1 on return when none is found.
    void ComputeElementIntersection(XQParticlePartParams const& params, int element, XQVector const& direction,
                                    XQVector* position, int* face) const;
    // For a particle lying on a face: the element and face to continue from, moving along direction.
    // On a corner or edge of the face, the element using that corner or edge whose box centre lies
    // farthest ahead; inside the face, the element across it when moving out, else its own. -1 and -1
    // when there is none.
    void UpdateBouncingParticle(XQParticlePartParams const& params, XQParticleComputeStatus const& status,
                                XQVector const& direction, int* element, int* face) const;

protected:
    explicit XQBasicParticle(int typeID) : XQParticleTraceMethod(typeID) {}
    XQBasicParticle(XQBasicParticle const&) = default;

    // The element and incoming face a step from current starts with: a particle lying on a face first
    // bounces off it as UpdateBouncingParticle. False when there is no element to continue in.
    bool StartElement(XQParticlePartParams const& params, XQVector const& direction,
                      XQParticleComputeStatus const& current, int* element, int* face) const;
    // Sets next in part where the ray from position along direction leaves the element entered through face
    // (-1: none); next stays unchanged when no exit face is found.
    void ExitElement(XQParticlePartParams const& params, XQVector const& direction, XQVector position, int element,
                     int face, XQParticleComputeStatus* next) const;
    // The axis-aligned box centre and largest extent of the element over the node positions.
    static void GetElementBox(XQParticlePartParams const& params, int element, XQVector* centre, double* extent);
    // Interpolates at position over the node list: scalar from scalars and vector from vectors, each when
    // both source and output are given.
    void Interpolate(XQParticlePartParams const& params, int const* nodes, int count, XQVector const& position,
                     double const* scalars, double* scalar, XQVector const* vectors, XQVector* vector) const;

private:
    int m_interpolationMode = 1;
    bool m_useFaceNodes = true;
};
