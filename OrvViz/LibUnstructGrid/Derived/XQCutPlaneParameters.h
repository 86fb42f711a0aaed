#pragma once

#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"

// Settings of one cutting plane: the plane, the results mapped onto the cut, the optional sample grid and
// the element selection. Every setter raises the version only when the stored value changes (except
// SetPerFrameTransformationMatrices, which always does, and SetPrecomputed, which never does); owners
// recompute the cut when the version differs from the one they computed with. Reference-counted.
class XQCutPlaneParameters : public XQRefCountClass
{
public:
    // Defaults: ID -1, "Cutting plane", plane through the origin with normal (0, 0, 1), no results, grid
    // off with spacing 0.1 (single precision) relative, offsets 0.5, threshold 1e-10, version 0.
    XQCutPlaneParameters();
    // Copies every field, ID and version included; the copy has its own reference count.
    XQCutPlaneParameters(XQCutPlaneParameters const& other);
    // Copies every field, ID and version included.
    XQCutPlaneParameters& operator=(XQCutPlaneParameters const& other);
    ~XQCutPlaneParameters() override;

    // Identifier within the owner's list (-1 unset).
    void SetID(int id);
    int GetID() const { return m_id; }
    // Display name.
    void SetDescription(XQString const& description);
    XQString const& GetDescription() const { return m_description; }
    // A point on the plane.
    void SetPos(XQVector const& pos);
    XQVector const& GetPos() const { return m_pos; }
    // The plane normal (not normalised here).
    void SetNormal(XQVector const& normal);
    XQVector const& GetNormal() const { return m_normal; }
    // Scalar result mapped on the cut as colours.
    void SetMapScalarID(XQResultID const& id);
    XQResultID const& GetMapScalarID() const { return m_mapScalarID; }
    // Map the node-averaged scalar instead of the values in the result's own mapping.
    void SetUsePerNodeScalarResult(bool use);
    bool GetUsePerNodeScalarResult() const { return m_usePerNodeScalarResult; }
    // Scalar result whose contour lines are drawn on the cut.
    void SetContourLinesID(XQResultID const& id);
    XQResultID const& GetContourLinesID() const { return m_contourLinesID; }
    // Map the node-averaged vector.
    void SetUsePerNodeVectorResult(bool use);
    bool GetUsePerNodeVectorResult() const { return m_usePerNodeVectorResult; }
    // Vector result mapped on the cut.
    void SetMapVectorID(XQResultID const& id);
    XQResultID const& GetMapVectorID() const { return m_mapVectorID; }
    // Also sample the results on a regular grid in the plane.
    void SetComputeGrid(bool compute);
    bool GetComputeGrid() const { return m_computeGrid; }
    // Grid spacing; with relative set, a fraction of the larger side of the plane's rectangle in the
    // model box. One version step when either differs.
    void SetGridSpacing(double spacing, bool relative);
    double GetGridSpacing() const { return m_gridSpacing; }
    bool GetGridSpacingRelative() const { return m_gridSpacingRelative; }
    // Grid offsets along the two grid directions, in grid cells.
    void SetGridOffsetI(double offset);
    double GetGridOffsetI() const { return m_gridOffsetI; }
    void SetGridOffsetJ(double offset);
    double GetGridOffsetJ() const { return m_gridOffsetJ; }
    // Rotation of the grid about the plane normal, radians.
    void SetGridRotation(double rotation);
    double GetGridRotation() const { return m_gridRotation; }
    // Cut only the parts that are shown.
    void SetVisiblePartsOnly(bool only);
    bool GetVisiblePartsOnly() const { return m_visiblePartsOnly; }
    // Also cut the undeformed geometry.
    void SetAlsoComputeForUndeformedModel(bool also);
    bool GetAlsoComputeForUndeformedModel() const { return m_alsoComputeForUndeformedModel; }
    // Element selection: element i is cut when (flag i AND mask) equals the criterion. One version step
    // when either differs.
    void SetElementVisibleMask(unsigned char mask, unsigned char criterion);
    // Writes mask and criterion through the pointers that are not null.
    void GetElementVisibleMask(unsigned char* mask, unsigned char* criterion) const;
    // Relative distance under which two cut vertices are merged.
    void SetRemoveDuplicateNodeDistThreshold(double threshold);
    double GetRemoveDuplicateNodeDistThreshold() const { return m_removeDuplicateNodeDistThreshold; }
    // The display moves the cut's vertices by the mapped vector.
    void SetUseMappedVectorAsDisplacements(bool use);
    bool GetUseMappedVectorAsDisplacements() const { return m_useMappedVectorAsDisplacements; }
    // The cut comes computed from the result file; never changes the version.
    void SetPrecomputed(bool precomputed) { m_precomputed = precomputed; }
    bool GetPrecomputed() const { return m_precomputed; }
    // One matrix per frame for a plane that moves with the animation; always copies and bumps.
    void SetPerFrameTransformationMatrices(XQMatrix4Array const& matrices);
    XQMatrix4Array const& GetPerFrameTransformationMatrices() const { return m_perFrameMatrices; }

    // The change counter.
    int GetVersion() const { return m_version; }
    // Counts a new version without a change, so that owners recompute.
    void IncreaseVersion() { ++m_version; }
    // Sets the change counter: a copy that shows the plane moved in one frame keeps its source's version, so
    // that an update from the unmoved source does not recompute it.
    void SetVersion(int version) { m_version = version; }

    // True when every field, the version first, is equal; doubles with the relative tolerance 1e-12, the
    // plane as a geometric plane (positions anywhere on it, normals parallel).
    bool Compare(XQCutPlaneParameters const& other) const;

private:
    int m_id = -1;
    XQString m_description;
    XQVector m_pos;
    XQVector m_normal;
    XQResultID m_mapScalarID;
    bool m_usePerNodeScalarResult = true;
    XQResultID m_contourLinesID;
    bool m_usePerNodeVectorResult = false;
    XQResultID m_mapVectorID;
    bool m_computeGrid = false;
    double m_gridSpacing;
    bool m_gridSpacingRelative = true;
    double m_gridOffsetI = 0.5;
    double m_gridOffsetJ = 0.5;
    double m_gridRotation = 0.0;
    bool m_visiblePartsOnly = false;
    bool m_alsoComputeForUndeformedModel = false;
    unsigned char m_elementVisibleMask = 0;
    unsigned char m_elementVisibleCriterion = 0;
    double m_removeDuplicateNodeDistThreshold = 1e-10;
    bool m_useMappedVectorAsDisplacements = false;
    bool m_precomputed = false;
    XQMatrix4Array m_perFrameMatrices;
    int m_version = 0;
};

// Pointer array of cutting-plane records; the array itself holds no references.
class XQCutPlaneParametersPtrArray : public XQOArray<XQCutPlaneParameters*, XQCutPlaneParameters*>
{
public:
    // Index of the first record with the ID, or -1.
    int Find(int id) const;
};
