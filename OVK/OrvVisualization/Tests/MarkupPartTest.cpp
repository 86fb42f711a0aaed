/*
 * Checks the markup parts for lines, points, triangles, instanced glyphs, labels and fixed-size
 * spheres mainly through the framework objects they produce. A typical case creates a part, calls
 * internal_preRenderUpdatePart with the context of a MarkupTestViewer, and then inspects the
 * resulting zrf part, its effect or its drawable. Checks on those objects therefore come after an
 * update that follows the setter calls. Cases that read only stored data, such as bounding boxes
 * or default label settings, start the components without a viewer. Cases that provoke failed
 * checks set the assert action to CONTINUE and read the reported text from a log capture scope.
 */
#include "MarkupTestScene.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartInstancedGeometry.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLabels_p.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/MarkupPartPoints.h"
#include "OrvVisualization/MarkupPartTriangles.h"

#include "OrvCore/Mat4d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfArray.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp), so the process-wide program
// caches and the default font start empty in each.

using markuptest::MarkupTestViewer;
using orv::Color3f;
using orv::Mat4d;
using orv::PtrRef;
using orv::Vec3d;
using orv::vis::MarkupPart;
using orv::vis::MarkupPartFixedSizeSphere;
using orv::vis::MarkupPartInstancedGeometry;
using orv::vis::MarkupPartLabels;
using orv::vis::MarkupPartLines;
using orv::vis::MarkupPartPoints;
using orv::vis::MarkupPartTriangles;

namespace {

// Matches a substring, so callers can pass just the fixed part of a message and need not know what
// the log puts around it. Gives false when nothing has been captured.
bool markupLogged(zrf::LogCaptureScope& capture, const std::string& text)
{
    for (const zrf::String& message : capture.messages())
    {
        if (message.toStdString().find(text) != std::string::npos) return true;
    }
    return false;
}

// Counts messages rather than occurrences: a message holding the text twice adds one. It serves
// the checks that need an exact number of reports, or that must tell a new report from an older
// one in the same capture.
size_t markupLoggedCount(zrf::LogCaptureScope& capture, const std::string& text)
{
    size_t count = 0;
    for (const zrf::String& message : capture.messages())
    {
        if (message.toStdString().find(text) != std::string::npos) ++count;
    }
    return count;
}

// Lays right triangles with legs of length 1 out on a grid in the z = 0 plane, 100 to a row.
// Triangles share no vertices, so the result has three entries per triangle, in triangle order,
// and is empty for 0.
std::vector<Vec3d> markupTriangleVertices(size_t triangles)
{
    std::vector<Vec3d> vertices;
    for (size_t i = 0; i < triangles; ++i)
    {
        // Column and row are worked out on integers before the cast, otherwise the row would be
        // fractional. Triangle 205 gets x = 5 and y = 2, so its vertices are (5, 2, 0), (6, 2, 0)
        // and (5, 3, 0).
        const double x = static_cast<double>(i % 100);
        const double y = static_cast<double>(i / 100);
        vertices.push_back(Vec3d(x, y, 0.0));
        vertices.push_back(Vec3d(x + 1.0, y, 0.0));
        vertices.push_back(Vec3d(x, y + 1.0, 0.0));
    }
    return vertices;
}

// A unit cube glyph spanning -0.5 .. 0.5: 8 vertices, 12 triangles.
void setMarkupUnitCubeGlyph(MarkupPartInstancedGeometry* part)
{
    std::vector<Vec3d> vertices;
    // The bits of i pick the sign of each coordinate: bit 0 for x, bit 1 for y, bit 2 for z.
    // Vertex 5 (binary 101) is (0.5, -0.5, 0.5). The index list below relies on this numbering, so
    // the two must change together.
    for (int i = 0; i < 8; ++i) vertices.push_back(Vec3d((i & 1) ? 0.5 : -0.5, (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5));
    // Two triangles per face, in the order -z, +z, -y, +y, -x, +x, each wound counter-clockwise as
    // seen from outside the cube. For example 0, 2, 1 has its normal along -z, away from the
    // centre.
    const std::vector<unsigned int> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    part->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, indices, vertices);
}

// Gives null both when the effect has no uniform set and when the uniform found is not a float
// uniform, so callers check the result before reading values. The part and its effect are
// dereferenced unchecked, which means the part must have been updated first.
const zrf::UniformFloat* markupEffectUniform(zrf::Part* part, const char* name)
{
    zrf::UniformSet* uniforms = part->effect()->uniformSet();
    return uniforms ? dynamic_cast<const zrf::UniformFloat*>(uniforms->uniformByName(name)) : nullptr;
}

} // namespace

