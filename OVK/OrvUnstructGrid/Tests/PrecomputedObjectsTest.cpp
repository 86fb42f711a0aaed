// Cutting planes, isosurfaces and isovolumes stored in result files become precomputed objects of the grid
// model when the data source is set: block files with stored planes and isosurfaces and their legacy
// settings groups (clipping, colours from part-attribute groups, mapped results, duplicate ids), and the
// precomputed containers in binary and text form, with and without a password, and a plane and an isosurface
// exported into a container and shown again from its stored pieces.

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneData.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfaceData.h"
#include "OrvUnstructGrid/Isosurface_p.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/Isovolume_p.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "UgObjectTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// A legacy group of a class type with context items (index, value).
zrf::ref<XQLegacyPropertyGroupAPI> precompTestGroup(int classType, std::vector<std::pair<int, int>> const& context)
{
    // The groups are counted references, so the same group can sit in a content list and in a
    // local variable of the test at once.
    zrf::ref<XQLegacyPropertyGroupAPI> group = new XQLegacyPropertyGroupAPI();
    group->SetClassType(classType);
    // Every group gets the same id of its own. The number of the plane, isosurface or part it
    // describes is in the context items, and the tests tell groups apart by those.
    group->SetID(1);
    for (const auto& item : context) group->SetContext(item.first, item.second);
    return group;
}

zrf::ref<XQLegacyPropertyGroupAPI> precompTestPlaneGroup(int id)
{
    // Context item 1 carries the id of the plane; it comes back as GetID() of the plane's
    // parameters.
    return precompTestGroup(XQ_CT_CUTPLANE, {{0, 0}, {1, id}});
}

zrf::ref<XQLegacyPropertyGroupAPI> precompTestIsoGroup(int id)
{
    // Same layout as for a plane, told apart by the class type alone. A plane and an isosurface
    // may therefore have the same id, as some tests below use.
    return precompTestGroup(XQ_CT_ISO_SURFACE, {{0, 0}, {1, id}});
}

// Part attributes of a cutting-plane (part type 2) or isosurface (1) part of the item id.
zrf::ref<XQLegacyPropertyGroupAPI> precompTestPartAttributes(int partType, int id)
{
    // The layout differs from the plane and isosurface groups: here item 1 is the part type and
    // the object's id has moved to item 3.
    return precompTestGroup(XQ_CT_PART_ATTRIBUTES, {{0, 0}, {1, partType}, {2, 5}, {3, id}});
}

// What a test block file stores besides the two-part model.
struct PrecompTestXqfContent
{
    // Both items are present by default, so a default-constructed content is a file with stored
    // items and no groups at all.
    bool planeItem = true;
    bool isoItem = true;
    // Written in this order, and the order counts: of two colours for one part the later group
    // decides, of two planes with one id the earlier one stays.
    std::vector<zrf::ref<XQLegacyPropertyGroupAPI>> groups;
};

// A binary block file of the two-part model, the stored items and the groups (one properties block each).
std::string precompTestWriteXqf(const PrecompTestXqfContent& content)
{
    // An empty path is the sign of a failed write; PrecompTestXqfModel turns it into opened ==
    // false.
    const std::string path = XqfTestFiles::TempPath("precomputed");
    const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [&content](XQFParser& parser) {
        bool ok = XqfTestFiles::WriteTwoPartModelBlocks(parser);
        // Numbers only the string blocks that are really written: without the plane item the
        // isosurface text becomes block 1. The properties blocks below have a count of their own,
        // also from 1.
        int blockId = 1;
        auto item = [&parser, &blockId](const char* text) {
            auto* block = new XQFInternalStringBlock(&parser, blockId++);
            block->SetString(XQString(text));
            return XqfTestFiles::AddAndWrite(parser, block);
        };
        // The call stands before "&& ok" so that the block is written even if an earlier one
        // failed; the other way round would skip it. At most one plane text is written however
        // many plane groups follow: the first test gets three planes from this single item and
        // three groups.
        if (content.planeItem) ok = item("%CUTPLANE 1 1\n1 0\n") && ok;
        if (content.isoItem) ok = item("%ISOSURFACE 5 1\n1 0\n") && ok;
        int propertiesId = 1;
        for (const auto& group : content.groups)
        {
            // One block per group, numbered in list order, so the reader meets the groups in the
            // order the test gave them.
            auto* block = new XQFPropertiesBlock(&parser, propertiesId++);
            block->SetPropertyGroup(group.p());
            ok = XqfTestFiles::AddAndWrite(parser, block) && ok;
        }
        return ok;
    });
    return written ? path : std::string();
}

