// Displayed cutting planes, isosurfaces, isovolumes and cut surfaces extracted from a small block and
// drawn on a 256 x 256 target, orthographic, on the shader and the fixed-function path.

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfRay.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPickItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <memory>
#include <vector>

using namespace zrf;

namespace {

// The legend, the cutting planes and the cut surface are tied together by this ID alone, so
// AddLegend and the parameters of a test have to use the same constant for the fringes to appear.
const XQResultID DGL_SCALAR(1, -1);
const XQResultID DGL_VECTOR(2, -1);

// The block 0..10 in x and z, 0..10 in y, of unit hexahedra, with s = x at every node.
struct DerivedGLBlock
{
    // Builds the part first, because the scalar array is sized from its node count and filled in
    // node order. Index i of s therefore belongs to node i, which is what passing s with the node
    // mapping to the extraction calls relies on.
    DerivedGLBlock()
    {
        part = FemTestModels::CreateHexahedronBlockPart(10, 10, 10);
        const XQVectorArray& nodes = *part->GetNodes()->GetNodeArray();
        s.Alloc(nodes.GetNumItems(), -1, true);
        for (int i = 0; i < nodes.GetNumItems(); ++i) {
            // With s equal to x, a scalar value can be read off as a position: the isosurface s =
            // 5 must be the plane x = 5, and the fringe at x = 9 must show the colour of value 9.
            s[i] = nodes[i].x;
        }
    }
    zrf::ref<XQDataFEMPart> part;
    XQRealArray s;
};

// Formats a pixel for failure messages as "r,g,b". std::to_string promotes the bytes to int, so
// they print as numbers and not as characters. A fourth channel is not shown.
std::string DglPixelText(const uint8_t* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Classifies a pixel by its strongest channel: 0 red, 1 green, 2 blue; -1 when nothing stands out.
int DglDominantChannel(const uint8_t* p)
{
    // The two modulo terms pick the other two channels, and the differences are taken as int, so
    // they cannot wrap. For (200, 60, 30) channel 0 passes with 200 > 120, 140 > 80 and 170 > 80,
    // giving 0. Yellow (220, 220, 0) fails for red and green alike and gives -1, so a colour
    // between two levels is not taken for either.
    for (int c = 0; c < 3; ++c) {
        if (p[c] > 120 && p[c] - p[(c + 1) % 3] > 80 && p[c] - p[(c + 2) % 3] > 80) {
            return c;
        }
    }
    return -1;
}

class DerivedDisplayGL : public XQDisplayGLFixture
{
protected:
    void SetUp() override
    {
        // The size is set before the base SetUp runs and has to agree with the 256 written into
        // the camera viewports and into Pixel. Changing one without the others shifts the sampled
        // positions.
        m_width = 256;
        m_height = 256;
        GLTestFixture::SetUp();
        m_frameSet = new XQFrameSet;
    }

    void TearDown() override
    {
        // Goes from the dependent objects to the base: first the models with their parts, then the
        // frame set whose shared effects and clipping state those parts may use, and last the
        // fixture underneath.
        ReleaseModels();
        m_frameSet = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    // The frame set on the shader path, or on the fixed-function path with legacy capabilities.
    void UsePath(bool shaders)
    {
        // The override has to come before the call below, which configures the frame set from the
        // group's capabilities. Nothing here puts the capabilities back, so a test that covers
        // both paths must run the shader path first.
        if (!shaders) {
            overrideLegacyCapabilities();
        }
        m_frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
    }

    void AddLegend()
    {
        // Five levels over 0..10 are 2 wide each, with middles at 1, 3, 5, 7 and 9; the tests
        // sample there to stay clear of level borders. Generate comes after the settings it works
        // from. The local reference ends with this method, and the handler keeps the legend from
        // then on.
        zrf::ref<XQColorLegend> legend = new XQColorLegend;
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(DGL_SCALAR);
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->SetRange(XQRealRange(0.0, 10.0), false);
        legend->SetNumLevels(5, true);
        legend->Generate();
        m_frameSet->GetLegendHandler()->AddLegend(legend.p());
    }

    // Draws the model on black, orthographic over 12 units, from eye towards the centre (5, 5, 5).
    TestImage Draw(const std::function<void(ModelBasicList*)>& fill, const Vec3d& eye, const Vec3d& up)
    {
        // The callback appends the parts, and the bounding boxes are updated after it so that they
        // include them. Keeping the model in m_models holds it until ReleaseModels.
        ref<ModelBasicList> model = new ModelBasicList;
        fill(model.p());
        model->updateBoundingBoxesRecursive();
        m_models.push_back(model);
        ref<Camera> camera = new Camera;
        camera->setViewport(0, 0, 256, 256);
        camera->setFromLookAt(eye, Vec3d(5, 5, 5), up);
        // Twelve units on a square target show -1..11 in both directions, which leaves a margin of
        // one unit around the block for background checks. The eyes used with this method stand 15
        // or 25 units from the centre, well inside the depth range 0.1..100.
        camera->setProjectionAsOrtho(12.0, 0.1, 100.0);
        return RenderModel(model.p(), camera.p(), "derived");
    }

    // Pixel of a model coordinate across (a) and up (b) the 12-unit view centred on 5.
    static int Pixel(double a) { return static_cast<int>((a + 1.0) * 256.0 / 12.0); }

    // The section y = 5 of the block mapping s, as the frame would compute it.
    std::unique_ptr<XQDisplayCutPlane> Section(const DerivedGLBlock& block, int id)
    {
        // The plane is entered in the frame set's manager first, and the stored parameters then
        // serve both the display and the extraction, so the two cannot disagree about position,
        // normal or result ID.
        XQCutPlaneManager* manager = m_frameSet->GetCutPlaneManager();
        const int index = manager->Add(id, false);
        manager->SetPos(index, XQVector(5, 5, 5));
        // The normal points towards -y, the side on which the eye of ExpectSectionImages stands.
        manager->SetNormal(index, XQVector(0, -1, 0));
        manager->SetMapScalarID(index, DGL_SCALAR);
        auto display = std::make_unique<XQDisplayCutPlane>();
        display->SetComputedParameters(*manager->GetParameters(index));
        // The scalars go in as one value per node, with the mapping argument to match. The raw
        // result is handed to the display and is not freed here.
        display->AddFeatureExtractionResults(block.part->ComputeCutPlane(
            *manager->GetParameters(index), XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, *block.part->GetNodes(),
            nullptr, &block.s, nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr));
        return display;
    }

    // Section fringes, the mesh lines of style 1 and the blend of opacity 0.5, seen from -y.
    void ExpectSectionImages(const char* path)
    {
        // Draws the same section three times, changing only the attributes in between, and
        // compares the later images with what the first one establishes. Both render paths run
        // through here, so they are held to the same expectations; path only labels the failures.
        DerivedGLBlock block;
        AddLegend();
        std::unique_ptr<XQDisplayCutPlane> section = Section(block, 1);
        // A copy, so the style and opacity changes below leave the manager's attributes alone.
        // Index 0 is the plane that Section has just added to an empty manager.
        XQCutPlaneAttributes attributes = *m_frameSet->GetCutPlaneManager()->GetAttributes(0);
        // Captures by reference and rebuilds the parts on each call. A change to attributes
        // therefore takes effect at the next draw() and not before.
        auto draw = [&]() {
            section->UpdateZrfParts(m_frameSet.p(), attributes, -1);
            return Draw([&](ModelBasicList* m) { section->AppendVisiblePartsToModel(m); }, Vec3d(5, -20, 5),
                        Vec3d(0, 0, 1));
        };
        const TestImage fringes = draw();
        // Row 138, since 6.5 * 256 / 12 = 138.67 is cut to an integer. A height of 5.5 lies in the
        // middle of a row of elements, about ten pixels from the nearest horizontal element edges.
        const int row = Pixel(5.5);
        // Mid-level points: blue (s = 1), green (s = 5), red (s = 9).
        EXPECT_EQ(2, DglDominantChannel(fringes.pixel(Pixel(1.0), row))) << path;
        EXPECT_EQ(1, DglDominantChannel(fringes.pixel(Pixel(5.0), row))) << path;
        EXPECT_EQ(0, DglDominantChannel(fringes.pixel(Pixel(9.0), row))) << path;
        // Column 10 is x = -0.5, inside the view but outside the block. The tolerance of 0 demands
        // an untouched background.
        EXPECT_TRUE(ImageCompare::pixelNear(fringes, Pixel(-0.5), row, {0, 0, 0, -1}, 0)) << path;

        attributes.drawStyle = XQ_CPDS_SURFACE_MESH;
        const TestImage mesh = draw();
        // The element edge x = 5 is a black line through the green level; the cell middle stays green.
        int darkest = 3 * 255;
        // Columns 126 to 130 around Pixel(5.0) = 128. The line may be rasterised on either side of
        // the exact edge, so the darkest of five neighbours counts. The start value 765 is pure
        // white, the largest sum possible.
        for (int column = Pixel(5.0) - 2; column <= Pixel(5.0) + 2; ++column) {
            const uint8_t* p = mesh.pixel(column, Pixel(5.5));
            darkest = std::min(darkest, p[0] + p[1] + p[2]);
        }
        // A pixel that counts as green has a channel above 120, so a sum below 60 can only come
        // from the line and not from the fringe beneath it.
        EXPECT_LT(darkest, 60) << path;
        EXPECT_EQ(1, DglDominantChannel(mesh.pixel(Pixel(5.5), Pixel(5.5)))) << path;

        attributes.drawStyle = XQ_CPDS_SURFACE;
        // On a black background, blending at 0.5 should halve the colour: an opaque red of 255 is
        // expected as 127.5, give or take 6. Only the red channel is compared, because x = 9 lies
        // in the red level.
        attributes.opacity = 0.5f;
        const TestImage blended = draw();
        const uint8_t* opaque = fringes.pixel(Pixel(9.0), row);
        const uint8_t* half = blended.pixel(Pixel(9.0), row);
        EXPECT_NEAR(opaque[0] / 2.0, half[0], 6.0) << path;
    }

    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace

TEST_F(DerivedDisplayGL, SectionFringesMeshAndBlendOnTheShaderPath)
{
    UsePath(true);
    // Checked before drawing, because the images of both paths are expected to look alike and
    // would not reveal that the wrong one was in use.
    ASSERT_NE(nullptr, m_frameSet->GetShaderProgramFactory());
    ExpectSectionImages("shader");
}

TEST_F(DerivedDisplayGL, SectionFringesMeshAndBlendOnTheFixedFunctionPath)
{
    UsePath(false);
    // The missing shader program factory is the sign that the frame set really took the
    // fixed-function path.
    ASSERT_EQ(nullptr, m_frameSet->GetShaderProgramFactory());
    ExpectSectionImages("fixed function");
}

TEST_F(DerivedDisplayGL, ClippingPlaneCutsTheModelButNotItsOwnSection)
{
    for (bool shaders : {true, false}) {
        SCOPED_TRACE(shaders ? "shader" : "fixed function");
        UsePath(shaders);
        // The clipping plane x = 5 keeps x >= 5; the model stand-in is a floor at z = 2 over 0..10.
        XQCutPlaneManager* manager = m_frameSet->GetCutPlaneManager();
        const int index = manager->Add(1, false);
        manager->SetPos(index, XQVector(5, 5, 5));
        manager->SetNormal(index, XQVector(1, 0, 0));
        // The flag is set before the clip plane set is retrieved below, so that this plane is part
        // of it.
        manager->GetAttributes(index)->clipping = true;
        zrf::ClipPlaneSet planes;
        // The planes travel in three steps: they are collected from the manager, stored in the
        // clipping data, and then applied to the shared uniforms and render state. The effects
        // created further down pick up that shared state, so these steps come first.
        m_frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(-1, &planes);
        m_frameSet->GetClippingData().storeCuttingPlaneClipPlanes(planes);
        m_frameSet->ApplyViewClippingPlanes(nullptr, nullptr);
        ASSERT_TRUE(m_frameSet->IsAnyClippingActive());

        XQDisplayCutPlane section;
        section.SetComputedParameters(*manager->GetParameters(index));
        // The square is built by hand and not extracted, because its place at x = 4.5 must be on
        // the side that the plane x = 5 removes. An extracted section would lie in the plane
        // itself and would prove little.
        auto* square = new XQFeatureExtractionResult;
        zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>(
            std::vector<zrf::Vec3f>{{4.5f, 0, 0}, {4.5f, 4, 0}, {4.5f, 4, 10}, {4.5f, 0, 10}});
        square->SetVertexArray(vertices.p());
        square->m_triangles = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
        section.AddFeatureExtractionResults(square);
        XQCutPlaneAttributes attributes;
        attributes.clipping = true;
        attributes.surfaceColor = XQByteColor(255, 0, 0);
        section.UpdateZrfParts(m_frameSet.p(), attributes, -1);
        // The display has recognised its own plane as entry 0 of the clip planes. The drawing of
        // the section depends on this exemption.
        ASSERT_EQ(0, section.GetOwnClipPlaneIndex());

        XQFeatureExtractionResult floorResult;
        zrf::ref<zrf::Array<zrf::Vec3f>> floorVertices = new zrf::Array<zrf::Vec3f>(
            std::vector<zrf::Vec3f>{{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}});
        // This result only serves to produce a drawable and is never given to a display, so it can
        // live on the stack. The two triangles share the diagonal from corner 0 to corner 2.
        floorResult.SetVertexArray(floorVertices.p());
        floorResult.m_triangles = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
        XQZrfEffectOptions options;
        zrf::ref<zrf::Effect> floorEffect =
            m_frameSet->GetEffectFactory()->createNormalTriangles(XQRGBColor(0, 0, 1), 0.0f, options);
        // The floor stands for an ordinary model part, so it takes the shared clipping state
        // without exemption: a uniform set for shaders, a render state for the fixed-function
        // path.
        if (shaders) {
            floorEffect->setUniformsFromUniformSet(m_frameSet->GetSharedClippingUniformSet());
        } else {
            floorEffect->setRenderState(m_frameSet->GetSharedRenderStateClipPlanes_FF());
        }
        zrf::ref<zrf::Part> floor = new zrf::Part;
        floor->setDrawable(floorResult.CreateTrianglesDrawableGeo(nullptr, false).p());
        floor->setEffect(floorEffect.p());

        // The section (y 0..4) lies half a unit behind its plane, as the faces of a crinkle cut do: only
        // the exemption from its own plane keeps it. Seen from above and from +x, the side it faces.
        ref<Camera> camera = new Camera;
        camera->setViewport(0, 0, 256, 256);
        // With y as the up direction, the height on the screen is the model's y. The section ends
        // at y = 4, so it cannot cover the floor points checked at y = 5 and y = 8.
        camera->setFromLookAt(Vec3d(25, 5, 25), Vec3d(5, 5, 5), Vec3d(0, 1, 0));
        camera->setProjectionAsOrtho(20.0, 0.1, 100.0);
        // Takes the finished camera, so it has to follow the camera setup and come before the
        // rendering.
        m_frameSet->ApplyCameraTransformationToClippingPlanes(*camera);
        ref<ModelBasicList> model = new ModelBasicList;
        model->addPart(floor.p());
        section.AppendVisiblePartsToModel(model.p());
        model->updateBoundingBoxesRecursive();
        m_models.push_back(model);
        const TestImage image = RenderModel(model.p(), camera.p(), "clipping");
        // The oblique view rules out Pixel, so the camera itself projects the point. For (8, 5, 2)
        // the offset from the centre is (3, 0, -3), or 4.24 units to the right; at 12.8 pixels per
        // unit this is pixel (182, 128).
        auto at = [&](const Vec3d& p) {
            Vec3d screen;
            camera->project(p, &screen);
            return image.pixel(static_cast<int>(screen.x()), static_cast<int>(screen.y()));
        };
        // The floor in front of the plane stays, behind it is gone; the section is drawn.
        EXPECT_EQ(2, DglDominantChannel(at(Vec3d(8, 5, 2)))) << DglPixelText(at(Vec3d(8, 5, 2)));
        // The point (1, 8, 2) lies on the floor but at x < 5, so the background must show through.
        const uint8_t* gone = at(Vec3d(1, 8, 2));
        EXPECT_LT(gone[0] + gone[1] + gone[2], 30) << DglPixelText(gone);
        EXPECT_EQ(0, DglDominantChannel(at(Vec3d(4.5, 2, 8)))) << DglPixelText(at(Vec3d(4.5, 2, 8)));

        // The models go before the frame set is replaced. The fresh set starts the next pass
        // without the plane added in this one, so the index is 0 again.
        ReleaseModels();
        m_frameSet = new XQFrameSet;
    }
}

TEST_F(DerivedDisplayGL, IsoSurfaceIsoVolumeAndCutSurface)
{
    for (bool shaders : {true, false}) {
        SCOPED_TRACE(shaders ? "shader" : "fixed function");
        if (!shaders) {
            UsePath(false);
        } else {
            UsePath(true);
        }
        DerivedGLBlock block;
        AddLegend();

        // The isosurface s = 5 is the plane x = 5, seen from -y as a vertical strip.
        XQIsoSurfaceParameters iso;
        iso.SetID(1);
        // No mapped scalar is set on the parameters, so the surface shows the plain colour of the
        // attributes and not the fringes of the legend added above.
        iso.SetIsoScalarValue(5.0);
        XQDisplayIsoSurface surface;
        surface.SetComputedParameters(iso);
        surface.AddFeatureExtractionResults(block.part->ComputeIsoSurface(
            iso, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, XQFEM_RESMAPPING_UNKNOWN, *block.part->GetNodes(),
            &block.s, nullptr, nullptr, nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr));
        XQIsoSurfaceAttributes isoAttributes;
        isoAttributes.color = XQByteColor(255, 0, 0);
        surface.UpdateZrfParts(m_frameSet.p(), isoAttributes);
        // Seen from (20, 5, 5) towards -x with a tilt: the plane x = 5 faces the eye.
        const TestImage isoImage =
            Draw([&](ModelBasicList* m) { surface.AppendVisiblePartsToModel(m); }, Vec3d(20, 5, 5), Vec3d(0, 0, 1));
        // Pixel (128, 128) is the centre of the view, and the plane covers 10 of the 12 units
        // around it.
        EXPECT_EQ(0, DglDominantChannel(isoImage.pixel(128, 128))) << DglPixelText(isoImage.pixel(128, 128));
        // Seen from above, only the line x = 5 is covered.
        const TestImage fromAbove =
            Draw([&](ModelBasicList* m) { surface.AppendVisiblePartsToModel(m); }, Vec3d(5, 5, 30), Vec3d(0, 1, 0));
        // Columns 85 and 170 are two units to either side of the plane seen edge-on. Geometry
        // there would mean that the surface is not flat at x = 5.
        EXPECT_TRUE(ImageCompare::pixelNear(fromAbove, Pixel(3.0), 128, {0, 0, 0, -1}, 0));
        EXPECT_TRUE(ImageCompare::pixelNear(fromAbove, Pixel(7.0), 128, {0, 0, 0, -1}, 0));

        // The isovolume 2 <= s <= 4 with a green texture image, seen from -y.
        zrf::ref<XQRGBImage> image = new XQRGBImage;
        image->Alloc(2, 2, true);
        for (int x = 0; x < 2; ++x) {
            for (int y = 0; y < 2; ++y) {
                // All four pixels get the same green, so the expected colour does not depend on
                // the texture coordinates, only on the image being applied.
                image->SetPixel(x, y, XQByteColor(0, 255, 0));
            }
        }
        XQIsoVolumeParameters range;
        range.SetID(2);
        range.SetMinIsoScalarValue(2.0);
        range.SetMaxIsoScalarValue(4.0);
        XQDisplayIsoVolume volume;
        volume.SetComputedParameters(range);
        volume.AddFeatureExtractionResults(block.part->ComputeIsoVolume(
            range, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, XQFEM_RESMAPPING_UNKNOWN, *block.part->GetNodes(),
            &block.s, nullptr, nullptr, nullptr));
        XQIsoVolumeAttributes volumeAttributes;
        volumeAttributes.SetTextureImage(image.p());
        volume.UpdateZrfParts(m_frameSet.p(), volumeAttributes);
        const TestImage volumeImage =
            Draw([&](ModelBasicList* m) { volume.AppendVisiblePartsToModel(m); }, Vec3d(5, -20, 5), Vec3d(0, 0, 1));
        // x = 3 is the middle of the range 2..4, since s equals x.
        EXPECT_EQ(1, DglDominantChannel(volumeImage.pixel(Pixel(3.0), Pixel(5.5))))
            << DglPixelText(volumeImage.pixel(Pixel(3.0), Pixel(5.5)));
        // x = 6 is inside the block but outside the value range, so black here shows that the
        // volume was really cut.
        EXPECT_TRUE(ImageCompare::pixelNear(volumeImage, Pixel(6.0), Pixel(5.5), {0, 0, 0, -1}, 0));

        // A cut surface quad at z = 1 over 0..10 sampling s = x, seen from above.
        zrf::ref<XQIFS> ifs = new XQIFS;
        const int quad[4] = {0, 1, 2, 3};
        ifs->AddGrowPolygon(quad, 4, 0);
        zrf::ref<XQNodes> nodes = new XQNodes;
        for (const XQVector& p : {XQVector(0, 0, 1), XQVector(10, 0, 1), XQVector(10, 10, 1), XQVector(0, 10, 1)}) {
            // The order of the nodes fixes the polygon's corners and also the order of the scalar
            // values further down.
            nodes->AddGrow(p);
        }
        XQCutSurfaceParameters cut;
        cut.SetID(3);
        cut.SetIFS(ifs.p());
        cut.SetNodes(nodes.p());
        cut.SetMapScalarID(DGL_SCALAR);
        XQDisplayCutSurface cutSurface;
        cutSurface.SetComputedParameters(cut);
        // Returns the display's own result, which is filled in by hand here in place of a computed
        // sampling. The values 0, 10, 10, 0 follow the node order and so repeat s = x on the quad.
        XQFeatureExtractionResult* sampled = cutSurface.GetFeatureExtractionResults();
        sampled->m_mapScalarResult = new XQDataPartScalarResult;
        XQRealArray values;
        for (double v : {0.0, 10.0, 10.0, 0.0}) {
            values.AddGrow(v);
        }
        sampled->m_mapScalarResult->CopyResults(values);
        sampled->m_mapScalarResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
        cutSurface.UpdateZrfParts(m_frameSet.p(), XQCutSurfaceAttributes());
        const TestImage cutImage =
            Draw([&](ModelBasicList* m) { cutSurface.AppendVisiblePartsToModel(m); }, Vec3d(5, 5, 30), Vec3d(0, 1, 0));
        // Between the corners the value is interpolated: x = 1 gives 1, the lowest level, and x =
        // 9 gives 9, the highest.
        EXPECT_EQ(2, DglDominantChannel(cutImage.pixel(Pixel(1.0), 128)));
        EXPECT_EQ(0, DglDominantChannel(cutImage.pixel(Pixel(9.0), 128)));

        ReleaseModels();
        m_frameSet = new XQFrameSet;
    }
}

TEST_F(DerivedDisplayGL, GridArrowsStandOnTheLattice)
{
    UsePath(true);
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    settings->SetResultID(DGL_VECTOR);
    // Without automatic scaling and with a factor of 1, an arrow is as long as its vector. The 0.8
    // used below puts the tip of an arrow starting at x = 5 at 5.8.
    settings->EnableAutoScale(false);
    settings->SetVectorScaleFactor(1.0);
    settings->SetColor(XQByteColor(255, 0, 0));
    m_frameSet->AddVectorSettings(settings.p());
    XQCutPlaneManager* manager = m_frameSet->GetCutPlaneManager();
    const int index = manager->Add(1, false);
    manager->SetPos(index, XQVector(5, 5, 5));
    manager->SetNormal(index, XQVector(0, 0, 1));
    manager->SetMapVectorID(index, DGL_VECTOR);
    // A copy of the manager's parameters; the spacing is set on the copy, which then goes to both
    // the display and ComputeGrid. The false makes 2.0 a length in model units and not a fraction
    // of the extent.
    XQCutPlaneParameters params = *manager->GetParameters(index);
    params.SetGridSpacing(2.0, false);
    // The section z = 5 over 0..10, every vector 0.8 along +x.
    auto* section = new XQFeatureExtractionResult;
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>(
        std::vector<zrf::Vec3f>{{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}});
    section->SetVertexArray(vertices.p());
    section->m_triangles = new zrf::Array<unsigned int>(std::vector<unsigned int>{0, 1, 2, 0, 2, 3});
    section->m_mapVectorResult = new XQDataPartVectorResult;
    auto* vectors = new XQVectorArray;
    for (int i = 0; i < 4; ++i) {
        vectors->AddGrow(XQVector(0.8, 0, 0));
    }
    section->m_mapVectorResult->SetVectors(vectors);
    section->m_mapVectorResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
    XQDisplayCutPlane display;
    display.SetComputedParameters(params);
    display.AddFeatureExtractionResults(section);
    // The lattice is sampled from the results the display holds, so they must have been added
    // before. The arrows are built from the grid in UpdateZrfParts, so this call must also come
    // first.
    ASSERT_TRUE(display.ComputeGrid(params, XQBox(XQVector(0, 0, 0), XQVector(10, 10, 10))));
    XQCutPlaneAttributes attributes;
    // Switches off the section's surface so that the red pixels counted below can come only from
    // the arrows.
    attributes.planeSurfaceVisible = false;
    display.UpdateZrfParts(m_frameSet.p(), attributes, -1);
    ASSERT_NE(nullptr, display.GetGridVectorPart());
    const TestImage image =
        Draw([&](ModelBasicList* m) { display.AppendVisiblePartsToModel(m); }, Vec3d(5, 5, 30), Vec3d(0, 1, 0));
    // Lattice points at 1, 3, 5, 7, 9: an arrow covers the pixels just right of (5, 3), none past its tip or
    // between the rows.
    auto redIn = [&image](double x0, double x1, double y0, double y1) {
        int count = 0;
        // The bounds are inclusive and clamped to the target, so a range that reaches past the
        // view cannot read outside the image.
        for (int column = std::max(0, Pixel(x0)); column <= std::min(255, Pixel(x1)); ++column) {
            for (int row = std::max(0, Pixel(y0)); row <= std::min(255, Pixel(y1)); ++row) {
                count += DglDominantChannel(image.pixel(column, row)) == 0 ? 1 : 0;
            }
        }
        return count;
    };
    // The window is columns 130 to 140 and rows 84 to 86, 33 pixels along the start of the arrow
    // at (5, 3). More than 3 red ones are asked for, which leaves room for thin lines.
    EXPECT_GT(redIn(5.1, 5.6, 2.95, 3.05), 3);
    // From 5.95 to 6.9 is the gap between the tip at 5.8 and the next arrow at x = 7. A wrong
    // scale would colour it.
    EXPECT_EQ(0, redIn(5.95, 6.9, 2.95, 3.05));
    EXPECT_EQ(0, redIn(0.0, 10.0, 3.8, 4.2));
    EXPECT_TRUE(ImageCompare::pixelNear(image, Pixel(6.0), Pixel(6.0), {0, 0, 0, -1}, 0));
}

TEST(DerivedDisplayPick, SectionAndIsosurfaceHitsCarryTheirEntityAndNumbering)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    // Picking works on the built parts and draws nothing, so capabilities configured by hand take
    // the place of a context.
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    DerivedGLBlock block;
    XQCutPlaneParameters plane;
    plane.SetID(7);
    plane.SetPos(XQVector(5, 5, 5));
    plane.SetNormal(XQVector(0, 1, 0));
    XQDisplayCutPlane section;
    section.SetComputedParameters(plane);
    // No scalars and no vectors are passed, as picking needs the geometry alone.
    section.AddFeatureExtractionResults(block.part->ComputeCutPlane(plane, XQFEM_RESMAPPING_UNKNOWN,
                                                                    XQFEM_RESMAPPING_UNKNOWN, *block.part->GetNodes(),
                                                                    nullptr, nullptr, nullptr,
                                                                    XQFEM_RESMAPPING_UNKNOWN, nullptr));
    XQCutPlaneAttributes attributes;
    section.UpdateZrfParts(frameSet.p(), attributes, -1);
    zrf::Ray ray;
    ray.setOrigin(Vec3d(2.5, -10, 3.5));
    ray.setDirection(Vec3d(0, 1, 0));
    XQPickResult hits;
    ASSERT_TRUE(section.Pick(ray, &hits));
    // The plane y = 5 coincides with a layer of nodes shared by the elements on both sides. The
    // section must still count once, and not once for each side.
    ASSERT_EQ(1, hits.GetNumItems());
    EXPECT_EQ(XQ_ENTITY_CUTTING_PLANE, hits.GetFirstItem()->GetPartType());
    EXPECT_NEAR(5.0, hits.GetFirstItem()->GetIntersectionPoint().y, 1e-6);
    // Drawn as outline, the section is still hit anywhere inside.
    attributes.drawStyle = XQ_CPDS_OUTLINE;
    section.UpdateZrfParts(frameSet.p(), attributes, -1);
    // A fresh result, so the hit found before cannot satisfy the check.
    XQPickResult outlineHits;
    EXPECT_TRUE(section.Pick(ray, &outlineHits));

    // Two isosurface results: the second one's triangles are numbered after the first one's.
    XQIsoSurfaceParameters iso;
    iso.SetID(4);
    iso.SetIsoScalarValue(5.0);
    XQDisplayIsoSurface surface;
    surface.SetComputedParameters(iso);
    XQFeatureExtractionResult* first = block.part->ComputeIsoSurface(
        iso, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, XQFEM_RESMAPPING_UNKNOWN, *block.part->GetNodes(),
        &block.s, nullptr, nullptr, nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr);
    ASSERT_NE(nullptr, first);
    // The parameter object is reused for the second value after the display has been given its
    // parameters with 5.0. Both results then go into the one display.
    iso.SetIsoScalarValue(8.0);
    XQFeatureExtractionResult* second = block.part->ComputeIsoSurface(
        iso, XQFEM_RESMAPPING_NODES, XQFEM_RESMAPPING_UNKNOWN, XQFEM_RESMAPPING_UNKNOWN, *block.part->GetNodes(),
        &block.s, nullptr, nullptr, nullptr, XQFEM_RESMAPPING_UNKNOWN, nullptr);
    ASSERT_NE(nullptr, second);
    surface.AddFeatureExtractionResults(first);
    surface.AddFeatureExtractionResults(second);
    surface.UpdateZrfParts(frameSet.p(), XQIsoSurfaceAttributes());
    zrf::Ray alongX;
    // The ray starts at x = 6.5, beyond the first surface at x = 5, and runs towards x = 8. Only a
    // triangle of the second result can be hit.
    alongX.setOrigin(Vec3d(6.5, 2.5, 2.5));
    alongX.setDirection(Vec3d(1, 0, 0));
    XQPickResult isoHits;
    ASSERT_TRUE(surface.Pick(alongX, &isoHits));
    EXPECT_EQ(XQ_ENTITY_ISOSURFACE, isoHits.GetFirstItem()->GetPartType());
    EXPECT_NEAR(8.0, isoHits.GetFirstItem()->GetIntersectionPoint().x, 1e-6);
    // Three indices make a triangle, so size() / 3 is the number of triangles in the first result.
    // If that were 200, the second result would start at index 200, and a smaller index would
    // point to the wrong result.
    EXPECT_GE(isoHits.GetFirstItem()->GetPolygonIndex(), static_cast<int>(first->m_triangles->size() / 3));
}
