#pragma once

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"

class XQResultIDArray;

/// Display attributes of one isosurface. A plain record written field by field; shared by reference count
/// between the manager and a public isosurface object. Copies never copy the reference count.
class XQIsoSurfaceAttributes : public XQRefCountClass
{
public:
    XQIsoSurfaceAttributes() = default;
    XQIsoSurfaceAttributes(const XQIsoSurfaceAttributes& other);
    XQIsoSurfaceAttributes& operator=(const XQIsoSurfaceAttributes& other);
    ~XQIsoSurfaceAttributes() override;

    /// Sets drawStyle from its string (any case); an unknown text gives 0.
    void SetDrawStyleFromString(XQString text);
    /// The string of drawStyle; a value outside 0..4 gives "surface".
    XQString GetDrawStyleAsString() const;

    bool visible = true;                  ///< false: no render part at all
    bool surfaceGeometryVisible = true;   ///< false: no surface, surface-line or mesh parts
    bool highlight = false;               ///< drawn highlighted
    XQByteColor color = XQByteColor::WHITE; ///< surface and line colour without fringes
    int drawStyle = XQ_CPDS_SURFACE;      ///< an XQCutPlaneDrawStyle
    float opacity = 1.0f;                 ///< below 0.999 drawn transparent
    float specularIntensity = 0.5f;       ///< of the surface effect
};

/// List rules of the isosurface manager.
struct XQIsoSurfaceListTraits : XQDerivedObjectList::DefaultTraits
{
    using Parameters = XQIsoSurfaceParameters;
    using Attributes = XQIsoSurfaceAttributes;
    using ParameterArray = XQIsoSurfaceParametersPtrArray;
    static constexpr bool reportsMissingElements = true;
    static constexpr const char* idText = "iSurfID >= 0";
    static constexpr const char* removeIDText = idText;
    static constexpr const char* activeIDText = idText;
};

/// The isosurfaces of a frame set, kept as the cutting planes are (XQCutPlaneManager): parameters and
/// attributes in parallel arrays with one reference each, stable IDs, an active ID, -1 for every entry in
/// the bulk setters. Objects added ready-made are shared, not copied. The manager computes nothing.
class XQIsoSurfaceManager : public XQIsoDerivedObjectManager<XQIsoSurfaceListTraits>
{
public:
    XQIsoSurfaceManager();
    /// Releases every isosurface.
    virtual ~XQIsoSurfaceManager();
    XQIsoSurfaceManager(const XQIsoSurfaceManager&) = delete;
    XQIsoSurfaceManager& operator=(const XQIsoSurfaceManager&) = delete;

    /// Number of isosurfaces.
    int GetNumSurfaces() const { return GetCount(); }

    void SetIsoScalarValue(int index, double value);
    double GetIsoScalarValue(int index) const;

    /// Fills the array with the iso scalar (with the flag), mapped scalar and contour-line results, each
    /// once; the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const;
};