// Puts one part of each kind through the same sequence. The return value of the update tells
// whether anything was rebuilt: true for the first call, false for a second one with nothing
// changed, and true again when the first argument forces it.
TEST(MarkupPart, EveryKindRebuildsOnlyWhenChangedOrForced)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartLines> lines = MarkupPartLines::create(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Color3f(1, 0, 0), 1.0f, false, 0.0f);
    PtrRef<MarkupPartPoints> points = MarkupPartPoints::create(Vec3d(0, 0, 0), Color3f(1, 0, 0), 2.0f, false, 0.0f);
    PtrRef<MarkupPartTriangles> triangles = MarkupPartTriangles::create(markupTriangleVertices(1), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(0, 0, 0), "A", MarkupPartLabels::OVERLAY);
    PtrRef<MarkupPartFixedSizeSphere> sphere = new MarkupPartFixedSizeSphere;

    // A change through a setter, the same value again, and a float set to NaN (twice).
    struct Kind
    {
        const char* name;
        MarkupPart* part;
        // Must write the value the part already holds. For lines, points and triangles that is the
        // value passed to create above; for glyphs, labels and the sphere it is the default, so
        // changing one of those defaults breaks this case.
        std::function<void()> setSame;
        std::function<void()> setNaN;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The entries hold raw part pointers, and the lambdas capture the owning references by
    // reference, so the parts declared above have to outlive this table.
    const Kind kinds[] = {
        {"lines", lines.get(), [&] { lines->setLineWidth(1.0f); }, [&] { lines->setEyeLiftFactor(nan); }},
        {"points", points.get(), [&] { points->setPointSize(2.0f); }, [&] { points->setPointSize(nan); }},
        {"triangles", triangles.get(), [&] { triangles->setOpacity(1.0f); }, [&] { triangles->setOpacity(nan); }},
        {"glyphs", glyphs.get(), [&] { glyphs->setSingleColor(Color3f(1, 1, 1)); }, [&] { glyphs->setPolygonOffsetFactor(nan); }},
        {"labels", labels.get(), [&] { labels->setBorderWidth(1.0f); }, [&] { labels->setMarkerPointSize(nan); }},
        {"sphere", sphere.get(), [&] { sphere->setColor(Color3f(1, 1, 1)); },
         [&] { sphere->setRadiusInPixels(std::numeric_limits<double>::quiet_NaN()); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(kind.part->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
        EXPECT_FALSE(kind.part->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
        EXPECT_TRUE(kind.part->internal_preRenderUpdatePart(true, fixture.context(), nullptr));
        // Writing back the current priority is a second change without effect, made through the
        // base class and so common to every kind. The forced update just before left the part up
        // to date, so a rebuild reported next could come only from these two setters.
        kind.part->setPriority(kind.part->priority());
        kind.setSame();
        EXPECT_FALSE(kind.part->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
        // The second round is the one that matters. NaN compares unequal to itself, so a setter
        // that skips equal values still sees a change when the stored value is already NaN, and
        // the part must rebuild again.
        for (int round = 0; round < 2; ++round)
        {
            kind.setNaN();
            EXPECT_TRUE(kind.part->internal_preRenderUpdatePart(false, fixture.context(), nullptr)) << round;
        }
    }
}

// With no eye lift and no transformation the framework part carries no transform at all. Once both
// are set, a single zrf::Transform has to hold both values, so applying one must not replace the
// other.
TEST(MarkupPart, EyeLiftAndTranslationShareOneTransform)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartLines> lines = MarkupPartLines::create(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Color3f(1, 1, 1), 1.0f, false, 0.0f);
    lines->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    EXPECT_EQ(nullptr, lines->internal_zrfPart()->transform());

    lines->setEyeLiftFactor(2.0f);
    lines->setTransformation(Mat4d::fromTranslation(Vec3d(1, 2, 3)));
    ASSERT_TRUE(lines->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
    const zrf::Transform* transform = lines->internal_zrfPart()->transform();
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(2.0, transform->eyeLiftFactor());
    EXPECT_EQ(zrf::Vector3<double>(1, 2, 3), transform->worldTransform().translation());
}

// The switch to 32-bit indices comes at 65535 vertices. That many vertices need indices only up to
// 65534, which 16 bits could still hold, but the part already takes the wider type there; 65534 is
// the largest count that keeps 16-bit indices.
TEST(MarkupPart, IndexWidthFollowsTheVertexCount)
{
    MarkupTestViewer fixture;
    for (size_t count : {size_t(65534), size_t(65535)})
    {
        PtrRef<MarkupPartPoints> points = new MarkupPartPoints;
        // All points lie at the same position. The vertex count checked below must still equal the
        // number added, so equal points are not merged.
        points->add(std::vector<Vec3d>(count, Vec3d(1, 2, 3)));
        points->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
        const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(points->internal_zrfPart()->drawable());
        ASSERT_NE(nullptr, geo);
        ASSERT_EQ(1u, geo->primitiveSetCount());
        // The concrete primitive set type shows the index width. Both casts are tested for each
        // count, so that exactly one of them has to succeed.
        const bool shortIndices = dynamic_cast<const zrf::PrimitiveSetIndexedUShort*>(geo->primitiveSet(0)) != nullptr;
        const bool intIndices = dynamic_cast<const zrf::PrimitiveSetIndexedUInt*>(geo->primitiveSet(0)) != nullptr;
        EXPECT_EQ(count == 65534, shortIndices) << count;
        EXPECT_EQ(count == 65535, intIndices) << count;
        EXPECT_EQ(count, geo->vertexCount());
    }
}

// The largest finite float is about 3.4e38, so 1e300 cannot be stored and turns into an infinity
// that keeps its sign. The 1.5 beside it is exact in float and must come through unchanged. For
// the glyphs, only a completed rebuild with such a translation is checked.
TEST(MarkupPart, CoordinatesBeyondTheFloatRangeBecomeInfinities)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartPoints> points = new MarkupPartPoints;
    points->add(Vec3d(1e300, -1e300, 1.5));
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
    setMarkupUnitCubeGlyph(glyphs.get());
    glyphs->addInstance(Mat4d::fromTranslation(Vec3d(1e300, 0, 0)));
    EXPECT_TRUE(points->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
    EXPECT_TRUE(glyphs->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
    const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(points->internal_zrfPart()->drawable());
    ASSERT_NE(nullptr, geo);
    const zrf::Vector3<float> vertex = (*geo->vertexArray())[0];
    EXPECT_TRUE(std::isinf(vertex.x()) && vertex.x() > 0);
    EXPECT_TRUE(std::isinf(vertex.y()) && vertex.y() < 0);
    EXPECT_EQ(1.5f, vertex.z());
}

// Programs are compared by address, so equal means the very same object and not merely the same
// name. The two lit triangle parts differ in colour, opacity and vertex count, and the two line
// parts in width and the bool argument; none of this may select another program. Turning lighting
// off does.
TEST(MarkupPart, PartsOfOneKindAndVariantShareOneProgram)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartTriangles> first = MarkupPartTriangles::create(markupTriangleVertices(1), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    PtrRef<MarkupPartTriangles> second = MarkupPartTriangles::create(markupTriangleVertices(2), Color3f(0, 1, 0), 0.5f, 0.0f, 0.0f);
    PtrRef<MarkupPartTriangles> unlit = MarkupPartTriangles::create(markupTriangleVertices(1), Color3f(1, 0, 0), 1.0f, 0.0f, 0.0f);
    unlit->setLighting(false);
    PtrRef<MarkupPartLines> lines = MarkupPartLines::create(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Color3f(1, 1, 1), 1.0f, false, 0.0f);
    PtrRef<MarkupPartLines> moreLines = MarkupPartLines::create(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Color3f(1, 1, 1), 3.0f, true, 0.0f);
    // The checks below go through internal_zrfPart() and its effect without testing for null, so
    // all five parts have to be updated first.
    for (MarkupPart* part : std::vector<MarkupPart*>{first.get(), second.get(), unlit.get(), lines.get(), moreLines.get()})
    {
        part->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    }
    const zrf::ShaderProgram* lit = first->internal_zrfPart()->effect()->shaderProgram();
    ASSERT_NE(nullptr, lit);
    EXPECT_EQ(lit, second->internal_zrfPart()->effect()->shaderProgram());
    EXPECT_EQ(zrf::String("MarkupPart:TrianglesNoClip"), lit->programName());
    EXPECT_EQ(zrf::String("MarkupPart:UnlitTrianglesNoClip"), unlit->internal_zrfPart()->effect()->shaderProgram()->programName());
    EXPECT_EQ(lines->internal_zrfPart()->effect()->shaderProgram(), moreLines->internal_zrfPart()->effect()->shaderProgram());
    EXPECT_EQ(zrf::String("MarkupPart:LinesNoClip"), lines->internal_zrfPart()->effect()->shaderProgram()->programName());
}

// Expected priorities are the markup base of 400000 plus the part's own value. Labels default to
// 100 and so give 400100; triangles use 10 when opaque and 99 when transparent, which puts the
// transparent ones after lines at 11 and points at 12.
TEST(MarkupPart, NamesAndPrioritiesOfTheFrameworkParts)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartLines> lines = MarkupPartLines::create(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Color3f(1, 1, 1), 1.0f, false, 0.0f);
    PtrRef<MarkupPartPoints> points = MarkupPartPoints::create(Vec3d(0, 0, 0), Color3f(1, 1, 1), 1.0f, false, 0.0f);
    // The two opacities lie just on either side of the limit at which triangles count as
    // transparent, so this pair pins down the limit as well as the two priorities.
    PtrRef<MarkupPartTriangles> opaque = MarkupPartTriangles::create(markupTriangleVertices(1), Color3f(1, 1, 1), 0.999f, 0.0f, 0.0f);
    PtrRef<MarkupPartTriangles> transparent = MarkupPartTriangles::create(markupTriangleVertices(1), Color3f(1, 1, 1), 0.9989f, 0.0f, 0.0f);
    PtrRef<MarkupPartFixedSizeSphere> sphere = new MarkupPartFixedSizeSphere;
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(0, 0, 0), "A", MarkupPartLabels::IN_SCENE);
    const struct
    {
        MarkupPart* part;
        const char* name;
        int priority;
    } cases[] = {{lines.get(), "Markup:Lines", 400011},      {points.get(), "Markup:Points", 400012},
                 {opaque.get(), "Markup:Triangles", 400010}, {transparent.get(), "Markup:Triangles", 400099},
                 {sphere.get(), "Markup:FixedSizeSphere", 400010}, {labels.get(), "Markup:Labels", 400100}};
    for (const auto& c : cases)
    {
        c.part->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
        ASSERT_NE(nullptr, c.part->internal_zrfPart()) << c.name;
        EXPECT_EQ(zrf::String(c.name), c.part->internal_zrfPart()->name());
        EXPECT_EQ(c.priority, c.part->internal_zrfPart()->priority()) << c.name;
    }

    // Opacity 0.999 is opaque: no blending, depth writes; 0.9989 blends without depth writes.
    EXPECT_EQ(nullptr, opaque->internal_zrfPart()->effect()->renderStateOfType(zrf::RenderState::BLENDING));
    EXPECT_NE(nullptr, transparent->internal_zrfPart()->effect()->renderStateOfType(zrf::RenderState::BLENDING));
    const auto* depth = dynamic_cast<const zrf::RenderStateDepth*>(transparent->internal_zrfPart()->effect()->renderStateOfType(zrf::RenderState::DEPTH));
    ASSERT_NE(nullptr, depth);
    EXPECT_TRUE(depth->isDepthTestEnabled());
    EXPECT_FALSE(depth->isDepthWriteEnabled());
    const zrf::UniformFloat* color = markupEffectUniform(transparent->internal_zrfPart(), "u_color");
    ASSERT_NE(nullptr, color);
    // The fourth component of u_color carries the opacity, so blending uses the value given to
    // create.
    EXPECT_FLOAT_EQ(0.9989f, color->floatPtr()[3]);

    // A set priority is added to the markup base whether opaque or transparent.
    for (MarkupPartTriangles* part : {opaque.get(), transparent.get()})
    {
        // An explicit priority replaces the default that depends on opacity: both parts end at
        // 400005 instead of 400010 and 400099.
        part->setPriority(5);
        part->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
        EXPECT_EQ(400005, part->internal_zrfPart()->priority());
    }
    // A priority near the largest int stays the largest int instead of wrapping.
    lines->setPriority(std::numeric_limits<int>::max() - 5);
    lines->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    EXPECT_EQ(std::numeric_limits<int>::max(), lines->internal_zrfPart()->priority());

    // Polygon offset: factor and units for filled polygons, none for 0.
    opaque->setPolygonOffsetFactor(2.0f);
    opaque->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    const auto* offset = dynamic_cast<const zrf::RenderStatePolygonOffset*>(
        opaque->internal_zrfPart()->effect()->renderStateOfType(zrf::RenderState::POLYGON_OFFSET));
    ASSERT_NE(nullptr, offset);
    EXPECT_TRUE(offset->isFillModeEnabled());
    EXPECT_EQ(2.0f, offset->factor());
    // One setter feeds both numbers: the factor of 2 is used for the units as well.
    EXPECT_EQ(2.0f, offset->units());
    EXPECT_EQ(nullptr, transparent->internal_zrfPart()->effect()->renderStateOfType(zrf::RenderState::POLYGON_OFFSET));
}

TEST(MarkupPart, ChecksReportTheirMessages)
{
    MarkupTestViewer fixture;
    // Has to be in place before the first bad call. With CONTINUE a failed check reports its
    // message and execution goes on, which lets the case also examine the state that the part
    // keeps afterwards.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;

    PtrRef<MarkupPartLines> lines = new MarkupPartLines;
    // Three vertices make one full segment and one left over. The count rounds down (3 / 2 = 1),
    // yet all three vertices stay stored.
    lines->add(std::vector<Vec3d>{Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0)});
    EXPECT_TRUE(markupLogged(capture, "The vertices array must contain 2 vertices per line segment."));
    EXPECT_EQ(1u, lines->count());
    EXPECT_EQ(3u, lines->vertices().size());

    PtrRef<MarkupPartTriangles> triangles = new MarkupPartTriangles;
    // The same rule with three vertices per triangle: 4 / 3 rounds down to one triangle.
    triangles->add(std::vector<Vec3d>(4, Vec3d(0, 0, 0)));
    EXPECT_TRUE(markupLogged(capture, "The vertices array must contain 3 vertices per triangle."));
    EXPECT_EQ(1u, triangles->count());

    triangles->setColor(Color3f(1.5f, 0, 0));
    EXPECT_TRUE(markupLogged(capture, "Invalid color specified. All components must be in the 0.0 to 1.0 range."));

    // Instances with and without colours are not mixed, in either order.
    for (bool colorFirst : {true, false})
    {
        // The capture still holds the message from the first round when the second one starts. A
        // plain search would then succeed without a new report, so the count before and after is
        // compared instead.
        const size_t before = markupLoggedCount(capture, "If colors are used, all instances must have a color");
        PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
        if (colorFirst)
        {
            glyphs->addInstance(Mat4d(), Color3f(1, 0, 0));
            glyphs->addInstance(Mat4d());
        }
        else
        {
            glyphs->addInstance(Mat4d());
            glyphs->addInstance(Mat4d(), Color3f(1, 0, 0));
        }
        EXPECT_LT(before, markupLoggedCount(capture, "If colors are used, all instances must have a color")) << colorFirst;
    }

    PtrRef<MarkupPartInstancedGeometry> glyph = new MarkupPartInstancedGeometry;
    // Only 65536 exceeds the limit, by one, so exactly one report is expected. The check does not
    // filter: the indices are kept as given, the bad one included.
    glyph->setGeometry(MarkupPartInstancedGeometry::GLYPH_TRIANGLES, {0, 1, 65536}, {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)});
    EXPECT_EQ(1u, markupLoggedCount(capture, "Illegal index specified. Max allowed index is 65535"));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 65536}), glyph->geometryIndices());
    EXPECT_EQ(3u, glyph->geometryVertices().size());
}

