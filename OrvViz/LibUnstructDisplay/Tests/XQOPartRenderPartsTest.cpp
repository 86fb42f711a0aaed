/*
 * Checks the render parts that a small part with two triangles, a line and a point builds for
 * drawing, by reading their kinds, indices, priorities, effects and arrays instead of pixels. The
 * fixture holds a frame set with one frame; a test sets attributes and results on the frame set
 * and the part, calls Update to fill the part's bundle, and then looks parts up in it. Settings
 * therefore have to be in place before Update, and a pointer taken from the bundle must be fetched
 * again after it. Other tests skip the bundle and call the functions that create texture
 * coordinates, vertices or vector drawables directly.
 */
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfDrawableVectorsSimple.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <vector>

using partTestSupport::FrameSetWithFrame;
using partTestSupport::MakeNodes;
using partTestSupport::UIntArray;

namespace {

using RenderTestTypes = std::vector<XQVizPartBundle::PartType>;
// The two ids differ, so scalar settings and vector settings can't be mixed up. AddLegend and
// SetScalar share the first, the vector tests use the second.
const XQResultID RENDER_TEST_SCALAR(5, 0);
const XQResultID RENDER_TEST_VECTOR(6, 0);

zrf::OpenGLCapabilities RenderTestCaps(bool shaders)
{
    // Describes a desktop OpenGL 3.3 with shaders or a 1.1 without them. The values are made up
    // here, so the tests need no context.
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(shaders ? 3 : 1, shaders ? 3 : 1, true);
    return caps;
}

// The mixed part of the test support in a frame set configured for rendering, with an element mesh over both
// triangles and an outline mesh around them.
struct RenderTestFixture : FrameSetWithFrame
{
    explicit RenderTestFixture(bool shaders = true, bool outlineMesh = true)
    {
        frameSet->ConfigureRenderingCapabilities(RenderTestCaps(shaders));
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new XQFrame);
        part = AddMixedPart();
        XQVizDataIFS* ifs = part->GetVizDataIFS();
        // Each triangle lists its three edges, so the diagonal 0-2 appears twice: six segments, 12
        // indices. The outline below leaves the diagonal out and has four segments, 8 indices. The
        // line style test tells the two meshes apart by these counts.
        ifs->setElementMeshIndices(UIntArray({0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0}).p());
        if (outlineMesh) ifs->setOutlineMeshIndices(UIntArray({0, 1, 1, 2, 2, 3, 3, 0}).p());
    }

    XQPartAttributes& PartAttr() { return Attributes(0).GetPartAttributes(); }
    // Builds the parts from the current attributes and results. The return value is false when
    // needed data is missing, which some tests expect.
    bool Update() { return part->UpdateZrfParts(frameSet.p(), &Attributes(0), nullptr, 0); }

    RenderTestTypes Types() const
    {
        // The types are kept in bundle order, so comparing the list checks the order as well as
        // the content.
        RenderTestTypes types;
        const XQVizPartBundle& bundle = part->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i) types.push_back(bundle.partType(i));
        return types;
    }

    const zrf::Part* First(XQVizPartBundle::PartType type, int skip = 0) const
    {
        const XQVizPartBundle& bundle = part->GetVizPartBundle();
        // The counter goes down only when the type matches, because && stops before it otherwise.
        // With skip 1 the first match lowers it to 0 and the second one is returned. Null means
        // that there are not enough parts of that type.
        for (size_t i = 0; i < bundle.partCount(); ++i) {
            if (bundle.partType(i) == type && skip-- == 0) return bundle.part(i);
        }
        return nullptr;
    }

    // A levels legend of 5 levels over [0, 10] for the scalar result, and the result itself (per node s = x).
    XQColorLegend* AddLegend(const XQResultID& id = RENDER_TEST_SCALAR)
    {
        // Makes and registers the legend only; the values come from SetScalar. Its default id is
        // the one SetScalar uses, so the two belong together without further set-up.
        XQColorLegend* legend = frameSet->CreateColorLegend();
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(id);
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->SetNumLevels(5, true);
        legend->SetRange(XQRealRange(0, 10), true);
        legend->Generate();
        frameSet->GetLegendHandler()->AddLegend(legend);
        return legend;
    }

    // Replaces the part's scalar result and switches fringes on, but does not rebuild the parts.
    // The number of values must suit the mapping: 5 for nodes, 4 for elements and 9 for element
    // nodes, which is 3 + 3 + 2 + 1.
    void SetScalar(XQFEMResultMappingType mapping, const std::vector<double>& values)
    {
        zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
        XQRealArray array;
        for (double v : values) array.AddGrow(v);
        data->CopyResults(array);
        data->SetResultMapping(mapping);
        zrf::ref<XQPartScalarResult> result = new XQPartScalarResult;
        result->SetID(RENDER_TEST_SCALAR);
        result->SetDataScalarPart(data.p());
        part->SetScalarResult(result.p());
        frameSet->GetGenerator()->SetFringeResultID(RENDER_TEST_SCALAR);
        Attributes(0).GetScalarAttributes().SetFringes(true);
    }

    XQPart* part = nullptr;
};

// Expected coordinates come from the legend itself, so the tests check which value a vertex
// receives and not how the legend places it.
zrf::Vec2f RenderTestLegendCoord(const XQColorLegend& legend, double value)
{
    float u = 0.0f;
    float v = 0.0f;
    legend.GetTextureCoordinates(value, &u, &v);
    return zrf::Vec2f(u, v);
}

zrf::Vec2f RenderTestUndefinedCoord(const XQColorLegend& legend)
{
    float u = 0.0f;
    float v = 0.0f;
    // The cast picks the overload that takes an unsigned short. A double zero would give the
    // coordinate of the value 0.0, which is a valid one at the lower end of the legend.
    legend.GetTextureCoordinates(static_cast<unsigned short>(0), &u, &v);
    return zrf::Vec2f(u, v);
}

