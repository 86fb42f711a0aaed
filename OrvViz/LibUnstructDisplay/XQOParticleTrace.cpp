/*
 * Holds the settings of particle traces in three layers: display attributes with a change counter,
 * groups that own one parameter set per seed point, and a manager that holds the groups by
 * reference. A group setter that affects the computation stores its value and then runs
 * SyncParams, which copies the shared settings into each seed's set. The attributes stay outside
 * that path, so a new colour touches no parameter set. The manager answers questions across its
 * groups, such as which results they use.
 */
#include "LibUnstructDisplay/XQOParticleTrace.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <climits>

void XQParticleTraceAttributes::SetShowTrace(bool show) { Change(&m_showTrace, show); }
void XQParticleTraceAttributes::SetDrawType(XQParticleTraceDrawType type) { Change(&m_drawType, type); }
void XQParticleTraceAttributes::SetColor(const XQByteColor& color) { Change(&m_color, color); }
void XQParticleTraceAttributes::SetFringes(bool fringes) { Change(&m_fringes, fringes); }
void XQParticleTraceAttributes::SetShowStartPosition(bool show) { Change(&m_showStartPosition, show); }
void XQParticleTraceAttributes::Set3DPrimitiveRadius(double radius) { Change(&m_3DPrimitiveRadius, radius); }

void XQParticleTraceAttributes::Set3DPrimitiveRadiusRelativeToModelExtent(bool relative)
{
    Change(&m_3DPrimitiveRadiusRelative, relative);
}

void XQParticleTraceAttributes::SetRibbonRelativeWidth(double width) { Change(&m_ribbonRelativeWidth, width); }

void XQParticleTraceAttributes::SetRibbonRelativeThickness(double thickness)
{
    Change(&m_ribbonRelativeThickness, thickness);
}

void XQParticleTraceAttributes::SetCometLength(double length) { Change(&m_cometLength, length); }
void XQParticleTraceAttributes::SetArrowLength(double length) { Change(&m_arrowLength, length); }

// Takes any value. XQDisplayParticleTrace::ComputePointSampleWindow turns the count into a period
// and refuses zero, negative and NaN counts, so these draw no point samples.
void XQParticleTraceAttributes::SetPointSamplingNumPulses(double pulses)
{
    Change(&m_pointSamplingNumPulses, pulses);
}

// ---------------------------------------------------------------------------------------------------------

XQParticleTraceGroup::XQParticleTraceGroup() : m_method(new XQBasicParticle)
{
    m_method->addRef();
}

// The parameter sets were handed the method pointer, so they go first, while the group's reference
// still keeps the method alive.
XQParticleTraceGroup::~XQParticleTraceGroup()
{
    DeleteParameters();
    XQRefCountClass::SafeRelease(m_method);
}

void XQParticleTraceGroup::DeleteParameters()
{
    for (int i = 0; i < m_parameters.GetSize(); ++i) {
        delete m_parameters[i];
    }
    m_parameters.RemoveAll();
}

// The raised version makes XQDisplayParticleTracePtrArray::SyncWithParameterArray replace the
// group's display traces, even where a point has not moved. The parameter sets survive if the
// number of points stays the same; they are then only given their new start positions.
void XQParticleTraceGroup::SetSeedPoints(const XQVectorArray& points)
{
    m_seedPoints = points;
    ++m_seedPointsVersion;
    SyncParams();
}

void XQParticleTraceGroup::SetVectorID(const XQResultID& id)
{
    SetShared(&m_vectorID, id);
}

void XQParticleTraceGroup::SetMapScalarID(const XQResultID& id)
{
    SetShared(&m_mapScalarID, id);
}

void XQParticleTraceGroup::SetForward(bool forward)
{
    SetShared(&m_forward, forward);
}

void XQParticleTraceGroup::SetBackward(bool backward)
{
    SetShared(&m_backward, backward);
}

void XQParticleTraceGroup::SetMaxNumPoints(int count)
{
    SetShared(&m_maxNumPoints, count);
}

void XQParticleTraceGroup::SetExtrapolateRatio(double ratio)
{
    SetShared(&m_extrapolateRatio, ratio);
}

void XQParticleTraceGroup::SetMethod(XQParticleTraceMethod* method)
{
    if (method == m_method) {
        return;
    }
    // The new method is referenced before the old one is released, so it stays alive even if the
    // old one held the last other reference to it.
    XQRefCountClass::SafeAddRef(method);
    XQRefCountClass::SafeRelease(m_method);
    m_method = method;
    SyncParams();
}

// The group keeps ownership. The pointer is good until the number of seeds changes or the group is
// destroyed, since the sets are then deleted.
XQParticleTraceParameters* XQParticleTraceGroup::internal_GetParticleTraceParameters(int seedIndex) const
{
    ZRF_ASSERT_RETURN_VALUE(seedIndex >= 0 && seedIndex < m_parameters.GetSize(), nullptr);
    return m_parameters[seedIndex];
}

void XQParticleTraceGroup::IncreaseVersion()
{
    for (int i = 0; i < m_parameters.GetSize(); ++i) {
        m_parameters[i]->IncreaseVersion();
    }
}

