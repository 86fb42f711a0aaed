// Stored counts that multiply later work (mirror copies, mode-shape frames, state frames listed again, cutting-plane
// frames), taken as a case's stored properties give them and bounded by the work they size on the model at hand:
// at the bound the update and one frame run within the memory the bound allows; one more is refused with an
// error, and the model goes on showing what it showed. The model is a block of hexahedra of a real analysis's
// size; the bytes held are counted through the test program's hooks on the memory it takes and gives back.

#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"
#include "UgPeakBytes.h"
#include "UgTestSupport.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"
#include "OrvUnstructGrid/PropertyApplierPlot2d.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibViewing/zrfModelBasicList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::ug;

namespace {

constexpr int BOUND_CELLS = 24;
constexpr int BOUND_SCALAR = 1;
constexpr int BOUND_DISPLACEMENT = 2;

// A block of 24^3 hexahedra on 25^3 nodes, one state with a per-node scalar and a displacement, written on
// first use and removed at exit ("unwritten" when writing failed).
const std::string& boundModelFile()
{
    struct File
    {
        std::string path = XqfTestFiles::TempPath("ug-stored-count-bound");
        File()
        {
            const bool written = XQHexModelBench::WriteModel(
                path, BOUND_CELLS, BOUND_CELLS, BOUND_CELLS, 1, BOUND_SCALAR, BOUND_DISPLACEMENT,
                [](int, int i, float* scalar, float* displacement) {
                    *scalar = static_cast<float>(i % (BOUND_CELLS + 1));
                    displacement[0] = 0.0f;
                    displacement[1] = 0.0f;
                    displacement[2] = 0.01f * static_cast<float>(i % (BOUND_CELLS + 1));
                });
            if (!written)
            {
                std::remove(path.c_str());
                path = "unwritten";
            }
        }
        ~File() { std::remove(path.c_str()); }
    };
    static const File file;
    return file.path;
}

// The model over the block, shown with fringes and displacement, and the stored sets of a case applied to it.
struct BoundModel
{
    BoundModel()
    {
        source = new DataSourceXQF(1);
        opened = source->open(Str(boundModelFile()), nullptr);
        model = new UnstructGridModel;
        model->setDataSource(source.get());
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(BOUND_SCALAR);
        model->modelSpec().setDisplacementResultId(BOUND_DISPLACEMENT);
        Error error;
        updated = opened && model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
    }

    XQFrameSet* frameSet() const { return model->internal_xqFrameSet(); }
    XQFrame* frame(int index) const { return frameSet()->GetFrame(index); }
    XQFrameWork work() const { return XQWorkBudget::FrameWork(*frame(0)); }

    // The stored set applied as the case manager applies a case's properties.
    void apply(const char* classType, const UgTestValues& values)
    {
        PtrRef<PropertySetCollection> collection = new PropertySetCollection;
        collection->addPropertySet(ugTestSet(classType, values).get());
        PropertyApplierXQFx(collection.get(), nullptr).applyToModel(model.get());
    }

    // The update and one frame: the render model of the shown frame and the model's box.
    bool updateAndFrame(size_t* renderParts)
    {
        Error error;
        const bool ok = model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
        XQFrame* shown = frame(0);
        zrf::ModelBasicList* render = shown ? shown->GetZrfModel() : nullptr;
        *renderParts = render ? render->partCount() : 0;
        EXPECT_TRUE(model->boundingBox().isValid());
        return ok;
    }

    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    bool opened = false;
    bool updated = false;
};


} // namespace

// The bytes the bounds below are measured in include the large arrays' huge page buffers, which a build without
// the sanitizers maps outside the heap: a buffer of 8 MiB taken and given back counts its bytes (and at most the
// huge page its mapping is aligned in) as a heap block would.
TEST(StoredCountBoundTest, BytesHeldCountTheHugePageBuffers)
{
    constexpr size_t bytes = size_t(8) << 20;
    XQReturnFreedMemory();
    const int64_t peak = PeakBytes::during([] {
        void* buffer = XQDetail::takeHugePageBuffer(bytes);
        static_cast<char*>(buffer)[bytes - 1] = 1;
        XQDetail::releaseHugePageBuffer(buffer, bytes);
    });
    XQReturnFreedMemory();
    EXPECT_GE(peak, static_cast<int64_t>(bytes));
    EXPECT_LE(peak, static_cast<int64_t>(bytes + XQDetail::XQ_HUGE_PAGE_BYTES + (size_t(64) << 10)));
}