// A model over a block file; the messages logged while the source was set.
struct PrecompTestXqfModel
{
    // Writes the file, opens it and sets the source, all in the constructor. A failure cannot be
    // returned from here, so it shows only as opened == false with no messages; tests have to
    // assert opened before they use the managers or the counts.
    explicit PrecompTestXqfModel(const PrecompTestXqfContent& content) : source(new DataSourceXQF(1)), model(new UnstructGridModel)
    {
        const std::string path = precompTestWriteXqf(content);
        // The empty path is tested first, so open() is not called for a file that was not written.
        opened = !path.empty() && source->open(Str(path), nullptr);
        if (!opened) return;
        // Starts after the file has been opened: messages from reading the file stay out, and only
        // those of setDataSource() are kept. They are copied into plain strings because the
        // capture ends with the constructor.
        zrf::LogCaptureScope capture;
        model->setDataSource(source.get());
        for (const zrf::String& message : capture.messages()) messages.push_back(message.toStdString());
    }

    // Finds the text anywhere within a message, so a test can check the beginning and the end of a
    // long warning separately.
    bool logged(const std::string& text) const
    {
        for (const std::string& message : messages)
        {
            if (message.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The managers are reached through the model's frame set on each call and are not stored. The
    // references hold only as long as this object keeps the model.
    XQCutPlaneManager& planes() { return *model->internal_xqFrameSet()->GetCutPlaneManager(); }
    XQIsoSurfaceManager& surfaces() { return *model->internal_xqFrameSet()->GetIsoSurfaceManager(); }

    // Declared before the model, so the model is released first and its source is still held at
    // that time.
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    bool opened = false;
    std::vector<std::string> messages;
};

orv::Color3f precompTestColor(int r, int g, int b)
{
    // Turns byte parts of 0 to 255 into the 0 to 1 range of the display colour: 10 becomes 10 /
    // 255, about 0.039.
    return orv::Color3f(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f);
}

void precompTestExpectColor(const orv::Color3f& expected, const orv::Color3f& actual)
{
    // The tolerance absorbs float rounding only. Neighbouring byte values lie 1 / 255, about
    // 0.004, apart, so a colour that is off by a single step still fails.
    EXPECT_NEAR(expected.r(), actual.r(), 1e-6);
    EXPECT_NEAR(expected.g(), actual.g(), 1e-6);
    EXPECT_NEAR(expected.b(), actual.b(), 1e-6);
}

} // namespace

TEST(PrecomputedObjects, StoredCuttingPlanesTakeTheirGroupsSettings)
{
    // Held in the first local variable so that it is released last, after the models of the test.
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    PrecompTestXqfContent content;
    // The three groups differ in the associated clip plane id: this one does not have the
    // property, the next one stores 0 and the last one stores -1.
    auto withoutClipId = precompTestPlaneGroup(1);
    withoutClipId->AddVector(XQ_PV_CP_POSITION, XQVector(1, 2, 3), false);
    withoutClipId->AddVector(XQ_PV_CP_NORMAL, XQVector(0, 1, 0), false);
    withoutClipId->AddResultID(XQ_PR_CP_MAP_SCALAR_RES_ID, XQResultID(2, 4), false);
    withoutClipId->AddResultID(XQ_PR_CP_MAP_VECTOR_RES_ID, XQResultID(3, 1), false);
    withoutClipId->AddFloat(XQ_PF_CP_GRID_SPACING, 0.75f, false);
    auto clipZero = precompTestPlaneGroup(2);
    clipZero->AddInt(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID, 0, false);
    auto clipNone = precompTestPlaneGroup(3);
    clipNone->AddInt(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID, -1, false);
    content.groups = {withoutClipId, clipZero, clipNone};
    PrecompTestXqfModel scene(content);
    ASSERT_TRUE(scene.opened);
    // The text after << is evaluated only when the check fails, that is when there is at least one
    // message, so front() is not called on an empty list.
    EXPECT_TRUE(scene.messages.empty()) << scene.messages.front();

    ASSERT_EQ(3u, scene.model->cuttingPlaneCount());
    ASSERT_EQ(3, scene.planes().GetNumPlanes());
    // Only a stored id of 0 or above can mean clipping in these cases: 0 gives true, while -1 and
    // a missing property both give false. A test for "not zero" or for mere presence would get
    // these wrong.
    const bool clipping[] = {false, true, false};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        CuttingPlane* plane = scene.model->cuttingPlane(static_cast<size_t>(i));
        EXPECT_TRUE(plane->isPrecomputed());
        EXPECT_EQ(clipping[i], plane->clipping());
        // The wrapper shows the manager's own objects.
        EXPECT_EQ(scene.planes().GetParameters(i), plane->internal_private()->m_xqParameters.p());
        EXPECT_EQ(scene.planes().GetAttributes(i), plane->internal_private()->m_xqAttributes.p());
        // The groups carry the ids 1, 2 and 3 in file order, so index i must hold id i + 1; the
        // order is kept.
        EXPECT_EQ(i + 1, scene.planes().GetParameters(i)->GetID());
        EXPECT_EQ(scene.model->internal_xqFrameSet(), plane->internal_private()->m_frameSet.p());
    }
    const XQCutPlaneParameters& first = *scene.planes().GetParameters(0);
    EXPECT_EQ(XQVector(1, 2, 3), first.GetPos());
    EXPECT_EQ(XQVector(0, 1, 0), first.GetNormal());
    // The file stored (2, 4) and (3, 1). Only the first number is taken over; the second one is
    // replaced by -1.
    EXPECT_EQ(XQResultID(2, -1), first.GetMapScalarID());
    EXPECT_EQ(XQResultID(3, -1), first.GetMapVectorID());
    // 0.75 survives the way from float to double unchanged, so it can be compared exactly. A
    // stored spacing is taken as an absolute length, hence the relative flag is off.
    EXPECT_DOUBLE_EQ(0.75, first.GetGridSpacing());
    EXPECT_FALSE(first.GetGridSpacingRelative());
    // A group without a property leaves the default.
    EXPECT_EQ(XQVector(0, 0, 1), scene.planes().GetParameters(1)->GetNormal());
    EXPECT_EQ(XQResultID(), scene.planes().GetParameters(1)->GetMapScalarID());
}

TEST(PrecomputedObjects, TheLastMatchingPartAttributeGroupWithAColourDecides)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    PrecompTestXqfContent content;
    auto partColor = precompTestPartAttributes(2, 1);
    partColor->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(1, 2, 3), false);
    // A second group for the same plane, with no part colour but a front diffuse colour. It comes
    // later in the list, so its (7, 8, 9) replaces the (1, 2, 3) of the group before it.
    auto diffuseOnly = precompTestPartAttributes(2, 1);
    diffuseOnly->AddByteColor(XQ_PC_PA_DIFFUSE_FRONT, XQByteColor(7, 8, 9), false);
    auto ofPlaneTwo = precompTestPartAttributes(2, 2);
    ofPlaneTwo->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(10, 20, 30), false);
    // Later than the coloured group of plane 2 but without any colour. It must be passed over and
    // not reset the plane to white, so (10, 20, 30) stays.
    auto withoutColor = precompTestPartAttributes(2, 2);
    withoutColor->AddInt(XQ_PI_PA_DRAW_STYLE, 1, false);
    // Id 3 belongs to a plane and an isosurface at once; only the part type in the context, 1
    // here, assigns this group to the isosurface.
    auto ofIsosurface = precompTestPartAttributes(1, 3);
    ofIsosurface->AddByteColor(XQ_PC_PA_DIFFUSE_FRONT, XQByteColor(40, 50, 60), false);
    // Within one group that has both colours, the part colour goes before the diffuse one: the
    // isosurface ends with (90, 80, 70) and not with (40, 50, 60).
    ofIsosurface->AddByteColor(XQ_PC_PA_PART_COLOR, XQByteColor(90, 80, 70), false);
    // The list order is the file order and part of the test: partColor has to stand before
    // diffuseOnly, and ofPlaneTwo before withoutColor, or the expected colours change.
    content.groups = {precompTestPlaneGroup(1), precompTestPlaneGroup(2), precompTestPlaneGroup(3), precompTestIsoGroup(3),
                      partColor,                diffuseOnly,              ofPlaneTwo,               withoutColor,
                      ofIsosurface};
    PrecompTestXqfModel scene(content);
    ASSERT_TRUE(scene.opened);
    ASSERT_EQ(3u, scene.model->cuttingPlaneCount());
    precompTestExpectColor(precompTestColor(7, 8, 9), scene.model->cuttingPlane(0)->surfaceColor());
    precompTestExpectColor(precompTestColor(10, 20, 30), scene.model->cuttingPlane(1)->surfaceColor());
    // Plane 3 has no group of its own: the isosurface part's group is not its.
    precompTestExpectColor(orv::Color3f(1, 1, 1), scene.model->cuttingPlane(2)->surfaceColor());
    ASSERT_EQ(1u, scene.model->isosurfaceCount());
    precompTestExpectColor(precompTestColor(90, 80, 70), scene.model->isosurface(0)->surfaceColor());
}

