/*
 * Manages the slots of a geometry together with the reference and the owner pointer that go with
 * each held part. Insertions are vetted by CanInsert and then take a reference; removals, the
 * destructor's included, go through ReleaseSlot, which clears the owner and gives the reference
 * back. The bounding box, transforms, totals and ID searches walk the slots in order, pass over
 * empty ones and delegate to the part's nodes, elements or face set. Moving or scaling nodes
 * raises the part's node version, by which the part later recognises an outdated search tree.
 */
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

namespace
{

zrf::Logger* GeometryLogger()
{
    return ZRF_LOGGER(zrf::String("orv.zrf.unstruct"));
}

} // namespace

XQDataFEMGeometry::XQDataFEMGeometry() = default;

XQDataFEMGeometry::~XQDataFEMGeometry()
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMPart* part = m_parts[i];
        if (!part)
            continue;
        XQ_ASSERT_TEXT(part->GetOwnerGeometry() == this, "pPart->GetOwnerGeometry() == this");
        ReleaseSlot(i);
    }
    m_parts.SetSize(0, -1);
}

XQDataFEMPart* XQDataFEMGeometry::GetPartByID(int id)
{
    const int index = GetPartIndex(id);
    return index >= 0 ? m_parts[index] : nullptr;
}

XQDataFEMPart const* XQDataFEMGeometry::GetPartByID(int id) const
{
    const int index = GetPartIndex(id);
    return index >= 0 ? m_parts[index] : nullptr;
}

// Compares the IDs the parts have now, so a part whose ID was changed after insertion is found
// under the new one. SetPart can bring in a duplicate ID, in which case the lowest slot wins.
int XQDataFEMGeometry::GetPartIndex(int id) const
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        if (m_parts[i] && m_parts[i]->GetID() == id)
            return i;
    }
    return -1;
}

// The part must not be null. Any owner counts, this geometry too, so a part cannot fill two slots;
// to move it, its old slot has to be released first.
bool XQDataFEMGeometry::CanInsert(XQDataFEMPart const* part) const
{
    if (part->GetID() < 0)
    {
        ZRF_LOG_ERROR(GeometryLogger(), zrf::String("pPart->GetID() >= 0: part with negative ID %1 refused").arg(part->GetID()));
        return false;
    }
    if (part->GetOwnerGeometry())
    {
        ZRF_LOG_ERROR(GeometryLogger(),
                      zrf::String("pPart->GetOwnerGeometry() == NULL: part %1 already belongs to a geometry; refused")
                          .arg(part->GetID()));
        return false;
    }
    return true;
}

int XQDataFEMGeometry::AddPart(XQDataFEMPart* part)
{
    if (part)
    {
        // A duplicate ID is refused without a log entry, unlike the refusals in CanInsert. With
        // parts 3 and 7 held, adding another part 7 gives -1.
        if (!CanInsert(part) || GetPartIndex(part->GetID()) >= 0)
            return -1;
        XQRefCountClass::SafeAddRef(part);
        part->SetOwnerGeometry(this);
    }
    return m_parts.Add(part);
}

bool XQDataFEMGeometry::SetPart(int index, XQDataFEMPart* part)
{
    ZRF_ASSERT_RETURN_VALUE(index >= 0 && index < m_parts.GetSize(), false);
    // Must come before CanInsert, which would refuse the part already in this slot because it has
    // an owner. It also covers putting null into an empty slot.
    if (m_parts[index] == part)
        return true;
    if (part && !CanInsert(part))
        return false;
    // The new part is referenced before the old one goes, so it survives even if the old part held
    // the last reference to it. The part may be null here, which just empties the slot.
    XQRefCountClass::SafeAddRef(part);
    ReleaseSlot(index);
    m_parts[index] = part;
    if (part)
        part->SetOwnerGeometry(this);
    return true;
}

// Empties the slot but keeps it, so the slot count stays the same and callers shrink the array
// themselves. The slot is cleared first so that it never points to a part destroyed by the
// release.
void XQDataFEMGeometry::ReleaseSlot(int index)
{
    XQDataFEMPart* part = m_parts[index];
    m_parts[index] = nullptr;
    if (!part)
        return;
    // The owner is cleared while the reference is still held, since the part may be gone after
    // SafeRelease.
    if (part->GetOwnerGeometry() == this)
        part->SetOwnerGeometry(nullptr);
    XQRefCountClass::SafeRelease(part);
}

void XQDataFEMGeometry::SetNumParts(int n)
{
    if (n < 0)
        n = 0;
    // The array holds plain pointers, so the parts must be released before it shrinks. Going from
    // 5 slots to 2 releases slots 2, 3 and 4; when growing, the loop does not run.
    for (int i = n; i < m_parts.GetSize(); ++i)
        ReleaseSlot(i);
    m_parts.SetSize(n, -1);
}

