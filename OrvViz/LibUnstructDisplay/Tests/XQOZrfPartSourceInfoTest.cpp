/*
 * Tests the source info record that the writer keeps on a part. writeCoreInfo puts a record into
 * the part's slot or refreshes the one already there, and the two addInfo calls change single
 * fields of it, so writeCoreInfo has to come first. Results are read back through
 * SourceInfoRecord, and reports of misuse through a log capture.
 */
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

namespace {

// Null for an empty slot as well as for an object of another type.
const XQZrfPartSourceInfo* SourceInfoRecord(const zrf::Part& part)
{
    return dynamic_cast<const XQZrfPartSourceInfo*>(part.sourceInfo());
}

bool SourceInfoLogged(zrf::LogCaptureScope& capture, const char* text)
{
    for (const zrf::String& line : capture.messages()) {
        if (line.find(text) != zrf::String::npos) return true;
    }
    return false;
}

} // namespace

TEST(XQZrfPartSourceInfoWriter, WritesAndRefreshesCoreInfo)
{
    zrf::ref<zrf::Part> part = new zrf::Part;
    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_PART, 7, 2, 5);
    const XQZrfPartSourceInfo* info = SourceInfoRecord(*part);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(XQ_ENTITY_PART, info->entityType());
    EXPECT_EQ(7, info->entityId());
    EXPECT_EQ(2, info->femModelId());
    EXPECT_EQ(5, info->masterPartFrameSetIndex());
    // -1 and false are what the two extra fields hold until an addInfo call sets them.
    EXPECT_EQ(-1, info->disableClippingAgainstPlaneIndex());
    EXPECT_FALSE(info->isPartOptimizerSplittingArtifact());

    XQZrfPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(part.p(), 3);
    XQZrfPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(part.p(), true);
    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_CUTTING_PLANE, 11, -1, -1);
    // The second write reuses the same object: the four core fields change, while plane index 3
    // and the splitting flag survive.
    EXPECT_EQ(info, SourceInfoRecord(*part));
    EXPECT_EQ(XQ_ENTITY_CUTTING_PLANE, info->entityType());
    EXPECT_EQ(11, info->entityId());
    EXPECT_EQ(-1, info->femModelId());
    EXPECT_EQ(-1, info->masterPartFrameSetIndex());
    EXPECT_EQ(3, info->disableClippingAgainstPlaneIndex());
    EXPECT_TRUE(info->isPartOptimizerSplittingArtifact());
}

TEST(XQZrfPartSourceInfoWriter, RecordLivesWithItsParts)
{
    zrf::ref<XQZrfPartSourceInfo> watched;
    {
        zrf::ref<zrf::Part> part = new zrf::Part;
        XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_ISOSURFACE, 1, -1, 0);
        watched = const_cast<XQZrfPartSourceInfo*>(SourceInfoRecord(*part));
        // One reference is held by the part and one by watched; the part's is gone after the
        // block.
        EXPECT_EQ(2, watched->refCount());
    }
    EXPECT_EQ(1, watched->refCount());
}

TEST(XQZrfPartSourceInfoWriter, MisuseIsReported)
{
    // The misuse fails assertions, and CONTINUE lets execution go on so that the outcome and the
    // log can be checked.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    zrf::ref<zrf::Part> part = new zrf::Part;
    XQZrfPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(part.p(), true);
    XQZrfPartSourceInfoWriter::addInfoDisableClippingAgainstPlaneIndex(part.p(), 1);
    EXPECT_EQ(nullptr, part->sourceInfo());
    EXPECT_TRUE(SourceInfoLogged(capture, "srcInfoObj"));

    // A foreign object in the slot is reported and replaced.
    part->setSourceInfo(new zrf::Part);
    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_CUT_SURFACE, 4, -1, -1);
    EXPECT_TRUE(SourceInfoLogged(capture, "part->sourceInfo() == NULL"));
    ASSERT_NE(nullptr, SourceInfoRecord(*part));
    EXPECT_EQ(XQ_ENTITY_CUT_SURFACE, SourceInfoRecord(*part)->entityType());
}
