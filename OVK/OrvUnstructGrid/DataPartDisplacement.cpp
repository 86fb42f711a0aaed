/*
 * Stores the displaced positions of a part as the coordinates of a library node array. Every
 * access first looks up that array through displacementNodes, which reports a missing part or
 * array, and the caller then backs out. Bulk setters size the array through displacementStorage
 * and overwrite it in one pass, while single writes go straight to one entry. Both ways of writing
 * mark the nodes as modified.
 */
#include "OrvUnstructGrid/DataPartDisplacement.h"

#include "OrvUnstructGrid/DataPartDisplacement_p.h"
#include "OrvUnstructGrid/ResultCountLimit.h"

#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <cstring>

namespace orv {
namespace ug {

namespace {

// The node array of the part; the failed assertion is reported when there is none.
XQNodes* displacementNodes(XQDataPartDisplacements* xqPart)
{
    // The part is tested before its node array, since GetNodes() is called through it; each
    // failure reports its own condition.
    if (!xqPart)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_xqPart.notNull()", nullptr);
        return nullptr;
    }
    if (!xqPart->GetNodes())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_xqPart->GetNodes()", nullptr);
        return nullptr;
    }
    return xqPart->GetNodes();
}

const XQNodes* displacementNodes(const XQDataPartDisplacements* xqPart)
{
    // The cast only reuses the lookup above, which changes nothing; the result is const again for
    // the caller.
    return displacementNodes(const_cast<XQDataPartDisplacements*>(xqPart));
}

// Sets the count for positions that the caller writes right after; marks the positions changed.
XQVector* displacementStorage(XQNodes* nodes, size_t count)
{
    XQVectorArray* coordinates = nodes->GetNodeArray();
    // The old positions are not kept, so the caller has to write all count entries. The ids, if
    // there are any, are resized to the same count to stay parallel to the coordinates.
    coordinates->AllocForOverwrite(static_cast<int>(count));
    if (nodes->GetIDArray()) nodes->GetIDArray()->Realloc(static_cast<int>(count), -1, true);
    nodes->Modified();
    return coordinates->GetData();
}

} // namespace

DataPartDisplacement::DataPartDisplacement() : m_pimpl(new DataPartDisplacementPrivate)
{
}

DataPartDisplacement::~DataPartDisplacement()
{
}

size_t DataPartDisplacement::count() const
{
    const XQNodes* nodes = displacementNodes(m_pimpl->xqPart());
    return nodes ? static_cast<size_t>(nodes->GetNumNodes()) : 0;
}

Vec3d DataPartDisplacement::value(size_t index) const
{
    // count() is 0 when the part or its node array is missing, so even index 0 fails here and
    // GetNodes() below needs no test of its own.
    if (!resultIndexInRange(index, count())) return UNDEFINED_VECTOR;
    const XQVector& v = m_pimpl->xqPart()->GetNodes()->GetNodeCoordinates(static_cast<int>(index));
    return Vec3d(v.x, v.y, v.z);
}

const double* DataPartDisplacement::rawValuePointer() const
{
    const XQNodes* nodes = displacementNodes(m_pimpl->xqPart());
    return nodes && nodes->GetNodeArray()->GetData() ? &nodes->GetNodeArray()->GetData()->x : nullptr;
}

double* DataPartDisplacement::rawValuePointer()
{
    XQNodes* nodes = displacementNodes(m_pimpl->xqPart());
    return nodes && nodes->GetNodeArray()->GetData() ? &nodes->GetNodeArray()->GetData()->x : nullptr;
}

void DataPartDisplacement::resize(size_t count)
{
    // The library counts in int, so the size is checked before the cast.
    if (!ORV_UG_COUNT_FITS(count)) return;
    XQNodes* nodes = displacementNodes(m_pimpl->xqPart());
    if (nodes) nodes->SetNumNodes(static_cast<int>(count));
}

void DataPartDisplacement::setValue(size_t index, const Vec3d& position)
{
    if (!resultIndexInRange(index, count())) return;
    XQNodes* nodes = m_pimpl->xqPart()->GetNodes();
    (*nodes->GetNodeArray())[static_cast<int>(index)] = XQVector(position.x(), position.y(), position.z());
    nodes->Modified();
}

void DataPartDisplacement::setValues(const std::vector<Vec3d>& positions)
{
    const size_t count = positions.size();
    // Unlike the pointer overloads, where a count of 0 empties the part, an empty list returns
    // here and keeps the old positions.
    if (count == 0 || !ORV_UG_COUNT_FITS(count)) return;
    XQNodes* nodes = displacementNodes(m_pimpl->xqPart());
    if (!nodes) return;
    XQVector* out = displacementStorage(nodes, count);
    for (size_t i = 0; i < count; ++i) out[i] = XQVector(positions[i].x(), positions[i].y(), positions[i].z());
}

namespace {

// Replaces the displaced positions of xqPart by count (x, y, z) triples, widened to double as they are.
template <class Real>
void storeDisplacedPositions(XQDataPartDisplacements* xqPart, const Real* xyz, size_t count)
{
    if (!ORV_UG_COUNT_FITS(count)) return;
    XQNodes* nodes = displacementNodes(xqPart);
    if (!nodes) return;
    if (count == 0)
    {
        // Emptying comes before the pointer check, so a null xyz is accepted together with a count
        // of 0.
        nodes->SetNumNodes(0);
        return;
    }
    ZRF_ASSERT_RETURN(xyz);
    // Writes through the first x as one run of doubles, which relies on XQVector being exactly
    // three doubles without padding. With count 2, six values fill x, y, z of entry 0 and then of
    // entry 1.
    std::copy(xyz, xyz + 3 * count, &displacementStorage(nodes, count)->x);
}

} // namespace

void DataPartDisplacement::setValues(const double* xyz, size_t count)
{
    storeDisplacedPositions(m_pimpl->xqPart(), xyz, count);
}

void DataPartDisplacement::setValuesFloat(const float* xyz, size_t count)
{
    storeDisplacedPositions(m_pimpl->xqPart(), xyz, count);
}

} // namespace ug
} // namespace orv