// The box is the union of the glyph's box moved by each instance matrix. The cube reaches 0.5 from
// its centre, so instances at x = 10 and x = -10 span -10.5 to 10.5 in x and keep -0.5 to 0.5 in y
// and z. Geometry without any instance gives an invalid box.
TEST(MarkupPart, InstancesBoxTheirTransformedGlyph)
{
    PtrRef<orv::Instance> instance = markuptest::startMarkupTestComponents();
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
    setMarkupUnitCubeGlyph(glyphs.get());
    EXPECT_FALSE(glyphs->boundingBox().isValid());
    glyphs->addInstance(Mat4d::fromTranslation(Vec3d(10, 0, 0)));
    glyphs->addInstance(Mat4d::fromTranslation(Vec3d(-10, 0, 0)));
    // Asks the part for its box anew on each call, so the same expectation can be repeated after
    // each step. Emptying the instances, by an empty matrix array or by removeAllInstances, is
    // expected to leave the last box in place.
    const auto expectSpan = [&](const char* step) {
        EXPECT_EQ(Vec3d(-10.5, -0.5, -0.5), glyphs->boundingBox().minimum()) << step;
        EXPECT_EQ(Vec3d(10.5, 0.5, 0.5), glyphs->boundingBox().maximum()) << step;
    };
    expectSpan("two instances");
    glyphs->setInstanceTransformArray({});
    expectSpan("no matrices");
    EXPECT_EQ(0u, glyphs->instanceCount());
    // Fills the instances again so that removeAllInstances has something to remove; the array was
    // emptied just above.
    glyphs->setInstanceTransformArray({Mat4d::fromTranslation(Vec3d(10, 0, 0)), Mat4d::fromTranslation(Vec3d(-10, 0, 0))});
    glyphs->removeAllInstances();
    expectSpan("removed");
}