std::vector<zrf::Vec2f> RenderTestCoords(const zrf::Array<zrf::Vec2f>* a)
{
    // A missing array becomes an empty list, so the comparison fails with a readable message
    // instead of a crash.
    return a ? std::vector<zrf::Vec2f>(a->ptr(), a->ptr() + a->size()) : std::vector<zrf::Vec2f>();
}

std::vector<unsigned int> RenderTestIndices(const zrf::Part* part)
{
    // Reads the first primitive set only. A drawable of another kind gives an empty list, but the
    // part itself must not be null.
    const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(part->drawable());
    std::vector<unsigned int> out;
    const zrf::PrimitiveSet* set = geo ? geo->primitiveSet(0) : nullptr;
    for (size_t i = 0; set && i < set->indexCount(); ++i) out.push_back(set->index(i));
    return out;
}

bool RenderTestLogged(zrf::LogCaptureScope& capture, const char* text)
{
    // Looks for the text anywhere in a message, so words around it don't matter.
    for (const zrf::String& m : capture.messages()) {
        if (m.find(text) != zrf::String::npos) return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Render parts per draw style

TEST(XQPartRenderParts, BundlesFollowTheDrawStyle)
{
    using P = XQVizPartBundle;
    // The line and the point element add a part of their own beside the one for the triangles. In
    // the lines and outline styles that is why LINES appears twice. The style NONE keeps just the
    // points, even with the mesh switched on.
    const struct
    {
        XQDrawStyle style;
        bool mesh;
        RenderTestTypes types;
    } cases[] = {
        {XQ_DRAWSTYLE_SURFACE, false, {P::TRIANGLES, P::LINES, P::POINTS}},
        {XQ_DRAWSTYLE_SURFACE, true, {P::TRIANGLES, P::LINES, P::POINTS, P::SURFACE_MESH}},
        {XQ_DRAWSTYLE_LINES, false, {P::LINES, P::LINES, P::POINTS}},
        {XQ_DRAWSTYLE_POINTS, false, {P::POINTS, P::POINTS, P::POINTS}},
        {XQ_DRAWSTYLE_OUTLINE, false, {P::LINES, P::LINES, P::POINTS}},
        {XQ_DRAWSTYLE_HIDDEN_LINES, false, {P::TRIANGLES, P::LINES, P::LINES, P::POINTS}},
        {XQ_DRAWSTYLE_NONE, true, {P::POINTS}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so neither attributes nor parts are carried over from the
        // style before.
        RenderTestFixture f;
        f.PartAttr().SetDrawStyle(c.style);
        f.PartAttr().SetMesh(c.mesh);
        ASSERT_TRUE(f.Update());
        EXPECT_EQ(c.types, f.Types()) << "style " << c.style;
        for (size_t i = 0; i < f.part->GetVizPartBundle().partCount(); ++i) {
            // Every part in the bundle must carry source information that leads back to the entity
            // and its index in the frame set, whatever the style.
            const auto* info = dynamic_cast<const XQZrfPartSourceInfo*>(f.part->GetVizPartBundle().part(i)->sourceInfo());
            ASSERT_NE(nullptr, info);
            EXPECT_EQ(1, info->entityId());
            EXPECT_EQ(0, info->masterPartFrameSetIndex());
        }
    }
}

TEST(XQPartRenderParts, LineStylesDrawTheMeshesAndPointStyleTheVertices)
{
    RenderTestFixture lines;
    lines.PartAttr().SetDrawStyle(XQ_DRAWSTYLE_LINES);
    lines.Update();
    // The first LINES part is the line element, so the mesh is the second, hence the skip of 1.
    // Twelve indices are the six edges of the element mesh; the outline below gives 8 for its four
    // edges.
    EXPECT_EQ(12u, RenderTestIndices(lines.First(XQVizPartBundle::LINES, 1)).size());

    RenderTestFixture outline;
    outline.PartAttr().SetDrawStyle(XQ_DRAWSTYLE_OUTLINE);
    outline.Update();
    EXPECT_EQ(8u, RenderTestIndices(outline.First(XQVizPartBundle::LINES, 1)).size());

    RenderTestFixture points;
    points.PartAttr().SetDrawStyle(XQ_DRAWSTYLE_POINTS);
    points.Update();
    // Indices count within each part's own vertex array and are not node numbers. The 0 here is
    // the vertex of the point element, which sits at node 4. After it come the four triangle
    // vertices and the two ends of the line.
    EXPECT_EQ((std::vector<unsigned int>{0}), RenderTestIndices(points.First(XQVizPartBundle::POINTS, 0)));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3}), RenderTestIndices(points.First(XQVizPartBundle::POINTS, 1)));
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), RenderTestIndices(points.First(XQVizPartBundle::POINTS, 2)));
}

TEST(XQPartRenderParts, OutlineStyleWithoutOutlineMeshLogsAndSkipsIt)
{
    // The capture has to exist before Update runs, since that is when the message is logged.
    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    RenderTestFixture f(true, false);
    f.PartAttr().SetDrawStyle(XQ_DRAWSTYLE_OUTLINE);
    // A missing outline mesh is no failure: Update still returns true, and the line and point
    // elements are drawn without it.
    ASSERT_TRUE(f.Update());
    EXPECT_EQ((RenderTestTypes{XQVizPartBundle::LINES, XQVizPartBundle::POINTS}), f.Types());
    EXPECT_TRUE(RenderTestLogged(capture, "Outline mesh indices does not exist."));
}

TEST(XQPartRenderParts, MissingDataGivesAnEmptyBundle)
{
    RenderTestFixture f;
    // Fills the bundle first, so that the empty one below is the result of the failed call and not
    // just the initial state. The Update before the second case is there for the same reason.
    ASSERT_TRUE(f.Update());
    EXPECT_FALSE(f.part->UpdateZrfParts(f.frameSet.p(), nullptr, nullptr, 0));
    EXPECT_EQ(0u, f.part->GetVizPartBundle().partCount());
    f.Update();
    f.part->SetVizDataVertices(nullptr);
    // Without vertices the call fails and also drops the parts from the successful Update, so no
    // outdated geometry stays behind.
    EXPECT_FALSE(f.Update());
    EXPECT_EQ(0u, f.part->GetVizPartBundle().partCount());
}

