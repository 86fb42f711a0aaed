// The grid model's cutting planes, isosurfaces, isovolumes and particle-trace groups: one model at a time,
// removal and re-adding, ids given by the managers, stored trace sets taken by position, the particle-trace
// time range, shown objects dropped from the frames on removal, result ids dropped at the next update, lists
// let go when the data source is replaced or the model destroyed, and all hits of a ray through a cutting
// plane and an isosurface.

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfaceData.h"
#include "OrvUnstructGrid/Isosurface_p.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxReaderTestContainers.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using orv::Vec3d;
using namespace orv::ug;

namespace {

const char* const DERIVED_TEST_PASSWORD = "Derived-Traces-Secret-61";

// Looks for the marker anywhere in a message, so that other log output caught by ugTestMessages
// doesn't count as a failed assertion.
bool derivedTestHasAssert(const std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
    {
        if (message.find("ASSERT: ") != std::string::npos) return true;
    }
    return false;
}

// A model over the first-picture block file (block part 1 over x, y in [0, 10], z in [0, 2], s = x).
struct DerivedTestModel
{
    // If the file can't be opened, the model simply stays without a data source. Tests that
    // compute something therefore assert source.notNull() first, while adding and removing objects
    // works without one.
    DerivedTestModel() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    XQFrameSet& frameSet() { return *model->internal_xqFrameSet(); }
    // Writes the request into the model's spec and then runs the update, in that order because the
    // update works from the spec. The default covers state 1 only; a test about several frames
    // passes {1, 2}.
    bool update(const std::vector<int>& stateIds = {1})
    {
        model->modelSpec().setStateIds(stateIds);
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        return model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr);
    }

    // Declared before the model, so the model's reference is dropped first when the fixture goes.
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// One kind of derived object driven through the model's operations.
struct DerivedTestKind
{
    const char* name;
    // Objects travel as the common base pointer so that one loop can drive four classes. The add
    // and remove functions of an entry cast back without a check, so they must belong to the same
    // class as its create.
    std::function<PtrRef<orv::RefCountedObject>()> create;
    std::function<void(UnstructGridModel&, orv::RefCountedObject*)> add;
    std::function<void(UnstructGridModel&, orv::RefCountedObject*)> remove;
    std::function<size_t(const UnstructGridModel&)> count;
    // Counts in the display library's own manager, whereas count reads the model's list. The two
    // have to agree after an addition or removal, so tests compare both.
    std::function<int(XQFrameSet&)> managerCount;
    // Compared as a whole with the logged message, including the source text of the failed
    // condition. Renaming a variable or member in that condition makes the test fail, which is
    // also why the isovolume entry spells its condition with isosurf.
    std::string refusal;
};

std::vector<DerivedTestKind> derivedTestKinds()
{
    return {
        {"cutting plane", [] { return PtrRef<orv::RefCountedObject>(new CuttingPlane); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.addCuttingPlane(static_cast<CuttingPlane*>(o)); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.removeCuttingPlane(static_cast<CuttingPlane*>(o)); },
         [](const UnstructGridModel& m) { return m.cuttingPlaneCount(); },
         [](XQFrameSet& f) { return f.GetCutPlaneManager()->GetNumPlanes(); },
         "ASSERT:  (cuttingplane->m_pimpl->m_frameSet.isNull()) 'Cutting planes cannot be shared between models.'"},
        {"isosurface", [] { return PtrRef<orv::RefCountedObject>(new Isosurface); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.addIsosurface(static_cast<Isosurface*>(o)); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.removeIsosurface(static_cast<Isosurface*>(o)); },
         [](const UnstructGridModel& m) { return m.isosurfaceCount(); },
         [](XQFrameSet& f) { return f.GetIsoSurfaceManager()->GetNumSurfaces(); },
         "ASSERT:  (isosurf->m_pimpl->m_frameSet.isNull()) 'Isosurfaces cannot be shared between models.'"},
        {"isovolume", [] { return PtrRef<orv::RefCountedObject>(new Isovolume); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.addIsovolume(static_cast<Isovolume*>(o)); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.removeIsovolume(static_cast<Isovolume*>(o)); },
         [](const UnstructGridModel& m) { return m.isovolumeCount(); },
         [](XQFrameSet& f) { return f.GetIsoVolumeManager()->GetNumVolumes(); },
         "ASSERT:  (isosurf->m_pimpl->m_frameSet.isNull()) 'Isovolumes cannot be shared between models.'"},
        {"particle trace group", [] { return PtrRef<orv::RefCountedObject>(new ParticleTraceGroup); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.addParticleTraceGroup(static_cast<ParticleTraceGroup*>(o)); },
         [](UnstructGridModel& m, orv::RefCountedObject* o) { m.removeParticleTraceGroup(static_cast<ParticleTraceGroup*>(o)); },
         [](const UnstructGridModel& m) { return m.particleTraceGroupCount(); },
         [](XQFrameSet& f) { return f.GetParticleTraceManager()->GetNumGroups(); },
         "ASSERT:  (group->m_pimpl->m_frameSet.isNull()) 'Particle trace groups cannot be shared between models.'"},
    };
}

int derivedTestPlaneId(const CuttingPlane& plane)
{
    return plane.internal_private()->m_xqParameters->GetID();
}

// A container with one case over a minimal model whose stored particle traces are the groups 10 and 20.
std::string derivedTestWriteTraceContainer()
{
    const std::string path = XqfTestFiles::TempPath("derived-traces", ".xqfx");
    xqfxreadertest::ContainerBuilder builder(false, DERIVED_TEST_PASSWORD);
    xqfxreadertest::ContainerBuilder::WriteMinimalModel(builder.Db());
    // The two groups get the ids 10 and 20, which differ from their positions, so a test can tell
    // a stored id from one that was merely counted up.
    for (int i = 0; i < 2; ++i)
    {
        zrf::ref<XQFxPrecomputedParticleTraceGroupBlock> group = new XQFxPrecomputedParticleTraceGroupBlock(builder.Db(), i + 1);
        group->SetCaseID(1);
        group->SetGroupID(10 * (i + 1));
        group->SetVectorResultId(1);
        // An empty path reports the failed write; the caller asserts on it before opening
        // anything.
        if (!group->WriteBlock()) return std::string();
    }
    xqfxreadertest::CaseSpec spec;
    builder.AddCase(spec);
    builder.SaveTo(path);
    return path;
}

} // namespace

