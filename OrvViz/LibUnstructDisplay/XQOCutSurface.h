#pragma once

#include "LibUnstructDisplay/XQOCutPlane.h"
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

/// The cut surfaces of a frame set, kept as the cutting planes are (XQCutPlaneManager) with these
/// differences: the manager owns its parameter objects (deleted on removal) and references its
/// attributes; new entries start from a default parameter set (description "Cut surface") and a default
/// attribute set; there is no clipping role.
class XQCutSurfaceManager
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
    /// Removes the cut surface at the index (-1: all), reselecting the active one when it was removed.
    void Remove(int index);
    /// Removes the first cut surface with the ID; false when none has it.
    bool RemoveByID(int id);
    void RemoveAll();

    /// Number of cut surfaces.
    int GetNumSurfaces() const;
    /// Index of the first cut surface with the ID (0 or more), or -1.
    int Find(int id) const;
    /// The lowest free ID at or above start (0 or more); -1 when none is left.
    int FindNextID(int start) const;
    void SetActive(int index);
    int FindActive() const;
    /// -1 clears the active cut surface; another ID makes its entry active, false when none has it.
    bool SetActiveID(int id);
    int GetActiveID() const { return m_activeID; }

    const XQCutSurfaceParametersPtrArray& GetParameterArray() const { return m_apParameters; }
    /// The objects at an index, or null after the failed index assertion.
    XQCutSurfaceParameters* GetParameters(int index);
    const XQCutSurfaceParameters* GetParameters(int index) const;
    XQCutSurfaceAttributes* GetAttributes(int index);
    const XQCutSurfaceAttributes* GetAttributes(int index) const;

    void SetID(int index, int id);
    int GetID(int index) const;
    void SetDescription(int index, const XQString& description);
    XQString GetDescription(int index) const;
    XQResultID GetMapScalarID(int index) const;
    XQResultID GetMapVectorID(int index) const;

    /// The range of a bulk setter: -1 every entry, a valid index itself, anything else false.
    bool ValidateIdxAndGetRange(int index, int* first, int* last) const;
    void SetParameters(int index, const XQCutSurfaceParameters& parameters);
    /// Copies every attribute field, sharing the texture image.
    void SetAttributes(int index, const XQCutSurfaceAttributes& attributes);
    void SetMapScalarID(int index, const XQResultID& id);
    void SetMapVectorID(int index, const XQResultID& id);
    void ForceRecompute(int index);

    void SetElementVisibleMask(unsigned char mask, unsigned char criterion);
    int FindMapScalarID(const XQResultID& id) const;
    int FindMapVectorID(const XQResultID& id) const;
    /// Fills the array with the sampled scalar results (set ones, each once); the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids) const;
    int GetAllReferencedVectorIDs(XQResultIDArray* ids) const;

private:
    bool CheckParameterIndex(int index) const;
    bool CheckAttributeIndex(int index) const;

    int m_activeID = -1;
    XQCutSurfaceParametersPtrArray m_apParameters;
    XQOArray<XQCutSurfaceAttributes*, XQCutSurfaceAttributes*> m_apAttributes;
    XQCutSurfaceParameters m_defaultParameters;
    XQCutSurfaceAttributes m_defaultAttributes;
};