// "num_mirror_passes" at the most copies the block's frame allows draws every copy, holding no more than the
// bytes of those copies; one pass more, and the pass count of a damaged file, are refused with an error and draw
// the block alone, holding no copy. The same with the parts drawn one by one and batched by the part optimiser,
// whose batches the copies count.
// The account grows with the model at hand, without a ceiling: a model of millions of elements may make as many
// frames, copies and contour segments of itself as one of a few thousand, and counts far beyond any model
// neither overflow nor shrink it.
TEST(StoredCountBoundTest, TheAccountIsAMultipleOfTheModelWithoutACeiling)
{
    const auto modelOf = [](int64_t vertices) {
        XQFrameWork work;
        work.parts = 10;
        work.renderParts = 10;
        work.vertices = vertices;
        work.elements = vertices;
        work.triangles = 2 * vertices;
        return work;
    };
    const XQFrameWork small = modelOf(100000);
    const int64_t smallFrames = XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(small, true), small);
    const int64_t smallCopies = XQWorkBudget::MaxMirrorCopies(small);
    ASSERT_GE(smallFrames, 100);
    for (const int64_t vertices : {int64_t(1) << 20, int64_t(10000000), int64_t(1) << 34}) {
        const XQFrameWork large = modelOf(vertices);
        EXPECT_GE(XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(large, true), large), smallFrames * 9 / 10)
            << vertices;
        EXPECT_GE(XQWorkBudget::MaxMirrorCopies(large), smallCopies * 9 / 10) << vertices;
        EXPECT_GE(XQWorkBudget::MaxContourSegments(large), vertices) << vertices;
    }
    const XQFrameWork beyond = modelOf(int64_t(1) << 50);
    EXPECT_GT(XQWorkBudget::AnimationBytes(beyond), XQWorkBudget::AnimationBytes(modelOf(int64_t(1) << 34)));
    EXPECT_GE(XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(beyond, true), beyond), 1);
}

TEST(StoredCountBoundTest, MirrorPassesAreBoundedByWhatACopyOfTheModelCosts)
{
    for (bool batched : {false, true})
    {
        SCOPED_TRACE(batched ? "batched" : "one by one");
        BoundModel t;
        t.model->modelSettings().setOptimizePartRendering(batched);
        size_t baseParts = 0;
        ASSERT_TRUE(t.updated && t.updateAndFrame(&baseParts));
        const XQFrameWork work = XQWorkBudget::FrameWork(*t.frame(0));
        ASSERT_GT(work.triangles, 5000);
        ASSERT_EQ(static_cast<int64_t>(baseParts), work.renderParts);
        const int64_t bound = XQWorkBudget::MaxMirrorCopies(work);

        struct Row
        {
            int64_t passes;
            bool drawn;
        };
        const Row rows[] = {{bound, true}, {bound + 1, false}, {20000000, false}, {2147483647, false}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.passes);
            t.apply("mirror_settings", {{"num_mirror_passes", Variant(static_cast<int>(row.passes))}});
            ASSERT_EQ(static_cast<unsigned int>(row.passes), t.model->mirrorSettings().numberOfMirrorPasses());
            zrf::LogCaptureScope capture;
            size_t parts = 0;
            bool ok = false;
            const int64_t bytes = PeakBytes::during([&] { ok = t.updateAndFrame(&parts); });
            EXPECT_TRUE(ok);
            // A copy of a render part is a part and a transform, well below 1 KiB, besides the update's own work
            // (below 16 MiB on this block).
            const int64_t copyBytes = row.drawn ? row.passes * static_cast<int64_t>(baseParts) * 1024 : 0;
            EXPECT_LT(bytes, copyBytes + (int64_t(16) << 20));
            EXPECT_EQ(row.drawn ? baseParts * static_cast<size_t>(row.passes + 1) : baseParts, parts);
            EXPECT_EQ(!row.drawn, ugErrorLogged(capture, "The mirror settings ask for"));
        }
    }
}

// "num_mode_shape_frames" at the most frames the block's frame allows builds them all, holding no more than the
// animation's bytes; one frame more, and the count of a damaged file, fail the update with an error and leave the
// one frame.
TEST(StoredCountBoundTest, ModeShapeFramesAreBoundedByTheMemoryOfAFrame)
{
    BoundModel t;
    ASSERT_TRUE(t.updated);
    ASSERT_FALSE(t.frameSet()->GetShaderBasedModeShapeAnimationActive());
    const int64_t bound =
        XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(t.work(), true), t.work());
    ASSERT_GT(bound, 30);
    const int64_t animationBytes = XQWorkBudget::AnimationBytes(t.work());

    const int64_t counts[] = {bound, bound + 1, 2000000000};
    for (int64_t count : counts)
    {
        SCOPED_TRACE(count);
        t.apply("state_selection", {{"num_mode_shape_frames", Variant(static_cast<int>(count))}});
        ASSERT_EQ(static_cast<size_t>(count), t.model->modelSpec().modeShapeAnimation().frameCount());
        zrf::LogCaptureScope capture;
        size_t parts = 0;
        bool ok = false;
        const int64_t bytes = PeakBytes::during([&] { ok = t.updateAndFrame(&parts); });
        EXPECT_EQ(count == bound, ok);
        EXPECT_EQ(count == bound ? static_cast<size_t>(bound) : 1u, t.model->frameCount());
        EXPECT_LT(bytes, animationBytes);
        EXPECT_EQ(count != bound, ugErrorLogged(capture, "The animation asks for"));
        t.model->modelSpec().modeShapeAnimation().setFrameCount(0);
        Error error;
        ASSERT_TRUE(t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    }
}