TEST(DerivedObjects, AnObjectInOneModelIsRefusedByAnotherUntilRemoved)
{
    // Held for the whole test and declared first, so this reference is released after the models
    // and objects below.
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    DerivedTestModel first;
    DerivedTestModel second;
    ASSERT_TRUE(first.source.notNull());
    for (const DerivedTestKind& kind : derivedTestKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<orv::RefCountedObject> object = kind.create();
        kind.add(*first.model, object.get());
        ASSERT_EQ(1u, kind.count(*first.model));

        // The second model has to refuse the object with exactly one message and take nothing in,
        // neither into its own list nor into the library's manager.
        const std::vector<std::string> messages = ugTestMessages([&] { kind.add(*second.model, object.get()); });
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(kind.refusal, messages[0]);
        EXPECT_EQ(0u, kind.count(*second.model));
        EXPECT_EQ(0, kind.managerCount(second.frameSet()));

        // Removal clears the object's link to the first model's frame set, the very condition the
        // refusal checks, so the same object can then go into the second model. It stays there,
        // which doesn't disturb the next round because each kind has its own list and manager.
        kind.remove(*first.model, object.get());
        EXPECT_EQ(0u, kind.count(*first.model));
        EXPECT_EQ(0, kind.managerCount(first.frameSet()));
        EXPECT_FALSE(derivedTestHasAssert(ugTestMessages([&] { kind.add(*second.model, object.get()); })));
        EXPECT_EQ(1u, kind.count(*second.model));
        EXPECT_EQ(1, kind.managerCount(second.frameSet()));
    }
}

