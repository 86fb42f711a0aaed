#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

bool XQDataXQFxInterface::GetParticleTrace(int /*groupID*/, int /*traceIndex*/,
                                           const XQParticleTraceParameters& /*params*/, int /*stateID*/,
                                           XQParticleTraceData* /*data*/, XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetLegacyParticleTrace(int /*itemID*/, int /*stateID*/, XQParticleTraceData* /*data*/,
                                                 XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

XQIntArray XQDataXQFxInterface::GetPrecomputedParticleTraceIDs()
{
    return XQIntArray();
}

bool XQDataXQFxInterface::HasPreComputedFeatures() const
{
    return false;
}

XQFxPrecomputedItemBlock* XQDataXQFxInterface::GetPrecomputedItemBlock(XQFxPrecomputedType /*type*/, int /*itemID*/)
{
    return nullptr;
}

XQLegacyPropertyGroupAPI* XQDataXQFxInterface::FindFeatureExtractionGroup(const XQLegacyPropertyGroupAPI& /*root*/,
                                                                          int /*classType*/, int /*itemID*/)
{
    return nullptr;
}

XQLegacyPropertyGroupAPI* XQDataXQFxInterface::FindPartAttributesBlock(const XQLegacyPropertyGroupAPI& /*root*/,
                                                                       int /*kind*/, int /*itemID*/)
{
    return nullptr;
}