// A stored state list that names the state again and again asks for frames the file does not back: beyond the
// frames the memory allows it is refused with an error; a list of the one state once is not.
TEST(StoredCountBoundTest, StatesListedAgainAreBoundedByTheMemoryOfAFrame)
{
    BoundModel t;
    ASSERT_TRUE(t.updated);
    const int64_t bound =
        XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(t.work(), true), t.work());
    for (int64_t count : {int64_t(1), bound + 1})
    {
        SCOPED_TRACE(count);
        t.model->modelSpec().setStateIds(std::vector<int>(static_cast<size_t>(count), 1));
        zrf::LogCaptureScope capture;
        Error error;
        const bool ok = t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
        EXPECT_EQ(count == 1, ok);
        EXPECT_EQ(1u, t.model->frameCount());
        EXPECT_EQ(count != 1, ugErrorLogged(capture, "The animation asks for"));
    }
}

// A file of more states than the frames of its small block may hold: a list of each state once asks for a frame
// of each, all held at once, and is refused beyond the account with an error that names the count; the block
// goes on showing its state.
TEST(StoredCountBoundTest, StatesListedOnceDrawFromTheSameAccount)
{
    constexpr int MANY_STATES = 4000;
    struct File
    {
        std::string path = XqfTestFiles::TempPath("ug-stored-count-states");
        bool written = XQHexModelBench::WriteModel(path, 2, 2, 2, MANY_STATES, BOUND_SCALAR, BOUND_DISPLACEMENT,
                                                   [](int s, int i, float* scalar, float* displacement) {
                                                       *scalar = static_cast<float>(s + i);
                                                       displacement[0] = 0.0f;
                                                       displacement[1] = 0.0f;
                                                       displacement[2] = 0.0f;
                                                   });
        ~File() { std::remove(path.c_str()); }
    } file;
    ASSERT_TRUE(file.written);
    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
    ASSERT_TRUE(source->open(Str(file.path), nullptr));
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    model->modelSpec().setStateId(1);
    Error error;
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    const XQFrameWork work = XQWorkBudget::FrameWork(*model->internal_xqFrameSet()->GetFrame(0));
    const int64_t count = XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(work, true), work) + 1;
    ASSERT_LE(count, MANY_STATES);

    std::vector<int> stateIds(static_cast<size_t>(count));
    for (size_t i = 0; i < stateIds.size(); ++i) stateIds[i] = static_cast<int>(i) + 1;
    model->modelSpec().setStateIds(stateIds);
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    EXPECT_EQ(1u, model->frameCount());
    const std::string refusal = "The animation asks for " + std::to_string(count) + " frames";
    EXPECT_TRUE(ugErrorLogged(capture, refusal.c_str()));
    EXPECT_TRUE(model->boundingBox().isValid());
}

