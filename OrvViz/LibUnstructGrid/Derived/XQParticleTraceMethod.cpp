/*
 * Gives stepping methods neutral defaults, so a derived class overrides just the hooks it needs.
 * The ID queries empty the caller's list rather than append to it, so collecting over several
 * methods needs a separate list for each call.
 */
#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"

#include "LibUnstructGrid/Base/XQResultIDArray.h"

XQParticleTraceMethod::~XQParticleTraceMethod() = default;

int XQParticleTraceMethod::GetAllReferencedScalarIDs(XQResultIDArray* ids) const
{
    ids->Free();
    return ids->GetNumItems();
}

int XQParticleTraceMethod::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
{
    ids->Free();
    return ids->GetNumItems();
}

bool XQParticleTraceMethod::UpdateAdditionalPartParams(XQParticleComputeStatus const&, XQParticlePartParams*) const
{
    return true;
}

void XQParticleTraceMethod::Copy(XQParticleTraceMethod const*)
{
}

bool XQParticleTraceMethod::Compare(XQParticleTraceMethod const* other) const
{
    return other && other->m_typeID == m_typeID;
}

void XQParticleTraceMethod::OnPreTraceCompute()
{
}
