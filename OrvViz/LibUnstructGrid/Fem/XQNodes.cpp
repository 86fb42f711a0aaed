/*
 * Manages the coordinates of a node set together with optional IDs and source indices, held as
 * parallel arrays in which entry i of each belongs to node i. The coordinate array defines the
 * node count, so appending, inserting, deleting and resizing treat the present arrays alike to
 * keep them in step. Changes to coordinates or count go through Modified, which raises the version
 * and marks the cached box stale; the box is then recomputed on the next non-const request.
 * Replacing IDs or source indices leaves version and box alone.
 */
#include "LibUnstructGrid/Fem/XQNodes.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQNode.h"

#include <initializer_list>

XQNodes::XQNodes(bool withIDs, bool withSourceIndices)
    : m_coordinates(new XQVectorArray),
      m_ids(withIDs ? new XQIntArray : nullptr),
      m_sourceIndices(withSourceIndices ? new XQIntArray : nullptr)
{
}

// Null coordinates are replaced by an empty array because the other methods dereference
// m_coordinates without a check.
XQNodes::XQNodes(XQVectorArray* coordinates, XQIntArray* ids, XQIntArray* sourceIndices)
    : m_coordinates(coordinates ? coordinates : new XQVectorArray), m_ids(ids), m_sourceIndices(sourceIndices)
{
}

// The one count applies to all the buffers, so ids and sourceIndices must hold as many items as
// coordinates.
XQNodes::XQNodes(XQVector* coordinates, int count, int* ids, int* sourceIndices) : m_coordinates(new XQVectorArray)
{
    if (coordinates)
        m_coordinates->SetDataPtr(coordinates, count);
    if (ids)
    {
        m_ids = new XQIntArray;
        m_ids->SetDataPtr(ids, count);
    }
    if (sourceIndices)
    {
        m_sourceIndices = new XQIntArray;
        m_sourceIndices->SetDataPtr(sourceIndices, count);
    }
}

XQNodes::~XQNodes()
{
    FreeArrays();
}

// Clearing the pointers leaves m_coordinates null, which the other methods do not expect; Copy
// therefore creates a new array right afterwards.
void XQNodes::FreeArrays()
{
    delete m_coordinates;
    delete m_ids;
    delete m_sourceIndices;
    m_coordinates = nullptr;
    m_ids = nullptr;
    m_sourceIndices = nullptr;
}

bool XQNodes::Copy(XQNodes const& other)
{
    // Copying onto itself must stop here, since FreeArrays would delete the source before it is
    // read.
    if (&other == this)
        return true;
    // The version never goes back: an owner that remembered this array's version must see the change.
    int const version = other.m_version > m_version ? other.m_version : m_version + 1;
    // Version examples: own 5 and other 3 give 6, own 2 and other 7 give 7, and equal versions 4
    // give 5. It is computed before the arrays change and stored directly, without Modified, so
    // that the copied box keeps the source's stale flag.
    FreeArrays();
    m_coordinates = new XQVectorArray(*other.m_coordinates);
    if (other.m_ids)
        m_ids = new XQIntArray(*other.m_ids);
    if (other.m_sourceIndices)
        m_sourceIndices = new XQIntArray(*other.m_sourceIndices);
    m_box = other.m_box;
    m_version = version;
    return true;
}

bool XQNodes::SetNumNodes(int n)
{
    for (XQArray* array : {static_cast<XQArray*>(m_coordinates), static_cast<XQArray*>(m_ids),
                           static_cast<XQArray*>(m_sourceIndices)})
    {
        if (!array)
            continue;
        if (n != 0)
            array->Realloc(n, -1, true);
        else
            array->Free();
    }
    Modified();
    return true;
}

int XQNodes::GetNumNodes() const
{
    return m_coordinates->GetNumItems();
}

XQVector* XQNodes::GetNodePtr()
{
    return m_coordinates->GetData();
}

