/*
 * Keeps the settings of a cut surface with a change counter that tells users of the record when to
 * recompute. The plain setters pass field, new value and counter to XQSetParameter; the pointer
 * and mask setters compare for themselves. Face set and nodes are shared by reference count:
 * copying, assigning and setting take a reference for the pointer stored, and the destructor gives
 * it back.
 */
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"

#include "LibUnstructGrid/Derived/XQParameterChange.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

XQCutSurfaceParameters::XQCutSurfaceParameters() : m_description("") {}

XQCutSurfaceParameters::XQCutSurfaceParameters(XQCutSurfaceParameters const& other)
    : m_id(other.m_id),
      m_description(other.m_description),
      m_ifs(other.m_ifs),
      m_nodes(other.m_nodes),
      m_matrix(other.m_matrix),
      m_mapScalarID(other.m_mapScalarID),
      m_mapVectorID(other.m_mapVectorID),
      m_visiblePartsOnly(other.m_visiblePartsOnly),
      m_elementVisibleMask(other.m_elementVisibleMask),
      m_elementVisibleCriterion(other.m_elementVisibleCriterion),
      m_version(other.m_version)
{
    // The initialiser list copied bare pointers; without references of its own, this copy's
    // destructor would release those held by the other record.
    XQRefCountClass::SafeAddRef(m_ifs);
    XQRefCountClass::SafeAddRef(m_nodes);
}

XQCutSurfaceParameters& XQCutSurfaceParameters::operator=(XQCutSurfaceParameters const& other)
{
    // Reference first, release second: assigning a record to itself keeps its objects alive.
    XQRefCountClass::SafeAddRef(other.m_ifs);
    XQRefCountClass::SafeAddRef(other.m_nodes);
    XQRefCountClass::SafeRelease(m_ifs);
    XQRefCountClass::SafeRelease(m_nodes);
    m_ifs = other.m_ifs;
    m_nodes = other.m_nodes;
    m_id = other.m_id;
    m_description = other.m_description;
    m_matrix = other.m_matrix;
    m_mapScalarID = other.m_mapScalarID;
    m_mapVectorID = other.m_mapVectorID;
    m_visiblePartsOnly = other.m_visiblePartsOnly;
    m_elementVisibleMask = other.m_elementVisibleMask;
    m_elementVisibleCriterion = other.m_elementVisibleCriterion;
    // The counter is taken over, not raised, so it can fall: a record at version 7 assigned from
    // one at 3 then reads 3.
    m_version = other.m_version;
    return *this;
}

XQCutSurfaceParameters::~XQCutSurfaceParameters()
{
    XQRefCountClass::SafeRelease(m_ifs);
    XQRefCountClass::SafeRelease(m_nodes);
}

void XQCutSurfaceParameters::SetID(int id) { XQSetParameter(m_id, id, m_version); }
void XQCutSurfaceParameters::SetDescription(XQString const& description)
{
    XQSetParameter(m_description, description, m_version);
}

void XQCutSurfaceParameters::SetIFS(XQIFS* ifs)
{
    // Identity decides: contents edited behind the same pointer leave the version as it is, and
    // IncreaseVersion has to announce them.
    if (ifs == m_ifs) {
        return;
    }
    XQRefCountClass::SafeAddRef(ifs);
    XQRefCountClass::SafeRelease(m_ifs);
    m_ifs = ifs;
    ++m_version;
}

void XQCutSurfaceParameters::SetNodes(XQNodes* nodes)
{
    if (nodes == m_nodes) {
        return;
    }
    XQRefCountClass::SafeAddRef(nodes);
    XQRefCountClass::SafeRelease(m_nodes);
    m_nodes = nodes;
    ++m_version;
}

void XQCutSurfaceParameters::SetTransformationMatrix(XQMatrix4 const& matrix)
{
    XQSetParameter(m_matrix, matrix, m_version);
}
void XQCutSurfaceParameters::SetMapScalarID(XQResultID const& id) { XQSetParameter(m_mapScalarID, id, m_version); }
void XQCutSurfaceParameters::SetMapVectorID(XQResultID const& id) { XQSetParameter(m_mapVectorID, id, m_version); }
void XQCutSurfaceParameters::SetVisiblePartsOnly(bool only) { XQSetParameter(m_visiblePartsOnly, only, m_version); }

void XQCutSurfaceParameters::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    // Both bytes are tested together so that one call raises the version at most once. The default
    // pair 0, 0 selects every element, since flag AND 0 is 0; mask 1 with criterion 2 selects
    // none.
    if (m_elementVisibleMask == mask && m_elementVisibleCriterion == criterion) {
        return;
    }
    m_elementVisibleMask = mask;
    m_elementVisibleCriterion = criterion;
    ++m_version;
}

void XQCutSurfaceParameters::GetElementVisibleMask(unsigned char* mask, unsigned char* criterion) const
{
    if (mask) {
        *mask = m_elementVisibleMask;
    }
    if (criterion) {
        *criterion = m_elementVisibleCriterion;
    }
}

bool XQCutSurfaceParameters::Compare(XQCutSurfaceParameters const& o) const
{
    // Equal settings with different histories compare unequal: SetElementVisibleMask(1, 1) and
    // then (0, 0) on a new record restores the defaults but leaves version 2 against 0.
    return m_version == o.m_version && m_id == o.m_id && m_description == o.m_description && m_ifs == o.m_ifs &&
           m_nodes == o.m_nodes && m_matrix == o.m_matrix && m_mapScalarID == o.m_mapScalarID &&
           m_mapVectorID == o.m_mapVectorID && m_visiblePartsOnly == o.m_visiblePartsOnly &&
           m_elementVisibleMask == o.m_elementVisibleMask && m_elementVisibleCriterion == o.m_elementVisibleCriterion;
}

int XQCutSurfaceParametersPtrArray::Find(int id) const
{
    for (int i = 0; i < m_nSize; ++i) {
        // Null slots are skipped. A record never given an ID holds -1, so Find(-1) can return its
        // index.
        if (m_pData[i] && m_pData[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}