TEST(DerivedObjects, RemovedIsosurfacesAreInNoModelAndCanBeAddedAgain)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    DerivedTestModel scene;
    ASSERT_TRUE(scene.source.notNull());
    PtrRef<Isosurface> a = new Isosurface;
    PtrRef<Isosurface> b = new Isosurface;
    scene.model->addIsosurface(a.get());
    scene.model->addIsosurface(b.get());
    ASSERT_EQ(b.get(), scene.model->isosurface(1));
    // List and manager keep the same order: position 1 in the manager holds the very parameter
    // object that b refers to, not a copy.
    ASSERT_EQ(scene.frameSet().GetIsoSurfaceManager()->GetParameters(1), b->internal_private()->m_xqParameters.p());

    scene.model->removeAllIsosurfaces();
    EXPECT_EQ(0u, scene.model->isosurfaceCount());
    EXPECT_EQ(0, scene.frameSet().GetIsoSurfaceManager()->GetNumSurfaces());
    IsosurfaceData data;
    // A removed isosurface has no frame set to take data from, so asking for its data fails an
    // assertion. Finding the condition at position 0 means the message begins with it; the rest
    // isn't compared.
    const std::vector<std::string> messages = ugTestMessages([&] { a->data(1, &data); });
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(0u, messages[0].find("ASSERT:  (m_pimpl->m_frameSet.notNull())")) << messages[0];

    DerivedTestModel other;
    // This works only if removeAllIsosurfaces released each object and didn't just empty the list;
    // otherwise the check against sharing between models would refuse them.
    other.model->addIsosurface(a.get());
    other.model->addIsosurface(b.get());
    EXPECT_EQ(2u, other.model->isosurfaceCount());
    EXPECT_EQ(a.get(), other.model->isosurface(0));
}

TEST(DerivedObjects, ThePlaneManagerGivesTheLowestFreeIdAndRemovingOneKeepsTheOthers)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    DerivedTestModel scene;
    std::vector<PtrRef<CuttingPlane>> planes;
    for (int i = 0; i < 3; ++i)
    {
        planes.push_back(new CuttingPlane);
        // A plane that no manager has numbered yet has the id -1; adding the three planes then
        // gives 0, 1 and 2 in turn.
        EXPECT_EQ(-1, derivedTestPlaneId(*planes.back()));
        scene.model->addCuttingPlane(planes.back().get());
        EXPECT_EQ(i, derivedTestPlaneId(*planes.back()));
    }
    // Taking out the middle plane frees id 1 and closes the gap in the list, so the third plane
    // moves to position 1. Ids and list positions differ from here on.
    scene.model->removeCuttingPlane(planes[1].get());
    ASSERT_EQ(2u, scene.model->cuttingPlaneCount());
    EXPECT_EQ(planes[0].get(), scene.model->cuttingPlane(0));
    EXPECT_EQ(planes[2].get(), scene.model->cuttingPlane(1));
    EXPECT_TRUE(planes[1]->internal_private()->m_frameSet.isNull());

    PtrRef<CuttingPlane> added = new CuttingPlane;
    scene.model->addCuttingPlane(added.get());
    // The new plane fills the freed id 1 but goes to the end of the list, position 2, so a plane's
    // position can't be read from its id.
    EXPECT_EQ(1, derivedTestPlaneId(*added));
    EXPECT_EQ(added.get(), scene.model->cuttingPlane(2));

    // A plane the model does not hold changes no list.
    scene.model->removeCuttingPlane(planes[1].get());
    EXPECT_EQ(3u, scene.model->cuttingPlaneCount());
    EXPECT_EQ(3, scene.frameSet().GetCutPlaneManager()->GetNumPlanes());
}

