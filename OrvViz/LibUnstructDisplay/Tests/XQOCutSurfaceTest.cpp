/*
 * Covers the list of cut surfaces: adding from defaults or from the active surface, bulk setters,
 * collecting referenced results, and removal. Ownership is followed through reference counts,
 * where a local image or face set counts as one holder and the objects inside the manager as the
 * others. Parameters and attributes belong to the manager, while a texture image is shared between
 * attributes and not duplicated. The expected counts depend on the exact sequence of calls, so a
 * step added in between can change the numbers after it.
 */
#include "LibUnstructDisplay/XQOCutSurface.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Fem/XQIFS.h"

#include <gtest/gtest.h>

TEST(XQCutSurfaceManager, AddTakesTheTemplatesOrTheActiveSurface)
{
    XQCutSurfaceManager manager;
    EXPECT_EQ(0, manager.Add(-1, false));
    EXPECT_EQ(0, manager.GetID(0));
    EXPECT_TRUE(manager.GetDescription(0) == XQString("Cut surface"));
    EXPECT_EQ(0, manager.GetActiveID());
    manager.Add(1, false);
    manager.Add(3, false);
    EXPECT_EQ(3, manager.GetActiveID());
    // The IDs are now 0, 1 and 3. A taken ID is refused and the selection stays. The next
    // automatic ID fills the gap with 2, although the new surface stands at index 3.
    EXPECT_EQ(-1, manager.Add(3, false));
    EXPECT_EQ(3, manager.GetActiveID());
    EXPECT_EQ(3, manager.Add(-1, false));
    EXPECT_EQ(2, manager.GetID(3));
    EXPECT_TRUE(manager.GetAttributes(3)->show);
    EXPECT_EQ(nullptr, manager.GetAttributes(3)->GetTextureImage());

    zrf::ref<XQRGBImage> image = new XQRGBImage;
    // The template for Add(-1, true) is the active surface, so the selection has to move to ID 1
    // first.
    manager.SetActiveID(1);
    manager.SetMapScalarID(1, XQResultID(4, -1));
    manager.SetDescription(1, XQString("Probe"));
    manager.GetAttributes(1)->SetTextureImage(image.p());
    manager.GetAttributes(1)->opacity = 0.5f;
    const int index = manager.Add(-1, true);
    EXPECT_EQ(4, index);
    EXPECT_EQ(4, manager.GetID(index));
    EXPECT_EQ(4, manager.GetActiveID());
    EXPECT_EQ(XQResultID(4, -1), manager.GetMapScalarID(index));
    EXPECT_TRUE(manager.GetDescription(index) == XQString("Probe"));
    EXPECT_EQ(image.p(), manager.GetAttributes(index)->GetTextureImage());
    EXPECT_EQ(0.5f, manager.GetAttributes(index)->opacity);
    // Three holders: the local reference, the template surface and its copy. RemoveAll drops the
    // last two.
    EXPECT_EQ(3, image->refCount());

    manager.RemoveAll();
    EXPECT_EQ(1, image->refCount());
}

TEST(XQCutSurfaceManager, BulkSettersShareTheImageAndForceOneVersion)
{
    XQCutSurfaceManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    XQCutSurfaceAttributes a;
    a.SetTextureImage(image.p());
    // Setting the same image again must not count it twice. The two holders are the local
    // reference and a.
    a.SetTextureImage(image.p());
    EXPECT_EQ(2, image->refCount());
    a.drawStyle = 2;
    a.color = XQByteColor(9, 8, 7);
    // Index 7 is out of range and changes nothing, whereas -1 below reaches all three surfaces.
    manager.SetAttributes(7, a);
    EXPECT_EQ(nullptr, manager.GetAttributes(0)->GetTextureImage());
    manager.SetAttributes(-1, a);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image.p(), manager.GetAttributes(i)->GetTextureImage());
        EXPECT_EQ(2, manager.GetAttributes(i)->drawStyle);
        EXPECT_FALSE(manager.GetAttributes(i)->color != XQByteColor(9, 8, 7));
    }
    // One local reference, one in a, and one in each of the three surfaces make 5. Clearing the
    // image in a releases only its own share.
    EXPECT_EQ(5, image->refCount());
    a.SetTextureImage(nullptr);
    EXPECT_EQ(4, image->refCount());

    int versions[3];
    for (int i = 0; i < 3; ++i) {
        versions[i] = manager.GetParameters(i)->GetVersion();
    }
    manager.ForceRecompute(-1);
    // Index 3 is one past the end and is ignored, so the versions rise by exactly 1 from the call
    // with -1.
    manager.ForceRecompute(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(versions[i] + 1, manager.GetParameters(i)->GetVersion());
    }
}

TEST(XQCutSurfaceManager, ReferencedScalarResults)
{
    XQCutSurfaceManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    manager.SetMapScalarID(0, XQResultID(2, 1));
    manager.SetMapScalarID(1, XQResultID(2, 1));
    manager.SetMapVectorID(2, XQResultID(3, -1));
    XQResultIDArray ids;
    // Two surfaces refer to the same result, which counts once, and the third surface has no
    // mapped scalar to add.
    EXPECT_EQ(1, manager.GetAllReferencedScalarIDs(&ids));
    EXPECT_EQ(XQResultID(2, 1), ids.Get(0));
    // The same array is used again, and the returned count covers the vector results alone.
    EXPECT_EQ(1, manager.GetAllReferencedVectorIDs(&ids));
    EXPECT_EQ(2, manager.FindMapVectorID(XQResultID(3, -1)));
    EXPECT_EQ(-1, manager.FindMapScalarID(XQResultID(2, -1)));
}

TEST(XQCutSurfaceManager, RemovalDeletesParametersAndReleasesAttributes)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    XQCutSurfaceManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    // The manager alone owns its parameters and attributes. The face set that the parameters hold and the
    // image that the attributes hold show that removal lets go of both.
    EXPECT_EQ(1, manager.GetAttributes(1)->refCount());
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    manager.GetAttributes(1)->SetTextureImage(image.p());
    EXPECT_EQ(2, image->refCount());
    zrf::ref<XQIFS> faces = new XQIFS;
    manager.GetParameters(1)->SetIFS(faces.p());
    EXPECT_EQ(2, faces->refCount());
    // Index 1 holds the surface with ID 1. As it is active when removed, the surface that takes
    // its place, ID 2, becomes active.
    manager.SetActive(1);
    EXPECT_TRUE(manager.RemoveByID(1));
    EXPECT_EQ(1, image->refCount());
    EXPECT_EQ(1, faces->refCount());
    EXPECT_EQ(2, manager.GetNumSurfaces());
    EXPECT_EQ(2, manager.GetActiveID());
    EXPECT_EQ(-1, manager.Find(1));
    EXPECT_FALSE(manager.RemoveByID(1));

    // Deselecting with -1; invalid IDs and indices change nothing.
    EXPECT_TRUE(manager.SetActiveID(-1));
    EXPECT_EQ(-1, manager.GetActiveID());
    EXPECT_FALSE(manager.SetActiveID(-5));
    EXPECT_EQ(-1, manager.Add(-3, false));
    EXPECT_EQ(nullptr, manager.GetParameters(2));
    manager.Remove(5);
    EXPECT_EQ(2, manager.GetNumSurfaces());
    // SetActiveID(-5) reports once and Add(-3, false) twice, once for each of its two ID checks.
    // That leaves two messages, which fits one each for the invalid indices in GetParameters(2)
    // and Remove(5). Deselecting with -1 and looking for the missing ID 1 are ordinary calls and
    // log nothing.
    EXPECT_EQ(5u, capture.messages().size());
}