// Turning on the fixed pixel size clears just the lowest bit of the enable mask, from 0xFFFFFFFF
// to 0xFFFFFFFE. Anything that selects parts by that bit alone then passes over the glyphs, while
// the other bits still match.
TEST(MarkupPart, FixedPixelSizeGlyphsLeaveTheGeneralRayTest)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartInstancedGeometry> glyphs = new MarkupPartInstancedGeometry;
    setMarkupUnitCubeGlyph(glyphs.get());
    glyphs->addInstance(Mat4d());
    glyphs->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    EXPECT_EQ(0xFFFFFFFFu, glyphs->internal_zrfPart()->enableMask());
    EXPECT_EQ(zrf::String("MarkupPart:InstancedTriangles"), glyphs->internal_zrfPart()->effect()->shaderProgram()->programName());
    // The stored priority is only stored.
    glyphs->setPriority(5);
    EXPECT_EQ(5, glyphs->priority());
    glyphs->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    // Other kinds add their priority to the markup base; here the framework part stays at 0 even
    // after an update that follows setPriority(5).
    EXPECT_EQ(0, glyphs->internal_zrfPart()->priority());

    glyphs->setFixedPixelSize(true);
    EXPECT_TRUE(glyphs->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
    EXPECT_EQ(0xFFFFFFFEu, glyphs->internal_zrfPart()->enableMask());
    EXPECT_EQ(zrf::String("MarkupPart:InstancedTrianglesFixedSizeNoClip"), glyphs->internal_zrfPart()->effect()->shaderProgram()->programName());

    // Lines keep the part's name and get a program of their own (unlit).
    const zrf::ShaderProgram* litProgram = glyphs->internal_zrfPart()->effect()->shaderProgram();
    glyphs->setGeometry(MarkupPartInstancedGeometry::GLYPH_LINES, {0, 1}, {Vec3d(0, 0, 0), Vec3d(1, 0, 0)});
    glyphs->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    EXPECT_EQ(zrf::String("Markup:InstancedTriangles"), glyphs->internal_zrfPart()->name());
    EXPECT_NE(litProgram, glyphs->internal_zrfPart()->effect()->shaderProgram());
}