// Reuses the sets when their number still fits and rebuilds the whole array otherwise. Going from
// 3 seeds to 3 others keeps the three objects and their versions; going from 3 to 4 deletes the
// three and creates four, so pointers to the old sets become invalid.
void XQParticleTraceGroup::SyncParams()
{
    const int count = m_seedPoints.GetNumItems();
    if (count == 0) {
        DeleteParameters();
        return;
    }
    if (count != m_parameters.GetSize()) {
        DeleteParameters();
        m_parameters.SetSize(count);
        for (int i = 0; i < count; ++i) {
            m_parameters[i] = new XQParticleTraceParameters;
            m_parameters[i]->SetDefault(m_method);
        }
    }
    // The per-seed setters count a version only on a change, so unchanged settings keep every trace.
    for (int i = 0; i < count; ++i) {
        XQParticleTraceParameters* parameters = m_parameters[i];
        parameters->SetStartPosition(m_seedPoints[i]);
        parameters->SetVectorID(m_vectorID);
        parameters->SetMapScalarID(m_mapScalarID);
        parameters->SetMethod(m_method);
        parameters->SetForward(m_forward);
        parameters->SetBackward(m_backward);
        parameters->SetMaxNumPoints(m_maxNumPoints);
        parameters->SetExtrapolateLengthRatio(m_extrapolateRatio);
    }
}

// ---------------------------------------------------------------------------------------------------------

XQParticleTraceManager::~XQParticleTraceManager()
{
    RemoveAllGroups();
}

void XQParticleTraceManager::AddGroup(XQParticleTraceGroup* group)
{
    ZRF_ASSERT_RETURN(group);
    group->addRef();
    m_groups.Add(group);
}

// Later groups move down by one index. The group itself lives on if someone else still holds a
// reference.
void XQParticleTraceManager::RemoveGroup(int index)
{
    ZRF_ASSERT_RETURN(index >= 0 && index < m_groups.GetSize());
    XQRefCountClass::SafeRelease(m_groups[index]);
    m_groups.RemoveAt(index);
}

void XQParticleTraceManager::RemoveAllGroups()
{
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        XQRefCountClass::SafeRelease(m_groups[i]);
    }
    m_groups.RemoveAll();
}

XQParticleTraceGroup* XQParticleTraceManager::GetGroup(int index)
{
    ZRF_ASSERT_RETURN_VALUE(index >= 0 && index < m_groups.GetSize(), nullptr);
    return m_groups[index];
}

const XQParticleTraceGroup* XQParticleTraceManager::GetGroup(int index) const
{
    ZRF_ASSERT_RETURN_VALUE(index >= 0 && index < m_groups.GetSize(), nullptr);
    return m_groups[index];
}

int XQParticleTraceManager::GetGroupIndex(const XQParticleTraceGroup* group) const
{
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        if (m_groups[i] == group) {
            return i;
        }
    }
    return -1;
}

int XQParticleTraceManager::GetGroupIndex(int id) const
{
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        if (m_groups[i] && m_groups[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}

// Looks at the mapped scalars only; those used by a group's method are reported by
// GetAllReferencedScalarIDs with its flag set.
bool XQParticleTraceManager::IsScalarResultReferenced(const XQResultID& id) const
{
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        if (m_groups[i] && m_groups[i]->GetMapScalarID() == id) {
            return true;
        }
    }
    return false;
}

int XQParticleTraceManager::GetTotalNumTraces() const
{
    int total = 0;
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        if (m_groups[i]) {
            total += m_groups[i]->GetNumTraces();
        }
    }
    return total;
}

// Gaps are not filled while there is room above: IDs 0 and 3 give 4. With 0, 1 and INT_MAX, adding
// one would overflow, so the search from 0 gives 2. The ID is not reserved: a second call returns
// the same one until a group holding it has been added.
int XQParticleTraceManager::GetUnusedGroupID() const
{
    int largest = -1;
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        if (m_groups[i] && m_groups[i]->GetID() > largest) {
            largest = m_groups[i]->GetID();
        }
    }
    if (largest < INT_MAX) {
        return largest + 1;
    }
    // No ID above the largest: the lowest one no group holds.
    for (int candidate = 0; candidate < INT_MAX; ++candidate) {
        if (GetGroupIndex(candidate) < 0) {
            return candidate;
        }
    }
    return -1;
}

int XQParticleTraceManager::GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeMethodIDs) const
{
    ZRF_ASSERT_RETURN_VALUE(ids, 0);
    ids->Free();
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        const XQParticleTraceGroup* group = m_groups[i];
        if (!group) {
            continue;
        }
        if (group->GetMapScalarID().IsValid()) {
            ids->AddUniqueGrow(group->GetMapScalarID());
        }
        if (includeMethodIDs && group->GetMethod()) {
            // The method fills an array of its own, so whatever it does to its argument cannot
            // disturb the IDs gathered so far.
            XQResultIDArray methodIDs;
            group->GetMethod()->GetAllReferencedScalarIDs(&methodIDs);
            ids->AddUniqueGrow(methodIDs);
        }
    }
    return ids->GetNumItems();
}

// Unlike the scalar version, this has no flag: the methods' vectors are always included. Two
// groups with the same velocity result add it once.
int XQParticleTraceManager::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
{
    ZRF_ASSERT_RETURN_VALUE(ids, 0);
    ids->Free();
    for (int i = 0; i < m_groups.GetSize(); ++i) {
        const XQParticleTraceGroup* group = m_groups[i];
        if (!group) {
            continue;
        }
        if (group->GetVectorID().IsValid()) {
            ids->AddUniqueGrow(group->GetVectorID());
        }
        if (group->GetMethod()) {
            XQResultIDArray methodIDs;
            group->GetMethod()->GetAllReferencedVectorIDs(&methodIDs);
            ids->AddUniqueGrow(methodIDs);
        }
    }
    return ids->GetNumItems();
}
