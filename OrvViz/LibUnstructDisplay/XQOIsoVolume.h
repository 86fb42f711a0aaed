#pragma once

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODerivedObjectList.h"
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

/// List rules of the isovolume manager: missing elements and null result arrays go unreported.
struct XQIsoVolumeListTraits : XQDerivedObjectList::DefaultTraits
{
    using Parameters = XQIsoVolumeParameters;
    using Attributes = XQIsoVolumeAttributes;
    using ParameterArray = XQIsoVolumeParametersPtrArray;
    static constexpr bool reportsNullResultArray = false;
    static constexpr const char* idText = "iVolID >= 0";
    static constexpr const char* newIDText = idText;
    static constexpr const char* removeIDText = idText;
    static constexpr const char* activeIDText = idText;
};

/// The isovolumes of a frame set, kept as the isosurfaces are (XQIsoSurfaceManager): parameters and
/// attributes in parallel arrays with one reference each, stable IDs, an active ID, -1 for every entry in
/// the bulk setters. Objects added ready-made are shared, not copied. The manager computes nothing. An index
/// operation given an invalid index asserts and answers neutrally (null, -1, no change).
class XQIsoVolumeManager : public XQIsoDerivedObjectManager<XQIsoVolumeListTraits>
{
public:
    XQIsoVolumeManager();
    /// Releases every isovolume.
    virtual ~XQIsoVolumeManager();
    XQIsoVolumeManager(const XQIsoVolumeManager&) = delete;
    XQIsoVolumeManager& operator=(const XQIsoVolumeManager&) = delete;

    /// Number of isovolumes.
    int GetNumVolumes() const { return GetCount(); }

    void SetMinIsoScalarValue(int index, double value);
    double GetMinIsoScalarValue(int index) const;
    void SetMaxIsoScalarValue(int index, double value);
    double GetMaxIsoScalarValue(int index) const;

    /// Fills the array with the iso scalar (with the flag) and mapped scalar results, each once; the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const;
};
