/*
 * Writes the origin record held in a render part's source-info slot: the core write creates or
 * reuses it, and the two later setters need it to be there already.
 */
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibViewing/zrfPart.h"

namespace {

// Yields null alike for a null part, an empty slot and an object of another type, so callers
// cannot tell these cases apart.
XQZrfPartSourceInfo* SourceInfoOf(zrf::Part* part)
{
    return part ? dynamic_cast<XQZrfPartSourceInfo*>(part->sourceInfo()) : nullptr;
}

} // namespace

void XQZrfPartSourceInfoWriter::writeCoreInfo(zrf::Part* part, XQEntityType type, int entityId, int femModelId,
                                              int masterPartFrameSetIndex)
{
    ZRF_ASSERT_RETURN(part);
    XQZrfPartSourceInfo* info = SourceInfoOf(part);
    if (!info) {
        XQ_ASSERT_TEXT(part->sourceInfo() == nullptr, "part->sourceInfo() == NULL");
        zrf::ref<XQZrfPartSourceInfo> created = new XQZrfPartSourceInfo;
        part->setSourceInfo(created.p());
        info = created.p();
    }
    // Only the four core fields are overwritten, so a reused record keeps its clip-plane index and
    // splitting flag, while a new one has their defaults.
    info->m_entityType = type;
    info->m_entityId = entityId;
    info->m_femModelId = femModelId;
    info->m_masterPartFrameSetIndex = masterPartFrameSetIndex;
}

void XQZrfPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(zrf::Part* part, int planeIndex)
{
    XQZrfPartSourceInfo* srcInfoObj = SourceInfoOf(part);
    ZRF_ASSERT_RETURN(srcInfoObj);
    srcInfoObj->m_disableClippingAgainstPlaneIndex = planeIndex;
}

void XQZrfPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(zrf::Part* part, bool isArtifact)
{
    XQZrfPartSourceInfo* srcInfoObj = SourceInfoOf(part);
    ZRF_ASSERT_RETURN(srcInfoObj);
    srcInfoObj->m_isPartOptimizerSplittingArtifact = isArtifact;
}