TEST(PrecomputedObjects, StoredIsosurfacesMapTheNewerScalarKeyWhenGiven)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    PrecompTestXqfContent content;
    // Has only the id of the scalar that defines the surface. With no map scalar given, that same
    // id is used for mapping, so (5, 3) becomes the map scalar (5, -1).
    auto isoOnly = precompTestIsoGroup(5);
    isoOnly->AddFloat(XQ_PF_IS_ISO_SCALAR_VALUE, 2.5f, false);
    isoOnly->AddResultID(XQ_PR_IS_ISO_SCALAR_RESULT_ID, XQResultID(5, 3), false);
    isoOnly->AddResultID(XQ_PR_IS_MAP_VECTOR_RESULT_ID, XQResultID(6, 0), false);
    // Has both keys with different ids, so the result shows which one is preferred: the map scalar
    // 7 and not the iso scalar 5.
    auto both = precompTestIsoGroup(6);
    both->AddResultID(XQ_PR_IS_ISO_SCALAR_RESULT_ID, XQResultID(5, -1), false);
    both->AddResultID(XQ_PR_IS_MAP_SCALAR_RESULT_ID, XQResultID(7, -1), false);
    content.groups = {isoOnly, both};
    content.planeItem = false;
    PrecompTestXqfModel scene(content);
    ASSERT_TRUE(scene.opened);
    EXPECT_EQ(0u, scene.model->cuttingPlaneCount());
    ASSERT_EQ(2u, scene.model->isosurfaceCount());
    const XQIsoSurfaceParameters& first = *scene.surfaces().GetParameters(0);
    EXPECT_EQ(5, first.GetID());
    EXPECT_DOUBLE_EQ(2.5, first.GetIsoScalarValue());
    EXPECT_EQ(XQResultID(5, -1), first.GetMapScalarID());
    // Both stored second numbers, 3 for the scalar and 0 for the vector, end as -1, as with the
    // planes.
    EXPECT_EQ(XQResultID(6, -1), first.GetMapVectorID());
    // The iso scalar itself is not taken from the groups.
    EXPECT_EQ(XQResultID(), first.GetIsoScalarID());
    EXPECT_EQ(XQResultID(7, -1), scene.surfaces().GetParameters(1)->GetMapScalarID());
    for (size_t i = 0; i < 2; ++i)
    {
        Isosurface* isosurface = scene.model->isosurface(i);
        EXPECT_TRUE(isosurface->isPrecomputed());
        EXPECT_EQ(scene.surfaces().GetParameters(static_cast<int>(i)), isosurface->internal_private()->m_xqParameters.p());
    }
}