// "cutting_plane_anim_num_frames" at the most frames the block's frame allows beside its plane builds them all,
// holding no more than the animation's bytes; one frame more is refused with an error and leaves the frames as they were.
TEST(StoredCountBoundTest, CuttingPlaneFramesAreBoundedByTheMemoryOfAFrame)
{
    BoundModel t;
    PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(Vec3d(12.5, 12.5, 12.5));
    plane->setNormal(Vec3d(1.0, 0.0, 0.0));
    t.model->addCuttingPlane(plane.get());
    Error error;
    ASSERT_TRUE(t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    // The most frames what the account leaves beside the plane's own charge holds.
    const int64_t left = t.frameSet()->GetWorkBudget()->UnitsLeft(nullptr, XQWorkBudget::FRAMES, t.work());
    ASSERT_GT(t.frameSet()->GetWorkBudget()->GetCharged(XQWorkBudget::DERIVED_OBJECTS), 0);
    const int64_t bound = XQWorkBudget::FramesOfUnits(left, XQWorkBudget::SectionFrameBytes(t.work()));
    const int64_t animationBytes = XQWorkBudget::AnimationBytes(t.work());

    for (int64_t count : {bound + 1, int64_t(2147483647), bound})
    {
        SCOPED_TRACE(count);
        zrf::LogCaptureScope capture;
        const int64_t bytes = PeakBytes::during([&] {
            CuttingPlaneAnimation animation(t.model.get(), 0);
            animation.setPerFrameDistance(0.01);
            animation.setFrameCount(static_cast<size_t>(count));
            animation.generateAnimation();
            size_t parts = 0;
            XQFrame* last = t.frame(static_cast<int>(t.model->frameCount()) - 1);
            zrf::ModelBasicList* render = last ? last->GetZrfModel() : nullptr;
            parts = render ? render->partCount() : 0;
            EXPECT_GT(parts, 0u);
        });
        EXPECT_EQ(count == bound ? static_cast<size_t>(bound) : 1u, t.model->frameCount());
        EXPECT_LT(bytes, animationBytes);
        EXPECT_EQ(count != bound, ugErrorLogged(capture, "The cutting-plane animation asks for"));
    }
}

namespace {

// A handed-over container's first case, its stored properties applied as the case manager applies them, then
// updated in full.
struct ContourCase
{
    explicit ContourCase(const char* name)
    {
        source = new DataSourceXQFx(1);
        Error error;
        opened = source->open(Str(XQReaderRoad::ReaderDataFile(name)), &error);
        if (!opened) return;
        PtrRef<PropertySetCollection> properties = new PropertySetCollection;
        PtrRef<ImageResources> images = new ImageResources;
        source->caseProperties(properties.get(), images.get());
        model = new UnstructGridModel;
        model->setDataSource(source.get());
        const std::vector<StateInfo> states = source->directory()->stateInfos();
        if (!states.empty()) model->modelSpec().setStateId(states.front().id());
        PropertyApplierXQFx(properties.get(), images.get()).applyToModel(model.get());
    }

    bool update()
    {
        Error error;
        return model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
    }
    XQFrameSet* frameSet() const { return model->internal_xqFrameSet(); }
    int64_t segments() const { return frameSet()->GetWorkBudget()->GetContourSegments(); }
    // The model's own work, without the contour segments its parts hold.
    XQFrameWork ownWork() const
    {
        XQFrameWork work = XQWorkBudget::ModelWork(*frameSet()->GetFrame(0));
        work.segments = 0;
        return work;
    }
    void setLevels(int levels)
    {
        PtrRef<PropertySetCollection> collection = new PropertySetCollection;
        collection->addPropertySet(
            ugTestSet("scalar_settings", {{"context_result_id", Variant(1)}, {"num_contour_levels", Variant(levels)}})
                .get());
        PropertyApplierXQFx(collection.get(), nullptr).applyToModel(model.get());
    }

    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQFx> source;
    PtrRef<UnstructGridModel> model;
    bool opened = false;
};

} // namespace

// The contour files handed over: four parts of 30 triangles whose corner values span the whole range. The stored
// 65,536 levels ask for 7,864,320 segments, less than 2^21 on each part: they are refused for the whole model with
// an error that names the count, and the update goes on to show the four parts, holding no segment and little
// memory. The 10 levels of the control draw 1,200 segments, without an error.
TEST(StoredCountBoundTest, HandedOverContourLevelsAreBoundedByTheModelsBudget)
{
    struct Row
    {
        const char* file;
        int64_t segments;
        bool refused;
    };
    const Row rows[] = {
        {"contour-10-levels-4-parts.xqfx", 1200, false},
        {"contour-65536-levels-4-parts.xqfx", 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        ContourCase t(row.file);
        ASSERT_TRUE(t.opened);
        zrf::LogCaptureScope capture;
        bool ok = false;
        const int64_t bytes = PeakBytes::during([&] { ok = t.update(); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(1u, t.model->frameCount());
        EXPECT_EQ(4, t.ownWork().parts);
        EXPECT_TRUE(t.model->boundingBox().isValid());
        EXPECT_EQ(row.segments, t.segments());
        EXPECT_LT(bytes, int64_t(16) << 20);
        EXPECT_EQ(row.refused, ugErrorLogged(capture, "The contour lines ask for 65536 levels"));
    }
}

// The four parts share the model's one budget: one level more than it holds on the four parts is refused for all
// of them, though each part alone would fit, and a count within it draws again. (The account itself, at its
// bound, is the display library's test.)
TEST(StoredCountBoundTest, ContourSegmentsOfAllPartsShareOneBudget)
{
    ContourCase t("contour-10-levels-4-parts.xqfx");
    ASSERT_TRUE(t.opened);
    ASSERT_TRUE(t.update());
    ASSERT_EQ(1200, t.segments());
    const int64_t allowed = XQWorkBudget::MaxContourSegments(t.ownWork());
    const int beyond = static_cast<int>(allowed / 120) + 1;
    ASSERT_LT(int64_t(beyond) * 30, allowed);

    struct Row
    {
        int levels;
        int64_t segments;
    };
    const Row rows[] = {{beyond, 0}, {10, 1200}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.levels);
        t.setLevels(row.levels);
        zrf::LogCaptureScope capture;
        EXPECT_TRUE(t.update());
        EXPECT_EQ(row.segments, t.segments());
        const std::string refusal = "The contour lines ask for " + std::to_string(row.levels) + " levels";
        EXPECT_EQ(row.segments == 0, ugErrorLogged(capture, refusal.c_str()));
    }
}

namespace {

// What the block's cutting planes take of its account (a row may add one).
int64_t planeChargeOf(BoundModel& t)
{
    return t.frameSet()->GetWorkBudget()->GetCharged(XQWorkBudget::DERIVED_OBJECTS);
}

// One stored count of a kind, asked for on the block and taken back.
struct AccountRow
{
    const char* name;
    XQWorkBudget::Count kind;
    std::function<void(BoundModel&)> ask;
    std::function<void(BoundModel&)> drop;
    // Units the count needs of the account besides its charge (the plots leave room to draw the model once; a
    // count on a cutting plane leaves the plane's own charge).
    std::function<int64_t(BoundModel&)> beside;
    const char* refusal;
};

Variant accountTestTexts(size_t count, const char* text)
{
    return Variant(std::vector<Variant>(count, Variant(text)));
}

std::vector<AccountRow> accountRows()
{
    const auto none = [](BoundModel&) { return int64_t(0); };
    const auto planeCharge = [](BoundModel& t) { return planeChargeOf(t); };
    const auto update = [](BoundModel& t) {
        size_t parts = 0;
        EXPECT_TRUE(t.updateAndFrame(&parts));
    };
    const auto frames = [](BoundModel& t, int count) {
        t.apply("state_selection", {{"num_mode_shape_frames", Variant(count)}});
        Error error;
        t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error);
    };
    const auto plots = [](BoundModel& t, size_t count) {
        PtrRef<PropertySetCollection> collection = new PropertySetCollection;
        for (size_t i = 0; i < count; ++i)
            collection->addPropertySet(ugTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(int(i))}}).get());
        PropertyApplierPlot2d(collection.get(), nullptr).plotsFit(t.model.get());
    };
    const auto contourPlane = [update](BoundModel& t, int contourResult) {
        if (t.model->cuttingPlaneCount() == 0)
        {
            PtrRef<CuttingPlane> plane = new CuttingPlane;
            plane->setPoint(Vec3d(12.25, 12.5, 12.5));
            plane->setNormal(Vec3d(1.0, 1.0, 0.0));
            t.model->addCuttingPlane(plane.get());
        }
        t.model->cuttingPlane(0)->setMapContourLinesResultId(contourResult);
        update(t);
    };
    return {
        {"mirror copies", XQWorkBudget::MIRROR_COPIES,
         [update](BoundModel& t) {
             t.apply("mirror_settings", {{"num_mirror_passes", Variant(8)}});
             update(t);
         },
         [update](BoundModel& t) {
             t.apply("mirror_settings", {{"num_mirror_passes", Variant(0)}});
             update(t);
         },
         none, "The mirror settings ask for 8 copies"},
        {"mode-shape frames", XQWorkBudget::FRAMES, [frames](BoundModel& t) { frames(t, 20); },
         [frames](BoundModel& t) { frames(t, 0); }, none, "The animation asks for 20 frames"},
        {"cutting-plane frames", XQWorkBudget::FRAMES,
         [](BoundModel& t) {
             if (t.model->cuttingPlaneCount() == 0)
             {
                 PtrRef<CuttingPlane> plane = new CuttingPlane;
                 plane->setPoint(Vec3d(12.5, 12.5, 12.5));
                 plane->setNormal(Vec3d(1.0, 0.0, 0.0));
                 t.model->addCuttingPlane(plane.get());
                 Error error;
                 EXPECT_TRUE(t.model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
             }
             CuttingPlaneAnimation animation(t.model.get(), 0);
             animation.setPerFrameDistance(0.01);
             animation.setFrameCount(20);
             animation.generateAnimation();
         },
         update, planeCharge, "The cutting-plane animation asks for 20 frames"},
        {"contour segments of a cutting plane", XQWorkBudget::CUTTING_PLANE_CONTOUR_SEGMENTS,
         [contourPlane](BoundModel& t) { contourPlane(t, BOUND_SCALAR); },
         [contourPlane](BoundModel& t) { contourPlane(t, -1); }, planeCharge, "The contour lines ask for 10 levels"},
        {"a particle-trace group and its seeds", XQWorkBudget::DERIVED_OBJECTS,
         [](BoundModel& t) {
             t.apply("particle_trace_group",
                     {{"seed_points", Variant(std::vector<Variant>(3, Variant(Vec3d(12.5, 12.5, 12.5))))}});
         },
         [](BoundModel& t) { t.model->removeAllParticleTraceGroups(); }, none,
         "The case asks for 1 particle-trace groups; 1 of them are left out"},
        {"legend markers", XQWorkBudget::LEGEND_MARKERS,
         [](BoundModel& t) {
             t.apply("overlay_color_legend", {{"context_result_id", Variant(BOUND_SCALAR)},
                                              {"marker_position", accountTestTexts(3, "above")},
                                              {"marker_colors", Variant(std::vector<Variant>(3, Variant(Color3f(1, 0, 0))))},
                                              {"marker_descriptions", accountTestTexts(3, "hot")},
                                              {"custom_legend_title", Variant("Heat")}});
             EXPECT_EQ(Str("Heat"), t.model->scalarSettings(BOUND_SCALAR)->customLegendTitle());
         },
         [](BoundModel& t) {
             t.model->scalarSettings(BOUND_SCALAR)->clearColorMarkers();
             t.model->scalarSettings(BOUND_SCALAR)->setCustomLegendTitle(Str());
         },
         none, "The colour legend asks for 3 markers"},
        {"overlay plots", XQWorkBudget::PLOTS_AND_CURVES, [plots](BoundModel& t) { plots(t, 2); },
         [plots](BoundModel& t) { plots(t, 0); }, [](BoundModel& t) { return XQWorkBudget::CopyUnits(t.work()); },
         "The overlay plots ask for 2 plots"},
    };
}

} // namespace