TEST(DerivedObjects, ARemovalDropsTheShownObjectsOfItsKindFromEveryFrame)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    DerivedTestModel scene;
    ASSERT_TRUE(scene.source.notNull());
    PtrRef<CuttingPlane> kept = new CuttingPlane;
    // Both objects pass through the block's interior: the plane at y = 5 of 0 to 10, the
    // isosurface at x = 5.5 because the scalar equals x. Each therefore yields something to show.
    kept->setPoint(Vec3d(0, 5, 0));
    kept->setNormal(Vec3d(0, 1, 0));
    scene.model->addCuttingPlane(kept.get());
    PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoScalarResultId(first_picture::NODE_SCALAR);
    isosurface->setIsoValue(5.5);
    scene.model->addIsosurface(isosurface.get());
    ASSERT_TRUE(scene.update({1, 2}));
    // Derived objects are computed for the frame shown: show both.
    scene.model->setCurrentFrameIndex(1);
    scene.model->setCurrentFrameIndex(0);
    // Fatal checks, because the zeros expected after the removal prove nothing unless each frame
    // had its objects to begin with.
    for (int f = 0; f < 2; ++f)
    {
        ASSERT_EQ(1, scene.frameSet().GetFrame(f)->GetNumCutPlanes()) << f;
        ASSERT_EQ(1, scene.frameSet().GetFrame(f)->GetNumIsoSurfaces()) << f;
    }

    // A plane the model does not hold: no list changes, yet every frame lets go of its shown planes; the
    // isosurfaces stay.
    PtrRef<CuttingPlane> stranger = new CuttingPlane;
    scene.model->removeCuttingPlane(stranger.get());
    EXPECT_EQ(1u, scene.model->cuttingPlaneCount());
    for (int f = 0; f < 2; ++f)
    {
        EXPECT_EQ(0, scene.frameSet().GetFrame(f)->GetNumCutPlanes()) << f;
        EXPECT_EQ(1, scene.frameSet().GetFrame(f)->GetNumIsoSurfaces()) << f;
    }
    // The next update computes the remaining plane again.
    ASSERT_TRUE(scene.update({1, 2}));
    // Only frame 0 is checked, since it is the frame shown when the update runs.
    EXPECT_EQ(1, scene.frameSet().GetFrame(0)->GetNumCutPlanes());

    // The reverse case: removing the isosurface empties that kind in the frame at once, without an
    // update, and leaves the shown plane alone.
    scene.model->removeIsosurface(isosurface.get());
    EXPECT_EQ(0u, scene.model->isosurfaceCount());
    EXPECT_EQ(0, scene.frameSet().GetFrame(0)->GetNumIsoSurfaces());
    EXPECT_EQ(1, scene.frameSet().GetFrame(0)->GetNumCutPlanes());
}

TEST(DerivedObjects, StoredTraceSetsAreTakenByPositionThenTheNextFreeId)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    const std::string path = derivedTestWriteTraceContainer();
    ASSERT_FALSE(path.empty());
    PtrRef<DataSourceXQFx> source = new DataSourceXQFx(3);
    // The container was written with this password, so it has to be set before openCase reads the
    // file.
    source->setPassword(Str(DERIVED_TEST_PASSWORD));
    ASSERT_TRUE(source->openCase(Str(path), 0, nullptr));
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // The source comes before the groups because the stored trace sets it brings are handed out as
    // groups are added; setting a source afterwards would also empty the model's lists.
    model->setDataSource(source.get());

    std::vector<PtrRef<ParticleTraceGroup>> groups;
    for (int i = 0; i < 3; ++i)
    {
        groups.push_back(new ParticleTraceGroup);
        model->addParticleTraceGroup(groups.back().get());
    }
    // The first two groups take the stored sets at positions 0 and 1 together with their ids. None
    // is left for the third, which gets 20 + 1 = 21 and isn't precomputed. Unlike a cutting plane
    // it doesn't get the lowest free id, which would be 0.
    const int expectedIds[] = {10, 20, 21};
    const bool expectedPrecomputed[] = {true, true, false};
    for (size_t i = 0; i < groups.size(); ++i)
    {
        SCOPED_TRACE(i);
        const XQParticleTraceGroup* xqGroup = groups[i]->internal_private()->xqGroup();
        EXPECT_EQ(expectedIds[i], xqGroup->GetID());
        EXPECT_EQ(expectedPrecomputed[i], groups[i]->isPrecomputed());
        EXPECT_EQ(xqGroup, model->internal_xqFrameSet()->GetParticleTraceManager()->GetGroup(static_cast<int>(i)));
    }

    // A model over a file without stored traces numbers its groups from 0.
    DerivedTestModel plain;
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    plain.model->addParticleTraceGroup(group.get());
    EXPECT_EQ(0, group->internal_private()->xqGroup()->GetID());
    EXPECT_FALSE(group->isPrecomputed());
}