XQVector const* XQNodes::GetNodePtr() const
{
    return m_coordinates->GetData();
}

XQVector const& XQNodes::GetNodeCoordinates(int i) const
{
    return (*m_coordinates)[i];
}

int XQNodes::GetID(int i) const
{
    return m_ids ? (*m_ids)[i] : -1;
}

int XQNodes::GetSourceIndex(int i) const
{
    return m_sourceIndices ? (*m_sourceIndices)[i] : -1;
}

void XQNodes::SetNodeArray(XQVectorArray* coordinates)
{
    // Passing the array already held deletes nothing but still counts as a change, so it also
    // reports edits made in place.
    if (coordinates != m_coordinates)
    {
        delete m_coordinates;
        m_coordinates = coordinates ? coordinates : new XQVectorArray;
    }
    Modified();
}

bool XQNodes::CopyNodeArray(XQVectorArray const& coordinates)
{
    if (&coordinates != m_coordinates)
        *m_coordinates = coordinates;
    Modified();
    return true;
}

void XQNodes::SetNodePtr(XQVector* coordinates, int count)
{
    m_coordinates->SetDataPtr(coordinates, count);
    Modified();
}

void XQNodes::SetSharedNodePtr(XQVector* coordinates, int count)
{
    m_coordinates->SetSharedDataPtr(coordinates, count);
    Modified();
}

// No call to Modified: the version tracks coordinates and node count only. The new array should
// have one entry per node, as GetID and Find index it by node.
void XQNodes::SetIDArray(XQIntArray* ids)
{
    if (ids != m_ids)
    {
        delete m_ids;
        m_ids = ids;
    }
}

void XQNodes::SetSourceIndexArray(XQIntArray* sourceIndices)
{
    if (sourceIndices != m_sourceIndices)
    {
        delete m_sourceIndices;
        m_sourceIndices = sourceIndices;
    }
}

void XQNodes::CopyIDArray(XQIntArray const& ids)
{
    if (!m_ids)
        m_ids = new XQIntArray;
    if (&ids != m_ids)
        *m_ids = ids;
}

void XQNodes::CopySourceIndexArray(XQIntArray const& sourceIndices)
{
    if (!m_sourceIndices)
        m_sourceIndices = new XQIntArray;
    if (&sourceIndices != m_sourceIndices)
        *m_sourceIndices = sourceIndices;
}

void XQNodes::SetIDPtr(int* ids, int count)
{
    // Without an ID array nothing happens and the buffer is not taken over, so it still belongs to
    // the caller.
    if (m_ids)
        m_ids->SetDataPtr(ids, count);
}

void XQNodes::SetSharedIDPtr(int* ids, int count)
{
    if (m_ids)
        m_ids->SetSharedDataPtr(ids, count);
}

void XQNodes::SetSourceIndexPtr(int* sourceIndices, int count)
{
    if (m_sourceIndices)
        m_sourceIndices->SetDataPtr(sourceIndices, count);
}

void XQNodes::SetSharedSourceIndexPtr(int* sourceIndices, int count)
{
    if (m_sourceIndices)
        m_sourceIndices->SetSharedDataPtr(sourceIndices, count);
}

int XQNodes::AddGrow(XQVector const& coordinates, int id, int sourceIndex)
{
    // Taken before the append, this is the new node's index; writing the ID and source index at
    // that position keeps them aligned with the coordinates.
    int const index = m_coordinates->GetNumItems();
    m_coordinates->AddGrow(coordinates);
    if (m_ids)
        m_ids->SetAtGrow(index, id);
    if (m_sourceIndices)
        m_sourceIndices->SetAtGrow(index, sourceIndex);
    // Widening the box here lets the const GetBoundingBox, which cannot recompute, take the new
    // node into account even though Modified marks the box stale.
    m_box.Add(&coordinates, 1);
    Modified();
    return index;
}