// Every kind of count draws from the model's one account: a count that fits in what the account leaves besides
// another holder's charge is let in, and with one unit less left it is refused with an error that names it while
// the block goes on showing. A fresh block gives what the count takes.
TEST(StoredCountBoundTest, EveryCountDrawsFromWhatTheOneAccountLeaves)
{
    for (const AccountRow& row : accountRows())
    {
        SCOPED_TRACE(row.name);
        BoundModel t;
        ASSERT_TRUE(t.updated);
        XQWorkBudget* budget = t.frameSet()->GetWorkBudget();
        row.ask(t);
        const int64_t taken = budget->GetCharged(row.kind);
        ASSERT_GT(taken, 0);
        ASSERT_EQ(taken + (row.kind == XQWorkBudget::DERIVED_OBJECTS ? 0 : planeChargeOf(t)), budget->GetCharged());
        const int64_t units = XQWorkBudget::ModelUnits(t.work());
        const int other = 0;
        for (const int64_t shortBy : {int64_t(0), int64_t(1)})
        {
            SCOPED_TRACE(shortBy);
            row.drop(t);
            EXPECT_EQ(0, budget->GetCharged(row.kind));
            // Another holder's charge leaves the count what it takes, or one unit less.
            const XQWorkBudget::Count otherKind =
                row.kind == XQWorkBudget::PLOTS_AND_CURVES ? XQWorkBudget::LEGEND_MARKERS : XQWorkBudget::PLOTS_AND_CURVES;
            budget->Charge(&other, otherKind, units - taken - row.beside(t) + shortBy);
            zrf::LogCaptureScope capture;
            row.ask(t);
            EXPECT_EQ(shortBy ? 0 : taken, budget->GetCharged(row.kind));
            EXPECT_EQ(shortBy != 0, ugErrorLogged(capture, row.refusal));
            EXPECT_LE(budget->GetCharged(), units);
            XQFrame* shown = t.frame(0);
            ASSERT_TRUE(shown && shown->GetZrfModel());
            EXPECT_GT(shown->GetZrfModel()->partCount(), 0u);
            EXPECT_TRUE(t.model->boundingBox().isValid());
        }
    }
}

