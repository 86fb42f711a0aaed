#include "LibUnstructDisplay/XQOIsoSurface.h"

#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

XQIsoSurfaceAttributes::XQIsoSurfaceAttributes(const XQIsoSurfaceAttributes& other) : XQRefCountClass()
{
    *this = other;
}

XQIsoSurfaceAttributes& XQIsoSurfaceAttributes::operator=(const XQIsoSurfaceAttributes& other)
{
    visible = other.visible;
    surfaceGeometryVisible = other.surfaceGeometryVisible;
    highlight = other.highlight;
    color = other.color;
    drawStyle = other.drawStyle;
    opacity = other.opacity;
    specularIntensity = other.specularIntensity;
    return *this;
}

XQIsoSurfaceAttributes::~XQIsoSurfaceAttributes() = default;

void XQIsoSurfaceAttributes::SetDrawStyleFromString(XQString text)
{
    drawStyle = XQDrawStyleFromString(text);
}

XQString XQIsoSurfaceAttributes::GetDrawStyleAsString() const
{
    return XQDrawStyleToString(drawStyle);
}

// ---------------------------------------------------------------------------------------------------------

XQIsoSurfaceManager::XQIsoSurfaceManager() = default;

XQIsoSurfaceManager::~XQIsoSurfaceManager()
{
    RemoveAll();
}

bool XQIsoSurfaceManager::CheckParameterIndex(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apParameters.GetSize(),
                                "iIndex >= 0 && iIndex < m_apParameters.GetSize()", false);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apParameters[index], "m_apParameters[iIndex]", false);
    return true;
}

int XQIsoSurfaceManager::Add(XQIsoSurfaceParameters* parameters, XQIsoSurfaceAttributes* attributes)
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
    const int attributeIndex = m_apAttributes.Add(attributes);
    XQ_ASSERT_TEXT(index == attributeIndex, "iIndex1 == iIndex2");
    return index;
}

int XQIsoSurfaceManager::Add(int id, bool copyFromActive)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= -1, "iID >= -1", -1);
    if (id == -1) {
        id = XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
    } else if (m_apParameters.Find(id) >= 0) {
        return -1;
    }

    auto* parameters = new XQIsoSurfaceParameters;
    auto* attributes = new XQIsoSurfaceAttributes;
    parameters->addRef();
    attributes->addRef();
    const int active = FindActive();
    if (copyFromActive && active >= 0 && m_apAttributes[active]) {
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

void XQIsoSurfaceManager::Remove(int index)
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

bool XQIsoSurfaceManager::RemoveByID(int id)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iSurfID >= 0", false);
    const int index = m_apParameters.Find(id);
    if (index < 0) {
        return false;
    }
    Remove(index);
    return true;
}

void XQIsoSurfaceManager::RemoveAll()
{
    Remove(-1);
}

int XQIsoSurfaceManager::GetNumSurfaces() const
{
    XQ_ASSERT_TEXT(m_apParameters.GetSize() == m_apAttributes.GetSize(),
                   "m_apParameters.GetSize() == m_apAttributes.GetSize()");
    return m_apParameters.GetSize();
}

int XQIsoSurfaceManager::Find(int id) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iSurfID >= 0", -1);
    return m_apParameters.Find(id);
}

int XQIsoSurfaceManager::FindNextID(int start) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(start >= 0, "iStartID >= 0", -1);
    return XQDerivedObjectList::LowestFreeID(m_apParameters, start);
}

void XQIsoSurfaceManager::SetActive(int index)
{
    if (CheckParameterIndex(index)) {
        m_activeID = m_apParameters[index]->GetID();
    }
}

int XQIsoSurfaceManager::FindActive() const
{
    return m_activeID >= 0 ? m_apParameters.Find(m_activeID) : -1;
}

bool XQIsoSurfaceManager::SetActiveID(int id)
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

XQIsoSurfaceParameters* XQIsoSurfaceManager::GetParameters(int index)
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

