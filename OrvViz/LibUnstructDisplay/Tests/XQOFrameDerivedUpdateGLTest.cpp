// Derived objects of a model loaded from a block file, drawn through the frame-set model into 256 x 64 and
// read back: quick updates of the frame set reach cutting planes, isosurfaces, isovolumes and particle
// traces; the render model orders them around the mirror copies; results only derived objects carry get
// full ranges and vector scales, precomputed ones included.
//
// The file: a bar of 14 x 2 x 2 unit hexahedra over [0, 14] x [0, 2] x [0, 2] (part 1) with the node scalar
// 1 "Sum" s = x + z and the node vector 1 "Flow" (0, 1, 0), state 1. Looking down -z, the derived objects
// lie side by side, each alone over its stretch of x: the cutting plane x = z over x in [0, 2], the
// isosurface s = 6 over [4, 6], the isovolume 9.5 <= s <= 11 over [7.5, 11] and a particle trace along y
// at x = 12.5. The bar itself is drawn as its outline.

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/Tests/XQODisplayRoadTestSupport.h"
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zrf;

namespace derived_update {

constexpr int NX = 14;
constexpr int NY = 2;
constexpr int NZ = 2;
const XQResultID SUM(1, -1);
const XQResultID FLOW(1, -1);
// Results that only the precomputed objects of the second file carry.
const XQResultID ISO_ONLY(5, -1);
const XQResultID PLANE_ONLY(6, -1);
const XQResultID PLANE_ONLY_VECTOR(7, -1);
constexpr int PRECOMPUTED_ISO_ID = 7;
constexpr int PRECOMPUTED_PLANE_ID = 8;

XQFResultStepInfo* Step(int resultBlockID)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = 1;
    step->m_stateNumber = 1;
    step->m_name = XQString(L"State 1");
    step->m_time = 1.0f;
    step->m_resultBlockIDs.AddGrow(resultBlockID);
    return step;
}

bool AddNodeResult(XQFParser& parser, int id, int mapToBlock, const std::vector<float>& values, int dimension)
{
    auto* result = new XQFResultBlock(&parser, id);
    result->SetDimension(dimension);
    result->SetMappingType(XQF_RESULT_PER_NODE);
    result->SetMapToBlockID(mapToBlock);
    const bool set = result->SetResults(values.data(), static_cast<int>(values.size()) / dimension, nullptr);
    return XqfTestFiles::AddAndWrite(parser, result) && set;
}

// A quad over the four points as node block and face set of the ID.
bool AddQuad(XQFParser& parser, int id, const std::vector<XQVector>& corners)
{
    auto* nodes = new XQFNodeBlock(&parser, id);
    nodes->Allocate(4, false);
    for (const XQVector& p : corners) {
        nodes->AddNode(p, -1);
    }
    auto* faces = new XQFIndexedFaceSetBlock(&parser, id);
    faces->SetNodeBlockID(id);
    faces->SetPolygonNodeIDMapping(zrf::TS_FALSE);
    faces->Allocate(1, 4, false);
    const int quad[4] = {0, 1, 2, 3};
    faces->AddPolygon(quad, 4, -1);
    const bool ok = XqfTestFiles::AddAndWrite(parser, nodes);
    return XqfTestFiles::AddAndWrite(parser, faces) && ok;
}

// The bar; with precomputed, also an isosurface (ID 7) whose quad at x = 3 reaches z = 3 and carries the
// values -4, 1, 6, 11, and a cutting plane (ID 8) whose quad at x = 9 carries the values 100 ... 400 and the
// vectors of lengths 3, 4, 0 and 1.
bool WriteBar(const std::string& path, bool precomputed)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [precomputed](XQFParser& parser) {
        bool ok = XqfTestFiles::AddHexGridBlocks(parser, NX, NY, NZ, true, 1, L"Bar");
        constexpr int P = NX + 1;
        constexpr int numNodes = P * (NY + 1) * (NZ + 1);
        std::vector<float> sums;
        std::vector<float> flow;
        for (int i = 0; i < numNodes; ++i) {
            sums.push_back(static_cast<float>(i % P + i / (P * (NY + 1))));
            flow.insert(flow.end(), {0.0f, 1.0f, 0.0f});
        }
        ok = AddNodeResult(parser, 1, 1, sums, 1) && ok;
        ok = AddNodeResult(parser, 2, 1, flow, 3) && ok;
        auto* sum = new XQFLumarqScalarBlock(&parser, 1);
        sum->SetName(XQString(L"Sum"));
        sum->SetResultID(SUM.GetResultID());
        sum->AddStep(Step(1));
        auto* vector = new XQFLumarqVectorBlock(&parser, 1);
        vector->SetName(XQString(L"Flow"));
        vector->SetResultID(FLOW.GetResultID());
        vector->AddStep(Step(2));
        ok = XqfTestFiles::AddAndWrite(parser, sum) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, vector) && ok;
        if (!precomputed) {
            return ok;
        }
        ok = AddQuad(parser, 11, {XQVector(3, 0, 0), XQVector(3, 2, 0), XQVector(3, 2, 3), XQVector(3, 0, 3)}) && ok;
        ok = AddQuad(parser, 12, {XQVector(9, 0, 0), XQVector(9, 2, 0), XQVector(9, 2, 2), XQVector(9, 0, 2)}) && ok;
        ok = AddNodeResult(parser, 21, 11, {-4, 1, 6, 11}, 1) && ok;
        ok = AddNodeResult(parser, 22, 12, {100, 200, 300, 400}, 1) && ok;
        ok = AddNodeResult(parser, 23, 12, {3, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0}, 3) && ok;
        const std::string items[2] = {
            "%ISOSURFACE " + std::to_string(PRECOMPUTED_ISO_ID) + " 1\n1 1 11,21,0,-1\n",
            "%CUTPLANE " + std::to_string(PRECOMPUTED_PLANE_ID) + " 1\n1 1 12,22,0,23,1\n"};
        int id = 100;
        for (const std::string& item : items) {
            auto* block = new XQFInternalStringBlock(&parser, id++);
            block->SetString(XQString(item.c_str()));
            ok = XqfTestFiles::AddAndWrite(parser, block) && ok;
        }
        return ok;
    });
}