TEST(PrecomputedObjects, StoredItemsWithoutGroupsOrGroupsWithoutItemsAddNothing)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    // The outer braces are needed. With round brackets the line would declare a function that
    // returns a PrecompTestXqfModel instead of creating one.
    PrecompTestXqfModel noGroups{PrecompTestXqfContent()};
    ASSERT_TRUE(noGroups.opened);
    EXPECT_EQ(0u, noGroups.model->cuttingPlaneCount());
    EXPECT_EQ(0u, noGroups.model->isosurfaceCount());
    EXPECT_TRUE(noGroups.messages.empty()) << noGroups.messages.front();

    // The opposite case: groups for a plane and an isosurface, but no stored item of either kind.
    // A group alone does not create an object, so an object needs both its item kind and its
    // group.
    PrecompTestXqfContent groupsOnly;
    groupsOnly.planeItem = false;
    groupsOnly.isoItem = false;
    groupsOnly.groups = {precompTestPlaneGroup(1), precompTestIsoGroup(2)};
    PrecompTestXqfModel noItems(groupsOnly);
    ASSERT_TRUE(noItems.opened);
    EXPECT_EQ(0u, noItems.model->cuttingPlaneCount());
    EXPECT_EQ(0u, noItems.model->isosurfaceCount());
    // Checks the manager as well as the model, so that no plane is left behind there without a
    // wrapper.
    EXPECT_EQ(0, noItems.planes().GetNumPlanes());
}