TEST(DerivedObjects, TraceTimeRangeAndGroupIndexWithoutGroups)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    double minimum = 0.0;
    double maximum = 0.0;
    // With no groups the range comes back inverted, the largest double as minimum and its negative
    // as maximum, so a caller must heed the returned false. The zeros set above show that the call
    // does write both values.
    EXPECT_FALSE(model->particleTraceTimeRange(0, &minimum, &maximum));
    EXPECT_EQ(std::numeric_limits<double>::max(), minimum);
    EXPECT_EQ(-std::numeric_limits<double>::max(), maximum);

    std::vector<std::string> messages = ugTestMessages([&] { EXPECT_FALSE(model->particleTraceTimeRange(0, nullptr, &maximum)); });
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("ASSERT:  (minimumTime) 'minimumTime cannot be NULL'", messages[0]);

    // The const reference makes the call resolve to a const accessor, which asserts on a bad index
    // and then gives null.
    const UnstructGridModel& constModel = *model;
    messages = ugTestMessages([&] { EXPECT_EQ(nullptr, constModel.particleTraceGroup(0)); });
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("ASSERT:  (index < particleTraceGroupCount()) 'Illegal particle trace group index specified.'", messages[0]);
    messages = ugTestMessages([&] { model->addParticleTraceGroup(nullptr); });
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("ASSERT:  (group) 'Cannot add NULL groups'", messages[0]);
    EXPECT_EQ(0u, model->particleTraceGroupCount());
    // The other accessors give null beyond the count without an assertion.
    EXPECT_EQ(nullptr, model->cuttingPlane(0));
    EXPECT_EQ(nullptr, model->isosurface(3));
    EXPECT_EQ(nullptr, model->isovolume(1));
}

TEST(DerivedObjects, AMapScalarUnknownToTheFileIsDroppedAtTheNextUpdate)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    DerivedTestModel scene;
    ASSERT_TRUE(scene.source.notNull());
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(Vec3d(0, 5, 0));
    plane->setNormal(Vec3d(0, 1, 0));
    // The file has no scalar with id 42. The setter takes it anyway, and the getter returns it
    // unchanged until an update checks the id against the file.
    plane->setMapScalarResultId(42);
    scene.model->addCuttingPlane(plane.get());
    EXPECT_EQ(42, plane->mapScalarResultId());

    zrf::LogCaptureScope capture;
    ASSERT_TRUE(scene.update());
    // The unknown id is reset on both levels: the public getter gives -1 and the library's
    // parameters hold a default XQResultID.
    EXPECT_EQ(-1, plane->mapScalarResultId());
    EXPECT_EQ(XQResultID(), plane->internal_private()->m_xqParameters->GetMapScalarID());
    // Filtering keeps unrelated log lines out, and expecting exactly one match also catches the
    // same error being reported twice.
    std::vector<std::string> errors;
    for (const zrf::String& line : capture.lines())
    {
        if (line.toStdString().find("Result of type 1 with ID 42") != std::string::npos) errors.push_back(line.toStdString());
    }
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("Result of type 1 with ID 42 did not have any corresponding result Info."));
}