TEST(XQPartRenderParts, PrioritiesDepthAndHints)
{
    RenderTestFixture f;
    f.PartAttr().SetRenderingOrderPriority(7);
    f.Update();
    // The user's priority is added to a base for the kind of part: 0 for the surface, giving 7,
    // and 100000 for lines, giving 100007. A transparent surface moves up to 500000 + 7 further
    // down.
    EXPECT_EQ(7, f.First(XQVizPartBundle::TRIANGLES)->priority());
    EXPECT_EQ(100007, f.First(XQVizPartBundle::LINES)->priority());
    EXPECT_EQ(0u, f.First(XQVizPartBundle::TRIANGLES)->visualHintFlags());

    f.PartAttr().SetTransparent(true);
    f.PartAttr().SetHighlight(true);
    f.Update();
    const zrf::Part* surface = f.First(XQVizPartBundle::TRIANGLES);
    EXPECT_EQ(500007, surface->priority());
    // The flags add up: 1 for transparent and 2 for highlighted. The last check of this test sees
    // the 2 alone, on highlighted lines that are not transparent.
    EXPECT_EQ(3u, surface->visualHintFlags());
    const auto* depth = dynamic_cast<const zrf::RenderStateDepth*>(surface->effect()->renderStateOfType(zrf::RenderState::DEPTH));
    ASSERT_NE(nullptr, depth);
    // A transparent surface must not write depth, or it would hide whatever is drawn later behind
    // it.
    EXPECT_FALSE(depth->isDepthWriteEnabled());

    f.PartAttr().SetTransparent(false);
    f.PartAttr().SetDrawStyle(XQ_DRAWSTYLE_HIDDEN_LINES);
    f.Update();
    surface = f.First(XQVizPartBundle::TRIANGLES);
    // Hidden lines use fixed priorities and ignore the 7 set above, which keeps the covering
    // surface at 600000 below its lines at 700000.
    EXPECT_EQ(600000, surface->priority());
    EXPECT_EQ(700000, f.First(XQVizPartBundle::LINES)->priority());
    // The offset moves the surface slightly away in depth, so that lines lying exactly on it are
    // not lost.
    EXPECT_NE(nullptr, surface->effect()->renderStateOfType(zrf::RenderState::POLYGON_OFFSET));

    // Highlight reaches the lines of line styles only in highlight mode 2.
    f.PartAttr().SetDrawStyle(XQ_DRAWSTYLE_LINES);
    f.Update();
    // Highlight is still on from above, so the 0 here is due to the highlight mode and not to the
    // attribute.
    EXPECT_EQ(0u, f.First(XQVizPartBundle::LINES)->visualHintFlags());
    f.frameSet->GetAttributes().m_highlightMode = 2;
    f.Update();
    EXPECT_EQ(2u, f.First(XQVizPartBundle::LINES)->visualHintFlags());
}

// ---------------------------------------------------------------------------------------------------------
// Fringe texture coordinates

TEST(XQPartRenderParts, FringeCoordinatesPerMapping)
{
    RenderTestFixture f;
    XQColorLegend* legend = f.AddLegend();
    const zrf::Vec2f undefined = RenderTestUndefinedCoord(*legend);
    const XQVizDataIFS* ifs = f.part->GetVizDataIFS();
    // Passes the four triangle vertices, three to a primitive, with the tables that lead from them
    // to nodes, elements and faces. The scalar result is read at the time of the call, so each
    // SetScalar below is picked up without an Update.
    auto surface = [&](XQFEMResultMappingType mapping) {
        return RenderTestCoords(f.part
                          ->CreateResultVertexTextureCoordinates(f.frameSet.p(), mapping, 4, legend, f.part->GetScalarResult(),
                                                                 ifs->trianglesIndices(), 3, ifs->trianglesSourceNodeIndices.p(),
                                                                 ifs->trianglesSourceElementIndices.p(),
                                                                 ifs->trianglesSourceElementSurfaceLocalIndices.p())
                          .p());
    };
    auto c = [&](double v) { return RenderTestLegendCoord(*legend, v); };

    // One undefined node makes its own vertex undefined and leaves the neighbours alone. The fifth
    // value belongs to node 4, which no triangle uses.
    f.SetScalar(XQFEM_RESMAPPING_NODES, {1, 3, XQ_UNDEFINED_REAL, 7, 9});
    EXPECT_EQ((std::vector<zrf::Vec2f>{c(1), c(3), undefined, c(7)}), surface(XQFEM_RESMAPPING_NODES));

    // Triangle (0,1,2) is element 0, triangle (0,2,3) element 1; vertex 0 and 2 are shared and take the last.
    f.SetScalar(XQFEM_RESMAPPING_ELEMENT, {1, 9, 5, 5});
    // Triangle 0 writes 1 to the vertices 0, 1 and 2, then triangle 1 writes 9 to 0, 2 and 3. Only
    // vertex 1 keeps the value of triangle 0.
    EXPECT_EQ((std::vector<zrf::Vec2f>{c(9), c(1), c(9), c(9)}), surface(XQFEM_RESMAPPING_ELEMENT));
    f.SetScalar(XQFEM_RESMAPPING_ELEMENT, {XQ_UNDEFINED_REAL, 9, 5, 5});
    // Vertex 1 is the one to look at, because triangle 1 overwrites the other two vertices of the
    // undefined element.
    EXPECT_EQ(undefined, surface(XQFEM_RESMAPPING_ELEMENT)[1]);

    // Element nodes in connectivity order: element 0 (0,1,2) values 0..2, element 1 (0,2,3) values 3..5.
    f.SetScalar(XQFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 6, 7, 8, 0, 0, 0});
    // Element 0 gives 1, 2, 3 to the vertices 0, 1, 2, and element 1 then gives 6, 7, 8 to 0, 2,
    // 3. That leaves 6, 2, 7, 8. The three zeros at the end belong to the line and the point.
    EXPECT_EQ((std::vector<zrf::Vec2f>{c(6), c(2), c(7), c(8)}), surface(XQFEM_RESMAPPING_ELEMENT_NODES));

    // Faces: both triangles lie on face 0 of their element.
    const XQDataFEMElements* elements = f.part->GetDataPart()->GetElements();
    // The neighbour information is computed before the surface counts and start positions are read
    // below.
    elements->ComputeNeighbourInformation();
    std::vector<double> faceValues(static_cast<size_t>(elements->GetNumElementSurfaces(-1)), 0.0);
    // Face values of all elements lie in one array, and an element's faces begin at its start
    // position. Face 0 of element 0 gets 2 and face 0 of element 1 gets 8; the later triangle wins
    // at the shared vertices again, which gives 8, 2, 8, 8.
    faceValues[static_cast<size_t>(elements->GetElementSurfaceStart(0))] = 2;
    faceValues[static_cast<size_t>(elements->GetElementSurfaceStart(1))] = 8;
    f.SetScalar(XQFEM_RESMAPPING_ELEMENT_FACE, faceValues);
    EXPECT_EQ((std::vector<zrf::Vec2f>{c(8), c(2), c(8), c(8)}), surface(XQFEM_RESMAPPING_ELEMENT_FACE));
}