const XQIsoSurfaceParameters* XQIsoSurfaceManager::GetParameters(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

XQIsoSurfaceAttributes* XQIsoSurfaceManager::GetAttributes(int index)
{
    return const_cast<XQIsoSurfaceAttributes*>(static_cast<const XQIsoSurfaceManager*>(this)->GetAttributes(index));
}

const XQIsoSurfaceAttributes* XQIsoSurfaceManager::GetAttributes(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apAttributes.GetSize(),
                                "iIndex >= 0 && iIndex < m_apAttributes.GetSize()", nullptr);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apAttributes[index], "m_apAttributes[iIndex]", nullptr);
    return m_apAttributes[index];
}

void XQIsoSurfaceManager::SetID(int index, int id)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetID(id);
    }
}

int XQIsoSurfaceManager::GetID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetID() : -1;
}

void XQIsoSurfaceManager::SetDescription(int index, const XQString& description)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetDescription(description);
    }
}

XQString XQIsoSurfaceManager::GetDescription(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetDescription() : XQString();
}

void XQIsoSurfaceManager::SetIsoScalarValue(int index, double value)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetIsoScalarValue(value);
    }
}

double XQIsoSurfaceManager::GetIsoScalarValue(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetIsoScalarValue() : 0.0;
}

XQResultID XQIsoSurfaceManager::GetIsoScalarID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetIsoScalarID() : XQResultID();
}

XQResultID XQIsoSurfaceManager::GetMapScalarID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapScalarID() : XQResultID();
}

XQResultID XQIsoSurfaceManager::GetMapVectorID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapVectorID() : XQResultID();
}

bool XQIsoSurfaceManager::ValidateIdxAndGetRange(int index, int* first, int* last) const
{
    return XQDerivedObjectList::ValidateIndexRange(index, GetNumSurfaces(), first, last);
}

// Runs body for every index i of the bulk range of index whose parameters exist.
#define XQ_ISO_SURFACE_FOR_PARAMETERS(body) \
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

void XQIsoSurfaceManager::SetParameters(int index, const XQIsoSurfaceParameters& parameters)
{
    XQ_ISO_SURFACE_FOR_PARAMETERS(*m_apParameters[i] = parameters)
}

void XQIsoSurfaceManager::SetAttributes(int index, const XQIsoSurfaceAttributes& attributes)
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

void XQIsoSurfaceManager::SetIsoScalarID(int index, const XQResultID& id)
{
    XQ_ISO_SURFACE_FOR_PARAMETERS(m_apParameters[i]->SetIsoScalarID(id))
}

void XQIsoSurfaceManager::SetMapScalarID(int index, const XQResultID& id)
{
    XQ_ISO_SURFACE_FOR_PARAMETERS(m_apParameters[i]->SetMapScalarID(id))
}

void XQIsoSurfaceManager::SetMapVectorID(int index, const XQResultID& id)
{
    XQ_ISO_SURFACE_FOR_PARAMETERS(m_apParameters[i]->SetMapVectorID(id))
}

void XQIsoSurfaceManager::ForceRecompute(int index)
{
    XQ_ISO_SURFACE_FOR_PARAMETERS(m_apParameters[i]->IncreaseVersion())
}

#undef XQ_ISO_SURFACE_FOR_PARAMETERS

void XQIsoSurfaceManager::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i]) {
            m_apParameters[i]->SetElementVisibleMask(mask, criterion);
        }
    }
}

int XQIsoSurfaceManager::FindComputeID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetIsoScalarID() == id) {
            return i;
        }
    }
    return -1;
}

int XQIsoSurfaceManager::FindMapScalarID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapScalarID() == id) {
            return i;
        }
    }
    return -1;
}

int XQIsoSurfaceManager::FindMapVectorID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID() == id) {
            return i;
        }
    }
    return -1;
}

int XQIsoSurfaceManager::GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeIsoScalars) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(ids, "paScalarIDs", 0);
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        const XQIsoSurfaceParameters* parameters = m_apParameters[i];
        if (!parameters) {
            continue;
        }
        if (includeIsoScalars && parameters->GetIsoScalarID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetIsoScalarID());
        }
        if (parameters->GetMapScalarID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetMapScalarID());
        }
        if (parameters->GetContourLinesID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetContourLinesID());
        }
    }
    return ids->GetNumItems();
}

int XQIsoSurfaceManager::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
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