TEST(PrecomputedObjects, ADuplicateStoredIdIsSkippedWithAWarning)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    PrecompTestXqfContent content;
    auto firstPlane = precompTestPlaneGroup(4);
    firstPlane->AddVector(XQ_PV_CP_POSITION, XQVector(0, 0, 1), false);
    // Same id as the group before it but another position, so the position that survives tells
    // which group was kept.
    auto secondPlane = precompTestPlaneGroup(4);
    secondPlane->AddVector(XQ_PV_CP_POSITION, XQVector(0, 0, 9), false);
    auto firstIso = precompTestIsoGroup(8);
    firstIso->AddFloat(XQ_PF_IS_ISO_SCALAR_VALUE, 1.0f, false);
    auto secondIso = precompTestIsoGroup(8);
    secondIso->AddFloat(XQ_PF_IS_ISO_SCALAR_VALUE, 9.0f, false);
    // Plane 5 follows the duplicate on purpose: skipping must not end the reading. It takes index
    // 1 directly behind plane 4, with no gap for the skipped one.
    content.groups = {firstPlane, secondPlane, precompTestPlaneGroup(5), firstIso, secondIso};
    PrecompTestXqfModel scene(content);
    ASSERT_TRUE(scene.opened);

    ASSERT_EQ(2u, scene.model->cuttingPlaneCount());
    EXPECT_EQ(4, scene.planes().GetParameters(0)->GetID());
    // The first group wins: z is 1, not the 9 of the second. The iso value below shows the same
    // with 1.0 against 9.0.
    EXPECT_EQ(XQVector(0, 0, 1), scene.planes().GetParameters(0)->GetPos());
    EXPECT_EQ(5, scene.planes().GetParameters(1)->GetID());
    ASSERT_EQ(1u, scene.model->isosurfaceCount());
    EXPECT_DOUBLE_EQ(1.0, scene.surfaces().GetParameters(0)->GetIsoScalarValue());

    // The whole list is compared, so there is one message per duplicate, the plane's before the
    // isosurface's, and no other message at all.
    EXPECT_EQ((std::vector<std::string>{"Duplicate precomputed cutting plane id 4 skipped",
                                        "Duplicate precomputed isosurface id 8 skipped"}),
              scene.messages);
}