// The path of the file, written on first use and removed at exit.
const std::string& BarFile(bool precomputed)
{
    static std::string paths[2];
    std::string& path = paths[precomputed ? 1 : 0];
    if (path.empty()) {
        path = XqfTestFiles::TempPath(precomputed ? "xqf-derived-precomputed" : "xqf-derived-update");
        if (!WriteBar(path, precomputed)) {
            path = "unwritten";
        }
    }
    return path;
}

// The four kinds of derived object the pictures show, in the order of the sample points.
enum Kind
{
    PLANE,
    ISO_SURFACE,
    ISO_VOLUME,
    TRACE,
    NUM_KINDS
};
const char* const KIND_NAMES[NUM_KINDS] = {"cutting plane", "isosurface", "isovolume", "particle trace"};

// A point on each object, seen from above, at y.
XQVector SamplePoint(Kind kind, double y)
{
    switch (kind) {
    case PLANE:
        return XQVector(1, y, 1);
    case ISO_SURFACE:
        return XQVector(5, y, 1);
    case ISO_VOLUME:
        return XQVector(8.25, y, 2);
    default:
        return XQVector(12.5, y, 1);
    }
}

// The value of the sum at the sample point of each object.
double SampleSum(Kind kind)
{
    const XQVector p = SamplePoint(kind, 1.0);
    return p.x + p.z;
}

const XQByteColor RED(180, 0, 0);
const XQByteColor BLUE(0, 0, 180);

using Rgb = std::array<int, 3>;

int Ink(const Rgb& c)
{
    return c[0] + c[1] + c[2];
}

int Dominant(const Rgb& c)
{
    return c[0] >= c[1] && c[0] >= c[2] ? 0 : (c[1] >= c[2] ? 1 : 2);
}

std::string Text(const Rgb& c)
{
    return std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]);
}

} // namespace derived_update

namespace du = derived_update;

class DerivedUpdateGL : public XQDisplayGLFixture
{
public:
    DerivedUpdateGL()
    {
        m_width = 256;
        m_height = 64;
    }

    void TearDown() override
    {
        TearDownModel();
        XQDisplayGLFixture::TearDown();
    }

    void TearDownModel()
    {
        displayRoad::ReleaseFrameModels(m_frameSet.p(), context());
        m_model = nullptr;
        m_frameSet = nullptr;
        m_database = nullptr;
    }