TEST(MarkupPartLabels, NewPartsShareTheDefaultLook)
{
    PtrRef<orv::Instance> instance = markuptest::startMarkupTestComponents();
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(1, 2, 3), "A", MarkupPartLabels::OVERLAY);
    EXPECT_EQ(MarkupPartLabels::OVERLAY, labels->drawMode());
    EXPECT_EQ(Color3f(0, 0, 0), labels->textColor());
    EXPECT_EQ(Color3f(1, 1, 0.8f), labels->backgroundColor());
    EXPECT_EQ(Color3f(0, 0, 0), labels->borderColor());
    EXPECT_EQ(1.0f, labels->borderWidth());
    EXPECT_TRUE(labels->drawBackground());
    EXPECT_TRUE(labels->drawBorder());
    EXPECT_FALSE(labels->drawMarker());
    EXPECT_EQ(Color3f(1, 0, 1), labels->markerColor());
    EXPECT_EQ(5.0f, labels->markerPointSize());
    EXPECT_EQ(100, labels->priority());
    // add returns the zero-based index of the new label. create already stored "A" at 0, so "B"
    // gets 1.
    EXPECT_EQ(1u, labels->add(Vec3d(4, 5, 6), "B"));

    PtrRef<MarkupPartLabels> other = new MarkupPartLabels;
    ASSERT_NE(nullptr, labels->font());
    // Compares addresses: two parts made independently must hold the same default font object, not
    // two equal fonts.
    EXPECT_EQ(labels->font(), other->font());
    EXPECT_EQ(8u, labels->font()->pointSize());

    PtrRef<MarkupPartLabels> marked =
        MarkupPartLabels::createWithMarker(Vec3d(0, 0, 0), "M", Color3f(0, 1, 0), MarkupPartLabels::IN_SCENE);
    EXPECT_TRUE(marked->drawMarker());
    EXPECT_EQ(Color3f(0, 1, 0), marked->markerColor());
}