// Stored objects draw from the model's account as added ones do: on the two-part model, whose account holds fewer
// sections than the file stores, the planes come first and are all taken, the isosurfaces up to what the planes
// leave, and the rest are taken out of the manager with one warning that names them and why. The model is shown
// with what was taken.
TEST(PrecomputedObjects, StoredObjectsBeyondTheAccountAreLeftOutWithTheirReason)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    // The two counts have to enclose the account: it must hold more than 100 sections, so that all
    // planes fit, and fewer than 400, so that some isosurfaces do not. The assertions on sections
    // below stop the test if the budget moves out of that range.
    constexpr int storedPlanes = 100;
    constexpr int storedSurfaces = 300;
    PrecompTestXqfContent content;
    for (int id = 1; id <= storedPlanes; ++id) content.groups.push_back(precompTestPlaneGroup(id));
    // The ids start at 1 again. They run without gaps, which lets the test work out below which
    // ids are kept and which are named in the warning.
    for (int id = 1; id <= storedSurfaces; ++id) content.groups.push_back(precompTestIsoGroup(id));
    PrecompTestXqfModel scene(content);
    ASSERT_TRUE(scene.opened);

    // The limit is worked out from the loaded model by the budget's own functions and not written
    // down as a number, so a changed budget does not break the test as long as it stays within the
    // range.
    const XQFrameWork work = XQWorkBudget::ModelWork(*scene.model->internal_xqFrameSet());
    ASSERT_EQ(2, work.parts);
    // Integer division, so a remainder too small for a whole section is dropped. If the result
    // were 250, for example, the 100 planes would leave room for 150 isosurfaces.
    const int64_t sections = XQWorkBudget::ModelUnits(work) / XQWorkBudget::SectionUnits(work);
    ASSERT_GT(sections, storedPlanes);
    ASSERT_LT(sections, storedPlanes + storedSurfaces);
    const int64_t surfaces = sections - storedPlanes;
    EXPECT_EQ(static_cast<size_t>(storedPlanes), scene.model->cuttingPlaneCount());
    EXPECT_EQ(storedPlanes, scene.planes().GetNumPlanes());
    EXPECT_EQ(static_cast<size_t>(surfaces), scene.model->isosurfaceCount());
    EXPECT_EQ(surfaces, scene.surfaces().GetNumSurfaces());
    // The ids are consecutive from 1, so the last surface kept must have an id equal to their
    // number. This shows that the first ones in the file were kept and the later ones removed.
    EXPECT_EQ(surfaces, scene.surfaces().GetID(static_cast<int>(surfaces) - 1));
    // With the example of 250 sections this reads "150 of the 300 stored isosurfaces are left out
    // (ids 151, 152, ". Only the start of the list is compared here, and it presumes that further
    // ids follow these two.
    const std::string warning = std::to_string(storedSurfaces - surfaces) + " of the " + std::to_string(storedSurfaces) +
                                " stored isosurfaces are left out (ids " + std::to_string(surfaces + 1) + ", " +
                                std::to_string(surfaces + 2) + ", ";
    EXPECT_TRUE(scene.logged(warning)) << warning;
    // The end of the same list: the last id named is 300, followed by the beginning of the reason.
    // The ids in between are not compared.
    EXPECT_TRUE(scene.logged(", " + std::to_string(storedSurfaces) + "): with each of them"));
    EXPECT_FALSE(scene.logged("stored cutting planes are left out"));

    // The state has to be chosen before the update, which builds the frame that is looked at next.
    scene.model->modelSpec().setStateId(1);
    ASSERT_TRUE(scene.model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    const XQFrame* shown = scene.model->internal_xqFrameSet()->GetFrame(0);
    ASSERT_NE(nullptr, shown);
    // The frame must show as many objects as the managers kept, so leaving some out does not stop
    // the rest from being displayed.
    EXPECT_EQ(storedPlanes, shown->GetNumCutPlanes());
    EXPECT_EQ(surfaces, shown->GetNumIsoSurfaces());
}

