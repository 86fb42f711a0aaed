#include "LibUnstructDisplay/XQOIsoVolume.h"

#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

XQIsoVolumeAttributes::XQIsoVolumeAttributes(const XQIsoVolumeAttributes& other) : XQRefCountClass()
{
    *this = other;
}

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
    XQRefCountClass::SafeAddRef(image);
    XQRefCountClass::SafeRelease(m_textureImage);
    m_textureImage = image;
}

void XQIsoVolumeAttributes::GetTextureAttributes(XQTextureAttributes* attributes) const
{
    XQ_ASSERT_TEXT_RETURN(attributes, "pTextureAttributes");
    if (!m_textureImage) {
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

XQIsoVolumeManager::XQIsoVolumeManager() = default;

XQIsoVolumeManager::~XQIsoVolumeManager()
{
    RemoveAll();
}

bool XQIsoVolumeManager::CheckParameterIndex(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apParameters.GetSize(),
                                "iIndex >= 0 && iIndex < m_apParameters.GetSize()", false);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apParameters[index], "m_apParameters[iIndex]", false);
    return true;
}

int XQIsoVolumeManager::Add(XQIsoVolumeParameters* parameters, XQIsoVolumeAttributes* attributes)
{
    ZRF_ASSERT_RETURN_VALUE(parameters && attributes, -1);
    if (parameters->GetID() < 0) {
        const int id = XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
        parameters->SetID(id);
    }
    parameters->addRef();
    attributes->addRef();
    const int index = m_apParameters.Add(parameters);
    m_apAttributes.Add(attributes);
    return index;
}

int XQIsoVolumeManager::Add(int id, bool copyFromActive)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= -1, "iVolID >= 0", -1);
    if (id == -1) {
        id = XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
    } else if (m_apParameters.Find(id) >= 0) {
        return -1;
    }

    auto* parameters = new XQIsoVolumeParameters;
    auto* attributes = new XQIsoVolumeAttributes;
    parameters->addRef();
    attributes->addRef();
    const int active = FindActive();
    if (copyFromActive && active >= 0 && m_apAttributes[active]) {
        *parameters = *m_apParameters[active];
        *attributes = *m_apAttributes[active];
    }
    parameters->SetID(id);
    const int index = m_apParameters.Add(parameters);
    m_apAttributes.Add(attributes);
    m_activeID = id;
    return index;
}

void XQIsoVolumeManager::Remove(int index)
{
    if (index == -1) {
        for (int i = 0; i < m_apParameters.GetSize(); ++i) {
            XQRefCountClass::SafeRelease(m_apParameters[i]);
        }
        for (int i = 0; i < m_apAttributes.GetSize(); ++i) {
            XQRefCountClass::SafeRelease(m_apAttributes[i]);
        }
        m_apParameters.RemoveAll();
        m_apAttributes.RemoveAll();
        m_activeID = -1;
        return;
    }
    XQ_ASSERT_TEXT_RETURN(index >= 0 && index < m_apParameters.GetSize() && index < m_apAttributes.GetSize(),
                          "(iIndex >= 0) && (iIndex < m_apParameters.GetSize())");
    const bool wasActive = m_apParameters[index] && m_activeID >= 0 && m_apParameters[index]->GetID() == m_activeID;
    XQRefCountClass::SafeRelease(m_apParameters[index]);
    XQRefCountClass::SafeRelease(m_apAttributes[index]);
    m_apParameters.RemoveAt(index);
    m_apAttributes.RemoveAt(index);
    if (wasActive) {
        const int next = XQDerivedObjectList::IndexToActivateAfterRemoval(index, m_apParameters.GetSize());
        m_activeID = next >= 0 && m_apParameters[next] ? m_apParameters[next]->GetID() : -1;
    }
}

bool XQIsoVolumeManager::RemoveByID(int id)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iVolID >= 0", false);
    const int index = m_apParameters.Find(id);
    if (index < 0) {
        return false;
    }
    Remove(index);
    return true;
}

void XQIsoVolumeManager::RemoveAll()
{
    Remove(-1);
}

int XQIsoVolumeManager::GetNumVolumes() const
{
    XQ_ASSERT_TEXT(m_apParameters.GetSize() == m_apAttributes.GetSize(),
                   "m_apParameters.GetSize() == m_apAttributes.GetSize()");
    return m_apParameters.GetSize();
}

int XQIsoVolumeManager::Find(int id) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iVolID >= 0", -1);
    return m_apParameters.Find(id);
}

int XQIsoVolumeManager::FindNextID(int start) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(start >= 0, "iStartID >= 0", -1);
    return XQDerivedObjectList::LowestFreeID(m_apParameters, start);
}

void XQIsoVolumeManager::SetActive(int index)
{
    if (CheckParameterIndex(index)) {
        m_activeID = m_apParameters[index]->GetID();
    }
}

int XQIsoVolumeManager::FindActive() const
{
    return m_activeID >= 0 ? m_apParameters.Find(m_activeID) : -1;
}

bool XQIsoVolumeManager::SetActiveID(int id)
{
    // -1 deselects, as the grid component passes it.
    if (id == -1) {
        m_activeID = -1;
        return true;
    }
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iVolID >= 0", false);
    if (m_apParameters.Find(id) < 0) {
        return false;
    }
    m_activeID = id;
    return true;
}