TEST(XQPartRenderParts, FringeCoordinatesWithoutValuesStayUndefinedWithoutAssertion)
{
    // Failed assertions throw in this scope, so ASSERT_NO_THROW notices them. The part must cope
    // with missing values without raising one.
    zrf::Assert::ScopedFailedAction throwOnAssert(zrf::Assert::THROW_EXCEPTION);
    RenderTestFixture f;
    XQColorLegend* legend = f.AddLegend();
    const zrf::Vec2f undefined = RenderTestUndefinedCoord(*legend);
    f.SetScalar(XQFEM_RESMAPPING_NODES, {1, 3, 5, 7, 9});
    // Fringes stay switched on but have no source, so the result mapping is unknown although the
    // part still holds a scalar result.
    f.Attributes(0).GetScalarAttributes().SetFringesType(XQ_FRINGES_NONE);
    EXPECT_EQ(XQFEM_RESMAPPING_UNKNOWN, f.part->GetFringesResultMapping());
    ASSERT_NO_THROW(f.Update());
    // The array keeps its full length, one undefined coordinate for each of the four vertices, so
    // it still fits the vertex array.
    EXPECT_EQ(std::vector<zrf::Vec2f>(4, undefined),
              RenderTestCoords(f.part->GetTextureCoordinatesForZrfPart(XQVizPartBundle::TRIANGLES)));

    // A per-element result on lines without source elements.
    f.Attributes(0).GetScalarAttributes().SetFringesType(XQ_FRINGES_SCALAR);
    f.SetScalar(XQFEM_RESMAPPING_ELEMENT, {1, 9, 5, 5});
    // Without this table the line's vertices can't be traced to an element, so a value per element
    // can't be found for them. Both ends become undefined.
    f.part->GetVizDataIFS()->linesSourceElementIndices = nullptr;
    ASSERT_NO_THROW(f.Update());
    EXPECT_EQ(std::vector<zrf::Vec2f>(2, undefined), RenderTestCoords(f.part->GetTextureCoordinatesForZrfPart(XQVizPartBundle::LINES)));
}

TEST(XQPartRenderParts, ModeShapeFrameScalesFringeValues)
{
    RenderTestFixture f;
    XQColorLegend* legend = f.AddLegend();
    f.SetScalar(XQFEM_RESMAPPING_NODES, {1, 2, 3, 4, XQ_UNDEFINED_REAL});
    f.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(true);
    f.Frame()->SetFrameType(XQ_FRAME_MODE_SHAPE);
    // The size of the factor counts, not its sign: the values 1, 2, 3, 4 are expected as 0.5, 1,
    // 1.5 and 2, not as negative numbers below the legend's range. An undefined value must not be
    // scaled, or it would turn into an ordinary number.
    f.Frame()->SetModeShapeInterpolationFactor(-0.5f);
    // This overload takes node indices directly, so node 4 can be tested too, although it lies on
    // no triangle.
    const zrf::ref<zrf::Array<zrf::Vec2f>> coords = f.part->CreateResultVertexTextureCoordinates(
        f.frameSet.p(), 5, legend, f.part->GetScalarResult(), UIntArray({0, 1, 2, 3, 4}).p());
    EXPECT_EQ((std::vector<zrf::Vec2f>{RenderTestLegendCoord(*legend, 0.5), RenderTestLegendCoord(*legend, 1), RenderTestLegendCoord(*legend, 1.5),
                                       RenderTestLegendCoord(*legend, 2), RenderTestUndefinedCoord(*legend)}),
              RenderTestCoords(coords.p()));
}

// ---------------------------------------------------------------------------------------------------------
// Culling, vectors and contour lines