bool XQNodes::AddGrow(XQNode const* nodes, int count)
{
    // An empty run leaves the version untouched, so owners do not rebuild for nothing.
    if (count <= 0)
        return true;
    int const first = m_coordinates->GetNumItems();
    int const needed = first + count;
    // One reallocation for the whole run.
    if (m_coordinates->GetNumAllocated() < needed)
        m_coordinates->Realloc(needed, m_coordinates->GetStoredGrowBy(), false);
    // Passing false only makes room and leaves the item count alone, as the loop below appends
    // from first on. With 10 nodes and a run of 5, needed is 15 and the new indices are 10 to 14.
    if (m_ids && m_ids->GetNumAllocated() < needed)
        m_ids->Realloc(needed, m_ids->GetStoredGrowBy(), false);
    if (m_sourceIndices && m_sourceIndices->GetNumAllocated() < needed)
        m_sourceIndices->Realloc(needed, m_sourceIndices->GetStoredGrowBy(), false);
    for (int k = 0; k < count; ++k)
    {
        XQNode const& node = nodes[k];
        m_coordinates->AddGrow(node.GetCoordinates());
        if (m_ids)
            m_ids->SetAtGrow(first + k, node.GetID());
        if (m_sourceIndices)
            m_sourceIndices->SetAtGrow(first + k, node.GetSourceIndex());
        m_box.Add(&node.GetCoordinates(), 1);
    }
    Modified();
    return true;
}

bool XQNodes::Insert(int index, XQVector const& coordinates, int id, int sourceIndex)
{
    m_coordinates->Insert(index, coordinates);
    if (m_ids)
        m_ids->Insert(index, id);
    if (m_sourceIndices)
        m_sourceIndices->Insert(index, sourceIndex);
    m_box.Add(&coordinates, 1);
    // Inserting shifts every later node index: owners must rebuild.
    Modified();
    return true;
}

bool XQNodes::Insert(int index, XQNode const& node)
{
    return Insert(index, node.GetCoordinates(), node.GetID(), node.GetSourceIndex());
}

bool XQNodes::Delete(int index)
{
    return Delete(index, 1);
}

// The box is not shrunk here. Until it is recomputed, the const GetBoundingBox still returns the
// extent that included the removed nodes.
bool XQNodes::Delete(int index, int count)
{
    m_coordinates->Delete(index, count);
    if (m_ids)
        m_ids->Delete(index, count);
    if (m_sourceIndices)
        m_sourceIndices->Delete(index, count);
    Modified();
    return true;
}

void XQNodes::GetNode(int index, XQNode* node) const
{
    node->Set((*m_coordinates)[index], GetID(index), GetSourceIndex(index));
}

bool XQNodes::Set(int index, XQNode const& node)
{
    (*m_coordinates)[index] = node.GetCoordinates();
    // A negative ID or source index means not set, so the stored value survives when only the
    // coordinates of a node are to change.
    if (m_ids && node.GetID() >= 0)
        (*m_ids)[index] = node.GetID();
    if (m_sourceIndices && node.GetSourceIndex() >= 0)
        (*m_sourceIndices)[index] = node.GetSourceIndex();
    Modified();
    return true;
}

void XQNodes::DisplaceNodes(XQVector const& displacement)
{
    XQVector* p = m_coordinates->GetData();
    int const n = m_coordinates->GetNumItems();
    for (int i = 0; i < n; ++i)
        p[i] += displacement;
    Modified();
}

void XQNodes::ScaleNodes(double factor)
{
    ScaleNodes(factor, factor, factor);
}

// Scales about the origin, not about the centre of the nodes: factors 2, 1, 0 turn (1, 2, 3) into
// (2, 2, 0).
void XQNodes::ScaleNodes(double sx, double sy, double sz)
{
    XQVector* p = m_coordinates->GetData();
    int const n = m_coordinates->GetNumItems();
    for (int i = 0; i < n; ++i)
    {
        p[i].x *= sx;
        p[i].y *= sy;
        p[i].z *= sz;
    }
    Modified();
}

