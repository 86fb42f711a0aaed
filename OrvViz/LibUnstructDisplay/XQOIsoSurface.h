#pragma once

#include "LibUnstructDisplay/XQOCutPlane.h"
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

/// The isosurfaces of a frame set, kept as the cutting planes are (XQCutPlaneManager): parameters and
/// attributes in parallel arrays with one reference each, stable IDs, an active ID, -1 for every entry in
/// the bulk setters. Objects added ready-made are shared, not copied. The manager computes nothing.
class XQIsoSurfaceManager
{
public:
    XQIsoSurfaceManager();
    /// Releases every isosurface.
    virtual ~XQIsoSurfaceManager();
    XQIsoSurfaceManager(const XQIsoSurfaceManager&) = delete;
    XQIsoSurfaceManager& operator=(const XQIsoSurfaceManager&) = delete;

    /// Appends and references both objects; a negative parameter ID becomes the lowest free one. No
    /// duplicate test; the active ID stays. The new index, or -1.
    int Add(XQIsoSurfaceParameters* parameters, XQIsoSurfaceAttributes* attributes);
    /// Adds a new isosurface with the ID (-1: the lowest free), optionally copying the active one, and
    /// makes it active. -1 when the ID is taken or none is free.
    int Add(int id, bool copyFromActive);
    /// Removes the isosurface at the index (-1: all), reselecting the active one when it was removed.
    void Remove(int index);
    /// Removes the first isosurface with the ID; false when none has it.
    bool RemoveByID(int id);
    void RemoveAll();

    /// Number of isosurfaces.
    int GetNumSurfaces() const;
    /// Index of the first isosurface with the ID (0 or more), or -1.
    int Find(int id) const;
    /// The lowest free ID at or above start (0 or more); -1 when none is left.
    int FindNextID(int start) const;
    void SetActive(int index);
    /// Index of the active isosurface, or -1.
    int FindActive() const;
    /// -1 clears the active isosurface; another ID makes its entry active, false when none has it.
    bool SetActiveID(int id);
    int GetActiveID() const { return m_activeID; }

    const XQIsoSurfaceParametersPtrArray& GetParameterArray() const { return m_apParameters; }
    /// The objects at an index, or null after the failed index assertion.
    XQIsoSurfaceParameters* GetParameters(int index);
    const XQIsoSurfaceParameters* GetParameters(int index) const;
    XQIsoSurfaceAttributes* GetAttributes(int index);
    const XQIsoSurfaceAttributes* GetAttributes(int index) const;

    void SetID(int index, int id);
    int GetID(int index) const;
    void SetDescription(int index, const XQString& description);
    XQString GetDescription(int index) const;
    void SetIsoScalarValue(int index, double value);
    double GetIsoScalarValue(int index) const;
    XQResultID GetIsoScalarID(int index) const;
    XQResultID GetMapScalarID(int index) const;
    XQResultID GetMapVectorID(int index) const;

    /// The range of a bulk setter: -1 every entry, a valid index itself, anything else false.
    bool ValidateIdxAndGetRange(int index, int* first, int* last) const;
    /// Assigns every parameter value, ID and version included.
    void SetParameters(int index, const XQIsoSurfaceParameters& parameters);
    /// Copies the seven display values.
    void SetAttributes(int index, const XQIsoSurfaceAttributes& attributes);
    void SetIsoScalarID(int index, const XQResultID& id);
    void SetMapScalarID(int index, const XQResultID& id);
    void SetMapVectorID(int index, const XQResultID& id);
    /// Raises the parameter version so that every frame recomputes.
    void ForceRecompute(int index);

    void SetElementVisibleMask(unsigned char mask, unsigned char criterion);
    /// The lowest index computed from the result (result and section ID), or -1.
    int FindComputeID(const XQResultID& id) const;
    int FindMapScalarID(const XQResultID& id) const;
    int FindMapVectorID(const XQResultID& id) const;
    /// Fills the array with the iso scalar (with the flag), mapped scalar and contour-line results, each
    /// once; the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const;
    int GetAllReferencedVectorIDs(XQResultIDArray* ids) const;

private:
    bool CheckParameterIndex(int index) const;

    int m_activeID = -1;
    XQIsoSurfaceParametersPtrArray m_apParameters;
    XQOArray<XQIsoSurfaceAttributes*, XQIsoSurfaceAttributes*> m_apAttributes;
};