TEST(XQPartRenderParts, TransparentCullingDependsOnTheMeanNormal)
{
    RenderTestFixture f;
    f.PartAttr().SetTransparent(true);
    f.Update();
    // The bundle hands out constant parts, but the test has to change the normals of this one.
    zrf::Part* surface = const_cast<zrf::Part*>(f.First(XQVizPartBundle::TRIANGLES));
    // The flat part has an open surface, so both of its sides may be seen and no face culling is
    // set.
    EXPECT_EQ(nullptr, surface->effect()->renderStateOfType(zrf::RenderState::CULL_FACE));

    auto* geo = dynamic_cast<zrf::DrawableGeo*>(surface->drawable());
    // The four normals add up to (0, 0.6, 0), a mean of length 0.15. Normals that nearly cancel
    // out are what a closed surface has, while those of a flat one all point the same way and have
    // a mean of length 1.
    geo->setNormalArray(partTestSupport::Vec3fArray({zrf::Vec3f(0, 0, 1), zrf::Vec3f(0, 0, -1), zrf::Vec3f(0, 0.3f, 0),
                                                     zrf::Vec3f(0, 0.3f, 0)})
                            .p());
    EXPECT_TRUE(XQPart::IsClosedDrawableGeo(geo));
    // Called directly because Update would build the parts anew and lose the normals set above.
    f.part->ConfigureTransparentCulling(f.frameSet.p(), &f.Attributes(0));
    EXPECT_NE(nullptr, surface->effect()->renderStateOfType(zrf::RenderState::CULL_FACE));
    f.frameSet->GetAttributes().m_simpleTransparencyCullMode = 1;
    f.part->ConfigureTransparentCulling(f.frameSet.p(), &f.Attributes(0));
    // In this mode even the closed surface is not culled, so the call must also take away the
    // state that the previous one added.
    EXPECT_EQ(nullptr, surface->effect()->renderStateOfType(zrf::RenderState::CULL_FACE));
}

TEST(XQPartRenderParts, VectorPartsOnlyForKnownMappings)
{
    RenderTestFixture f;
    f.PartAttr().SetVectors(true);
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    settings->SetResultID(RENDER_TEST_VECTOR);
    f.frameSet->AddVectorSettings(settings.p());
    zrf::ref<XQDataPartVectorResult> data = new XQDataPartVectorResult;
    XQVectorArray vectors;
    for (int i = 0; i < 5; ++i) vectors.AddGrow(XQVector(1, 0, 0));
    data->CopyVectors(vectors);
    // The vectors themselves are valid; just the mapping keeps them from being placed, so no
    // vector part is built.
    data->SetResultMapping(XQFEM_RESMAPPING_UNKNOWN);
    zrf::ref<XQPartVectorResult> result = new XQPartVectorResult;
    result->SetID(RENDER_TEST_VECTOR);
    result->SetDataVectorPart(data.p());
    f.part->AddVectorResult(result.p());
    f.Update();
    EXPECT_FALSE(f.part->GetVizPartBundle().hasPartType(XQVizPartBundle::VECTORS));
    {
        // Counting the vectors of an unknown mapping must give 0 without an assertion, which would
        // throw in this scope.
        zrf::Assert::ScopedFailedAction throwOnAssert(zrf::Assert::THROW_EXCEPTION);
        EXPECT_EQ(0, f.part->GetNumVisibleVectors(RENDER_TEST_VECTOR));
    }

    // The result refers to this data object, so the new mapping takes effect at the next Update
    // without adding the result again.
    data->SetResultMapping(XQFEM_RESMAPPING_NODES);
    f.PartAttr().SetRenderingOrderPriority(3);
    f.Update();
    const zrf::Part* arrows = f.First(XQVizPartBundle::VECTORS);
    ASSERT_NE(nullptr, arrows);
    // Vectors have the base 200000, to which the priority 3 is added.
    EXPECT_EQ(200003, arrows->priority());
    EXPECT_EQ(5, f.part->GetNumVisibleVectors(RENDER_TEST_VECTOR));
}

TEST(XQPartRenderParts, ContourLinesByLevelShareTheSegmentLevel)
{
    RenderTestFixture f;
    XQColorLegend* legend = f.AddLegend();
    f.SetScalar(XQFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5});
    zrf::ref<XQPartContourLines> contours = new XQPartContourLines;
    contours->SetID(RENDER_TEST_SCALAR);
    contours->SetDataScalarPart(f.part->GetScalarResult()->GetDataScalarPart());
    // The contour geometry is filled in by hand instead of being computed, so the levels are
    // known. Two vertices form a segment, so four vertices need only two levels.
    const XQVector ends[] = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(0, 1, 0), XQVector(1, 1, 0)};
    for (const XQVector& p : ends) contours->GetNodeVertexArray().AddGrow(p);
    contours->GetNodeLevelArray().AddGrow(3.0);
    contours->GetNodeLevelArray().AddGrow(7.0);
    f.part->SetContourLines(contours.p());
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    settings->SetResultID(RENDER_TEST_SCALAR);
    // In this mode the lines take their colour from the legend, so they need texture coordinates.
    settings->GetContourLines().SetColorMode(XQ_CONTOUR_LINES_SCALAR_COLOR);
    f.frameSet->AddScalarSettings(settings.p());
    f.frameSet->GetGenerator()->SetContourLinesResultID(RENDER_TEST_SCALAR);
    f.Attributes(0).GetScalarAttributes().SetContourLines(true);
    f.Update();
    const zrf::Part* lines = f.First(XQVizPartBundle::CONTOUR_LINES);
    ASSERT_NE(nullptr, lines);
    const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(lines->drawable());
    // Each level is given to both ends of its segment: 3, 3, 7, 7. Reading one level per vertex
    // instead would run past the two that exist.
    EXPECT_EQ((std::vector<zrf::Vec2f>{RenderTestLegendCoord(*legend, 3), RenderTestLegendCoord(*legend, 3), RenderTestLegendCoord(*legend, 7),
                                       RenderTestLegendCoord(*legend, 7)}),
              RenderTestCoords(geo->textureCoordArray()));
}

// ---------------------------------------------------------------------------------------------------------
// Displaced vertices and the undeformed model

namespace {

void SetRenderTestDisplacements(XQPart* part, const XQVector& offset, bool withNodes = true)
{
    // Displacement data holds the moved positions themselves, not the offsets, so the offset is
    // added to the original nodes here. The part's vertices don't change until a
    // SetVizDataVertices call uses the data. With withNodes false the data exists but has no
    // nodes, which is the failure case.
    std::vector<XQVector> moved = partTestSupport::MixedNodePositions();
    for (XQVector& p : moved) p = p + offset;
    zrf::ref<XQDataPartDisplacements> data = new XQDataPartDisplacements;
    if (withNodes) data->SetNodes(MakeNodes(moved).p());
    zrf::ref<XQPartDisplacements> displacements = new XQPartDisplacements;
    displacements->SetDataPart(data.p());
    part->SetDisplacements(displacements.p());
}

zrf::Vec3f RenderTestVertex(const zrf::Array<zrf::Vec3f>* a, size_t i)
{
    // A missing array or vertex gives a point that no test expects, so the comparison fails
    // instead of reading past the end.
    return a && i < a->size() ? (*a)[i] : zrf::Vec3f(-99, -99, -99);
}

} // namespace