TEST(MarkupPartLabels, LabelEditsAndIndexChecks)
{
    MarkupTestViewer fixture;
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<MarkupPartLabels> labels = new MarkupPartLabels;
    labels->add(Vec3d(0, 0, 0), "zero");
    labels->add(Vec3d(1, 0, 0), "one");
    labels->add(Vec3d(2, 0, 0), "two");
    labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr);

    // Writing the same position and text to a label is no change, so the update that follows must
    // not rebuild.
    labels->set(1, Vec3d(1, 0, 0), "one");
    EXPECT_FALSE(labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr));
    PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    labels->setFont(font.get());
    labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    // Unlike set with equal values, setFont marks the part as changed even when the font is the
    // one already in use.
    labels->setFont(font.get());
    EXPECT_TRUE(labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr));

    // Later labels move down by one, so "one" goes from index 1 to 0. The box shrinks with them:
    // its minimum x rises from 0 to 1 once the label at the origin is gone.
    labels->remove(0);
    ASSERT_EQ(2u, labels->count());
    EXPECT_EQ(orv::Str("one"), labels->text(0));
    EXPECT_EQ(orv::Str("two"), labels->text(1));
    EXPECT_EQ(Vec3d(1, 0, 0), labels->boundingBox().minimum());

    // Every access by a bad index reports the check and gives an empty answer.
    zrf::LogCaptureScope capture;
    EXPECT_EQ(orv::Str(), labels->text(5));
    EXPECT_EQ(Vec3d(0, 0, 0), labels->position(5));
    EXPECT_EQ(0u, labels->width(5));
    EXPECT_EQ(0u, labels->height(5));
    labels->set(5, Vec3d(9, 9, 9), "x");
    labels->remove(5);
    EXPECT_EQ(6u, markupLoggedCount(capture, "Illegal index specified"));
    EXPECT_EQ(2u, labels->count());
    // Had set(5) stored its point, the maximum would be (9, 9, 9). It stays at the label "two",
    // which shows that the rejected call changed nothing.
    EXPECT_EQ(Vec3d(2, 0, 0), labels->boundingBox().maximum());
}