TEST(PrecomputedObjects, ContainerPlanesIsosurfacesAndIsovolumesBecomePrecomputedObjects)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    // The two low bits choose the form of the container: 0 is binary, 1 is text, 2 is binary with
    // a password and 3 is text with a password. The same expectations hold for all four.
    for (int variant = 0; variant < 4; ++variant)
    {
        SCOPED_TRACE(variant);
        xqfxfixture::PrecomputedFixtureOptions options;
        options.ascii = (variant & 1) != 0;
        options.protect = (variant & 2) != 0;
        const std::string path = XqfTestFiles::TempPath("precomputed-container", ".xqfx");
        ASSERT_TRUE(xqfxfixture::SaveFixture(xqfxfixture::WritePrecomputedFixtureP(options), path));
        PtrRef<DataSourceXQFx> source = new DataSourceXQFx(2);
        // Has to come before openCase(), which needs the password to read a protected container.
        if (options.protect) source->setPassword(Str(xqfxfixture::kFixturePassword));
        ASSERT_TRUE(source->openCase(Str(path), 0, nullptr));
        PtrRef<UnstructGridModel> model = new UnstructGridModel;
        // Starts after the case has been opened, so only the messages of setDataSource() are
        // judged. Other messages are allowed; only failed assertions are not.
        zrf::LogCaptureScope capture;
        model->setDataSource(source.get());
        for (const zrf::String& message : capture.messages())
        {
            EXPECT_EQ(std::string::npos, message.toStdString().find("ASSERT: ")) << message.toStdString();
        }

        XQFrameSet* frameSet = model->internal_xqFrameSet();
        XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
        // Seven is what the fixture writer stores, so this number must follow it. Isosurfaces and
        // isovolumes are compared with their managers' counts instead.
        ASSERT_EQ(7, planes->GetNumPlanes());
        ASSERT_EQ(7u, model->cuttingPlaneCount());
        for (int i = 0; i < planes->GetNumPlanes(); ++i)
        {
            const CuttingPlane* plane = model->cuttingPlane(static_cast<size_t>(i));
            EXPECT_TRUE(plane->isPrecomputed());
            // Addresses are compared, not values: the model's plane has to share the manager's
            // parameters, and an equal copy would not do.
            EXPECT_EQ(planes->GetParameters(i), plane->internal_private()->m_xqParameters.p());
            EXPECT_EQ(planes->GetAttributes(i), plane->internal_private()->m_xqAttributes.p());
        }
        // Plane 5 as stored: point (0 0 1), normal (0 0 1), scalar 1, surface hidden, colour (10 20 30),
        // opacity 0.5, clipping.
        const CuttingPlane* first = model->cuttingPlane(0);
        EXPECT_EQ(orv::Vec3d(0, 0, 1), first->point());
        EXPECT_EQ(1, first->mapScalarResultId());
        EXPECT_FALSE(first->planeSurfaceVisible());
        EXPECT_TRUE(first->clipping());
        EXPECT_FLOAT_EQ(0.5f, first->opacity());
        precompTestExpectColor(precompTestColor(10, 20, 30), first->surfaceColor());

        XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
        // Must be above zero, or the loop and the count comparison would pass on an empty
        // container and isosurface(0) would have nothing to return.
        ASSERT_GT(surfaces->GetNumSurfaces(), 0);
        ASSERT_EQ(static_cast<size_t>(surfaces->GetNumSurfaces()), model->isosurfaceCount());
        for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
        {
            const Isosurface* isosurface = model->isosurface(static_cast<size_t>(i));
            EXPECT_TRUE(isosurface->isPrecomputed());
            EXPECT_EQ(surfaces->GetParameters(i), isosurface->internal_private()->m_xqParameters.p());
        }
        // Isosurface 20: iso 2.5 on scalar 1, surface hidden, colour (40 50 60).
        const Isosurface* surface = model->isosurface(0);
        EXPECT_DOUBLE_EQ(2.5, surface->isoValue());
        EXPECT_FALSE(surface->surfaceGeometryVisible());
        precompTestExpectColor(precompTestColor(40, 50, 60), surface->surfaceColor());

        XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
        // As for the isosurfaces, an empty manager would make the following checks meaningless.
        ASSERT_GT(volumes->GetNumVolumes(), 0);
        ASSERT_EQ(static_cast<size_t>(volumes->GetNumVolumes()), model->isovolumeCount());
        for (int i = 0; i < volumes->GetNumVolumes(); ++i)
        {
            const Isovolume* volume = model->isovolume(static_cast<size_t>(i));
            EXPECT_TRUE(volume->isPrecomputed());
            EXPECT_EQ(volumes->GetParameters(i), volume->internal_private()->m_xqParameters.p());
            EXPECT_EQ(volumes->GetAttributes(i), volume->internal_private()->m_xqAttributes.p());
        }
        // Isovolume 30: values 1 and 2.
        EXPECT_DOUBLE_EQ(1.0, model->isovolume(0)->minimumIsoValue());
        EXPECT_DOUBLE_EQ(2.0, model->isovolume(0)->maximumIsoValue());

        // Setting the source again wraps the stored objects afresh.
        model->setDataSource(source.get());
        // Seven and not fourteen: the earlier wrappers are replaced, not added to. The plain
        // pointers fetched above, such as first and surface, belong to the earlier state and are
        // not used after the source is set again.
        EXPECT_EQ(7u, model->cuttingPlaneCount());
    }
}