TEST(XQPartDisplacedVertices, DisplacementsAndModeShapeSteps)
{
    RenderTestFixture f;
    // Kept to show that a failed call leaves the part's vertices as they were: the very same
    // object must still be there.
    const XQVizDataVertices* original = f.part->GetVizDataVertices();
    SetRenderTestDisplacements(f.part, XQVector(0, 0, 2), false);
    EXPECT_FALSE(f.part->SetVizDataVerticesFromDisplacements(nullptr));
    EXPECT_FALSE(f.part->SetVizDataVerticesFromModeShapeDisplacements(0.5f));
    EXPECT_EQ(original, f.part->GetVizDataVertices());

    SetRenderTestDisplacements(f.part, XQVector(0, 0, 2));
    ASSERT_TRUE(f.part->SetVizDataVerticesFromDisplacements(nullptr));
    EXPECT_EQ(zrf::Vec3f(1, 1, 2), RenderTestVertex(f.part->GetVizDataVertices()->trianglesVertexArray(), 2));
    // The second end of the line and the point both lie at node 4, at (2, 0, 0), so they move to
    // the same place.
    EXPECT_EQ(zrf::Vec3f(2, 0, 2), RenderTestVertex(f.part->GetVizDataVertices()->linesVertexArray.p(), 1));
    EXPECT_EQ(zrf::Vec3f(2, 0, 2), RenderTestVertex(f.part->GetVizDataVertices()->pointsVertexArray.p(), 0));

    // Each step starts from the undisplaced nodes and not from the previous step: after the full
    // displacement of 2, the factor 0.25 must give 0.5. The numbers are exact in binary, so they
    // can be compared for equality.
    for (float factor : {0.0f, 1.0f, 0.25f}) {
        ASSERT_TRUE(f.part->SetVizDataVerticesFromModeShapeDisplacements(factor));
        const XQVizDataVertices* data = f.part->GetVizDataVertices();
        EXPECT_EQ(zrf::Vec3f(1, 1, 2 * factor), RenderTestVertex(data->trianglesVertexArray(), 2)) << factor;
        EXPECT_EQ(zrf::Vec3f(2, 0, 2 * factor), RenderTestVertex(data->linesVertexArray.p(), 1)) << factor;
        EXPECT_EQ(zrf::Vec3f(2, 0, 2 * factor), RenderTestVertex(data->pointsVertexArray.p(), 0)) << factor;
        // The bounding box has to follow each step and may not be kept from an earlier one.
        EXPECT_EQ(2 * factor, data->boundingBox().max().z()) << factor;
    }
}

TEST(XQPartDisplacedVertices, NodesChangedInACpuModeShapeFrameInterpolates)
{
    RenderTestFixture f;
    SetRenderTestDisplacements(f.part, XQVector(0, 0, 4));
    f.PartAttr().SetDisplacements(true);
    f.Update();
    // Outside a mode-shape frame the drawables take the current (displaced) nodes.
    f.part->QuickUpdate(XQ_QUT_NODES_CHANGED, 0);
    const zrf::Part* surface = f.First(XQVizPartBundle::TRIANGLES);
    const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(surface->drawable());
    // Compares the pointers: the drawable must share the part's current vertex array and not hold
    // a copy of it.
    EXPECT_EQ(f.part->GetVizDataVertices()->trianglesVertexArray(), geo->vertexArray());
    EXPECT_EQ(zrf::Vec3f(1, 1, 4), RenderTestVertex(geo->vertexArray(), 2));
    EXPECT_EQ(zrf::Vec3f(2, 0, 4),
              RenderTestVertex(dynamic_cast<const zrf::DrawableGeo*>(f.First(XQVizPartBundle::LINES)->drawable())->vertexArray(), 1));

    f.Frame()->SetFrameType(XQ_FRAME_MODE_SHAPE);
    // Half of the displacement of 4 gives z = 2.
    f.Frame()->SetModeShapeInterpolationFactor(0.5f);
    f.part->QuickUpdate(XQ_QUT_NODES_CHANGED, 0);
    EXPECT_EQ(zrf::Vec3f(1, 1, 2), RenderTestVertex(f.part->GetVizDataVertices()->trianglesVertexArray(), 2));
}

TEST(XQPartDisplacedVertices, CompactUndisplacedVertices)
{
    RenderTestFixture f;
    // The position (9, 9, 9) is a marker. It must not show up in the output, because both vertices
    // in use have a source node to take their position from.
    std::vector<zrf::Vec3f> vertices(10, zrf::Vec3f(9, 9, 9));
    const auto original = partTestSupport::Vec3fArray(vertices);
    const auto sources = UIntArray({0, 0, 0, 0, 0, 3, 0, 0, 0, 4});
    // Only the vertices 5 and 9 are used, and the source table leads them to nodes 3 and 4. The
    // output holds two positions in order of first use, and the mesh is renumbered from 5, 9, 9, 5
    // to 0, 1, 1, 0.
    const auto mesh = UIntArray({5, 9, 9, 5});
    // The caller provides the array for the new indices, with one entry per mesh index.
    zrf::ref<zrf::Array<unsigned int>> compact = new zrf::Array<unsigned int>(4);
    const zrf::ref<zrf::Array<zrf::Vec3f>> out =
        f.part->CreateCompactUndisplacedVertexArray(mesh.p(), original.p(), sources.p(), compact.p());
    ASSERT_EQ(2u, out->size());
    EXPECT_EQ(zrf::Vec3f(0, 1, 0), (*out)[0]);
    EXPECT_EQ(zrf::Vec3f(2, 0, 0), (*out)[1]);
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 1, 0}), std::vector<unsigned int>(compact->ptr(), compact->ptr() + 4));
}