// Two counts of different kinds, each within the account alone, are refused together: mode-shape frames that take
// most of it leave too little for mirror copies that would fit alone, and the copies are drawn once the frames go.
TEST(StoredCountBoundTest, TwoKindsThatEachFitAloneExceedTheAccountTogether)
{
    BoundModel t;
    ASSERT_TRUE(t.updated);
    size_t baseParts = 0;
    ASSERT_TRUE(t.updateAndFrame(&baseParts));
    const XQFrameWork work = t.work();
    const int frames = static_cast<int>(XQWorkBudget::MaxFrames(XQWorkBudget::FrameBytes(work, true), work) * 3 / 5);
    const int passes = static_cast<int>(XQWorkBudget::MaxMirrorCopies(work) * 3 / 5);
    ASSERT_GT(frames, 10);
    ASSERT_GT(passes, 10);

    t.apply("state_selection", {{"num_mode_shape_frames", Variant(frames)}});
    size_t parts = 0;
    ASSERT_TRUE(t.updateAndFrame(&parts));
    ASSERT_EQ(static_cast<size_t>(frames), t.model->frameCount());

    t.apply("mirror_settings", {{"num_mirror_passes", Variant(passes)}});
    {
        zrf::LogCaptureScope capture;
        EXPECT_TRUE(t.updateAndFrame(&parts));
        EXPECT_EQ(baseParts, parts);
        EXPECT_TRUE(ugErrorLogged(capture, "The mirror settings ask for"));
    }

    t.model->modelSpec().modeShapeAnimation().setFrameCount(0);
    {
        zrf::LogCaptureScope capture;
        EXPECT_TRUE(t.updateAndFrame(&parts));
        EXPECT_EQ(1u, t.model->frameCount());
        EXPECT_EQ(baseParts * static_cast<size_t>(passes + 1), parts);
        EXPECT_FALSE(ugErrorLogged(capture, "The mirror settings ask for"));
    }

    // The copies now hold most of the account: the frames that fitted before are refused.
    t.apply("state_selection", {{"num_mode_shape_frames", Variant(frames)}});
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(t.updateAndFrame(&parts));
    EXPECT_EQ(1u, t.model->frameCount());
    EXPECT_TRUE(ugErrorLogged(capture, "The animation asks for"));
}

