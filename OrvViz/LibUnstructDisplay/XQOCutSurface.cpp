/*
 * Gives cut-surface attributes copy semantics that keep the shared texture image's reference count
 * right, and implements the manager's adding of entries and gathering of scalar IDs. Copying runs
 * through assignment, which hands the image to SetTextureImage, so the counting happens in one
 * place. Add settles the ID first and allocates copies of the two templates only once the ID is
 * valid.
 */
#include "LibUnstructDisplay/XQOCutSurface.h"

#include "LibUnstructDisplay/XQODerivedObjectListImpl.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

// The member initializers have run before the body, so m_textureImage is null and the assignment
// finds no old image to release.
XQCutSurfaceAttributes::XQCutSurfaceAttributes(const XQCutSurfaceAttributes& other) : XQRefCountClass()
{
    *this = other;
}

XQCutSurfaceAttributes& XQCutSurfaceAttributes::operator=(const XQCutSurfaceAttributes& other)
{
    show = other.show;
    highlight = other.highlight;
    drawSurface = other.drawSurface;
    color = other.color;
    showVectors = other.showVectors;
    drawStyle = other.drawStyle;
    opacity = other.opacity;
    SetTextureImage(other.m_textureImage);
    return *this;
}

XQCutSurfaceAttributes::~XQCutSurfaceAttributes()
{
    XQRefCountClass::SafeRelease(m_textureImage);
}

void XQCutSurfaceAttributes::SetTextureImage(XQRGBImage* image)
{
    if (image == m_textureImage) {
        return;
    }
    // Referenced before the release, so an image kept alive only through the old one survives the
    // switch.
    XQRefCountClass::SafeAddRef(image);
    XQRefCountClass::SafeRelease(m_textureImage);
    m_textureImage = image;
}

// ---------------------------------------------------------------------------------------------------------

template class XQDerivedObjectManager<XQCutSurfaceListTraits>;

XQCutSurfaceManager::XQCutSurfaceManager()
{
    m_defaultParameters.SetDescription(XQString("Cut surface"));
}

XQCutSurfaceManager::~XQCutSurfaceManager() = default;

int XQCutSurfaceManager::Add(int id, bool copyFromActive)
{
    if (id < -1) {
        XQ_ASSERT_TEXT(false, "iID >= -1");
        XQ_ASSERT_TEXT(false, "iSurfID >= 0");
        return -1;
    }
    id = NewEntryID(id);
    if (id < 0) {
        return -1;
    }
    return AppendNewEntry(id, copyFromActive, new XQCutSurfaceParameters(m_defaultParameters),
                          new XQCutSurfaceAttributes(m_defaultAttributes));
}

int XQCutSurfaceManager::GetAllReferencedScalarIDs(XQResultIDArray* ids) const
{
    return CollectResultIDs(ids, "paScalarIDs", [](const XQCutSurfaceParameters& parameters, XQResultIDArray* out) {
        AddResultID(out, parameters.GetMapScalarID());
    });
}