XQIsoVolumeParameters* XQIsoVolumeManager::GetParameters(int index)
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

const XQIsoVolumeParameters* XQIsoVolumeManager::GetParameters(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

XQIsoVolumeAttributes* XQIsoVolumeManager::GetAttributes(int index)
{
    return const_cast<XQIsoVolumeAttributes*>(static_cast<const XQIsoVolumeManager*>(this)->GetAttributes(index));
}

const XQIsoVolumeAttributes* XQIsoVolumeManager::GetAttributes(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apAttributes.GetSize(),
                                "iIndex >= 0 && iIndex < m_apAttributes.GetSize()", nullptr);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apAttributes[index], "m_apAttributes[iIndex]", nullptr);
    return m_apAttributes[index];
}

void XQIsoVolumeManager::SetID(int index, int id)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetID(id);
    }
}

int XQIsoVolumeManager::GetID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetID() : -1;
}

void XQIsoVolumeManager::SetDescription(int index, const XQString& description)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetDescription(description);
    }
}

XQString XQIsoVolumeManager::GetDescription(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetDescription() : XQString();
}

void XQIsoVolumeManager::SetMinIsoScalarValue(int index, double value)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetMinIsoScalarValue(value);
    }
}

double XQIsoVolumeManager::GetMinIsoScalarValue(int index) const
{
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

XQResultID XQIsoVolumeManager::GetIsoScalarID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetIsoScalarID() : XQResultID();
}

XQResultID XQIsoVolumeManager::GetMapScalarID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapScalarID() : XQResultID();
}

XQResultID XQIsoVolumeManager::GetMapVectorID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapVectorID() : XQResultID();
}

bool XQIsoVolumeManager::ValidateIdxAndGetRange(int index, int* first, int* last) const
{
    return XQDerivedObjectList::ValidateIndexRange(index, GetNumVolumes(), first, last);
}

// Runs body for every index i of the bulk range of index whose parameters exist.
#define XQ_ISO_VOLUME_FOR_PARAMETERS(body) \
    int first = 0; \
    int last = -1; \
    if (!ValidateIdxAndGetRange(index, &first, &last)) { \
        return; \
    } \
    for (int i = first; i <= last; ++i) { \
        if (!m_apParameters[i]) { \
            continue; \
        } \
        body; \
    }

void XQIsoVolumeManager::SetParameters(int index, const XQIsoVolumeParameters& parameters)
{
    XQ_ISO_VOLUME_FOR_PARAMETERS(*m_apParameters[i] = parameters)
}

void XQIsoVolumeManager::SetAttributes(int index, const XQIsoVolumeAttributes& attributes)
{
    int first = 0;
    int last = -1;
    if (!ValidateIdxAndGetRange(index, &first, &last)) {
        return;
    }
    for (int i = first; i <= last && i < m_apAttributes.GetSize(); ++i) {
        if (!m_apAttributes[i]) {
            continue;
        }
        *m_apAttributes[i] = attributes;
    }
}

void XQIsoVolumeManager::SetIsoScalarID(int index, const XQResultID& id)
{
    XQ_ISO_VOLUME_FOR_PARAMETERS(m_apParameters[i]->SetIsoScalarID(id))
}

void XQIsoVolumeManager::SetMapScalarID(int index, const XQResultID& id)
{
    XQ_ISO_VOLUME_FOR_PARAMETERS(m_apParameters[i]->SetMapScalarID(id))
}

void XQIsoVolumeManager::SetMapVectorID(int index, const XQResultID& id)
{
    XQ_ISO_VOLUME_FOR_PARAMETERS(m_apParameters[i]->SetMapVectorID(id))
}

void XQIsoVolumeManager::ForceRecompute(int index)
{
    XQ_ISO_VOLUME_FOR_PARAMETERS(m_apParameters[i]->IncreaseVersion())
}

#undef XQ_ISO_VOLUME_FOR_PARAMETERS

void XQIsoVolumeManager::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i]) {
            m_apParameters[i]->SetElementVisibleMask(mask, criterion);
        }
    }
}

int XQIsoVolumeManager::FindComputeID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetIsoScalarID() == id) {
            return i;
        }
    }
    return -1;
}

int XQIsoVolumeManager::FindMapScalarID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapScalarID() == id) {
            return i;
        }
    }
    return -1;
}

int XQIsoVolumeManager::FindMapVectorID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID() == id) {
            return i;
        }
    }
    return -1;
}

int XQIsoVolumeManager::GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const
{
    if (!ids) {
        return 0;
    }
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        const XQIsoVolumeParameters* parameters = m_apParameters[i];
        if (!parameters) {
            continue;
        }
        if (includeIsoScalars && parameters->GetIsoScalarID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetIsoScalarID());
        }
        if (parameters->GetMapScalarID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetMapScalarID());
        }
    }
    return ids->GetNumItems();
}

int XQIsoVolumeManager::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
{
    if (!ids) {
        return 0;
    }
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID().IsValid()) {
            ids->AddUniqueGrow(m_apParameters[i]->GetMapVectorID());
        }
    }
    return ids->GetNumItems();
}