TEST(XQPartDisplacedVertices, UndeformedModelBundle)
{
    using P = XQVizPartBundle;
    RenderTestFixture f(true, false);
    SetRenderTestDisplacements(f.part, XQVector(0, 0, 2));
    f.PartAttr().SetDisplacements(true);
    f.PartAttr().SetRenderingOrderPriority(4);
    f.part->SetVizDataVerticesFromDisplacements(nullptr);
    f.Update();
    // Displacing the part is not enough; the undeformed model has to be asked for in the frame
    // set's attributes.
    EXPECT_EQ(0u, f.part->GetUndeformedVizPartBundle().partCount());

    f.frameSet->GetAttributes().m_showUndeformedModel = true;
    f.Update();
    // Held by reference, so the checks at the end see the bundle as the second Update leaves it.
    const XQVizPartBundle& undeformed = f.part->GetUndeformedVizPartBundle();
    ASSERT_EQ(3u, undeformed.partCount());
    EXPECT_EQ(P::LINES, undeformed.partType(0));
    EXPECT_EQ(P::LINES, undeformed.partType(1));
    EXPECT_EQ(P::POINTS, undeformed.partType(2));
    // The mesh follows the line element and uses the same line priority as the normal bundle,
    // 100000 + 4.
    EXPECT_EQ(100004, undeformed.part(1)->priority());
    const auto* mesh = dynamic_cast<const zrf::DrawableGeo*>(undeformed.part(1)->drawable());
    // The vertex is back at z = 0, although the part itself is displaced to z = 2.
    EXPECT_EQ(zrf::Vec3f(1, 1, 0), RenderTestVertex(mesh->vertexArray(), 2));
    EXPECT_NE(nullptr, undeformed.part(0)->sourceInfo());

    // Outline style without an outline mesh: only lines and points.
    f.frameSet->GetAttributes().m_undeformedModelDrawStyle = XQ_DRAWSTYLE_OUTLINE;
    f.Update();
    ASSERT_EQ(2u, undeformed.partCount());
    EXPECT_EQ(P::LINES, undeformed.partType(0));
    EXPECT_EQ(P::POINTS, undeformed.partType(1));
}

// ---------------------------------------------------------------------------------------------------------
// Vector drawables

namespace {

struct RenderTestVectorFixture : RenderTestFixture
{
    RenderTestVectorFixture()
    {
        // Sets up what the vector results have in common. Each test adds its values with
        // SetVectors and changes the shared settings as it goes.
        PartAttr().SetVectors(true);
        settings = new XQVectorSettings;
        settings->SetResultID(RENDER_TEST_VECTOR);
        frameSet->AddVectorSettings(settings.p());
    }

    void SetVectors(XQFEMResultMappingType mapping, const std::vector<XQVector>& values)
    {
        zrf::ref<XQDataPartVectorResult> data = new XQDataPartVectorResult;
        XQVectorArray array;
        for (const XQVector& v : values) array.AddGrow(v);
        data->CopyVectors(array);
        data->SetResultMapping(mapping);
        // Values that are not per node get their node averages here, so a test can switch to
        // showing them later.
        if (mapping != XQFEM_RESMAPPING_NODES) data->ComputeNodeAverage(part->GetDataPart());
        result = new XQPartVectorResult;
        result->SetID(RENDER_TEST_VECTOR);
        result->SetDataVectorPart(data.p());
        // Removes the earlier result, so that calling SetVectors again in the same test replaces
        // the vectors instead of adding a second set.
        part->SetNumVectorResults(0);
        part->AddVectorResult(result.p());
    }

    // Arrow feet of the drawable, or none.
    std::vector<zrf::Vec3f> Feet(int total = 0)
    {
        // Creates the drawable directly, so no Update is needed after a change of the settings.
        // The total stands for the number of vectors in the whole frame, which decides on
        // thinning. A drawable in the simple mode gives an empty list.
        const zrf::ref<zrf::Drawable> d = part->CreateVectorDrawable(*result, *settings, nullptr, nullptr, total);
        const auto* arrows = dynamic_cast<const zrf::DrawableVectors*>(d.p());
        const zrf::Array<zrf::Vec3f>* a = arrows ? arrows->vertexArray() : nullptr;
        return a ? std::vector<zrf::Vec3f>(a->ptr(), a->ptr() + a->size()) : std::vector<zrf::Vec3f>();
    }

    zrf::ref<XQVectorSettings> settings;
    zrf::ref<XQPartVectorResult> result;
};

} // namespace

TEST(XQPartVectorDrawable, ThinningByTheFrameMaximumAndBySkip)
{
    RenderTestVectorFixture f;
    f.SetVectors(XQFEM_RESMAPPING_NODES, std::vector<XQVector>(5, XQVector(1, 0, 0)));
    f.settings->SetDrawMaxCount(1000);
    const std::vector<XQVector> nodes = partTestSupport::MixedNodePositions();
    auto at = [&](int i) { return zrf::Vec3f(float(nodes[i].x), float(nodes[i].y), float(nodes[i].z)); };
    // The part has just five vectors; it is the frame's total of 3000 against the limit of 1000
    // that thins them out. A step of 4 leaves nodes 0 and 4. With a total of 1000, below, the
    // limit is not exceeded and all five remain.
    EXPECT_EQ((std::vector<zrf::Vec3f>{at(0), at(4)}), f.Feet(3000)); // skip ceil(2000 / 999) + 1 = 4
    EXPECT_EQ(5u, f.Feet(1000).size());
    // A skip set by hand replaces the computed one. Skipping 2 means a step of 3, so nodes 0 and 3
    // are drawn.
    f.settings->SetDrawSkipBy(2);
    EXPECT_EQ((std::vector<zrf::Vec3f>{at(0), at(3)}), f.Feet(3000));
}