    // Loads the bar, adds the cutting plane, isosurface, isovolume and particle trace (each red; with
    // fringes, each mapping the sum) or the precomputed isosurface and cutting plane, generates state 1 and
    // draws the bar as its outline.
    void Load(bool fringes, bool precomputed = false)
    {
        TearDownModel();
        m_database = new XQDatabase(new XqfResultTestFiles::Reader());
        m_database->SetFilename(XQString(du::BarFile(precomputed).c_str()));
        ASSERT_TRUE(m_database->Open(nullptr, nullptr)) << du::BarFile(precomputed);
        m_frameSet = new XQFrameSet;
        m_frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
        m_frameSet->SetDatabase(m_database.p());
        if (precomputed) {
            AddPrecomputedObjects();
        } else {
            AddObjects(fringes);
        }
        XQFrameGenerator* generator = m_frameSet->GetGenerator();
        XQIntArray states;
        states.AddGrow(1);
        generator->SetStateIDs(states);
        XQIntArray models;
        m_database->GetMetaData()->GetAllFEMModelIDs(&models);
        generator->SetFEMModelIDs(models);
        generator->SetFringeResultID(du::SUM);
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        ASSERT_EQ(1, m_frameSet->GetNumFrames());
        m_frameSet->UpdatePartAttributes();
        ASSERT_EQ(1, m_frameSet->GetNumParts());
        m_frameSet->SetPartAttributeDrawStyle(XQ_PA_DRAW_STYLE, XQ_DRAWSTYLE_OUTLINE, 0, 0);
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        m_legend = m_frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, du::SUM);
        ASSERT_NE(nullptr, m_legend);
        m_model = new XQZrfFrameSetModel(m_frameSet.p());
        m_camera = new Camera;
        m_camera->setViewport(0, 0, 256, 64);
        m_camera->setFromLookAt(Vec3d(7, 1, 10), Vec3d(7, 1, 0), Vec3d(0, 1, 0));
        m_camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
    }

    void AddObjects(bool fringes)
    {
        XQCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
        const int plane = planes->Add(-1, false);
        planes->SetPos(plane, XQVector(1, 1, 1));
        planes->SetNormal(plane, XQVector(-1, 0, 1));
        planes->GetAttributes(plane)->surfaceColor = du::RED;

        XQIsoSurfaceManager* isoSurfaces = m_frameSet->GetIsoSurfaceManager();
        const int iso = isoSurfaces->Add(-1, false);
        isoSurfaces->SetIsoScalarID(iso, du::SUM);
        isoSurfaces->SetIsoScalarValue(iso, 6.0);
        isoSurfaces->GetAttributes(iso)->color = du::RED;

        XQIsoVolumeManager* isoVolumes = m_frameSet->GetIsoVolumeManager();
        const int volume = isoVolumes->Add(-1, false);
        isoVolumes->SetIsoScalarID(volume, du::SUM);
        isoVolumes->SetMinIsoScalarValue(volume, 9.5);
        isoVolumes->SetMaxIsoScalarValue(volume, 11.0);
        isoVolumes->GetAttributes(volume)->color = du::RED;

        auto* group = new XQParticleTraceGroup;
        group->SetID(1);
        group->SetVectorID(du::FLOW);
        group->SetMaxNumPoints(500);
        group->SetForward(true);
        group->SetBackward(true);
        zrf::ref<XQParticleTraceMethod> method = new XQBasicParticle;
        group->SetMethod(method.p());
        XQVectorArray seeds;
        seeds.AddGrow(XQVector(12.5, 1.0, 1.0));
        group->SetSeedPoints(seeds);
        XQParticleTraceAttributes& look = group->GetAttributes();
        look.SetDrawType(XQ_PTDT_CYLINDERS);
        look.Set3DPrimitiveRadius(0.3);
        look.Set3DPrimitiveRadiusRelativeToModelExtent(false);
        look.SetColor(du::RED);
        look.SetFringes(fringes);
        m_frameSet->GetParticleTraceManager()->AddGroup(group);

        if (fringes) {
            planes->SetMapScalarID(plane, du::SUM);
            isoSurfaces->SetMapScalarID(iso, du::SUM);
            isoVolumes->SetMapScalarID(volume, du::SUM);
            group->SetMapScalarID(du::SUM);
        }
    }

    // The stored isosurface and cutting plane, mapping results that no part or state carries.
    void AddPrecomputedObjects()
    {
        XQIsoSurfaceManager* isoSurfaces = m_frameSet->GetIsoSurfaceManager();
        const int iso = isoSurfaces->Add(du::PRECOMPUTED_ISO_ID, false);
        isoSurfaces->SetIsoScalarID(iso, du::SUM);
        isoSurfaces->SetIsoScalarValue(iso, 3.0);
        isoSurfaces->SetMapScalarID(iso, du::ISO_ONLY);
        XQCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
        const int plane = planes->Add(du::PRECOMPUTED_PLANE_ID, false);
        planes->SetPos(plane, XQVector(9, 1, 1));
        planes->SetNormal(plane, XQVector(1, 0, 0));
        planes->SetMapScalarID(plane, du::PLANE_ONLY);
        planes->SetMapVectorID(plane, du::PLANE_ONLY_VECTOR);
    }

    XQFrame* Frame() { return m_frameSet->GetFrame(0); }
    XQParticleTraceGroup* TraceGroup() { return m_frameSet->GetParticleTraceManager()->GetGroup(0); }

    // The frame drawn through the frame-set model on black, with the view clipping planes in eye space.
    TestImage Draw()
    {
        m_model->setFrameIndex(0);
        m_model->updateBoundingBoxesRecursive();
        m_frameSet->ApplyCameraTransformationToClippingPlanes(*m_camera);
        return RenderModel(m_model.p(), m_camera.p(), "derived updates");
    }

    du::Rgb Sample(const TestImage& image, du::Kind kind, double y) const
    {
        return Sample(image, du::SamplePoint(kind, y));
    }

    du::Rgb Sample(const TestImage& image, const XQVector& p) const
    {
        Vec3d screen;
        m_camera->project(Vec3d(p.x, p.y, p.z), &screen);
        const uint8_t* c = image.pixel(static_cast<int>(screen.x()), static_cast<int>(screen.y()));
        return du::Rgb{c[0], c[1], c[2]};
    }

    // The dominant channel of the legend's colour of the value.
    int LegendDominant(double value) const
    {
        XQByteColor c;
        m_legend->GetInterpolatedColor(value, &c);
        return du::Dominant(du::Rgb{c.r, c.g, c.b});
    }

    void SetLegendRange(double min, double max)
    {
        m_legend->SetRange(XQRealRange(min, max), true);
        m_legend->Generate();
    }

    ref<XQDatabase> m_database;
    ref<XQFrameSet> m_frameSet;
    ref<XQZrfFrameSetModel> m_model;
    ref<Camera> m_camera;
    XQColorLegend* m_legend = nullptr;
};

namespace derived_update {

// One attribute change: applied and sent through the frame set's quick update; then every kind is checked
// on the pictures before and after at y = 0.5 and y = 1.5. A change that can be undone is, and the picture
// must come back.
struct QuickUpdateCase
{
    const char* name;
    bool fringes;
    void (*change)(DerivedUpdateGL& test);
    void (*expect)(DerivedUpdateGL& test, Kind kind, const Rgb& before, const Rgb& after, const Rgb& beforeHigh,
                   const Rgb& afterHigh);
    void (*undo)(DerivedUpdateGL& test);
};

void ExpectUnchanged(const Rgb& before, const Rgb& after)
{
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(before[c], after[c], 3) << Text(before) << " / " << Text(after);
    }
}