TEST(DerivedObjects, ReplacingTheDataSourceOrDestroyingTheModelLetsTheObjectsGo)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    // Declared outside the block so that they outlive the model and their frame set links can be
    // examined after it is destroyed.
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    {
        DerivedTestModel scene;
        scene.model->addCuttingPlane(plane.get());
        scene.model->addParticleTraceGroup(group.get());
        // Setting the very same source again counts as a replacement: the lists are emptied and
        // the objects released although the file is the same.
        scene.model->setDataSource(scene.source.get());
        EXPECT_EQ(0u, scene.model->cuttingPlaneCount());
        EXPECT_EQ(0u, scene.model->particleTraceGroupCount());
        EXPECT_TRUE(plane->internal_private()->m_frameSet.isNull());
        EXPECT_TRUE(group->internal_private()->m_frameSet.isNull());

        // Added once more so that the model's destruction has objects to let go.
        scene.model->addCuttingPlane(plane.get());
        scene.model->addParticleTraceGroup(group.get());
        EXPECT_EQ(1u, scene.model->cuttingPlaneCount());
    }
    // The model is gone; the objects are free for another one.
    EXPECT_TRUE(plane->internal_private()->m_frameSet.isNull());
    EXPECT_TRUE(group->internal_private()->m_frameSet.isNull());
    DerivedTestModel other;
    // A link left over from the destroyed model would trip the assertion against sharing between
    // models here.
    EXPECT_FALSE(derivedTestHasAssert(ugTestMessages([&] {
        other.model->addCuttingPlane(plane.get());
        other.model->addParticleTraceGroup(group.get());
    })));
    EXPECT_EQ(1u, other.model->cuttingPlaneCount());
    EXPECT_EQ(1u, other.model->particleTraceGroupCount());
}

TEST(DerivedObjects, AllHitsOfARayListTheCuttingPlaneAndTheIsosurfaceNearestFirst)
{
    PtrRef<orv::Instance> instance = ugTestStartComponent();
    DerivedTestModel scene;
    ASSERT_TRUE(scene.source.notNull());
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(Vec3d(2, 0, 0));
    plane->setNormal(Vec3d(1, 0, 0));
    scene.model->addCuttingPlane(plane.get());
    PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoScalarResultId(first_picture::NODE_SCALAR);
    isosurface->setIsoValue(5.5);
    scene.model->addIsosurface(isosurface.get());
    ASSERT_TRUE(scene.update());

    // Along +x through the block, clear of the cells around the undefined values: the block's face at x = 0,
    // the plane at x = 2, the isosurface at x = 5.5 and the block's face at x = 10.
    orv::Ray ray;
    ray.setOrigin(Vec3d(-5, 2.3, 0.6));
    ray.setDirection(Vec3d(1, 0, 0));
    HitItemCollection hits;
    ASSERT_TRUE(scene.model->rayIntersectAllHits(ray, &hits));
    std::vector<HitItem> sorted;
    for (size_t i = 0; i < hits.count(); ++i) sorted.push_back(hits.item(i));
    // The test doesn't rely on the order within the collection and sorts a copy by distance
    // itself.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const HitItem& a, const HitItem& b) { return a.distanceAlongRay() < b.distanceAlongRay(); });
    std::vector<HitItem::ItemType> types;
    std::vector<double> distances;
    for (const HitItem& hit : sorted)
    {
        types.push_back(hit.itemType());
        distances.push_back(hit.distanceAlongRay());
    }
    // Fatal on a mismatch, because the indexing below needs all four hits in this order.
    ASSERT_EQ((std::vector<HitItem::ItemType>{HitItem::PART, HitItem::CUTTING_PLANE, HitItem::ISOSURFACE, HitItem::PART}), types);
    // The ray starts at x = -5 with a direction of length 1, so each distance is the hit's x plus
    // 5: 0, 2, 5.5 and 10 become 5, 7, 10.5 and 15.
    const double expected[] = {5.0, 7.0, 10.5, 15.0};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], distances[i], 1e-6) << i;
    EXPECT_EQ(1, static_cast<int>(sorted[1].itemType()));
    EXPECT_EQ(2, static_cast<int>(sorted[2].itemType()));
    // The index counts within the hit's own kind, so the only plane and the only isosurface both
    // have 0.
    EXPECT_EQ(0u, sorted[1].itemIndex());
    EXPECT_EQ(0u, sorted[2].itemIndex());

    // The nearest-hits reduction of the collection keeps the block's face alone.
    const HitItemCollection nearest = hits.firstItems(1e-6);
    // The face at distance 5 is nearest, and the next hit at 7 lies far outside the tolerance of
    // 1e-6.
    ASSERT_EQ(1u, nearest.count());
    EXPECT_EQ(HitItem::PART, nearest.item(0).itemType());
}