TEST(XQPartVectorDrawable, ZeroVectorsAreDrawnButNotCounted)
{
    RenderTestVectorFixture f;
    f.SetVectors(XQFEM_RESMAPPING_NODES, {XQVector(0, 0, 0), XQVector(2, 0, 0), XQVector(0, 3, 0),
                                          XQVector(XQ_UNDEFINED_REAL, 0, 0), XQVector(0, 0, 1)});
    // Clamping to 1 to 2 shortens the vector of length 3 to (0, 2, 0). The zero vector has no
    // direction and stays zero instead of being raised to 1.
    f.settings->EnableClamping(true);
    f.settings->SetClampRange(1, 2);
    // The undefined vector is left out and the zero vector is kept, which makes four. The count of
    // visible vectors leaves out the zero vector too and gives three.
    EXPECT_EQ(4u, f.Feet().size());
    EXPECT_EQ(3, f.part->GetNumVisibleVectors(RENDER_TEST_VECTOR));
    const zrf::ref<zrf::Drawable> d = f.part->CreateVectorDrawable(*f.result, *f.settings, nullptr, nullptr, 0);
    const zrf::Array<zrf::Vec3f>* v = dynamic_cast<const zrf::DrawableVectors*>(d.p())->vectorArray();
    EXPECT_EQ(zrf::Vec3f(0, 0, 0), (*v)[0]);
    // The undefined vector stands after this one, so up to here the indices in the drawable still
    // equal the node numbers.
    EXPECT_EQ(zrf::Vec3f(0, 2, 0), (*v)[2]);

    f.settings->SetDrawMode(XQ_VECTOR_DRAW_SIMPLE);
    EXPECT_NE(nullptr, dynamic_cast<const zrf::DrawableVectorsSimple*>(
                           f.part->CreateVectorDrawable(*f.result, *f.settings, nullptr, nullptr, 0).p()));
}

TEST(XQPartVectorDrawable, ReferencedNodesNodeAveragesAndFaces)
{
    RenderTestVectorFixture f;
    // Node 4 is used only by the line and the point; without them it is unreferenced.
    f.SetVectors(XQFEM_RESMAPPING_NODES, std::vector<XQVector>(5, XQVector(1, 0, 0)));
    f.settings->SetShowReferencedNodesOnly(true);
    // Turns both ends of the line and the point towards node 1, so nothing refers to node 4 any
    // more and its vector is dropped.
    f.part->GetVizDataIFS()->linesSourceNodeIndices = UIntArray({1, 1});
    f.part->GetVizDataIFS()->pointsSourceNodeIndices = UIntArray({1});
    EXPECT_EQ(4u, f.Feet().size());
    EXPECT_EQ(4, f.part->GetNumVisibleVectors(RENDER_TEST_VECTOR));
    f.settings->SetShowReferencedNodesOnly(false);

    // Per-element values drawn at the nodes.
    f.SetVectors(XQFEM_RESMAPPING_ELEMENT, std::vector<XQVector>(4, XQVector(0, 1, 0)));
    // One foot for each of the four elements. With node averages switched on, the vectors move to
    // the five nodes.
    EXPECT_EQ(4u, f.Feet().size());
    f.settings->SetShowNodeAverageValues(true);
    EXPECT_EQ(5u, f.Feet().size());
    f.settings->SetShowNodeAverageValues(false);

    // Per-face values on triangles without a face index: nothing is referenced.
    const XQDataFEMElements* elements = f.part->GetDataPart()->GetElements();
    // Needed before the faces can be counted for the next call, which gives one vector to each
    // face of the whole part.
    elements->ComputeNeighbourInformation();
    f.SetVectors(XQFEM_RESMAPPING_ELEMENT_FACE,
                 std::vector<XQVector>(static_cast<size_t>(elements->GetNumElementSurfaces(-1)), XQVector(0, 0, 1)));
    f.settings->SetShowReferencedNodesOnly(true);
    // Of all these faces, only the one under each of the two triangles is referenced.
    EXPECT_EQ(2u, f.Feet().size());
    // The value 255 stands for a triangle that lies on no face of its element. With both set to
    // it, the drawable and the count of visible vectors must be empty.
    f.part->GetVizDataIFS()->trianglesSourceElementSurfaceLocalIndices->assign(std::vector<unsigned char>{255, 255});
    EXPECT_TRUE(f.Feet().empty());
    EXPECT_EQ(0, f.part->GetNumVisibleVectors(RENDER_TEST_VECTOR));
}

TEST(XQPartRenderParts, TextureQuickUpdateReachesOnlyTheTriangleVertexDrawables)
{
    zrf::Assert::ScopedFailedAction throwOnAssert(zrf::Assert::THROW_EXCEPTION);
    RenderTestFixture f;
    f.PartAttr().SetMesh(true);
    f.Update();
    XQTextureAttributes& texture = f.Attributes(0).GetTextureAttributes();
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    texture.SetImage(image.p());
    // The texture is enabled after Update, so the existing drawables have no coordinates for it
    // yet and the quick update has to supply them.
    texture.Enable(true);
    ASSERT_NO_THROW(f.part->QuickUpdate(XQ_QUT_TEXTURE_COORDINATES, 0));
    auto coordCount = [&](XQVizPartBundle::PartType type) {
        const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(f.First(type)->drawable());
        return geo->textureCoordArray() ? geo->textureCoordArray()->size() : 0u;
    };
    // The surface and its mesh both use the four triangle vertices, so both receive four
    // coordinates. The line and the point have vertex arrays of their own, for which these
    // coordinates would not fit, and must be left without any.
    EXPECT_EQ(4u, coordCount(XQVizPartBundle::TRIANGLES));
    EXPECT_EQ(4u, coordCount(XQVizPartBundle::SURFACE_MESH));
    EXPECT_EQ(0u, coordCount(XQVizPartBundle::LINES));
    EXPECT_EQ(0u, coordCount(XQVizPartBundle::POINTS));
}