bool XQDataFEMGeometry::DeletePart(int index)
{
    if (index < 0 || index >= m_parts.GetSize() || !m_parts[index])
        return false;
    ReleaseSlot(index);
    // Later slots move down by one, so slot indices kept elsewhere go out of date: after deleting
    // slot 1, the former slot 2 is slot 1.
    m_parts.RemoveAt(index, 1);
    return true;
}

bool XQDataFEMGeometry::GetBoundingBox(XQBox* box)
{
    // Resetting first means the caller's old box contents never mix into the result, even when no
    // part contributes.
    box->Reset();
    bool any = false;
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMPart* part = m_parts[i];
        XQNodes* nodes = part ? part->GetNodes() : nullptr;
        if (!nodes)
            continue;
        XQBox partBox;
        if (!nodes->GetBoundingBox(&partBox))
            continue;
        // Each part has its own matrix, so its box is transformed alone before it joins the total.
        if (XQMatrix4 const* matrix = part->GetTransformationMatrix())
            partBox.Transform(*matrix);
        box->Add(partBox);
        any = true;
    }
    return any;
}

void XQDataFEMGeometry::DisplaceGeometry(XQVector const& offset)
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMPart* part = m_parts[i];
        if (!part || !part->GetNodes())
            continue;
        part->GetNodes()->DisplaceNodes(offset);
        // The nodes change in place, without SetNodes, so the version has to be raised here or a
        // search tree over the old positions would still pass as current.
        part->IncreaseNodeVersion();
    }
}

void XQDataFEMGeometry::ScaleGeometry(double factor)
{
    ScaleGeometry(factor, factor, factor);
}

void XQDataFEMGeometry::ScaleGeometry(double x, double y, double z)
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMPart* part = m_parts[i];
        if (!part)
            continue;
        if (XQNodes* nodes = part->GetNodes())
        {
            // Three equal factors use the single-factor call: (2, 2, 2) becomes ScaleNodes(2),
            // while (2, 2, 1) is scaled per axis.
            if (x == y && y == z)
                nodes->ScaleNodes(x);
            else
                nodes->ScaleNodes(x, y, z);
        }
        // Stands outside the node test, so a part without nodes gets a new version too, unlike in
        // DisplaceGeometry.
        part->IncreaseNodeVersion();
    }
}

int XQDataFEMGeometry::GetTotalNumNodes() const
{
    int total = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i)
        total += m_parts[i] ? m_parts[i]->GetNumNodes() : 0;
    return total;
}

int XQDataFEMGeometry::GetTotalNumElements() const
{
    int total = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i)
        total += m_parts[i] ? m_parts[i]->GetNumElements() : 0;
    return total;
}

int XQDataFEMGeometry::GetTotalNumElementNodes() const
{
    int total = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMElements const* elements = m_parts[i] ? m_parts[i]->GetElements() : nullptr;
        // The index -1 asks for the count over the whole element block rather than for one
        // element.
        total += elements ? elements->GetNumElementNodes(-1) : 0;
    }
    return total;
}

int XQDataFEMGeometry::GetTotalNumPolygons() const
{
    int total = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQIFS const* ifs = m_parts[i] ? m_parts[i]->GetIFS() : nullptr;
        total += ifs ? ifs->GetNumPolygons() : 0;
    }
    return total;
}

int XQDataFEMGeometry::GetTotalNumConnects() const
{
    int total = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQIFS const* ifs = m_parts[i] ? m_parts[i]->GetIFS() : nullptr;
        total += ifs ? ifs->GetNumConnects() : 0;
    }
    return total;
}

// Neither output is written when the ID is not found, so callers must check the result before
// using them. An ID found at node index 7 of slot 2 gives 7 and 2.
bool XQDataFEMGeometry::FindNodeID(int id, int* nodeIndex, int* partIndex) const
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQNodes const* nodes = m_parts[i] ? m_parts[i]->GetNodes() : nullptr;
        const int index = nodes ? nodes->Find(id) : -1;
        if (index < 0)
            continue;
        if (nodeIndex)
            *nodeIndex = index;
        if (partIndex)
            *partIndex = i;
        return true;
    }
    return false;
}

// A part without an element block yields -1, the same as an ID that is not found, and the search
// moves on to the next slot.
bool XQDataFEMGeometry::FindElementID(int id, int* elementIndex, int* partIndex) const
{
    for (int i = 0; i < m_parts.GetSize(); ++i)
    {
        XQDataFEMElements const* elements = m_parts[i] ? m_parts[i]->GetElements() : nullptr;
        const int index = elements ? elements->Find(id) : -1;
        if (index < 0)
            continue;
        if (elementIndex)
            *elementIndex = index;
        if (partIndex)
            *partIndex = i;
        return true;
    }
    return false;
}