// A stored set of a long class type is told apart from every handler's sets without its class type being copied:
// applying it to a model holds no more than a fraction of the text's bytes, whatever the number of handlers that
// ask whether the set is theirs.
TEST(StoredCountBoundTest, ALongClassTypeIsComparedInPlace)
{
    BoundModel bound;
    ASSERT_TRUE(bound.updated);
    const Str classType(std::string(size_t(1) << 20, 'c').c_str());
    PtrRef<PropertySetCollection> collection = new PropertySetCollection;
    for (int i = 0; i < 3; ++i) collection->addPropertySet(new PropertySet(classType));
    const int64_t peak = PeakBytes::during(
        [&] { PropertyApplierXQFx(collection.get(), nullptr).applyToModel(bound.model.get()); });
    EXPECT_LT(peak, static_cast<int64_t>(classType.size()));
}

namespace {

// A block file of parts side by side (XqfTestFiles::WriteHexParts), written on first use and removed at exit
// ("unwritten" when writing failed).
const std::string& pricedPartsFile(int partsPerEdge, int cellsPerPartEdge)
{
    struct File
    {
        std::string path;
        File(int parts, int cells) : path(XqfTestFiles::TempPath("ug-priced-parts-" + std::to_string(parts)))
        {
            if (!XqfTestFiles::WriteHexParts(path, parts, cells))
            {
                std::remove(path.c_str());
                path = "unwritten";
            }
        }
        ~File() { std::remove(path.c_str()); }
    };
    static const File manyParts(10, 1);
    static const File onePart(1, 10);
    return partsPerEdge > 1 ? manyParts.path : onePart.path;
}

} // namespace

