#pragma once

#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"

#include <vector>

class XQFrame;
class XQResultIDArray;

namespace zrf {
class Ray;
}

/// Draw styles of cutting planes, isosurfaces, isovolumes and cut surfaces; the strings are those files
/// store.
enum XQCutPlaneDrawStyle
{
    XQ_CPDS_SURFACE = 0,              ///< "surface": filled surface
    XQ_CPDS_SURFACE_MESH = 1,         ///< "surface_mesh": filled surface with mesh lines
    XQ_CPDS_SURFACE_OUTLINE_MESH = 2, ///< "surface_outline_mesh": filled surface with outline mesh lines
    XQ_CPDS_LINE = 3,                 ///< "line": the section as lines only
    XQ_CPDS_OUTLINE = 4               ///< "outline": the section's outline only
};

/// The draw style whose string matches the text, compared in lower case; any other text gives 0.
int XQDrawStyleFromString(const XQString& text);
/// The string of a draw style; a value outside 0..4 gives "surface".
XQString XQDrawStyleToString(int drawStyle);

/// Display attributes of one cutting plane. A plain record written field by field; shared by reference
/// count between the manager and a public cutting-plane object. Copies never copy the reference count.
class XQCutPlaneAttributes : public XQRefCountClass
{
public:
    XQCutPlaneAttributes() = default;
    XQCutPlaneAttributes(const XQCutPlaneAttributes& other);
    XQCutPlaneAttributes& operator=(const XQCutPlaneAttributes& other);
    ~XQCutPlaneAttributes() override;

    /// Sets drawStyle from its string (any case); an unknown text gives 0.
    void SetDrawStyleFromString(XQString text);
    /// The string of drawStyle; a value outside 0..4 gives "surface".
    XQString GetDrawStyleAsString() const;

    bool visible = true;                ///< false: no render part at all
    bool highlight = false;             ///< surfaces highlighted
    bool planeSurfaceVisible = true;    ///< surfaces, surface lines, mesh lines and vertex vectors built
    bool crinkleCutSurface = false;     ///< whole cut elements instead of the flat section
    int drawStyle = XQ_CPDS_SURFACE;    ///< an XQCutPlaneDrawStyle
    float opacity = 1.0f;               ///< below 0.999 drawn transparent
    float specularIntensity = 0.5f;     ///< of the lit surface effect
    XQByteColor surfaceColor = XQByteColor::WHITE; ///< colour without a mapped result
    bool useSourcePartColor = false;    ///< each surface takes its source part's material colour
    bool clipping = false;              ///< the plane clips the model
    bool showVectors = false;           ///< mapped vectors at the extraction vertices
    bool showGridVectors = true;        ///< mapped vectors at the regular grid points
    bool gridLinesVisible = false;      ///< regular grid drawn as lines
    bool projectVectorsOnPlane = false; ///< grid vectors projected into the plane
};

/// List rules of the cutting-plane manager: SetActiveID reports no invalid ID.
struct XQCutPlaneListTraits : XQDerivedObjectList::DefaultTraits
{
    using Parameters = XQCutPlaneParameters;
    using Attributes = XQCutPlaneAttributes;
    using ParameterArray = XQCutPlaneParametersPtrArray;
    static constexpr const char* idText = "iPlaneID >= 0";
};

/// The cutting planes of a frame set: parameters and display attributes in two parallel arrays addressed
/// by index, identified by the stable ID in the parameters, with an active plane remembered by ID. The
/// manager holds one reference on every parameter and attribute object. It also owns the clipping rule:
/// which planes clip, whether a point is clipped and which distances along a pick ray stay visible.
///
/// Bulk setters take an index or -1 for every plane; any other invalid index changes nothing. The
/// single-index operations assert a valid index and then answer neutrally (null, -1, empty, no change).
class XQCutPlaneManager : public XQSharedDerivedObjectManager<XQCutPlaneListTraits>
{
public:
    XQCutPlaneManager();
    /// Releases every plane.
    virtual ~XQCutPlaneManager();
    XQCutPlaneManager(const XQCutPlaneManager&) = delete;
    XQCutPlaneManager& operator=(const XQCutPlaneManager&) = delete;

    /// Number of planes.
    int GetNumPlanes() const { return GetCount(); }

    void SetPos(int index, const XQVector& pos);
    XQVector GetPos(int index) const;
    void SetNormal(int index, const XQVector& normal);
    XQVector GetNormal(int index) const;

    /// Fills the array with the mapped scalar and contour-line results (set ones, each once); the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids) const;

    /// True when any plane clips.
    bool IsClippingEnabled() const;
    /// The clipping rule: false, a point behind one clipping plane is clipped; true, only behind all.
    bool GetMustBeBehindAllCuttingPlanesToClip() const { return m_mustBeBehindAllCuttingPlanesToClip; }
    void SetMustBeBehindAllCuttingPlanesToClip(bool all) { m_mustBeBehindAllCuttingPlanesToClip = all; }
    /// The point and normal of the plane at the index as a frame shows it. The frame's own computed plane
    /// is taken when it was computed from the plane's current version (a frame of a cutting-plane
    /// animation shows the plane moved), else the stored plane; then the plane's per-frame matrix of the
    /// frame index applies when it has one (a frame index outside them, -1 included, applies none). A null
    /// frame uses the stored plane.
    void GetFrameGeometry(int index, int frameIndex, const XQFrame* frame, XQVector* point, XQVector* normal) const;
    /// The clipping planes other than skipID's (-1 skips none) in the frame, taken as GetFrameGeometry gives
    /// them: worked out once for a caller that tests many points.
    std::vector<XQPlane> GetClippingPlanes(int frameIndex, int skipID, const XQFrame* frame = nullptr) const;
    /// True when the point lies behind one of the planes.
    static bool IsPointClipped(const std::vector<XQPlane>& planes, const XQVector& point);
    /// True when the point lies behind a clipping plane other than skipID's (-1 skips none) in the frame.
    bool IsPointClipped(int frameIndex, const XQVector& point, int skipID, const XQFrame* frame = nullptr) const
    {
        return IsPointClipped(GetClippingPlanes(frameIndex, skipID, frame), point);
    }
    /// Narrows the ray's distance filter to what the clipping planes leave visible; nothing without them.
    void UpdateRayDistanceFilterForGeneralPicking(int frameIndex, zrf::Ray* ray, const XQFrame* frame = nullptr) const;
    /// Narrows the ray to where the section of plane skipID is visible past the other clipping planes.
    void UpdateRayDistanceFilterForCuttingPlanePicking(int frameIndex, int skipID, zrf::Ray* ray,
                                                       const XQFrame* frame = nullptr) const;

private:
    // True when the plane at the index clips and is not the one with skipID (-1 skips none).
    bool IsClippingPlane(int index, int skipID) const;
    void ApplyClippingRanges(int frameIndex, const XQFrame* frame, int skipID, bool reverseNormals, bool behindAll,
                             zrf::Ray* ray) const;

    bool m_mustBeBehindAllCuttingPlanesToClip = false;
};
