#include "LibUnstructDisplay/XQOCutSurface.h"

#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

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
    XQRefCountClass::SafeAddRef(image);
    XQRefCountClass::SafeRelease(m_textureImage);
    m_textureImage = image;
}

// ---------------------------------------------------------------------------------------------------------

XQCutSurfaceManager::XQCutSurfaceManager()
{
    m_defaultParameters.SetDescription(XQString("Cut surface"));
}

XQCutSurfaceManager::~XQCutSurfaceManager()
{
    RemoveAll();
}

bool XQCutSurfaceManager::CheckParameterIndex(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apParameters.GetSize(),
                                "iIndex >= 0 && iIndex < m_apParameters.GetSize()", false);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apParameters[index], "m_apParameters[iIndex]", false);
    return true;
}

bool XQCutSurfaceManager::CheckAttributeIndex(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apAttributes.GetSize(),
                                "iIndex >= 0 && iIndex < m_apAttributes.GetSize()", false);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apAttributes[index], "m_apAttributes[iIndex]", false);
    return true;
}

int XQCutSurfaceManager::Add(int id, bool copyFromActive)
{
    if (id < -1) {
        XQ_ASSERT_TEXT(false, "iID >= -1");
        XQ_ASSERT_TEXT(false, "iSurfID >= 0");
        return -1;
    }
    if (id == -1) {
        id = XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
    } else if (m_apParameters.Find(id) >= 0) {
        return -1;
    }

    auto* parameters = new XQCutSurfaceParameters(m_defaultParameters);
    auto* attributes = new XQCutSurfaceAttributes(m_defaultAttributes);
    attributes->addRef();
    const int active = FindActive();
    if (copyFromActive && active >= 0 && active < m_apAttributes.GetSize() && m_apAttributes[active]) {
        *parameters = *m_apParameters[active];
        *attributes = *m_apAttributes[active];
    }
    parameters->SetID(id);
    const int index = m_apParameters.Add(parameters);
    const int attributeIndex = m_apAttributes.Add(attributes);
    XQ_ASSERT_TEXT(index == attributeIndex, "iIndex1 == iIndex2");
    m_activeID = id;
    return index;
}

void XQCutSurfaceManager::Remove(int index)
{
    if (index == -1) {
        for (int i = 0; i < m_apParameters.GetSize(); ++i) {
            delete m_apParameters[i];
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
    delete m_apParameters[index];
    XQRefCountClass::SafeRelease(m_apAttributes[index]);
    m_apParameters.RemoveAt(index);
    m_apAttributes.RemoveAt(index);
    if (wasActive) {
        const int next = XQDerivedObjectList::IndexToActivateAfterRemoval(index, m_apParameters.GetSize());
        m_activeID = next >= 0 && m_apParameters[next] ? m_apParameters[next]->GetID() : -1;
    }
}

bool XQCutSurfaceManager::RemoveByID(int id)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iID >= 0", false);
    const int index = Find(id);
    if (index < 0) {
        return false;
    }
    Remove(index);
    return true;
}

void XQCutSurfaceManager::RemoveAll()
{
    Remove(-1);
}

int XQCutSurfaceManager::GetNumSurfaces() const
{
    XQ_ASSERT_TEXT(m_apParameters.GetSize() == m_apAttributes.GetSize(),
                   "m_apParameters.GetSize() == m_apAttributes.GetSize()");
    return m_apParameters.GetSize();
}

int XQCutSurfaceManager::Find(int id) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iSurfID >= 0", -1);
    return m_apParameters.Find(id);
}

int XQCutSurfaceManager::FindNextID(int start) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(start >= 0, "iStartID >= 0", -1);
    return XQDerivedObjectList::LowestFreeID(m_apParameters, start);
}

void XQCutSurfaceManager::SetActive(int index)
{
    if (CheckParameterIndex(index)) {
        m_activeID = m_apParameters[index]->GetID();
    }
}

int XQCutSurfaceManager::FindActive() const
{
    return m_activeID >= 0 ? m_apParameters.Find(m_activeID) : -1;
}

bool XQCutSurfaceManager::SetActiveID(int id)
{
    // -1 deselects, as the grid component passes it.
    if (id == -1) {
        m_activeID = -1;
        return true;
    }
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iSurfID >= 0", false);
    if (m_apParameters.Find(id) < 0) {
        return false;
    }
    m_activeID = id;
    return true;
}