const QuickUpdateCase QUICK_UPDATE_CASES[] = {
    {"colour", false,
     [](DerivedUpdateGL& test) {
         XQFrameSet* frameSet = test.m_frameSet.p();
         frameSet->GetCutPlaneManager()->GetAttributes(0)->surfaceColor = BLUE;
         frameSet->GetIsoSurfaceManager()->GetAttributes(0)->color = BLUE;
         frameSet->GetIsoVolumeManager()->GetAttributes(0)->color = BLUE;
         test.TraceGroup()->GetAttributes().SetColor(BLUE);
         frameSet->QuickUpdate(XQ_QUT_EFFECTS);
     },
     [](DerivedUpdateGL&, Kind, const Rgb& before, const Rgb& after, const Rgb&, const Rgb&) {
         EXPECT_EQ(0, Dominant(before)) << Text(before);
         EXPECT_EQ(2, Dominant(after)) << Text(after);
     },
     nullptr},
    {"opacity", false,
     [](DerivedUpdateGL& test) {
         XQFrameSet* frameSet = test.m_frameSet.p();
         frameSet->GetCutPlaneManager()->GetAttributes(0)->opacity = 0.25f;
         frameSet->GetIsoSurfaceManager()->GetAttributes(0)->opacity = 0.25f;
         frameSet->GetIsoVolumeManager()->GetAttributes(0)->opacity = 0.25f;
         frameSet->QuickUpdate(XQ_QUT_EFFECTS_HINTS);
     },
     [](DerivedUpdateGL&, Kind kind, const Rgb& before, const Rgb& after, const Rgb&, const Rgb&) {
         if (kind == TRACE) {
             ExpectUnchanged(before, after);  // traces have no opacity
             return;
         }
         // A quarter of the colour over black.
         EXPECT_GT(Ink(after), 10) << Text(after);
         EXPECT_LT(Ink(after), Ink(before) / 2) << Text(before) << " / " << Text(after);
     },
     nullptr},
    {"highlight", false,
     [](DerivedUpdateGL& test) {
         XQFrameSet* frameSet = test.m_frameSet.p();
         frameSet->GetCutPlaneManager()->GetAttributes(0)->highlight = true;
         frameSet->GetIsoSurfaceManager()->GetAttributes(0)->highlight = true;
         frameSet->GetIsoVolumeManager()->GetAttributes(0)->highlight = true;
         frameSet->QuickUpdate(XQ_QUT_EFFECTS);
     },
     [](DerivedUpdateGL&, Kind kind, const Rgb& before, const Rgb& after, const Rgb&, const Rgb&) {
         if (kind == TRACE) {
             ExpectUnchanged(before, after);  // traces have no highlight
             return;
         }
         // The highlight adds a grey glow: green and blue rise above the red surface's.
         EXPECT_GT(after[1], before[1] + 40) << Text(before) << " / " << Text(after);
         EXPECT_GT(after[2], before[2] + 40) << Text(before) << " / " << Text(after);
     },
     nullptr},
    {"legend range", true,
     [](DerivedUpdateGL& test) {
         test.SetLegendRange(0.0, 1000.0);
         test.m_frameSet->QuickUpdate(XQ_QUT_CONTOUR_LINES);
     },
     [](DerivedUpdateGL& test, Kind kind, const Rgb& before, const Rgb& after, const Rgb&, const Rgb&) {
         // Every sum lies at the top of the first range and at the bottom of the second.
         const int bottom = test.LegendDominant(0.0);
         ASSERT_NE(test.LegendDominant(1000.0), bottom);
         EXPECT_EQ(test.LegendDominant(1000.0), Dominant(before)) << Text(before) << " at " << SampleSum(kind);
         EXPECT_EQ(bottom, Dominant(after)) << Text(after) << " at " << SampleSum(kind);
     },
     nullptr},
    {"view clipping", false,
     [](DerivedUpdateGL& test) {
         // The view plane y = 1 keeps y < 1.
         ASSERT_TRUE(test.m_frameSet->SetViewClippingActive(true, false));
         zrf::ref<ClipPlaneSet> planes = new ClipPlaneSet;
         planes->addPlane(Plane(0, -1, 0, 1));
         test.m_frameSet->ApplyViewClippingPlanes(planes.p(), nullptr);
     },
     [](DerivedUpdateGL&, Kind, const Rgb& before, const Rgb& after, const Rgb& beforeHigh, const Rgb& afterHigh) {
         EXPECT_GT(Ink(beforeHigh), 60) << Text(beforeHigh);
         EXPECT_LT(Ink(afterHigh), 30) << "clipped: " << Text(afterHigh);
         ExpectUnchanged(before, after);
     },
     [](DerivedUpdateGL& test) {
         ASSERT_TRUE(test.m_frameSet->SetViewClippingActive(false, false));
         test.m_frameSet->ApplyViewClippingPlanes(nullptr, nullptr);
     }},
    {"hiding the part", false,
     [](DerivedUpdateGL& test) {
         XQFrameSet* frameSet = test.m_frameSet.p();
         frameSet->GetCutPlaneManager()->GetParameters(0)->SetVisiblePartsOnly(true);
         frameSet->GetIsoSurfaceManager()->GetParameters(0)->SetVisiblePartsOnly(true);
         frameSet->GetIsoVolumeManager()->GetParameters(0)->SetVisiblePartsOnly(true);
         // Computed for the visible part first, then the part goes.
         test.Draw();
         frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, false, 0, 0);
         frameSet->QuickUpdate(XQ_QUT_RENDER_PARTS);
         // The quick update itself recomputed them, before any drawing asks.
         XQFrame* frame = test.Frame();
         EXPECT_EQ(frameSet->GetCutPlaneManager()->GetParameters(0)->GetVersion(),
                   frame->GetCutPlane(0)->GetComputedParameters().GetVersion());
         EXPECT_EQ(frameSet->GetIsoSurfaceManager()->GetParameters(0)->GetVersion(),
                   frame->GetIsoSurface(0)->GetComputedParameters().GetVersion());
         EXPECT_EQ(frameSet->GetIsoVolumeManager()->GetParameters(0)->GetVersion(),
                   frame->GetIsoVolume(0)->GetComputedParameters().GetVersion());
     },
     [](DerivedUpdateGL&, Kind kind, const Rgb& before, const Rgb& after, const Rgb&, const Rgb&) {
         EXPECT_GT(Ink(before), 60) << Text(before);
         if (kind == TRACE) {
             ExpectUnchanged(before, after);  // traces follow no part filter
             return;
         }
         EXPECT_LT(Ink(after), 30) << Text(after);
     },
     nullptr},
};

} // namespace derived_update

