#pragma once

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

class XQIFS;
class XQNodes;

// Settings of one cutting surface: a user-supplied face set with its own nodes, placed in model space by
// a matrix, onto which the part results are resampled. Holds one reference to the face set and one to the
// nodes. Setters raise the version only when the stored value changes.
class XQCutSurfaceParameters
{
public:
    // Defaults: ID -1, empty description, no face set or nodes, identity matrix, no results, version 0.
    XQCutSurfaceParameters();
    // Copies every field, version included, sharing (and referencing) the face set and nodes.
    XQCutSurfaceParameters(XQCutSurfaceParameters const& other);
    // Copies every field, version included; references the source's face set and nodes before releasing
    // the ones held, so self-assignment is safe.
    XQCutSurfaceParameters& operator=(XQCutSurfaceParameters const& other);
    // Releases the face set and the nodes.
    ~XQCutSurfaceParameters();

    // Identifier.
    void SetID(int id);
    int GetID() const { return m_id; }
    // Display name.
    void SetDescription(XQString const& description);
    XQString const& GetDescription() const { return m_description; }
    // The surface's polygons (null allowed); references the new, releases the old; bumps on change.
    void SetIFS(XQIFS* ifs);
    XQIFS* GetIFS() const { return m_ifs; }
    // The surface's node coordinates (null allowed); references the new, releases the old; bumps on change.
    void SetNodes(XQNodes* nodes);
    XQNodes* GetNodes() const { return m_nodes; }
    // Placement of the surface in model space.
    void SetTransformationMatrix(XQMatrix4 const& matrix);
    XQMatrix4 const& GetTransformationMatrix() const { return m_matrix; }
    // Scalar result resampled onto the surface.
    void SetMapScalarID(XQResultID const& id);
    XQResultID const& GetMapScalarID() const { return m_mapScalarID; }
    // Vector result resampled onto the surface.
    void SetMapVectorID(XQResultID const& id);
    XQResultID const& GetMapVectorID() const { return m_mapVectorID; }
    // Resample only shown parts.
    void SetVisiblePartsOnly(bool only);
    bool GetVisiblePartsOnly() const { return m_visiblePartsOnly; }
    // Element selection: element i is used when (flag i AND mask) equals the criterion.
    void SetElementVisibleMask(unsigned char mask, unsigned char criterion);
    // Writes mask and criterion through the pointers that are not null.
    void GetElementVisibleMask(unsigned char* mask, unsigned char* criterion) const;

    // The change counter.
    int GetVersion() const { return m_version; }
    // Counts a new version without a change, so that owners recompute.
    void IncreaseVersion() { ++m_version; }

    // True when every field, the version first, is equal (face set and nodes by identity, the matrix
    // exactly).
    bool Compare(XQCutSurfaceParameters const& other) const;

private:
    int m_id = -1;
    XQString m_description;
    XQIFS* m_ifs = nullptr;
    XQNodes* m_nodes = nullptr;
    XQMatrix4 m_matrix;
    XQResultID m_mapScalarID;
    XQResultID m_mapVectorID;
    bool m_visiblePartsOnly = false;
    unsigned char m_elementVisibleMask = 0;
    unsigned char m_elementVisibleCriterion = 0;
    int m_version = 0;
};

// Pointer array of cutting-surface records; the array itself owns nothing.
class XQCutSurfaceParametersPtrArray : public XQOArray<XQCutSurfaceParameters*, XQCutSurfaceParameters*>
{
public:
    // Index of the first record with the ID, or -1.
    int Find(int id) const;
};
