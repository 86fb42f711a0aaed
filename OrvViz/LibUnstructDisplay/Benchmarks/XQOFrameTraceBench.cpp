// Particle tracing through a frame of a million hexahedra in a uniform flow: 100 seeds of up to 5000
// points, search trees included; tracing through a thousand parts beside the same elements in one part; the
// search for the element holding a point among a thousand parts with and without the parts' box tree.

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructDisplay/Tests/Support/XQOManyPartsTraceModel.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const XQResultID TRACE_BENCH_VELOCITY(3, -1);

// One frame over 100 x 100 x 100 unit hexahedra with node velocity (1, 0, 0) and a group of 10 x 10 seeds
// at x = 0.5.
zrf::ref<XQFrameSet> TraceBenchFrameSet()
{
    zrf::ref<XQDatabase> database = new XQDatabase(many_parts_trace::NewEmptyReader());
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database.p());
    frameSet->SetNumParts(1);
    XQPartAttributes& attributes = frameSet->GetPartAttributes(0)->GetPartAttributes();
    attributes.SetVisible(true);
    attributes.SetDisplacements(false);
    attributes.SetTransformations(false);

    zrf::ref<XQDataFEMPart> dataPart = FemTestModels::CreateHexahedronBlockPart(100, 100, 100);
    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    geometry->SetID(0);
    geometry->AddPart(dataPart.p());
    zrf::ref<XQDataState> state = new XQDataState;
    state->SetID(100);
    state->SetDatabase(database.p());
    zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
    model->SetID(0);
    model->SetGeometry(geometry.p());
    zrf::ref<XQDataVectorResult> velocity = new XQDataVectorResult;
    velocity->SetID(TRACE_BENCH_VELOCITY);
    zrf::ref<XQDataPartVectorResult> partVelocity = new XQDataPartVectorResult;
    XQVectorArray vectors;
    vectors.Alloc(dataPart->GetNodes()->GetNumNodes());
    for (int i = 0; i < dataPart->GetNodes()->GetNumNodes(); ++i) {
        vectors.Add(XQVector(1, 0, 0));
    }
    partVelocity->CopyVectors(vectors);
    velocity->AddPart(partVelocity.p());
    model->AddVector(velocity.p());
    state->AddFEMModel(model.p());

    frameSet->SetNumFrames(1);
    auto* frame = new XQFrame;
    frame->SetDataStateID(100);
    frame->SetDataState(state.p());
    frameSet->SetFrame(0, frame);
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(100, 0, 0, 1));
    part->SetNodes(dataPart->GetNodes());
    part->SetDataPart(dataPart.p());
    part->ComputeBoundingBox(true);
    frame->SetNumParts(1);
    frame->SetPart(0, part);

    auto* group = new XQParticleTraceGroup;
    group->SetID(1);
    group->SetVectorID(TRACE_BENCH_VELOCITY);
    group->SetMaxNumPoints(5000);
    group->SetBackward(false);
    XQVectorArray seeds;
    for (int j = 0; j < 10; ++j) {
        for (int k = 0; k < 10; ++k) {
            seeds.AddGrow(XQVector(0.5, 5.5 + 10 * j, 5.5 + 10 * k));
        }
    }
    group->SetSeedPoints(seeds);
    frameSet->GetParticleTraceManager()->AddGroup(group);
    return frameSet;
}

// One round on a new model: element search tree, neighbours and the traces.
void BM_UpdateParticleTraces100SeedsFirstRun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        zrf::ref<XQFrameSet> frameSet = TraceBenchFrameSet();
        state.ResumeTiming();
        frameSet->UpdateParticleTraces(-1, true, nullptr);
        state.PauseTiming();
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
        frameSet = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateParticleTraces100SeedsFirstRun)->Unit(benchmark::kMillisecond)->Iterations(2);

