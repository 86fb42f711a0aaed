#pragma once

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

class XQRGBImage;
class XQResultIDArray;
class XQTextureAttributes;

/// Display attributes of one isovolume. A plain record written field by field, with a shared texture image;
/// shared by reference count between the manager and a public isovolume object. Copies share the image and
/// never copy the reference count. Specular intensity comes before opacity here.
class XQIsoVolumeAttributes : public XQRefCountClass
{
public:
    XQIsoVolumeAttributes() = default;
    XQIsoVolumeAttributes(const XQIsoVolumeAttributes& other);
    XQIsoVolumeAttributes& operator=(const XQIsoVolumeAttributes& other);
    /// Releases the texture image.
    ~XQIsoVolumeAttributes() override;

    /// Sets drawStyle from its string (any case); an unknown text gives 0.
    void SetDrawStyleFromString(XQString text);
    /// The string of drawStyle; a value outside 0..4 gives "surface".
    XQString GetDrawStyleAsString() const;

    /// References the new image (null allowed), then releases the old one.
    void SetTextureImage(XQRGBImage* image);
    XQRGBImage* GetTextureImage() { return m_textureImage; }
    const XQRGBImage* GetTextureImage() const { return m_textureImage; }
    void SetEnvironmentMapping(bool on) { m_environmentMapping = on; }
    bool GetEnvironmentMapping() const { return m_environmentMapping; }
    /// True when there is an image.
    bool UseTextureMapping() const { return m_textureImage != nullptr; }
    /// Fills part texture attributes for the image; without one it only disables texturing.
    void GetTextureAttributes(XQTextureAttributes* attributes) const;

    bool visible = true;                  ///< false: no render part at all
    bool volumeGeometryVisible = true;    ///< false: no volume, volume-line or mesh parts
    bool highlight = false;               ///< drawn highlighted
    XQByteColor color = XQByteColor::WHITE; ///< volume and line colour without fringes or texture
    int drawStyle = XQ_CPDS_SURFACE;      ///< an XQCutPlaneDrawStyle
    float specularIntensity = 0.5f;       ///< of the untextured volume effect
    float opacity = 1.0f;                 ///< below 0.999 drawn transparent

private:
    XQRGBImage* m_textureImage = nullptr;
    bool m_environmentMapping = false;
};

/// The isovolumes of a frame set, kept as the isosurfaces are (XQIsoSurfaceManager): parameters and
/// attributes in parallel arrays with one reference each, stable IDs, an active ID, -1 for every entry in
/// the bulk setters. Objects added ready-made are shared, not copied. The manager computes nothing. An index
/// operation given an invalid index asserts and answers neutrally (null, -1, no change).
class XQIsoVolumeManager
{
public:
    XQIsoVolumeManager();
    /// Releases every isovolume.
    virtual ~XQIsoVolumeManager();
    XQIsoVolumeManager(const XQIsoVolumeManager&) = delete;
    XQIsoVolumeManager& operator=(const XQIsoVolumeManager&) = delete;

    /// Appends and references both objects; a negative parameter ID becomes the lowest free one. No
    /// duplicate test; the active ID stays. The new index, or -1.
    int Add(XQIsoVolumeParameters* parameters, XQIsoVolumeAttributes* attributes);
    /// Adds a new isovolume with the ID (-1: the lowest free), optionally copying the active one, and
    /// makes it active. -1 when the ID is taken or none is free.
    int Add(int id, bool copyFromActive);
    /// Removes the isovolume at the index (-1: all), reselecting the active one when it was removed.
    void Remove(int index);
    /// Removes the first isovolume with the ID; false when none has it.
    bool RemoveByID(int id);
    void RemoveAll();

    /// Number of isovolumes.
    int GetNumVolumes() const;
    /// Index of the first isovolume with the ID (0 or more), or -1.
    int Find(int id) const;
    /// The lowest free ID at or above start (0 or more); -1 when none is left.
    int FindNextID(int start) const;
    void SetActive(int index);
    /// Index of the active isovolume, or -1.
    int FindActive() const;
    /// -1 clears the active isovolume; another ID makes its entry active, false when none has it.
    bool SetActiveID(int id);
    int GetActiveID() const { return m_activeID; }

    const XQIsoVolumeParametersPtrArray& GetParameterArray() const { return m_apParameters; }
    /// The objects at an index, or null after the failed index assertion.
    XQIsoVolumeParameters* GetParameters(int index);
    const XQIsoVolumeParameters* GetParameters(int index) const;
    XQIsoVolumeAttributes* GetAttributes(int index);
    const XQIsoVolumeAttributes* GetAttributes(int index) const;

    void SetID(int index, int id);
    int GetID(int index) const;
    void SetDescription(int index, const XQString& description);
    XQString GetDescription(int index) const;
    void SetMinIsoScalarValue(int index, double value);
    double GetMinIsoScalarValue(int index) const;
    void SetMaxIsoScalarValue(int index, double value);
    double GetMaxIsoScalarValue(int index) const;
    XQResultID GetIsoScalarID(int index) const;
    XQResultID GetMapScalarID(int index) const;
    XQResultID GetMapVectorID(int index) const;

    /// The range of a bulk setter: -1 every entry, a valid index itself, anything else false.
    bool ValidateIdxAndGetRange(int index, int* first, int* last) const;
    /// Assigns every parameter value, ID and version included.
    void SetParameters(int index, const XQIsoVolumeParameters& parameters);
    /// Copies the nine display values, sharing the texture image.
    void SetAttributes(int index, const XQIsoVolumeAttributes& attributes);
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
    /// Fills the array with the iso scalar (with the flag) and mapped scalar results, each once; the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const;
    int GetAllReferencedVectorIDs(XQResultIDArray* ids) const;

private:
    bool CheckParameterIndex(int index) const;

    int m_activeID = -1;
    XQIsoVolumeParametersPtrArray m_apParameters;
    XQOArray<XQIsoVolumeAttributes*, XQIsoVolumeAttributes*> m_apAttributes;
};