TEST_F(DerivedUpdateGL, QuickUpdatesReachEveryKindOfDerivedObject)
{
    for (const du::QuickUpdateCase& c : du::QUICK_UPDATE_CASES) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Load(c.fringes));
        if (c.fringes) {
            SetLegendRange(-1000.0, 14.0);
        }
        const TestImage before = Draw();
        ASSERT_NO_FATAL_FAILURE(c.change(*this));
        const TestImage after = Draw();
        for (int k = 0; k < du::NUM_KINDS; ++k) {
            SCOPED_TRACE(du::KIND_NAMES[k]);
            const du::Kind kind = static_cast<du::Kind>(k);
            EXPECT_GT(du::Ink(Sample(before, kind, 0.5)), 60) << du::Text(Sample(before, kind, 0.5));
            c.expect(*this, kind, Sample(before, kind, 0.5), Sample(after, kind, 0.5), Sample(before, kind, 1.5),
                     Sample(after, kind, 1.5));
        }
        if (!c.undo) {
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(c.undo(*this));
        const TestImage undone = Draw();
        for (int k = 0; k < du::NUM_KINDS; ++k) {
            SCOPED_TRACE(std::string("undone, ") + du::KIND_NAMES[k]);
            for (double y : {0.5, 1.5}) {
                du::ExpectUnchanged(Sample(before, static_cast<du::Kind>(k), y), Sample(undone, static_cast<du::Kind>(k), y));
            }
        }
    }
}

TEST_F(DerivedUpdateGL, RenderModelPutsCuttingPlanesAfterTheMirrorCopies)
{
    ASSERT_NO_FATAL_FAILURE(Load(false));
    // A cut surface: a unit quad at z = 1.5 over x in [2.5, 3.5].
    XQCutSurfaceManager* surfaces = m_frameSet->GetCutSurfaceManager();
    const int surface = surfaces->Add(-1, false);
    zrf::ref<XQNodes> nodes = new XQNodes(false);
    for (const XQVector& p : {XQVector(2.5, 0.5, 1.5), XQVector(3.5, 0.5, 1.5), XQVector(3.5, 1.5, 1.5),
                              XQVector(2.5, 1.5, 1.5)}) {
        nodes->AddGrow(p, -1);
    }
    zrf::ref<XQIFS> faces = new XQIFS;
    const int quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(faces->AddGrowPolygon(quad, 4, -1));
    surfaces->GetParameters(surface)->SetIFS(faces.p());
    surfaces->GetParameters(surface)->SetNodes(nodes.p());
    XQMirrorHandler* handler = m_frameSet->GetMirrorHandler();
    handler->SetPlane(1, XQPlane(1, 0, 0, 0));
    handler->SetReflectionSymmetry(true);
    handler->SetNumRepeats(1);
    handler->SetMirrorDrawing(true);
    Draw();

    // What each object puts into a model of its own: the part, the isosurface, the isovolume, the cut
    // surface (mirrored), then the cutting plane (not mirrored).
    XQFrame* frame = Frame();
    ASSERT_EQ(1, frame->GetNumCutPlanes());
    ASSERT_EQ(1, frame->GetNumCutSurfaces());
    ASSERT_EQ(1, frame->GetNumIsoSurfaces());
    ASSERT_EQ(1, frame->GetNumIsoVolumes());
    ref<ModelBasicList> mirrored = new ModelBasicList;
    frame->GetPart(0)->AppendVisiblePartsToModel(mirrored.p());
    const size_t partParts = mirrored->partCount();
    frame->GetIsoSurface(0)->AppendVisiblePartsToModel(mirrored.p());
    const size_t isoParts = mirrored->partCount();
    frame->GetIsoVolume(0)->AppendVisiblePartsToModel(mirrored.p());
    const size_t volumeParts = mirrored->partCount();
    frame->GetCutSurface(0)->AppendVisiblePartsToModel(mirrored.p());
    ref<ModelBasicList> planes = new ModelBasicList;
    frame->GetCutPlane(0)->AppendVisiblePartsToModel(planes.p());
    ASSERT_GT(partParts, 0u);
    ASSERT_GT(isoParts, partParts);
    ASSERT_GT(volumeParts, isoParts);
    ASSERT_GT(mirrored->partCount(), volumeParts);
    ASSERT_GT(planes->partCount(), 0u);

    ModelBasicList* model = frame->GetZrfModel();
    const size_t n = mirrored->partCount();
    ASSERT_EQ(2 * n + planes->partCount(), model->partCount());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(mirrored->part(i), model->part(i)) << i;
        // The copies come in the same order: new parts sharing the drawables.
        EXPECT_NE(mirrored->part(i), model->part(n + i)) << i;
        EXPECT_EQ(mirrored->part(i)->drawable(), model->part(n + i)->drawable()) << i;
    }
    for (size_t i = 0; i < planes->partCount(); ++i) {
        EXPECT_EQ(planes->part(i), model->part(2 * n + i)) << i;
    }
}

// What the table below reads of a kind of derived object in the frame: its display, its first piece, the render
// part drawn of it, the message its computation logs, where it is seen and how its colour is set.
struct DerivedUpdateKind
{
    const char* name;
    const char* computed;
    XQVector seen;
    const void* (*display)(XQFrame& frame);
    const void* (*piece)(XQFrame& frame);
    zrf::Part* (*surface)(XQFrame& frame);
    void (*colour)(XQFrameSet& frameSet, const XQByteColor& colour);
    // The plane's, the isosurface's and the isovolume's effects are kept by a pick as well; the cut surface's are
    // made again (its computation is kept).
    bool keepsEffects;
};