// Recomputing every trace once the trees exist.
void BM_UpdateParticleTraces100Seeds(benchmark::State& state)
{
    zrf::ref<XQFrameSet> frameSet = TraceBenchFrameSet();
    frameSet->UpdateParticleTraces(-1, true, nullptr);
    long long steps = 0;
    for (auto _ : state) {
        frameSet->UpdateParticleTraces(-1, true, nullptr);
        const XQFrame* frame = frameSet->GetFrame(0);
        for (int i = 0; i < frame->GetNumParticleTraces(); ++i) {
            const XQParticleTraceData* data = frame->GetParticleTrace(i)->GetData();
            steps += data ? data->GetNumPoints() : 0;
        }
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
}
BENCHMARK(BM_UpdateParticleTraces100Seeds)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A frame-set pick (mode 2) down through the centre of the block's top.
void BM_FrameSetPickMode2(benchmark::State& state)
{
    zrf::ref<XQFrameSet> frameSet = TraceBenchFrameSet();
    if (!frameSet->GetGenerator()->UpdateVizModel(0, nullptr, false)) {
        state.SkipWithError("no render data");
        return;
    }
    XQRaySpecification ray;
    ray.GetRay().setOrigin(zrf::Vec3d(50.3, 50.7, 200));
    ray.GetRay().setDirection(zrf::Vec3d(0, 0, -1));
    ray.SetPickMode(2);
    XQPickResult result;
    if (!frameSet->Pick(ray, 0, &result)) {
        state.SkipWithError("no hit");
        return;
    }
    for (auto _ : state) {
        frameSet->Pick(ray, 0, &result);
        benchmark::DoNotOptimize(result.GetNumItems());
    }
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
}
BENCHMARK(BM_FrameSetPickMode2)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The traces of 16 seeds swirling up through a cube of 10 x 10 x 10 unit hexahedra, up to 5000 points each way,
// computed again each round: range(0) 10 holds each hexahedron in a part of its own (a thousand parts: a step that
// leaves its part looks among the parts for where it goes on), range(0) 1 all of them in one part, the baseline of
// the same steps through the same elements. Counters: the points computed per second, and the part boxes tested
// and parts whose elements were searched per point.
void BM_TracesThroughManyParts(benchmark::State& state)
{
    const int partsPerEdge = static_cast<int>(state.range(0));
    many_parts_trace::Model model(partsPerEdge, 10 / partsPerEdge);
    model.AddGroup(many_parts_trace::Seeds(16, model.edge), 5000);
    model.frameSet->UpdateParticleTraces(-1, true, nullptr);
    const XQFrame* frame = model.Frame();
    frame->ResetPartSearchStatistics();
    long long points = 0;
    for (auto _ : state) {
        model.frameSet->UpdateParticleTraces(-1, true, nullptr);
        for (int i = 0; i < frame->GetNumParticleTraces(); ++i) {
            const XQParticleTraceData* data = frame->GetParticleTrace(i)->GetData();
            points += data ? data->GetNumPoints() : 0;
        }
    }
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
    const double perPoint = points > 0 ? 1.0 / static_cast<double>(points) : 0.0;
    state.counters["boxes/point"] = static_cast<double>(frame->GetNumPartBoxTests()) * perPoint;
    state.counters["searched/point"] = static_cast<double>(frame->GetNumPartElementSearches()) * perPoint;
}
BENCHMARK(BM_TracesThroughManyParts)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

// One search for the element holding a point among the thousand parts, at 64 points spread over the cube:
// range(0) 1 through the box tree of a part search scope, 0 testing every part's box (what a search does outside a
// scope), side by side.
void BM_FindElementAmongThousandParts(benchmark::State& state)
{
    many_parts_trace::Model model(10, 1);
    const XQFrame* frame = model.Frame();
    std::unique_ptr<XQFrame::PartSearchScope> scope;
    if (state.range(0) != 0) {
        scope.reset(new XQFrame::PartSearchScope(*frame));
    }
    const std::vector<XQVector> points = many_parts_trace::Seeds(64, model.edge);
    size_t next = 0;
    for (auto _ : state) {
        int part = -1;
        int element = -1;
        int face = -1;
        frame->FindElementFromPoint(points[next], &part, &element, &face, nullptr, 1e-6, true);
        benchmark::DoNotOptimize(part);
        next = (next + 1) % points.size();
    }
}
BENCHMARK(BM_FindElementAmongThousandParts)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
