/*
 * Holds the look of an isovolume and gives the manager its range and result queries. Copying runs
 * through the assignment operator, and the image changes hands in SetTextureImage, so reference
 * counting stays there and in the destructor. GetTextureAttributes turns the image and mapping
 * flag into the settings the display code draws with. The manager's range methods check the index,
 * then forward to the parameter object at that position.
 */
#include "LibUnstructDisplay/XQOIsoVolume.h"

#include "LibUnstructDisplay/XQODerivedObjectListImpl.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

// The base is default-constructed, so the copy starts with a reference count of its own. The
// member initializer has already set m_textureImage to null, so the assignment finds no old image
// to release.
XQIsoVolumeAttributes::XQIsoVolumeAttributes(const XQIsoVolumeAttributes& other) : XQRefCountClass()
{
    *this = other;
}

// Leaves the base class out, which keeps this object's reference count untouched. A field added to
// the class must be added here too, or copies lose it.
XQIsoVolumeAttributes& XQIsoVolumeAttributes::operator=(const XQIsoVolumeAttributes& other)
{
    visible = other.visible;
    volumeGeometryVisible = other.volumeGeometryVisible;
    highlight = other.highlight;
    color = other.color;
    drawStyle = other.drawStyle;
    specularIntensity = other.specularIntensity;
    opacity = other.opacity;
    SetTextureImage(other.m_textureImage);
    m_environmentMapping = other.m_environmentMapping;
    return *this;
}

XQIsoVolumeAttributes::~XQIsoVolumeAttributes()
{
    XQRefCountClass::SafeRelease(m_textureImage);
}

void XQIsoVolumeAttributes::SetTextureImage(XQRGBImage* image)
{
    // Referencing first matters when the same image is set again: if this object held the last
    // reference, releasing first would destroy the image about to be stored.
    XQRefCountClass::SafeAddRef(image);
    XQRefCountClass::SafeRelease(m_textureImage);
    m_textureImage = image;
}

void XQIsoVolumeAttributes::GetTextureAttributes(XQTextureAttributes* attributes) const
{
    XQ_ASSERT_TEXT_RETURN(attributes, "pTextureAttributes");
    if (!m_textureImage) {
        // Only the enable flag is written here; the caller's other settings keep their values.
        attributes->Enable(false);
        return;
    }
    attributes->Enable(true);
    attributes->SetEnvironmentMapping(m_environmentMapping);
    attributes->SetDecal(false);
    attributes->SetFilterNearest(false);
    attributes->SetTextureWrapMode(XQ_TEXTURE_WRAP_REPEAT);
    attributes->SetTileFactor(4.0f);
    attributes->SetImage(m_textureImage);
    attributes->SetPlane(XQ_TEXTURE_PLANE_AUTO);
    attributes->SetKeepTextureAspect(false);
    attributes->SetModelScale(XQVector(1.0, 1.0, 1.0));
    attributes->SetAutoModelScale(true);
    attributes->SetCoodinateBox(XQBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0));
    attributes->SetAutoCoordinateBox(true);
    attributes->SetImageScale(XQFloatCoord2D(1.0f, 1.0f));
    attributes->SetAutoImageScale(true);
}

void XQIsoVolumeAttributes::SetDrawStyleFromString(XQString text)
{
    drawStyle = XQDrawStyleFromString(text);
}

XQString XQIsoVolumeAttributes::GetDrawStyleAsString() const
{
    return XQDrawStyleToString(drawStyle);
}

// ---------------------------------------------------------------------------------------------------------

template class XQDerivedObjectManager<XQIsoVolumeListTraits>;
template class XQSharedDerivedObjectManager<XQIsoVolumeListTraits>;
template class XQIsoDerivedObjectManager<XQIsoVolumeListTraits>;

XQIsoVolumeManager::XQIsoVolumeManager() = default;

XQIsoVolumeManager::~XQIsoVolumeManager() = default;

void XQIsoVolumeManager::SetMinIsoScalarValue(int index, double value)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetMinIsoScalarValue(value);
    }
}

double XQIsoVolumeManager::GetMinIsoScalarValue(int index) const
{
    // A bad index also gives 0.0, so a caller that must tell it from a real limit of zero checks
    // the index first.
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMinIsoScalarValue() : 0.0;
}

void XQIsoVolumeManager::SetMaxIsoScalarValue(int index, double value)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetMaxIsoScalarValue(value);
    }
}

double XQIsoVolumeManager::GetMaxIsoScalarValue(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMaxIsoScalarValue() : 0.0;
}

int XQIsoVolumeManager::GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const
{
    return CollectResultIDs(ids, "paScalarIDs",
                            [includeIsoScalars](const XQIsoVolumeParameters& parameters, XQResultIDArray* out) {
                                if (includeIsoScalars) {
                                    AddResultID(out, parameters.GetIsoScalarID());
                                }
                                AddResultID(out, parameters.GetMapScalarID());
                            });
}
