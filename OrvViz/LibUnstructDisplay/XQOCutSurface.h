#pragma once

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"

class XQRGBImage;
class XQResultIDArray;

/// Display attributes of one cut surface: a plain record with public fields and a shared texture image.
/// Copies share the image (one reference each) and never copy the reference count.
class XQCutSurfaceAttributes : public XQRefCountClass
{
public:
    XQCutSurfaceAttributes() = default;
    XQCutSurfaceAttributes(const XQCutSurfaceAttributes& other);
    XQCutSurfaceAttributes& operator=(const XQCutSurfaceAttributes& other);
    /// Releases the texture image.
    ~XQCutSurfaceAttributes() override;

    /// References the new image (null allowed) and releases the old one; nothing for the same image.
    void SetTextureImage(XQRGBImage* image);
    /// The image, or null.
    XQRGBImage* GetTextureImage() const { return m_textureImage; }

    bool show = true;                       ///< false: no render part, not exported
    bool highlight = false;                 ///< effects highlighted
    bool drawSurface = true;                ///< the surface (and mesh) part is built
    XQByteColor color = XQByteColor::WHITE; ///< colour without fringes or texture
    bool showVectors = false;               ///< vectors of the sampled vector result
    int drawStyle = XQ_CPDS_SURFACE;        ///< an XQCutPlaneDrawStyle

    float opacity = 1.0f;                   ///< below 0.999 drawn transparent

private:
    XQRGBImage* m_textureImage = nullptr;
};

/// List rules of the cut-surface manager: parameter objects are owned.
struct XQCutSurfaceListTraits : XQDerivedObjectList::DefaultTraits
{
    using Parameters = XQCutSurfaceParameters;
    using Attributes = XQCutSurfaceAttributes;
    using ParameterArray = XQCutSurfaceParametersPtrArray;
    static constexpr bool ownsParameters = true;
    static constexpr bool reportsMissingElements = true;
    static constexpr const char* idText = "iSurfID >= 0";
    static constexpr const char* activeIDText = idText;
};

/// The cut surfaces of a frame set, kept as the cutting planes are (XQCutPlaneManager) with these
/// differences: the manager owns its parameter objects (deleted on removal) and references its
/// attributes; new entries start from a default parameter set (description "Cut surface") and a default
/// attribute set; there is no clipping role.
class XQCutSurfaceManager : public XQDerivedObjectManager<XQCutSurfaceListTraits>
{
public:
    XQCutSurfaceManager();
    /// Deletes every parameter object and releases every attribute object.
    virtual ~XQCutSurfaceManager();
    XQCutSurfaceManager(const XQCutSurfaceManager&) = delete;
    XQCutSurfaceManager& operator=(const XQCutSurfaceManager&) = delete;

    /// Adds a cut surface with the ID (-1: the lowest free) from the templates, or from the active cut
    /// surface with the flag, and makes it active. The new index; -1 when the ID is taken or none is free.
    int Add(int id, bool copyFromActive);

    /// Number of cut surfaces.
    int GetNumSurfaces() const { return GetCount(); }

    /// Fills the array with the sampled scalar results (set ones, each once); the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids) const;

private:
    XQCutSurfaceParameters m_defaultParameters;
    XQCutSurfaceAttributes m_defaultAttributes;
};