TEST(PrecomputedObjects, AnExportedPlaneAndIsosurfaceComeBackAsTheStoredPieces)
{
    // The original model has to outlive the export, because its computed plane and isosurface are
    // read again at the end for the comparison.
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    // The first-picture block with the plane y = 5 and the isosurface s = 5.5, exported as a container.
    PtrRef<DataSourceXQF> blockFile = new DataSourceXQF(1);
    ASSERT_TRUE(blockFile->open(Str(first_picture::ModelFile(XqfTestFiles::BINARY)), nullptr));
    PtrRef<UnstructGridModel> original = new UnstructGridModel;
    original->setDataSource(blockFile.get());
    // The plane and the isosurface are kept in references of the test as well as added to the
    // model, so their data can be fetched directly later.
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(orv::Vec3d(0, 5, 0));
    plane->setNormal(orv::Vec3d(0, 1, 0));
    plane->setMapScalarResultId(first_picture::NODE_SCALAR);
    original->addCuttingPlane(plane.get());
    PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoScalarResultId(first_picture::NODE_SCALAR);
    isosurface->setIsoValue(5.5);
    original->addIsosurface(isosurface.get());
    original->modelSpec().setStateIds({1});
    original->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
    // Computes the geometry of both objects in the frame set. It has to run before AddCase(),
    // which is given that frame set; otherwise there would be no computed pieces to store.
    ASSERT_TRUE(original->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));

    // The container is first built in memory. The order is fixed: Create() ties the exporter to
    // the file, AddCase() fills it, Close() completes it, and only then can it be saved to disk.
    zrf::ref<XQFxZipMemFile> file = new XQFxZipMemFile;
    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(file.p()));
    ASSERT_EQ(1, exporter.AddCase(original->internal_xqFrameSet(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());
    const std::string path = XqfTestFiles::TempPath("precomputed-export", ".xqfx");
    ASSERT_TRUE(file->Save(XQString(path.c_str())));

    PtrRef<DataSourceXQFx> container = new DataSourceXQFx(2);
    // Read back from the saved file through the ordinary container source, so writing and reading
    // are both part of the test.
    ASSERT_TRUE(container->openCase(Str(path), 0, nullptr));
    PtrRef<UnstructGridModel> reread = new UnstructGridModel;
    reread->setDataSource(container.get());
    ASSERT_EQ(1u, reread->cuttingPlaneCount());
    ASSERT_EQ(1u, reread->isosurfaceCount());
    EXPECT_TRUE(reread->cuttingPlane(0)->isPrecomputed());
    EXPECT_TRUE(reread->isosurface(0)->isPrecomputed());
    // The same state and fringes as in the original model, so that the two sets of triangles
    // compared below belong to the same picture.
    reread->modelSpec().setStateIds({1});
    reread->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
    // Opened after the source is set, so it judges only the update that shows the stored pieces.
    zrf::LogCaptureScope capture;
    ASSERT_TRUE(reread->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    for (const zrf::String& message : capture.messages())
    {
        EXPECT_EQ(std::string::npos, message.toStdString().find("ASSERT: ")) << message.toStdString();
    }

    CuttingPlaneData computedPlane;
    CuttingPlaneData storedPlane;
    // The first call fetches the plane computed in the original model, the second one the plane
    // read from the container.
    plane->data(1, &computedPlane);
    reread->cuttingPlane(0)->data(1, &storedPlane);
    std::vector<unsigned int> computedTriangles;
    std::vector<unsigned int> storedTriangles;
    computedPlane.allTriangles(&computedTriangles);
    storedPlane.allTriangles(&storedTriangles);
    // Without this check two empty lists would count as equal. Beyond that only the sizes are
    // compared, so the stored triangles may come in another order or with other vertex numbers.
    EXPECT_FALSE(computedTriangles.empty());
    EXPECT_EQ(computedTriangles.size(), storedTriangles.size());

    IsosurfaceData computedSurface;
    IsosurfaceData storedSurface;
    isosurface->data(1, &computedSurface);
    reread->isosurface(0)->data(1, &storedSurface);
    // The two vectors are used again for the isosurface. Emptying them first makes sure that the
    // check for a non-empty list speaks of the isosurface and not of triangles left from the
    // plane.
    computedTriangles.clear();
    storedTriangles.clear();
    computedSurface.allTriangles(&computedTriangles);
    storedSurface.allTriangles(&storedTriangles);
    EXPECT_FALSE(computedTriangles.empty());
    EXPECT_EQ(computedTriangles.size(), storedTriangles.size());
    // The stored pieces are what the frame shows: the reader's, not a computation on the re-read model.
    const XQFrame* frame = reread->internal_xqFrameSet()->GetFrame(0);
    ASSERT_NE(nullptr, frame);
    // One of each: the stored piece is shown once, with no second, computed one beside it.
    EXPECT_EQ(1, frame->GetNumCutPlanes());
    EXPECT_EQ(1, frame->GetNumIsoSurfaces());
}