// The first piece of the first object of a kind whose displays hold their pieces in a list, and its surface part.
template <class Display, Display* (XQFrame::*Get)(int) const>
const void* DerivedUpdateFirstPiece(XQFrame& frame)
{
    Display* display = (frame.*Get)(0);
    return display && display->GetNumFeatureExtractionResults() > 0 ? display->GetFeatureExtractionResults(0) : nullptr;
}

template <class Display, Display* (XQFrame::*Get)(int) const>
zrf::Part* DerivedUpdateFirstSurface(XQFrame& frame)
{
    Display* display = (frame.*Get)(0);
    return display && display->GetNumFeatureExtractionResults() > 0
               ? display->GetSurfacePart(display->GetFeatureExtractionResults(0))
               : nullptr;
}

const DerivedUpdateKind DERIVED_UPDATE_KINDS[] = {
    {"cutting plane", "Cut plane (1) computed", du::SamplePoint(du::PLANE, 0.5),
     [](XQFrame& frame) -> const void* { return frame.GetCutPlane(0); },
     DerivedUpdateFirstPiece<XQDisplayCutPlane, &XQFrame::GetCutPlane>,
     DerivedUpdateFirstSurface<XQDisplayCutPlane, &XQFrame::GetCutPlane>,
     [](XQFrameSet& frameSet, const XQByteColor& colour) {
         frameSet.GetCutPlaneManager()->GetAttributes(0)->surfaceColor = colour;
     },
     true},
    {"isosurface", "Iso surface (1) computed", du::SamplePoint(du::ISO_SURFACE, 0.5),
     [](XQFrame& frame) -> const void* { return frame.GetIsoSurface(0); },
     DerivedUpdateFirstPiece<XQDisplayIsoSurface, &XQFrame::GetIsoSurface>,
     DerivedUpdateFirstSurface<XQDisplayIsoSurface, &XQFrame::GetIsoSurface>,
     [](XQFrameSet& frameSet, const XQByteColor& colour) {
         frameSet.GetIsoSurfaceManager()->GetAttributes(0)->color = colour;
     },
     true},
    {"isovolume", "Iso volume (1) computed", du::SamplePoint(du::ISO_VOLUME, 0.5),
     [](XQFrame& frame) -> const void* { return frame.GetIsoVolume(0); },
     DerivedUpdateFirstPiece<XQDisplayIsoVolume, &XQFrame::GetIsoVolume>,
     DerivedUpdateFirstSurface<XQDisplayIsoVolume, &XQFrame::GetIsoVolume>,
     [](XQFrameSet& frameSet, const XQByteColor& colour) {
         frameSet.GetIsoVolumeManager()->GetAttributes(0)->color = colour;
     },
     true},
    // The quad the test adds at z = 1.5 over [2.5, 3.5] x [0.5, 1.5].
    {"cut surface", "cut surface (1) computed", XQVector(3, 1, 1.5),
     [](XQFrame& frame) -> const void* { return frame.GetCutSurface(0); },
     [](XQFrame& frame) -> const void* {
         XQDisplayCutSurface* display = frame.GetCutSurface(0);
         return display ? display->GetFeatureExtractionResults() : nullptr;
     },
     [](XQFrame& frame) -> zrf::Part* {
         XQDisplayCutSurface* display = frame.GetCutSurface(0);
         return display ? display->GetSurfacePart() : nullptr;
     },
     [](XQFrameSet& frameSet, const XQByteColor& colour) {
         frameSet.GetCutSurfaceManager()->GetAttributes(0)->color = colour;
     },
     false},
};