XQCutSurfaceParameters* XQCutSurfaceManager::GetParameters(int index)
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

const XQCutSurfaceParameters* XQCutSurfaceManager::GetParameters(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

XQCutSurfaceAttributes* XQCutSurfaceManager::GetAttributes(int index)
{
    return CheckAttributeIndex(index) ? m_apAttributes[index] : nullptr;
}

const XQCutSurfaceAttributes* XQCutSurfaceManager::GetAttributes(int index) const
{
    return CheckAttributeIndex(index) ? m_apAttributes[index] : nullptr;
}

void XQCutSurfaceManager::SetID(int index, int id)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetID(id);
    }
}

int XQCutSurfaceManager::GetID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetID() : -1;
}

void XQCutSurfaceManager::SetDescription(int index, const XQString& description)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetDescription(description);
    }
}

XQString XQCutSurfaceManager::GetDescription(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetDescription() : XQString();
}

XQResultID XQCutSurfaceManager::GetMapScalarID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapScalarID() : XQResultID();
}

XQResultID XQCutSurfaceManager::GetMapVectorID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapVectorID() : XQResultID();
}

bool XQCutSurfaceManager::ValidateIdxAndGetRange(int index, int* first, int* last) const
{
    return XQDerivedObjectList::ValidateIndexRange(index, GetNumSurfaces(), first, last);
}

// Runs body for every index i of the bulk range of index whose parameters exist.
#define XQ_CUT_SURFACE_FOR_PARAMETERS(body) \
    int first = 0; \
    int last = -1; \
    if (!ValidateIdxAndGetRange(index, &first, &last)) { \
        return; \
    } \
    for (int i = first; i <= last; ++i) { \
        if (!m_apParameters[i]) { \
            XQ_ASSERT_TEXT(false, "m_apParameters[i]"); \
            continue; \
        } \
        body; \
    }

void XQCutSurfaceManager::SetParameters(int index, const XQCutSurfaceParameters& parameters)
{
    XQ_CUT_SURFACE_FOR_PARAMETERS(*m_apParameters[i] = parameters)
}

void XQCutSurfaceManager::SetAttributes(int index, const XQCutSurfaceAttributes& attributes)
{
    int first = 0;
    int last = -1;
    if (!ValidateIdxAndGetRange(index, &first, &last)) {
        return;
    }
    for (int i = first; i <= last && i < m_apAttributes.GetSize(); ++i) {
        if (!m_apAttributes[i]) {
            XQ_ASSERT_TEXT(false, "m_apAttributes[i]");
            continue;
        }
        *m_apAttributes[i] = attributes;
    }
}

void XQCutSurfaceManager::SetMapScalarID(int index, const XQResultID& id)
{
    XQ_CUT_SURFACE_FOR_PARAMETERS(m_apParameters[i]->SetMapScalarID(id))
}

void XQCutSurfaceManager::SetMapVectorID(int index, const XQResultID& id)
{
    XQ_CUT_SURFACE_FOR_PARAMETERS(m_apParameters[i]->SetMapVectorID(id))
}

void XQCutSurfaceManager::ForceRecompute(int index)
{
    XQ_CUT_SURFACE_FOR_PARAMETERS(m_apParameters[i]->IncreaseVersion())
}

#undef XQ_CUT_SURFACE_FOR_PARAMETERS

void XQCutSurfaceManager::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i]) {
            m_apParameters[i]->SetElementVisibleMask(mask, criterion);
        }
    }
}

int XQCutSurfaceManager::FindMapScalarID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapScalarID() == id) {
            return i;
        }
    }
    return -1;
}

int XQCutSurfaceManager::FindMapVectorID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID() == id) {
            return i;
        }
    }
    return -1;
}

int XQCutSurfaceManager::GetAllReferencedScalarIDs(XQResultIDArray* ids) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(ids, "paScalarIDs", 0);
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapScalarID().IsValid()) {
            ids->AddUniqueGrow(m_apParameters[i]->GetMapScalarID());
        }
    }
    return ids->GetNumItems();
}

int XQCutSurfaceManager::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(ids, "paVectorIDs", 0);
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID().IsValid()) {
            ids->AddUniqueGrow(m_apParameters[i]->GetMapVectorID());
        }
    }
    return ids->GetNumItems();
}
