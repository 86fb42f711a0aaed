/*
 * Checks the isovolume attributes and their manager: how a texture image is shared between
 * attribute objects, how it drives the texture settings handed out, and how the manager lists
 * scalars and treats bad indices. Reference counts show who holds the image. The manager test
 * builds up one object step by step, so its later expectations depend on the earlier calls.
 */
#include "LibUnstructDisplay/XQOIsoVolume.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <gtest/gtest.h>


namespace {

// Counts matching lines, not matches, so a text found twice in one line adds one.
int CountIsoVolumeMessages(zrf::LogCaptureScope& capture, const char* text)
{
    int count = 0;
    for (const zrf::String& line : capture.messages()) {
        count += line.find(zrf::String(text)) != zrf::String::npos ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(XQIsoVolumeAttributes, DefaultsAndImageSharing)
{
    zrf::ref<XQIsoVolumeAttributes> attributes = new XQIsoVolumeAttributes;
    EXPECT_EQ(0.5f, attributes->specularIntensity);
    EXPECT_EQ(1.0f, attributes->opacity);
    // Compares addresses, not values: this fixes the order in which the two members are laid out,
    // so swapping their declarations fails the test.
    EXPECT_LT(reinterpret_cast<const char*>(&attributes->specularIntensity),
              reinterpret_cast<const char*>(&attributes->opacity));
    EXPECT_FALSE(attributes->UseTextureMapping());

    zrf::ref<XQRGBImage> image = new XQRGBImage;
    attributes->SetTextureImage(image.p());
    // One reference is the local one, the other the attributes'. A copy of the attributes shares
    // the same image and makes it 3, gives its reference back when the block ends, and clearing
    // the image leaves 1.
    EXPECT_EQ(2, image->refCount());
    {
        zrf::ref<XQIsoVolumeAttributes> copy = new XQIsoVolumeAttributes(*attributes);
        EXPECT_EQ(3, image->refCount());
        EXPECT_EQ(image.p(), copy->GetTextureImage());
    }
    EXPECT_EQ(2, image->refCount());
    attributes->SetTextureImage(nullptr);
    EXPECT_EQ(1, image->refCount());
    EXPECT_FALSE(attributes->UseTextureMapping());
}

TEST(XQIsoVolumeAttributes, TextureAttributesFollowTheImage)
{
    XQIsoVolumeAttributes attributes;
    XQTextureAttributes texture;
    // These values differ from what an image brings, so the checks can tell settings left alone
    // from settings overwritten.
    texture.Enable(true);
    texture.SetTileFactor(2.0f);
    texture.SetPlane(XQ_TEXTURE_PLANE_XZ);
    // Without an image only the enabled flag is cleared; tile factor 2 and the XZ plane stay as
    // the caller set them.
    attributes.GetTextureAttributes(&texture);
    EXPECT_FALSE(texture.IsEnabled());
    EXPECT_EQ(2.0f, texture.GetTileFactor());
    EXPECT_EQ(XQ_TEXTURE_PLANE_XZ, texture.GetPlane());

    zrf::ref<XQRGBImage> image = new XQRGBImage;
    attributes.SetTextureImage(image.p());
    attributes.SetEnvironmentMapping(true);
    // With an image the caller's settings are replaced: the tile factor goes from 2 to 4 and the
    // plane from XZ to automatic.
    attributes.GetTextureAttributes(&texture);
    EXPECT_TRUE(texture.IsEnabled());
    EXPECT_TRUE(texture.GetEnvironmentMapping());
    EXPECT_EQ(10497, texture.GetTextureWrapMode());
    EXPECT_EQ(4.0f, texture.GetTileFactor());
    EXPECT_EQ(XQ_TEXTURE_PLANE_AUTO, texture.GetPlane());
    EXPECT_EQ(image.p(), texture.GetImage());
    EXPECT_TRUE(texture.GetAutoModelScale());
    EXPECT_TRUE(texture.GetAutoCoordinateBox());
    EXPECT_TRUE(texture.GetAutoImageScale());
    EXPECT_EQ(XQFloatCoord2D(1.0f, 1.0f), texture.GetImageScale());
}

TEST(XQIsoVolumeManager, ReferencedScalarsAndIndexChecks)
{
    XQIsoVolumeManager manager;
    ASSERT_EQ(0, manager.Add(-1, false));
    manager.SetIsoScalarID(0, XQResultID(3, -1));
    manager.SetMapScalarID(0, XQResultID(5, -1));
    manager.SetMinIsoScalarValue(0, 1.0);
    manager.SetMaxIsoScalarValue(0, 2.0);
    EXPECT_EQ(1.0, manager.GetMinIsoScalarValue(0));
    EXPECT_EQ(2.0, manager.GetMaxIsoScalarValue(0));

    XQResultIDArray ids;
    // With true the iso scalar comes before the mapped one. With false it is left out, and 5 moves
    // to the front because the array is refilled. A null array gives 0.
    EXPECT_EQ(2, manager.GetAllReferencedScalarIDs(&ids, true));
    EXPECT_EQ(XQResultID(3, -1), ids.Get(0));
    EXPECT_EQ(XQResultID(5, -1), ids.Get(1));
    EXPECT_EQ(1, manager.GetAllReferencedScalarIDs(&ids, false));
    EXPECT_EQ(XQResultID(5, -1), ids.Get(0));
    EXPECT_EQ(0, manager.GetAllReferencedScalarIDs(nullptr, true));

    // The automatic IDs run 0, 1, 2 and the newest volume becomes active.
    manager.Add(-1, true);
    manager.Add(-1, false);
    EXPECT_EQ(3, manager.GetNumVolumes());
    EXPECT_EQ(2, manager.GetActiveID());
    EXPECT_TRUE(manager.SetActiveID(-1));
    EXPECT_EQ(-1, manager.GetActiveID());

    // Lets the calls return after a failed assertion, so that their fallbacks can be read: null,
    // -1 or 0.0.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_EQ(nullptr, manager.GetAttributes(7));
    EXPECT_EQ(nullptr, manager.GetParameters(-2));
    EXPECT_EQ(-1, manager.GetID(3));
    manager.SetMinIsoScalarValue(9, 4.0);
    EXPECT_EQ(0.0, manager.GetMaxIsoScalarValue(9));
    EXPECT_EQ(-1, manager.Find(-4));
    // Only Find gets a negative ID and only GetAttributes checks the attribute array, hence one
    // line each. The lines for bad parameter indices are not counted.
    EXPECT_EQ(1, CountIsoVolumeMessages(capture, "iVolID >= 0"));
    EXPECT_EQ(1, CountIsoVolumeMessages(capture, "iIndex >= 0 && iIndex < m_apAttributes.GetSize()"));

    // Bulk setters ignore invalid indices silently.
    manager.SetMapScalarID(7, XQResultID(9, -1));
    // Volume 0 still has 5, so the 9 meant for index 7 did not land here.
    EXPECT_EQ(XQResultID(5, -1), manager.GetMapScalarID(0));
}