// Every derived object is computed once for its state. Drawing again, a pick with the quick update of effects that
// follows it, and display updates of the whole model that change nothing it is computed over (as a click on the
// case makes them) keep its computation and its render parts (the plane, the isosurface and the isovolume their
// effects too); a display update after a
// change of its look builds its render parts again from the same computation and shows the change; new frames
// compute it once.
TEST_F(DerivedUpdateGL, AnUnchangedObjectKeepsItsComputationThroughDrawsPicksAndDisplayUpdates)
{
    ASSERT_NO_FATAL_FAILURE(Load(false));
    XQCutSurfaceManager* surfaces = m_frameSet->GetCutSurfaceManager();
    const int cutSurface = surfaces->Add(-1, false);
    zrf::ref<XQNodes> nodes = new XQNodes(false);
    for (const XQVector& p : {XQVector(2.5, 0.5, 1.5), XQVector(3.5, 0.5, 1.5), XQVector(3.5, 1.5, 1.5),
                              XQVector(2.5, 1.5, 1.5)}) {
        nodes->AddGrow(p, -1);
    }
    zrf::ref<XQIFS> faces = new XQIFS;
    const int quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(faces->AddGrowPolygon(quad, 4, -1));
    surfaces->GetParameters(cutSurface)->SetIFS(faces.p());
    surfaces->GetParameters(cutSurface)->SetNodes(nodes.p());
    surfaces->GetAttributes(cutSurface)->color = du::RED;

    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    const auto computations = [&capture](const DerivedUpdateKind& kind) {
        int count = 0;
        for (const zrf::String& message : capture.messages()) {
            count += message.find(zrf::String(kind.computed)) != zrf::String::npos ? 1 : 0;
        }
        return count;
    };
    struct Kept
    {
        const void* display;
        const void* piece;
        ref<Part> surface;
        ref<Effect> effect;
    };
    std::vector<Kept> kept;
    const TestImage first = Draw();
    for (const DerivedUpdateKind& kind : DERIVED_UPDATE_KINDS) {
        SCOPED_TRACE(kind.name);
        ASSERT_EQ(1, computations(kind));
        const Kept now{kind.display(*Frame()), kind.piece(*Frame()), kind.surface(*Frame()), nullptr};
        ASSERT_NE(nullptr, now.display);
        ASSERT_NE(nullptr, now.piece);
        ASSERT_TRUE(now.surface.notNull());
        kept.push_back(now);
        kept.back().effect = now.surface->effect();
        ASSERT_TRUE(kept.back().effect.notNull());
        ASSERT_EQ(0, du::Dominant(Sample(first, kind.seen))) << du::Text(Sample(first, kind.seen));
    }

    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    struct Step
    {
        const char* name;
        void (*run)(DerivedUpdateGL& test);
    };
    const Step steps[] = {
        {"drawn again", [](DerivedUpdateGL& test) { test.Draw(); }},
        {"picked",
         [](DerivedUpdateGL& test) {
             XQRaySpecification ray;
             ray.GetRay().setOrigin(Vec3d(1, 0.5, 10));
             ray.GetRay().setDirection(Vec3d(0, 0, -1));
             XQPickResult result;
             EXPECT_TRUE(test.m_frameSet->PickAndUpdateSelectionManager(ray, 0, &result));
             test.m_frameSet->QuickUpdate(XQ_QUT_EFFECTS);
             test.Draw();
         }},
        {"display update",
         [](DerivedUpdateGL& test) {
             ASSERT_TRUE(test.m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
             test.Draw();
         }},
        {"model generated again",
         [](DerivedUpdateGL& test) {
             XQFrameGenerator* generator = test.m_frameSet->GetGenerator();
             ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
             ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
             test.Draw();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.run(*this));
        for (size_t k = 0; k < kept.size(); ++k) {
            const DerivedUpdateKind& kind = DERIVED_UPDATE_KINDS[k];
            SCOPED_TRACE(kind.name);
            EXPECT_EQ(1, computations(kind));
            EXPECT_EQ(kept[k].display, kind.display(*Frame()));
            EXPECT_EQ(kept[k].piece, kind.piece(*Frame()));
            EXPECT_EQ(kept[k].surface.p(), kind.surface(*Frame()));
            if (kind.keepsEffects) {
                EXPECT_EQ(kept[k].effect.p(), kept[k].surface->effect());
            }
        }
    }

    // A new colour and the quick update of effects: the kinds that keep their effects through a pick see the
    // change and make them again on the same render parts.
    for (const DerivedUpdateKind& kind : DERIVED_UPDATE_KINDS) {
        kind.colour(*m_frameSet, du::BLUE);
    }
    m_frameSet->QuickUpdate(XQ_QUT_EFFECTS);
    for (size_t k = 0; k < kept.size(); ++k) {
        const DerivedUpdateKind& kind = DERIVED_UPDATE_KINDS[k];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kept[k].surface.p(), kind.surface(*Frame()));
        if (kind.keepsEffects) {
            EXPECT_NE(kept[k].effect.p(), kept[k].surface->effect());
        }
    }

    // The same colour and a display update without a quick update: the same computation, drawn blue.
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    const TestImage blue = Draw();
    for (size_t k = 0; k < kept.size(); ++k) {
        const DerivedUpdateKind& kind = DERIVED_UPDATE_KINDS[k];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(2, du::Dominant(Sample(blue, kind.seen))) << du::Text(Sample(blue, kind.seen));
        EXPECT_EQ(1, computations(kind));
        EXPECT_EQ(kept[k].display, kind.display(*Frame()));
        EXPECT_EQ(kept[k].piece, kind.piece(*Frame()));
        EXPECT_NE(kept[k].surface.p(), kind.surface(*Frame()));
    }

    // Frames made anew: each computed once, drawn as before.
    ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, true, false, nullptr));
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    const TestImage rebuilt = Draw();
    Draw();
    for (const DerivedUpdateKind& kind : DERIVED_UPDATE_KINDS) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(2, computations(kind));
        EXPECT_EQ(2, du::Dominant(Sample(rebuilt, kind.seen))) << du::Text(Sample(rebuilt, kind.seen));
    }

    // Mapping a result through its legend, which the display update makes again: the same render parts.
    ASSERT_NO_FATAL_FAILURE(Load(true));
    Draw();
    std::vector<ref<Part>> fringes;
    for (const DerivedUpdateKind& kind : DERIVED_UPDATE_KINDS) {
        fringes.push_back(kind.surface(*Frame()));
    }
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    m_frameSet->QuickUpdate(XQ_QUT_EFFECTS);
    Draw();
    for (size_t k = 0; k < fringes.size(); ++k) {
        const DerivedUpdateKind& kind = DERIVED_UPDATE_KINDS[k];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(fringes[k].p(), kind.surface(*Frame()));
    }
}

TEST_F(DerivedUpdateGL, PrecomputedObjectsSetTheRangesOfResultsOnlyTheyCarry)
{
    ASSERT_NO_FATAL_FAILURE(Load(false, true));
    ASSERT_EQ(1, m_database->GetMetaData()->m_hasPrecomputedFeatures);
    // The generation made legends and settings for the results that only the stored objects carry.
    XQColorLegend* isoLegend = m_frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, du::ISO_ONLY);
    XQColorLegend* planeLegend = m_frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, du::PLANE_ONLY);
    XQVectorSettings* vectorSettings = m_frameSet->GetVectorSettings(du::PLANE_ONLY_VECTOR);
    ASSERT_NE(nullptr, isoLegend);
    ASSERT_NE(nullptr, planeLegend);
    ASSERT_NE(nullptr, vectorSettings);
    ASSERT_TRUE(vectorSettings->IsAutoscalingEnabled());

    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    Draw();
    int fullRangeMessages = 0;
    for (const zrf::String& message : capture.messages()) {
        fullRangeMessages += message == zrf::String("Full range set for scalar result due to precomputed items") ? 1 : 0;
    }
    EXPECT_GE(fullRangeMessages, 2);
    ASSERT_EQ(1, Frame()->GetNumIsoSurfaces());
    ASSERT_EQ(1, Frame()->GetIsoSurface(0)->GetNumFeatureExtractionResults());
    EXPECT_DOUBLE_EQ(-4.0, isoLegend->GetRange().GetMin());
    EXPECT_DOUBLE_EQ(11.0, isoLegend->GetRange().GetMax());
    EXPECT_DOUBLE_EQ(100.0, planeLegend->GetRange().GetMin());
    EXPECT_DOUBLE_EQ(400.0, planeLegend->GetRange().GetMax());
    // A fifth of the bar's length for the longest vector.
    EXPECT_NEAR(14.0 * 0.2 / 4.0, vectorSettings->GetCurrentAutoScaleFactor(), 1e-6);
    XQRealMinMax lengths;
    EXPECT_TRUE(Frame()->GetVectorMinMax(&lengths, du::PLANE_ONLY_VECTOR));
    EXPECT_DOUBLE_EQ(4.0, lengths.GetMax());

    // The frame's box holds the isosurface, which reaches z = 3 above the bar.
    XQBox box;
    ASSERT_TRUE(Frame()->GetBoundingBox(&box, false, false, false));
    EXPECT_DOUBLE_EQ(3.0, box.GetMax().z);
    EXPECT_DOUBLE_EQ(14.0, box.GetMax().x);
}

