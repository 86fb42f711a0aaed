/*
 * Computes derived geometry and data for one part of a frame: cut planes, isosurfaces, isovolumes,
 * results resampled onto a cut surface, particle traces and extracted element sets. The XQPart
 * methods gather what a computation needs from the part and its parent frame (mapped result
 * values, nodes, element flags, placement matrix) and then hand the work to the data part or to a
 * trace method. Geometry is handled in the part's own coordinates: a plane, start point or
 * partitioner is taken through the inverse of the part's matrix first, and feature results are
 * tagged with that matrix. The helpers in the unnamed namespace choose which mapping of a result
 * is used and keep temporary nodes alive during a call. Missing inputs end a computation early
 * with null, false or -1.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticlePartParams.h"
#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"
#include "LibUnstructGrid/Derived/XQPartitioner.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// The values of a scalar or vector result for a mapping.
const XQRealArray* partDerivedValues(const XQDataPartScalarResult& result, XQFEMResultMappingType mapping)
{
    // This overload and the vector one below give both result types a single name, so the
    // templates that follow can be written once for scalars and vectors.
    return result.GetResults(mapping);
}

const XQVectorArray* partDerivedValues(const XQDataPartVectorResult& result, XQFEMResultMappingType mapping)
{
    return result.GetVectors(mapping);
}

// Mapped values of one result: the values for a mapping, or none with mapping 99.
template <class Result>
struct PartDerivedMapped
{
    // Mapping and values belong together and are passed on as a pair. The mapping stays unknown
    // only when there was no result at all; it can name a real mapping while values is null.
    XQFEMResultMappingType mapping = XQFEM_RESMAPPING_UNKNOWN;
    // The type follows from the overload chosen for Result: a pointer to XQRealArray for scalars,
    // to XQVectorArray for vectors. The array is borrowed, so whatever it points to must outlive
    // the computation.
    decltype(partDerivedValues(std::declval<const Result&>(), XQFEM_RESMAPPING_NODES)) values = nullptr;
};

using PartDerivedScalar = PartDerivedMapped<XQDataPartScalarResult>;
using PartDerivedVectors = PartDerivedMapped<XQDataPartVectorResult>;

// Looks up a scalar result and folds every failure into null: no frame, an invalid ID, no such
// result, or a result that holds no values. Callers therefore test one pointer and never see an
// empty result.
const XQDataPartScalarResult* partDerivedScalarResult(const XQFrame* frame, const XQPartInstanceID& part,
                                                      const XQResultID& id)
{
    const XQDataPartScalarResult* result = frame && id.IsValid() ? frame->GetDataPartScalar(part, id) : nullptr;
    return result && result->GetNumResults() > 0 ? result : nullptr;
}

// Vector counterpart of the scalar lookup, with the same folding of a missing frame, invalid ID,
// absent result and empty result into null.
const XQDataPartVectorResult* partDerivedVectorResult(const XQFrame* frame, const XQPartInstanceID& part,
                                                      const XQResultID& id)
{
    const XQDataPartVectorResult* result = frame && id.IsValid() ? frame->GetDataPartVector(part, id) : nullptr;
    return result && result->GetNumVectors() > 0 ? result : nullptr;
}

// The result's own values, or the node averages when those are missing or asked for.
template <class Result>
PartDerivedMapped<Result> partDerivedOwnOrNode(const Result* result, bool perNode)
{
    // Used for cut planes. In contrast to the iso rule below, missing values in the result's own
    // mapping lead to a second try with the nodes.
    PartDerivedMapped<Result> out;
    if (!result) {
        return out;
    }
    out.mapping = result->GetResultMapping();
    out.values = partDerivedValues(*result, out.mapping);
    // The mapping has to change together with the values. For example, a per-element result with
    // perNode set comes back as the nodes mapping with node values; without perNode it stays per
    // element as long as those values exist.
    if (!out.values || perNode) {
        out.mapping = XQFEM_RESMAPPING_NODES;
        out.values = partDerivedValues(*result, XQFEM_RESMAPPING_NODES);
    }
    return out;
}

// The result's values under the iso rule: its own mapping, replaced by nodes when asked or, for scalars,
// per face.
template <class Result>
PartDerivedMapped<Result> partDerivedIso(const Result* result, bool perNode)
{
    // Used for isosurfaces and isovolumes. The mapping is settled first and the values are fetched
    // once, so a mapping without values gives null here instead of falling back to the nodes.
    PartDerivedMapped<Result> out;
    if (!result) {
        return out;
    }
    out.mapping = result->GetResultMapping();
    // Only scalars are moved from element faces to nodes; a vector result mapped per face keeps
    // its mapping unless perNode is set.
    const bool faceScalars =
        std::is_same_v<Result, XQDataPartScalarResult> && out.mapping == XQFEM_RESMAPPING_ELEMENT_FACE;
    if (perNode || faceScalars) {
        out.mapping = XQFEM_RESMAPPING_NODES;
    }
    out.values = partDerivedValues(*result, out.mapping);
    return out;
}

// Holds the nodes a computation runs on, with the temporary interpolated nodes of a mode-shape frame.
class PartDerivedNodes
{
public:
    // Copying is disabled because the object owns one reference to the temporary nodes; a copy
    // would release the same reference twice.
    PartDerivedNodes() = default;
    PartDerivedNodes(const PartDerivedNodes&) = delete;
    PartDerivedNodes& operator=(const PartDerivedNodes&) = delete;
    ~PartDerivedNodes() { XQRefCountClass::SafeRelease(m_temporary); }

    // The given nodes, or on a mode-shape frame without shader animation the nodes at its factor.
    const XQNodes* Select(const XQPart& part, const XQNodes* current)
    {
        // Call this once per object: a second interpolation would overwrite m_temporary without
        // releasing the first. The returned pointer may refer to m_temporary, so the object must
        // live until the computation has finished. The result can be null, which callers have to
        // check.
        const XQFrame* frame = part.GetParentFrame();
        const XQFrameSet* frameSet = part.GetParentFrameSet();
        // Only a mode-shape frame whose animation is not done in the shader needs nodes computed
        // here; in the other cases the nodes passed in are used unchanged.
        if (!frame || frame->GetFrameType() != XQ_FRAME_MODE_SHAPE || !frameSet ||
            frameSet->GetShaderBasedModeShapeAnimationActive()) {
            return current;
        }
        const XQNodes* undisplaced = part.GetNodes();
        const XQNodes* displaced = part.GetDisplacements() ? part.GetDisplacements()->GetNodes() : nullptr;
        const float factor = frame->GetModeShapeInterpolationFactor();
        // With a factor of zero the shape equals the undisplaced nodes, so no copy is built. The
        // same branch covers a part without displacements, and returns null when the part has no
        // nodes.
        if (factor == 0.0f || !undisplaced || !displaced) {
            return undisplaced;
        }
        m_temporary = new XQNodes;
        // Takes the reference that the destructor gives back. It is taken before the
        // interpolation, so the nodes are also released when that fails and the undisplaced nodes
        // are returned instead.
        XQRefCountClass::SafeAddRef(m_temporary);
        if (!m_temporary->CreateInterpolatedNodes(*undisplaced, *displaced, factor, false)) {
            return undisplaced;
        }
        return m_temporary;
    }

private:
    XQNodes* m_temporary = nullptr;
};

const XQVectorSettings* partDerivedVectorSettings(const XQPart& part, const XQResultID& id)
{
    const XQFrameSet* frameSet = part.GetParentFrameSet();
    return frameSet && id.IsValid() ? frameSet->GetVectorSettings(id) : nullptr;
}

// Part index, part instance ID and the part's placement on a new result.
void partDerivedTag(const XQPart& part, XQFeatureExtractionResult* result, const XQMatrix4* matrix)
{
    // The result must not be null. Without a matrix its transformation is left as it was created,
    // which is how callers treat a part that has no placement.
    result->m_partIndex = part.GetPartIndex();
    result->m_partInstanceID = part.GetID();
    if (matrix) {
        result->m_transformationMatrix = XQZrfConvertApi::toMat4d(*matrix);
    }
}

// Takes the plane into the coordinates of a part placed by the matrix; false when the matrix has no inverse.
bool partDerivedLocalPlane(const XQMatrix4& matrix, XQCutPlaneParameters* plane)
{
    // The plane is changed only after the inversion has succeeded, so a false return leaves it as
    // it was.
    XQMatrix4 inverse;
    if (!XQMatrixInverse(matrix, &inverse)) {
        return false;
    }
    // The position is transformed as a point and the normal as a vector, so a translation moves
    // only the position. For a part shifted by (10, 0, 0), a plane at (12, 0, 0) becomes one at
    // (2, 0, 0) with the same normal.
    XQVector pos = plane->GetPos();
    pos.TransformPoint(inverse);
    XQVector normal = plane->GetNormal();
    normal.TransformVector(inverse);
    plane->SetPos(pos);
    plane->SetNormal(normal);
    return true;
}

// What an isosurface or isovolume of a part is computed from.
struct PartDerivedIsoInputs
{
    // The iso values decide where the surface lies and are required; scalar and vectors are only
    // mapped onto it and may have null values. The pointers are borrowed and valid only while
    // partDerivedComputeIso runs.
    PartDerivedScalar iso;
    PartDerivedScalar scalar;
    PartDerivedVectors vectors;
    const XQNodes* nodes = nullptr;
    const unsigned char* flags = nullptr;
};

// Gathers the iso scalar, the mapped scalar and vectors under the iso rule, the nodes and element flags of
// the part, runs the computation on them and tags its result; null without iso values or nodes.
template <class Params, class Compute>
XQFeatureExtractionResult* partDerivedComputeIso(const XQPart& part, const Params& params, Compute compute)
{
    // The compute callbacks of the XQPart methods use the data part without a check of their own,
    // so this test has to come before they are called.
    if (!part.GetDataPart()) {
        return nullptr;
    }
    const XQFrame* frame = part.GetParentFrame();
    PartDerivedIsoInputs inputs;
    inputs.iso = partDerivedIso(partDerivedScalarResult(frame, part.GetID(), params.GetIsoScalarID()),
                                params.GetUsePerNodeScalarResultForCompute());
    // Also covers a part without a parent frame, since the lookup then yields no result and the
    // iso rule returns null values.
    if (!inputs.iso.values) {
        return nullptr;
    }
    inputs.scalar = partDerivedIso(partDerivedScalarResult(frame, part.GetID(), params.GetMapScalarID()),
                                   params.GetUsePerNodeScalarResultForMap());
    inputs.vectors = partDerivedIso(partDerivedVectorResult(frame, part.GetID(), params.GetMapVectorID()),
                                    params.GetUsePerNodeVectorResult());
    const XQNodes* current = part.GetCurrentNodes();
    if (!current) {
        return nullptr;
    }
    // Declared in the same scope as the compute call so that interpolated nodes are released only
    // after the computation has used them.
    PartDerivedNodes nodes;
    inputs.nodes = nodes.Select(part, current);
    if (!inputs.nodes) {
        return nullptr;
    }
    // The reference is held in a local variable because compute receives just the raw pointer; it
    // keeps the flag array alive during the call. A part without flags passes null.
    const zrf::ref<zrf::Array<unsigned char>> flags = part.GetElementFlags();
    inputs.flags = flags.notNull() ? flags->ptr() : nullptr;
    // The callback is the only step in which isosurface and isovolume differ. It may return null,
    // and then nothing is tagged.
    XQFeatureExtractionResult* result = compute(inputs);
    if (result) {
        XQMatrix4 matrix;
        const bool transformed = part.GetCurrentTransformationMatrix(&matrix);
        partDerivedTag(part, result, transformed ? &matrix : nullptr);
    }
    return result;
}

} // namespace

XQFeatureExtractionResult* XQPart::ComputeCutPlane(const XQCutPlaneParameters& params)
{
    if (!m_dataPart) {
        return nullptr;
    }
    const XQFrame* frame = m_parentFrame;
    // Scalar, vector and contour values are chosen independently, so their mappings can differ.
    // The contour lines follow the same per-node setting as the mapped scalar. A missing result is
    // passed on as null values and does not stop the cut.
    const PartDerivedScalar scalar = partDerivedOwnOrNode(
        partDerivedScalarResult(frame, m_id, params.GetMapScalarID()), params.GetUsePerNodeScalarResult());
    PartDerivedVectors vectors = partDerivedOwnOrNode(
        partDerivedVectorResult(frame, m_id, params.GetMapVectorID()), params.GetUsePerNodeVectorResult());
    const PartDerivedScalar contour = partDerivedOwnOrNode(
        partDerivedScalarResult(frame, m_id, params.GetContourLinesID()), params.GetUsePerNodeScalarResult());

    // The caller's parameters are const and given for the placed part, so the plane is moved into
    // part coordinates on a copy.
    XQCutPlaneParameters local(params);
    XQMatrix4 matrix;
    const bool transformed = GetCurrentTransformationMatrix(&matrix);
    // Declared outside the block below because vectors.values may point to it until the data part
    // has computed the cut.
    XQVectorArray movedVectors;
    if (transformed) {
        // A matrix without inverse places the part nowhere: the plane does not cut it.
        if (!partDerivedLocalPlane(matrix, &local)) {
            return nullptr;
        }
        const XQVectorSettings* settings = partDerivedVectorSettings(*this, params.GetMapVectorID());
        // Vectors flagged as local are given in the part's axes and are turned by its matrix. This
        // happens on a copy, since the array belongs to the result in the frame and is used by
        // others. Vectors that are not local are passed on unchanged.
        if (vectors.values && settings && settings->GetLocalCoordinates()) {
            movedVectors = *vectors.values;
            movedVectors.TransformVectors(matrix, 0, -1);
            vectors.values = &movedVectors;
        }
    }

    bool displaced = false;
    const XQNodes* current = GetCurrentNodes(&displaced);
    if (!current) {
        return nullptr;
    }
    PartDerivedNodes nodes;
    const XQNodes* used = nodes.Select(*this, current);
    if (!used) {
        return nullptr;
    }
    const zrf::ref<zrf::Array<unsigned char>> flags = GetElementFlags();
    XQFeatureExtractionResult* result = m_dataPart->ComputeCutPlane(
        local, scalar.mapping, vectors.mapping, *used, flags.notNull() ? flags->ptr() : nullptr, scalar.values,
        vectors.values, contour.mapping, contour.values);
    if (!result) {
        return nullptr;
    }
    // The cut was computed in part coordinates, so the matrix goes along with the result to place
    // it.
    partDerivedTag(*this, result, transformed ? &matrix : nullptr);

    // Moves the cut's vertices along the plane normal by the mapped vector's component in that
    // direction; the in-plane part is dropped.
    if (params.GetUseMappedVectorAsDisplacements() && result->m_mapVectorResult &&
        result->m_mapVectorResult->GetNumVectors() > 0) {
        const XQVector normal = local.GetNormal();
        const double length = normal.Length();
        // Normalized by hand so that a zero-length normal gives a zero vector, and thus no
        // movement, instead of a division by zero.
        const zrf::Vec3f n = length > 0.0 ? zrf::Vec3f(static_cast<float>(normal.x / length),
                                                       static_cast<float>(normal.y / length),
                                                       static_cast<float>(normal.z / length))
                                          : zrf::Vec3f(0.0f, 0.0f, 0.0f);
        const XQVectorSettings* settings = partDerivedVectorSettings(*this, params.GetMapVectorID());
        // The scale comes from the vector settings, either the current autoscale factor or the
        // fixed one; without settings the vectors count at their own length.
        double scale = 1.0;
        if (settings) {
            scale = settings->IsAutoscalingEnabled() ? settings->GetCurrentAutoScaleFactor()
                                                     : settings->GetVectorScaleFactor();
        }
        // One vector per vertex is needed, so only the node mapping is used; if it is absent the
        // vertices stay where they are.
        const XQVectorArray* nodeVectors = result->m_mapVectorResult->GetVectors(XQFEM_RESMAPPING_NODES);
        zrf::Array<zrf::Vec3f>* vertices = result->m_vertices.p();
        if (nodeVectors && vertices) {
            // The smaller of the two counts bounds the loop, so neither array is read or written
            // past its end.
            const size_t count = std::min(vertices->size(), static_cast<size_t>(nodeVectors->GetNumItems()));
            for (size_t i = 0; i < count; ++i) {
                const XQVector& v = (*nodeVectors)[static_cast<int>(i)];
                // Dot product with the unit normal, then scaled. With n = (0, 0, 1), v = (3, 4, 5)
                // and scale 2, along is 10 and the vertex moves by (0, 0, 10).
                const double along = (v.x * n.x() + v.y * n.y() + v.z * n.z()) * scale;
                (*vertices)[i] += n * static_cast<float>(along);
            }
        }
    }
    return result;
}

XQFeatureExtractionResult* XQPart::ComputeUndeformedCutPlane(const XQCutPlaneParameters& params)
{
    // Cuts the part's own nodes in m_pNodes rather than the current ones, so displacements and
    // mode shapes have no influence, and m_pNodes has to be present.
    if (!m_dataPart || !m_pNodes) {
        return nullptr;
    }
    XQCutPlaneParameters local(params);
    XQMatrix4 matrix;
    const bool transformed = GetCurrentTransformationMatrix(&matrix);
    if (transformed && !partDerivedLocalPlane(matrix, &local)) {
        return nullptr;
    }
    const zrf::ref<zrf::Array<unsigned char>> flags = GetElementFlags();
    // No scalars, vectors or contour values are passed: the unknown mappings go with null arrays,
    // and the result is plain geometry.
    XQFeatureExtractionResult* result =
        m_dataPart->ComputeCutPlane(local, XQFEM_RESMAPPING_UNKNOWN, XQFEM_RESMAPPING_UNKNOWN, *m_pNodes,
                                    flags.notNull() ? flags->ptr() : nullptr, nullptr, nullptr,
                                    XQFEM_RESMAPPING_UNKNOWN, nullptr);
    if (result) {
        partDerivedTag(*this, result, transformed ? &matrix : nullptr);
    }
    return result;
}

XQFeatureExtractionResult* XQPart::ComputeIsoSurface(const XQIsoSurfaceParameters& params)
{
    // The shared helper gathers the inputs and tags the result; the callback adds the contour
    // values, which only the isosurface takes.
    return partDerivedComputeIso(*this, params, [&](const PartDerivedIsoInputs& in) {
        PartDerivedScalar contour;
        if (const XQDataPartScalarResult* result =
                partDerivedScalarResult(m_parentFrame, m_id, params.GetContourLinesID())) {
            // Contour values keep their mapping only when it is per element node; any other
            // mapping is replaced by the nodes. A per-element result, for instance, is asked for
            // its node values. The per-node settings in the parameters play no role here.
            contour.mapping = result->GetResultMapping() == XQFEM_RESMAPPING_ELEMENT_NODES
                                  ? XQFEM_RESMAPPING_ELEMENT_NODES
                                  : XQFEM_RESMAPPING_NODES;
            contour.values = result->GetResults(contour.mapping);
        }
        return m_dataPart->ComputeIsoSurface(params, in.iso.mapping, in.scalar.mapping, in.vectors.mapping, *in.nodes,
                                             in.iso.values, in.flags, in.scalar.values, in.vectors.values,
                                             contour.mapping, contour.values);
    });
}

XQFeatureExtractionResult* XQPart::ComputeIsoVolume(const XQIsoVolumeParameters& params)
{
    // Works like the isosurface but without contour values, so the callback only forwards the
    // gathered inputs.
    return partDerivedComputeIso(*this, params, [&](const PartDerivedIsoInputs& in) {
        return m_dataPart->ComputeIsoVolume(params, in.iso.mapping, in.scalar.mapping, in.vectors.mapping, *in.nodes,
                                            in.iso.values, in.flags, in.scalar.values, in.vectors.values);
    });
}

bool XQPart::ComputeCutSurface(const XQCutSurfaceParameters& params, XQFeatureExtractionResult* result)
{
    // Unlike the methods that return a new result, this one works on a result supplied by the
    // caller and reports success as a bool.
    if (!m_dataPart || !result) {
        return false;
    }
    XQMatrix4 surfaceMatrix = params.GetTransformationMatrix();
    XQMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix)) {
        surfaceMatrix = surfaceMatrix * matrix;
    }
    const XQNodes* current = GetCurrentNodes();
    if (!current) {
        return false;
    }
    // Either lookup may give null, which is passed on; a missing scalar or vector result does not
    // end the call here.
    const XQDataPartScalarResult* scalars = partDerivedScalarResult(m_parentFrame, m_id, params.GetMapScalarID());
    const XQDataPartVectorResult* vectors = partDerivedVectorResult(m_parentFrame, m_id, params.GetMapVectorID());
    // A temporary description of the surface: geometry from the parameters, and the scalar and
    // vector result objects that the caller's result already holds.
    XQCutSurfaceResult cutSurface;
    cutSurface.m_ifs = params.GetIFS();
    cutSurface.m_nodes = params.GetNodes();
    cutSurface.m_scalarResult = result->m_mapScalarResult;
    cutSurface.m_vectorResult = result->m_mapVectorResult;
    // An identity matrix is passed as null, so that the data part is told there is no
    // transformation.
    return m_dataPart->ResampleResults(&cutSurface, surfaceMatrix.IsIdentity() ? nullptr : &surfaceMatrix, scalars,
                                       vectors, current);
}

bool XQPart::PopulateParticlePartParams(const XQParticleComputeStatus& status, XQParticlePartParams* params)
{
    // Fills params step by step and returns false at the first required piece that is missing:
    // data state, elements, node positions, node velocities. After a false return params is only
    // partly filled and must not be used for tracing. The pointers refer to data held by the part
    // and its frame, so both must outlive params. params itself must not be null.
    params->Clear();
    params->m_part = this;
    params->m_partInstanceID = m_id;
    params->m_dataState = m_parentFrame ? m_parentFrame->GetDataState() : nullptr;
    if (!params->m_dataState) {
        return false;
    }
    params->m_elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!params->m_elements) {
        return false;
    }
    params->m_nodes = GetCurrentNodes();
    params->m_nodePositions = params->m_nodes ? params->m_nodes->GetNodePtr() : nullptr;
    if (!params->m_nodes || !params->m_nodePositions) {
        return false;
    }
    const XQDataPartVectorResult* velocities = partDerivedVectorResult(m_parentFrame, m_id, status.m_vectorID);
    // Tracing needs velocities at the nodes, so a vector result that has values only in another
    // mapping makes the call fail.
    const XQVectorArray* nodeVelocities = velocities ? velocities->GetVectors(XQFEM_RESMAPPING_NODES) : nullptr;
    if (!nodeVelocities || nodeVelocities->GetNumItems() == 0) {
        return false;
    }
    params->m_nodeVelocities = nodeVelocities->GetData();
    // Mapped scalars are optional: if they were not asked for, or have no node values, the pointer
    // stays as Clear left it and the call still succeeds.
    if (status.m_mapScalarID.IsValid()) {
        const XQDataPartScalarResult* scalars = partDerivedScalarResult(m_parentFrame, m_id, status.m_mapScalarID);
        const XQRealArray* nodeScalars = scalars ? scalars->GetResults(XQFEM_RESMAPPING_NODES) : nullptr;
        if (nodeScalars) {
            params->m_nodeMapScalars = nodeScalars->GetData();
        }
    }
    return true;
}

int XQPart::ComputeParticleTrace(XQParticleTraceMethod* method, int maxPoints, double maxTime, bool backward,
                                 const XQParticleComputeStatus& start, XQParticleComputeStatus* end,
                                 XQVectorArray* points, XQRealArray* times, XQRealArray* mapScalars,
                                 XQVectorArray* orientations, int* lastElement, XQVector* velocity)
{
    XQParticlePartParams params;
    // The order matters: the method's additional parameters are added to params that
    // PopulateParticlePartParams has already cleared and filled, and the short-circuit skips them
    // when that failed.
    if (!method || !PopulateParticlePartParams(start, &params) || !method->UpdateAdditionalPartParams(start, &params)) {
        return -1;
    }
    // A working copy that is moved into part coordinates, so start keeps the position as the
    // caller gave it.
    XQParticleComputeStatus cur = start;
    XQMatrix4 matrix;
    XQMatrix4 inverse;
    const bool transformed = GetCurrentTransformationMatrix(&matrix);
    // Must live until the loop ends, because params.m_nodeVelocities may point into it.
    XQVectorArray localVelocities;
    if (transformed) {
        if (!XQMatrixInverse(matrix, &inverse)) {
            return -1;
        }
        cur.m_position.TransformPoint(inverse);
        const XQVectorSettings* settings = partDerivedVectorSettings(*this, start.m_vectorID);
        const XQDataPartVectorResult* field = partDerivedVectorResult(m_parentFrame, m_id, start.m_vectorID);
        const XQVectorArray* fieldVectors = field ? field->GetVectors(XQFEM_RESMAPPING_NODES) : nullptr;
        // Here the test is the opposite of the cut plane's: vectors that are not local are given
        // in global axes and have to be turned into the part's axes, since the trace runs there.
        // Local ones already fit.
        if (settings && !settings->GetLocalCoordinates() && m_pNodes && fieldVectors) {
            // Taking the smaller count keeps the copy within the velocity array when node and
            // vector counts differ.
            const int count = std::min(m_pNodes->GetNumNodes(), fieldVectors->GetNumItems());
            localVelocities.Alloc(count);
            for (int i = 0; i < count; ++i) {
                localVelocities.Add(params.m_nodeVelocities[i]);
            }
            localVelocities.TransformVectors(inverse, 0, -1);
            params.m_nodeVelocities = localVelocities.GetData();
        }
    }

    // Collected in part coordinates and converted once at the end. The start point is the first
    // entry, so a trace that goes nowhere still returns 1.
    XQVectorArray collected;
    collected.AddGrow(cur.m_position);
    if (times) {
        times->AddGrow(start.m_time);
    }
    if (mapScalars) {
        mapScalars->AddGrow(method->ComputeMapScalar(params, start));
    }
    if (orientations) {
        orientations->AddGrow(method->ComputeOrientation(params, start));
    }
    // A maxTime above 1e308, such as infinity, means no time limit.
    const bool timeLimited = maxTime <= 1e308;
    // Counting begins at 2 because the start is point 1: with maxPoints 5 there are at most four
    // steps and five points.
    for (int step = 2; step <= maxPoints; ++step) {
        const XQParticleComputeStatus prev = cur;
        // A failing step ends the whole trace with -1. The points and end outputs are written only
        // after the loop and so stay untouched, while times, mapScalars and orientations have
        // already grown.
        if (!method->ComputePoint(params, backward, prev, &cur, velocity)) {
            return -1;
        }
        // A point beyond the limit is not recorded, but one exactly on it is: with maxTime 2.0, a
        // step to 2.1 is dropped and a step to 2.0 is kept.
        if (timeLimited && maxTime < cur.m_time) {
            break;
        }
        // A step that does not move would repeat forever, so the particle is marked as stopped and
        // the repeated point is not added.
        if (cur.m_position == prev.m_position) {
            cur.m_status = XQPARTICLE_STOPPED;
            break;
        }
        collected.AddGrow(cur.m_position);
        if (times) {
            times->AddGrow(cur.m_time);
        }
        if (mapScalars) {
            mapScalars->AddGrow(cur.m_mapScalarValue);
        }
        if (orientations) {
            orientations->AddGrow(cur.m_orientation);
        }
        // Checked after the point was added, so the point at which the particle leaves the part
        // belongs to the trace. lastElement then gets the element of the step before, the last one
        // known to be in the part.
        if (cur.m_status != XQPARTICLE_IN_PART) {
            if (lastElement) {
                *lastElement = prev.m_elementIndex;
            }
            break;
        }
    }
    // Brings the trace and the end position back from part to global coordinates, undoing the
    // inverse applied to the start.
    if (transformed) {
        collected.TransformPoints(matrix, 0, -1);
        cur.m_position.TransformPoint(matrix);
    }
    if (points) {
        // Appends to what the array already holds, so the return value counts the points of this
        // call and not the size of the array.
        points->AddGrow(collected);
    }
    if (end) {
        *end = cur;
    }
    return collected.GetNumItems();
}

bool XQPart::ExtractSet(const XQPartitioner* partitioner, XQDataSet* set, bool visibleOnly)
{
    if (!m_dataPart) {
        return false;
    }
    // Stays empty unless visible elements were asked for, a generator exists and the part has
    // elements; an empty vector is passed on as null. Without a generator, visibleOnly therefore
    // has no effect.
    std::vector<unsigned char> flags;
    unsigned char mask = 0;
    unsigned char criterion = 0;
    const XQFrameSet* frameSet = GetParentFrameSet();
    const XQFrameGenerator* generator = frameSet ? frameSet->GetGenerator() : nullptr;
    if (visibleOnly && generator) {
        mask = generator->GetElementVisibleMask();
        criterion = generator->GetElementVisibleCriterion();
        const int count = m_dataPart->GetNumElements();
        if (count > 0) {
            // Sized to one byte per element before the generator writes its flags into the buffer.
            // Mask and criterion come from the same generator, so they match the flags it
            // computes.
            flags.assign(static_cast<size_t>(count), 0);
            generator->ComputeElementFlags(m_parentFrame, this, flags.data());
        }
    }
    XQMatrix4 matrix;
    std::unique_ptr<XQPartitioner> local;
    if (GetCurrentTransformationMatrix(&matrix)) {
        XQMatrix4 inverse;
        if (!XQMatrixInverse(matrix, &inverse)) {
            return false;
        }
        // The caller's partitioner is const, so a clone is transformed into part coordinates. The
        // unique_ptr owns it and has to outlive the ExtractSet call below, which uses the raw
        // pointer. For a placed part, partitioner must not be null.
        local.reset(partitioner->Clone());
        local->Transform(inverse);
        partitioner = local.get();
    }
    return m_dataPart->ExtractSet(partitioner, set, flags.empty() ? nullptr : flags.data(), mask, criterion,
                                  GetCurrentNodes());
}