// The draw mode decides which framework parts exist after an update. IN_SCENE gives only the scene
// part, OVERLAY only the overlay part, and OVERLAY_DETECT_VISIBLE the overlay part plus the one
// for detecting visibility. The null checks after each switch make sure that parts of the previous
// mode are dropped.
TEST(MarkupPartLabels, DrawModesAlignmentAndEyeLift)
{
    MarkupTestViewer fixture;
    PtrRef<MarkupPartLabels> labels = MarkupPartLabels::create(Vec3d(0, 0, 0), "A", MarkupPartLabels::OVERLAY_DETECT_VISIBLE);
    // Set before the first update so that both parts of this mode are built with it; each has its
    // own transform and must carry the same lift.
    labels->setEyeLiftFactor(1.0f);
    labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    EXPECT_EQ(nullptr, labels->internal_zrfPart());
    ASSERT_NE(nullptr, labels->internal_zrfOverlayPart());
    ASSERT_NE(nullptr, labels->internal_zrfOverlayDetectVisiblePart());
    EXPECT_EQ(zrf::String("Markup:LabelsOverlay"), labels->internal_zrfOverlayPart()->name());
    EXPECT_EQ(zrf::String("Markup:LabelsDetectVisible"), labels->internal_zrfOverlayDetectVisiblePart()->name());
    ASSERT_NE(nullptr, labels->internal_zrfOverlayPart()->transform());
    ASSERT_NE(nullptr, labels->internal_zrfOverlayDetectVisiblePart()->transform());
    EXPECT_EQ(1.0, labels->internal_zrfOverlayPart()->transform()->eyeLiftFactor());
    EXPECT_EQ(1.0, labels->internal_zrfOverlayDetectVisiblePart()->transform()->eyeLiftFactor());

    labels->setDrawMode(MarkupPartLabels::IN_SCENE);
    labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    ASSERT_NE(nullptr, labels->internal_zrfPart());
    EXPECT_EQ(zrf::String("Markup:Labels"), labels->internal_zrfPart()->name());
    EXPECT_EQ(nullptr, labels->internal_zrfOverlayPart());
    EXPECT_EQ(nullptr, labels->internal_zrfOverlayDetectVisiblePart());

    labels->setDrawMode(MarkupPartLabels::OVERLAY);
    labels->internal_preRenderUpdatePart(false, fixture.context(), nullptr);
    EXPECT_EQ(nullptr, labels->internal_zrfPart());
    EXPECT_NE(nullptr, labels->internal_zrfOverlayPart());
    EXPECT_EQ(nullptr, labels->internal_zrfOverlayDetectVisiblePart());

    // The text sits on its baseline without anything around it, on the box bottom otherwise.
    orv::vis::MarkupPartLabelsPrivate look;
    // The private class is used directly because its flags alone are enough to work out the
    // alignment, with no label or update needed. All three are cleared explicitly, so the result
    // does not depend on their defaults.
    look.m_drawBackground = false;
    look.m_drawBorder = false;
    look.m_drawMarker = false;
    EXPECT_EQ(2, look.verticalAlignment());
    // The marker alone is enough to change the alignment from 2 to 3, with background and border
    // still off.
    look.m_drawMarker = true;
    EXPECT_EQ(3, look.verticalAlignment());
}