TEST(XQFrameDerivedPick, MeshEdgesMapThroughTheElementsOfTheirTriangles)
{
    // Two triangles of the unit square in z = 0 (elements 5 and 6) and a line at x = 2 (element 9).
    zrf::Ray ray;
    ray.setDirection(Vec3d(0, 0, -1));
    RayPointLineData thickness;
    thickness.frontPlanePixelHeight = 0.01;
    thickness.viewDirection = Vec3d(0, 0, -1);
    ray.setPointLineData(thickness);
    struct Hit
    {
        double x;
        double y;
        int element;
    };
    const Hit edges[] = {{0.5, 0.0, 5}, {1.0, 0.5, 5}, {0.5, 1.0, 6}, {0.0, 0.5, 6}};
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "unsplit");
        XQFeatureExtractionResult r;
        r.m_vertices = new zrf::Array<Vec3f>(
            std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
        r.m_triangles = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
        r.m_triangleSourceElements = new zrf::Array<unsigned int>(std::vector<unsigned int>{5, 6});
        r.m_lines = new zrf::Array<unsigned int>(std::vector<unsigned int>{4, 5});
        r.m_lineSourceElements = new zrf::Array<unsigned int>(std::vector<unsigned int>{9});
        if (split) {
            ASSERT_TRUE(r.CreateTrianglesDrawableGeo(nullptr, false).notNull());
        }
        zrf::ref<DrawableGeo> mesh = r.CreateMeshLinesDrawableGeo();
        ASSERT_TRUE(mesh.notNull());
        for (const Hit& hit : edges) {
            ray.setOrigin(Vec3d(hit.x, hit.y, 5));
            XQPickResult picks;
            ASSERT_TRUE(r.Pick(mesh.p(), ray, &picks, XQ_ITEM_POLYGON, 0)) << hit.x << ", " << hit.y;
            EXPECT_EQ(hit.element, picks.GetFirstItem()->GetElement().GetIndex()) << hit.x << ", " << hit.y;
        }
        // The line drawable still maps through the line elements.
        zrf::ref<DrawableGeo> lines = r.CreateLinesDrawableGeo(nullptr, false);
        ASSERT_TRUE(lines.notNull());
        ray.setOrigin(Vec3d(2, 0.5, 5));
        XQPickResult picks;
        ASSERT_TRUE(r.Pick(lines.p(), ray, &picks, XQ_ITEM_POLYGON, 0));
        EXPECT_EQ(9, picks.GetFirstItem()->GetElement().GetIndex());
    }
}

TEST(XQFrameDerivedCutSurface, PartsWithoutAttributeEntriesAreResampled)
{
    // A frame set without part attributes and a frame with the bar of two unit hexahedra.
    partTestSupport::FrameSetWithFrame set(0);
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    set.frameSet->ConfigureRenderingCapabilities(caps);
    set.frameSet->SetNumFrames(1);
    set.frameSet->SetFrame(0, new XQFrame);
    zrf::ref<XQDataFEMPart> dataPart = FemTestModels::CreateHexahedronBlockPart(2, 1, 1);
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(-1, 0, 0, 1));
    part->SetNodes(dataPart->GetNodes());
    part->SetDataPart(dataPart.p());
    set.Frame()->SetNumParts(1);
    set.Frame()->SetPart(0, part);
    ASSERT_EQ(0, set.frameSet->GetNumParts());

    XQCutSurfaceManager* surfaces = set.frameSet->GetCutSurfaceManager();
    const int surface = surfaces->Add(-1, false);
    zrf::ref<XQNodes> nodes = new XQNodes(false);
    for (const XQVector& p : {XQVector(0.5, 0.25, 0.5), XQVector(1.5, 0.25, 0.5), XQVector(1.5, 0.75, 0.5)}) {
        nodes->AddGrow(p, -1);
    }
    zrf::ref<XQIFS> faces = new XQIFS;
    const int triangle[3] = {0, 1, 2};
    ASSERT_TRUE(faces->AddGrowPolygon(triangle, 3, -1));
    surfaces->GetParameters(surface)->SetIFS(faces.p());
    surfaces->GetParameters(surface)->SetNodes(nodes.p());
    EXPECT_TRUE(set.Frame()->UpdateCutSurfaces(surfaces->GetParameterArray(), false, nullptr));
    ASSERT_NE(nullptr, set.Frame()->GetCutSurface(0));
    // Without an entry the part counts as undisplaced: its elements got their search tree.
    EXPECT_NE(nullptr, dataPart->GetSearchTree());
}