// Cutting planes, isosurfaces and isovolumes are made part by part, and a trace step that leaves its part searches
// every part: each is priced by the parts of the model at hand, already when a case's stored sets are applied, before
// its first frame is made. On a thousand parts of one hexahedron each, 150 isosurfaces or isovolumes or 200 trace
// seeds are taken up to what the account holds and the rest refused with an error that names the count and the
// parts; on one part of the same thousand hexahedra the same counts are all taken. The model is shown either way.
TEST(StoredCountBoundTest, DerivedObjectsArePricedByThePartsTheyAreMadeOver)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    const std::vector<Variant> seeds(200, Variant(Vec3d(4.5, 4.5, 4.5)));
    struct Row
    {
        const char* name;
        const char* classType;
        int sets;
        UgTestValues values;
        size_t (UnstructGridModel::*count)() const;
        const char* refusal;
    };
    const Row rows[] = {
        {"150 isosurfaces", "isosurface", 150, {{"iso_value", Variant(0.5)}}, &UnstructGridModel::isosurfaceCount,
         "The case asks for 150 isosurfaces; "},
        {"150 isovolumes", "isovolume", 150, {{"min_iso_value", Variant(0.5)}}, &UnstructGridModel::isovolumeCount,
         "The case asks for 150 isovolumes; "},
        {"a trace group of 200 seeds", "particle_trace_group", 1, {{"seed_points", Variant(seeds)}},
         &UnstructGridModel::particleTraceGroupCount, "The case asks for 1 particle-trace groups; 1 of them"},
    };
    for (const int partsPerEdge : {10, 1})
    {
        const int parts = partsPerEdge * partsPerEdge * partsPerEdge;
        SCOPED_TRACE(parts);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
            ASSERT_TRUE(source->open(Str(pricedPartsFile(partsPerEdge, 11 - partsPerEdge)), nullptr));
            PtrRef<UnstructGridModel> model = new UnstructGridModel;
            model->setDataSource(source.get());
            ASSERT_EQ(0u, model->frameCount());
            PtrRef<PropertySetCollection> collection = new PropertySetCollection;
            for (int i = 0; i < row.sets; ++i) collection->addPropertySet(ugTestSet(row.classType, row.values).get());
            zrf::LogCaptureScope capture;
            PropertyApplierXQFx(collection.get(), nullptr).applyToModel(model.get());
            const size_t taken = (model.get()->*row.count)();
            if (parts > 1)
            {
                EXPECT_LT(taken, static_cast<size_t>(row.sets));
                // What the sections make is drawn again in every frame: however large the model's budget, they
                // take no more than their share of it.
                const XQFrameWork work = XQWorkBudget::ModelWork(*model->internal_xqFrameSet());
                if (row.sets > 1)
                    EXPECT_LE(static_cast<int64_t>(taken) * XQWorkBudget::SectionUnits(work),
                              XQWorkBudget::DerivedObjectsShare(work));
                EXPECT_TRUE(ugErrorLogged(capture, row.refusal));
                EXPECT_TRUE(ugErrorLogged(capture, "a model of 1000 parts"));
            }
            else
            {
                EXPECT_EQ(static_cast<size_t>(row.sets), taken);
                EXPECT_FALSE(ugLogged(capture, "The case asks for"));
            }
            model->modelSpec().setStateId(1);
            Error error;
            EXPECT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
            ASSERT_EQ(1u, model->frameCount());
            EXPECT_EQ(parts, model->internal_xqFrameSet()->GetFrame(0)->GetNumParts());
        }
    }
}

// A trace group in a model stays on its account when its seeds, its limit of points or its directions change: on a
// thousand parts, 200 seeds of 5,000 points each way are refused with an error and the group keeps its one seed;
// with 10 points the same seeds are taken, and then 5,000 points are refused. The charge follows every change.
TEST(StoredCountBoundTest, AChangedTraceGroupStaysWithinTheAccount)
{
    PtrRef<Instance> instance = ugTestStartComponent();
    PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
    ASSERT_TRUE(source->open(Str(pricedPartsFile(10, 1)), nullptr));
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    const XQWorkBudget* budget = frameSet->GetWorkBudget();
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setSeedPoints({Vec3d(4.5, 4.5, 4.5)});
    model->addParticleTraceGroup(group.get());
    ASSERT_EQ(1u, model->particleTraceGroupCount());
    const std::vector<Vec3d> seeds(200, Vec3d(4.5, 4.5, 4.5));
    const auto charged = [&] {
        return budget->GetCharged(XQWorkBudget::DERIVED_OBJECTS) ==
               XQWorkBudget::TraceGroupUnits(*group->internal_private()->xqGroup(), XQWorkBudget::ModelWork(*frameSet));
    };
    ASSERT_TRUE(charged());

    struct Step
    {
        const char* name;
        std::function<void()> change;
        size_t seeds;
        int points;
        const char* refusal; // null: taken
    };
    const Step steps[] = {
        {"200 seeds", [&] { group->setSeedPoints(seeds); }, 1, 5000, "The particle-trace group's 200 seed points are refused"},
        {"10 points", [&] { group->setMaximumNumberOfPointsToCompute(10); }, 1, 10, nullptr},
        {"200 seeds of 10 points", [&] { group->setSeedPoints(seeds); }, 200, 10, nullptr},
        {"5,000 points", [&] { group->setMaximumNumberOfPointsToCompute(5000); }, 200, 10,
         "The particle-trace group's 5000 points to compute are refused"},
        {"forward only", [&] { group->setComputeBackward(false); }, 200, 10, nullptr},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        zrf::LogCaptureScope capture;
        step.change();
        EXPECT_EQ(step.seeds, group->seedPoints().size());
        EXPECT_EQ(step.points, group->maximumNumberOfPointsToCompute());
        EXPECT_EQ(step.refusal != nullptr, ugErrorLogged(capture, step.refusal ? step.refusal : "are refused"));
        EXPECT_TRUE(charged());
    }
    EXPECT_FALSE(group->computeBackward());
}