bool XQNodes::CreateInterpolatedNodes(XQNodes const& from, XQNodes const& to, double factor, bool withIDs)
{
    Modified();
    // IDs and source indices are wanted only if from has them; otherwise any arrays held here are
    // dropped, so no entries from earlier contents remain.
    bool const wantIDs = withIDs && from.m_ids;
    bool const wantSourceIndices = withIDs && from.m_sourceIndices;
    if (wantIDs && !m_ids)
        m_ids = new XQIntArray;
    else if (!wantIDs)
        SetIDArray(nullptr);
    if (wantSourceIndices && !m_sourceIndices)
        m_sourceIndices = new XQIntArray;
    else if (!wantSourceIndices)
        SetSourceIndexArray(nullptr);

    int const n = from.GetNumNodes();
    SetNumNodes(n);
    if (n == 0)
        return true;

    // The pointers are fetched after SetNumNodes because resizing can move the data when from or
    // to is this very object.
    XQVector const* a = from.m_coordinates->GetData();
    XQVector const* b = to.m_coordinates->GetData();
    XQVector* out = m_coordinates->GetData();
    // A coordinate going from 2 to 6 with factor 0.25 becomes 3. Factor 0 gives from, and values
    // outside 0 to 1 extrapolate, as nothing clamps them.
    for (int i = 0; i < n; ++i)
    {
        out[i].x = a[i].x + (b[i].x - a[i].x) * factor;
        out[i].y = a[i].y + (b[i].y - a[i].y) * factor;
        out[i].z = a[i].z + (b[i].z - a[i].z) * factor;
    }
    if (wantIDs && m_ids != from.m_ids)
        m_ids->CopyData(from.m_ids->GetData(), n, 0);
    if (wantSourceIndices && m_sourceIndices != from.m_sourceIndices)
        m_sourceIndices->CopyData(from.m_sourceIndices->GetData(), n, 0);
    // Both Modified and SetNumNodes marked the box stale; recomputing it now means even const
    // readers get the box of the new coordinates.
    ComputeBoundingBox();
    return true;
}

// Scans linearly, so the cost grows with the node count, and with duplicate IDs the lowest index
// wins.
int XQNodes::Find(int id) const
{
    if (!m_ids)
        return -1;
    int const n = GetNumNodes();
    int const* ids = m_ids->GetData();
    for (int i = 0; i < n; ++i)
    {
        if (ids[i] == id)
            return i;
    }
    return -1;
}

// Leaves the version alone, because the coordinates themselves do not change. Without nodes the
// box stays in its reset state and still counts as fresh.
void XQNodes::ComputeBoundingBox()
{
    m_box.Reset();
    if (GetNumNodes() > 0)
        m_box.Add(m_coordinates->GetData(), GetNumNodes());
    m_box.SetStale(false);
}

// The returned pointer refers to the member, so later changes to the nodes show through it; pass
// out to keep a separate copy.
XQBox const* XQNodes::GetBoundingBox(XQBox* out)
{
    if (GetNumNodes() == 0)
        return nullptr;
    if (m_box.IsStale())
        ComputeBoundingBox();
    if (out)
        *out = m_box;
    return &m_box;
}

// Cannot refresh the cache, so callers that need the exact extent should check IsBoundingBoxStale
// first.
XQBox const* XQNodes::GetBoundingBox(XQBox* out) const
{
    if (GetNumNodes() == 0)
        return nullptr;
    if (out)
        *out = m_box;
    return &m_box;
}

void XQNodes::SetBoundingBox(XQBox const& box)
{
    m_box = box;
    // Assigning a box brings its stale flag along, so the flag has to be cleared after the copy.
    m_box.SetStale(false);
}

void XQNodes::Modified()
{
    ++m_version;
    m_box.SetStale(true);
}
