/*
 * Tests how sets of triangles and lines are joined or split into render parts. OptimizerStrip
 * supplies the geometry, and the fixture holds a frame set with four parts whose attributes decide
 * the look of a set. A test changes attributes, adds sets, calls OptimizeParts and then inspects
 * the produced parts by name, priority, effect and drawable. Sets are added before OptimizeParts
 * runs, and Clear comes before a new round on the same optimizer. A batches object passed to
 * OptimizeParts records the split, so that a second optimizer can follow it.
 */
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"

#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <gtest/gtest.h>

namespace {

// A strip of quads (two triangles each) along x at height z, with +z normals.
struct OptimizerStrip
{
    zrf::ref<XQZrfVertexArray> vertices;
    zrf::ref<XQZrfVertexArray> normals;
    zrf::ref<XQZrfIndexArray> triangles;
    zrf::ref<XQZrfIndexArray> lines;
    zrf::ref<XQZrfTexCoordArray> texCoords;

    // An empty set: the vertex and triangle arrays exist without entries, while normals, lines and
    // texCoords stay null.
    OptimizerStrip() : vertices(new XQZrfVertexArray), triangles(new XQZrfIndexArray) {}
    OptimizerStrip(int quads, float z)
    {
        // A strip has one column of two vertices more than it has quads, so 2 quads give 6
        // vertices and 4 triangles. Even indices lie at y = 0, odd ones at y = 1.
        const size_t n = size_t(quads + 1) * 2;
        vertices = new XQZrfVertexArray(n);
        normals = new XQZrfVertexArray(n);
        texCoords = new XQZrfTexCoordArray(n);
        for (int i = 0; i <= quads; ++i) {
            (*vertices)[2 * i] = zrf::Vector3<float>(float(i), 0.0f, z);
            (*vertices)[2 * i + 1] = zrf::Vector3<float>(float(i), 1.0f, z);
            (*normals)[2 * i] = (*normals)[2 * i + 1] = zrf::Vector3<float>(0.0f, 0.0f, 1.0f);
            (*texCoords)[2 * i] = (*texCoords)[2 * i + 1] = zrf::Vector2<float>(0.5f, 0.5f);
        }
        triangles = new XQZrfIndexArray(size_t(quads) * 6);
        // One line per quad, along its y = 0 edge, hence two indices per quad against six for the
        // triangles.
        lines = new XQZrfIndexArray(size_t(quads) * 2);
        for (int q = 0; q < quads; ++q) {
            const unsigned a = unsigned(2 * q);
            // For q = 1, a is 2 and the triangles are 2, 4, 5 and 2, 5, 3. Both wind
            // counter-clockwise seen from +z, in agreement with the normals.
            const unsigned t[6] = {a, a + 2, a + 3, a, a + 3, a + 1};
            for (int k = 0; k < 6; ++k) {
                (*triangles)[size_t(q) * 6 + k] = t[k];
            }
            (*lines)[size_t(q) * 2] = a;
            (*lines)[size_t(q) * 2 + 1] = a + 2;
        }
    }
};

class XQZrfPartOptimizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities caps;
        // Describes desktop OpenGL 3.3 without needing a context; the joined geometry is later
        // expected in GPU_BUFFERS mode.
        caps.configureDesktopOpenGLSupport(3, 3, true);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        m_frameSet->SetNumParts(4);
        for (int i = 0; i < 4; ++i) {
            // Part i is identified as (1, 10 + i), the same numbers AddTriangles passes as
            // XQPartID, so an entity id of 10 points back to part 0.
            m_frameSet->GetPartAttributes(i)->SetFrameSetPartIdent(XQFrameSetPartIdent(1, 10 + i));
        }
        m_optimizer.SetFrameSet(m_frameSet.p());
    }

    XQFrameSetPartAttributes* Attributes(int index) { return m_frameSet->GetPartAttributes(index); }

    // Adds the strip with the attributes of part index and no transform. Texture coordinates are
    // passed as null unless asked for.
    void AddTriangles(int index, const OptimizerStrip& strip, bool splitOnly = false, bool withTexCoords = false,
                      bool displacements = false)
    {
        m_optimizer.AddTrianglesPart(splitOnly, index, XQPartID(1, 10 + index), strip.vertices.p(), strip.triangles.p(),
                                     strip.normals.p(), withTexCoords ? strip.texCoords.p() : nullptr, nullptr,
                                     Attributes(index), displacements, false);
    }

    // Gives null both for a part without source info and for one with info of another type, so
    // callers assert on the result before reading it.
    static const XQZrfPartSourceInfo* Info(zrf::Part* part)
    {
        return dynamic_cast<const XQZrfPartSourceInfo*>(part->sourceInfo());
    }

    // Declared before m_optimizer and therefore destroyed after it, so the frame set outlives the
    // optimizer that was given its bare pointer.
    zrf::ref<XQFrameSet> m_frameSet;
    XQZrfPartOptimizer m_optimizer;
};

} // namespace

TEST(XQZrfPartOptimizerIdent, PacksLookAndReadsPrioritySigned)
{
    // The six colour channels all have different values, so a swapped channel or a swap of front
    // and back would show.
    const XQZrfTriangleIdent t(7, XQByteColor(1, 2, 3), XQByteColor(4, 5, 6), 128, true, false, true, false, -1.7f,
                               true, false, true);
    EXPECT_EQ(XQByteColor(1, 2, 3), t.GetFrontColor());
    EXPECT_EQ(XQByteColor(4, 5, 6), t.GetBackColor());
    EXPECT_EQ(128, t.GetAlpha());
    EXPECT_TRUE(t.GetPolygonOffset() && t.GetHighlight() && t.GetFringes() && t.GetSmooth());
    EXPECT_FALSE(t.GetZBufferOnly() || t.GetLighting() || t.GetDisplacements());
    // The fraction is cut off towards zero: -1.7 becomes -1, where rounding down would give -2.
    // The result also shows that the sign survives packing.
    EXPECT_FLOAT_EQ(-1.0f, t.GetVisualPriority());
    EXPECT_EQ(7, t.GetGeometryId());
    // Truncation makes 2.2 and 2.9 one look; any other bit keeps two looks apart.
    const XQZrfTriangleIdent a(7, XQByteColor::RED, XQByteColor::RED, 255, false, false, false, true, 2.2f, false, false, false);
    const XQZrfTriangleIdent b(7, XQByteColor::RED, XQByteColor::RED, 255, false, false, false, true, 2.9f, false, false, false);
    const XQZrfTriangleIdent c(8, XQByteColor::RED, XQByteColor::RED, 255, false, false, false, true, 2.9f, false, false, false);
    EXPECT_TRUE(a == b);
    // The ordering has to agree with equality and put neither first; otherwise a sorted lookup
    // would treat one look as two.
    EXPECT_FALSE(a < b || b < a);
    // b and c differ in nothing but the geometry id, so the id must take part in the ordering.
    EXPECT_TRUE(b < c || c < b);

    const XQZrfLineIdent l(-3, XQByteColor(9, 8, 7), 300, true, true, false, 5.0f, true);
    EXPECT_EQ(XQByteColor(9, 8, 7), l.GetColor());
    // The width of 300 is clamped to 255; keeping its low eight bits would give 44.
    EXPECT_EQ(255, l.GetLineWidth());
    EXPECT_TRUE(l.GetHiddenLines() && l.GetHighlight() && l.GetDisplacements());
    EXPECT_FALSE(l.GetFringes());
    EXPECT_EQ(-3, l.GetGeometryId());
    EXPECT_FLOAT_EQ(5.0f, l.GetVisualPriority());
}

TEST_F(XQZrfPartOptimizerTest, EqualPartsJoinAndAnotherPriorityKeepsThemApart)
{
    const OptimizerStrip s0(2, 0.0f);
    const OptimizerStrip s1(3, 1.0f);
    AddTriangles(0, s0);
    AddTriangles(1, s1);
    m_optimizer.OptimizeParts(nullptr);
    ASSERT_EQ(1u, m_optimizer.GetNumProducedParts());
    zrf::Part* joined = m_optimizer.GetProducedPart(0);
    EXPECT_EQ(zrf::String("OptimizedTrianglesPart"), joined->name());
    const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(joined->drawable());
    ASSERT_NE(nullptr, geo);
    // 2 and 3 quads bring 6 + 8 = 14 vertices and 4 + 6 = 10 triangles, so joining neither drops
    // nor merges any.
    EXPECT_EQ(s0.vertices->size() + s1.vertices->size(), geo->vertexArray()->size());
    EXPECT_EQ(10u, geo->triangleCount());
    EXPECT_EQ(zrf::DrawableGeo::GPU_BUFFERS, geo->renderMode());
    ASSERT_NE(nullptr, Info(joined));
    // The joined part carries the identity of part 0, the first set added, although it also holds
    // the triangles of part 1.
    EXPECT_EQ(10, Info(joined)->entityId());
    EXPECT_EQ(1, Info(joined)->femModelId());
    EXPECT_EQ(nullptr, joined->transform());

    // 1.5 truncates to 1, which still differs from the priority of part 0, so the two sets no
    // longer share a look.
    Attributes(1)->GetPartAttributes().SetVisualPriority(1.5f);
    m_optimizer.Clear();
    AddTriangles(0, s0);
    AddTriangles(1, s1);
    m_optimizer.OptimizeParts(nullptr);
    EXPECT_EQ(2u, m_optimizer.GetNumProducedParts());

    zrf::ref<zrf::ModelBasicList> model = new zrf::ModelBasicList;
    m_optimizer.AppendPartsToModel(model.p());
    EXPECT_EQ(2u, model->partCount());
}

TEST_F(XQZrfPartOptimizerTest, TransformedSetsJoinInWorldCoordinates)
{
    const OptimizerStrip s0(1, 0.0f);
    zrf::ref<zrf::Transform> shift = new zrf::Transform;
    zrf::Matrix4<double> m;
    m.setTranslation(zrf::Vector3<double>(10.0, 0.0, 0.0));
    shift->setLocalTransform(m);
    m_optimizer.AddTrianglesPart(false, 0, XQPartID(1, 10), s0.vertices.p(), s0.triangles.p(), s0.normals.p(), nullptr,
                                 shift.p(), Attributes(0), false, false);
    m_optimizer.OptimizeParts(nullptr);
    ASSERT_EQ(1u, m_optimizer.GetNumProducedParts());
    const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(m_optimizer.GetProducedPart(0)->drawable());
    // The transform is applied to the coordinates themselves, so the vertex at x = 0 comes out at
    // 10. The normal stays (0, 0, 1), since a translation does not turn it.
    EXPECT_FLOAT_EQ(10.0f, (*geo->vertexArray())[0].x());
    EXPECT_FLOAT_EQ(1.0f, (*geo->normalArray())[0].z());
}

TEST_F(XQZrfPartOptimizerTest, TransparentHiddenLineAndNegativePriorityLooks)
{
    const OptimizerStrip strip(2, 0.0f);
    // Applies to the whole frame set; with this value the transparent part is expected to cull its
    // back faces.
    m_frameSet->GetAttributes().m_simpleTransparencyCullMode = 2;
    Attributes(0)->GetPartAttributes().SetTransparent(true);
    Attributes(0)->GetMaterial().SetAlpha(128);
    Attributes(1)->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_HIDDEN_LINES);
    Attributes(2)->GetPartAttributes().SetVisualPriority(-1.0f);
    Attributes(2)->GetMaterial().SetColor(XQRGBColor(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 3; ++i) {
        // The same strip is added three times, but three different looks must give three parts.
        // The line set makes the fourth.
        AddTriangles(i, strip);
    }
    m_optimizer.AddLinesPart(false, 1, XQPartID(1, 11), strip.vertices.p(), strip.lines.p(), nullptr, nullptr,
                             XQByteColor::BLACK, 1, true, false, 0.0f, false);
    m_optimizer.OptimizeParts(nullptr);
    ASSERT_EQ(4u, m_optimizer.GetNumProducedParts());

    int seen = 0;
    for (size_t i = 0; i < m_optimizer.GetNumProducedParts(); ++i) {
        zrf::Part* part = m_optimizer.GetProducedPart(i);
        const zrf::Effect* effect = part->effect();
        ASSERT_NE(nullptr, effect);
        const auto* cull = dynamic_cast<const zrf::RenderStateCullFace*>(effect->renderStateOfType(zrf::RenderState::CULL_FACE));
        const bool offset = effect->renderStateOfType(zrf::RenderState::POLYGON_OFFSET) != nullptr;
        // No order of the produced parts is assumed. Lines are recognised by name, the transparent
        // surface by priority 500000 and the hidden-line surface by 600000; what remains is the
        // part with negative visual priority.
        if (part->name() == zrf::String("OptimizedLinePart")) {
            EXPECT_EQ(700000, part->priority());
            ++seen;
        } else if (part->priority() == 500000) {
            EXPECT_EQ(1u, part->visualHintFlags() & 1u);
            ASSERT_NE(nullptr, cull);
            EXPECT_TRUE(cull->isEnabled());
            EXPECT_EQ(zrf::RenderStateCullFace::BACK, cull->mode());
            ++seen;
        } else if (part->priority() == 600000) {
            EXPECT_TRUE(offset);
            EXPECT_EQ(nullptr, cull);
            ++seen;
        } else {
            ASSERT_NE(nullptr, part->transform());
            // A negative visual priority is carried as the eye lift factor of a transform, so this
            // part has one although its set was added without.
            EXPECT_DOUBLE_EQ(-1.0, part->transform()->eyeLiftFactor());
            EXPECT_EQ(0u, part->visualHintFlags() & 1u);
            ++seen;
        }
    }
    EXPECT_EQ(4, seen);
}

TEST_F(XQZrfPartOptimizerTest, CapturedBatchesAreReusedOrPrescribedOnLaterFrames)
{
    const OptimizerStrip strip(30, 0.0f);
    Attributes(1)->GetScalarAttributes().SetFringes(true);
    // 30 quads are 60 triangles, which a limit of 20 splits into 3 batches. Two looks therefore
    // give 6 parts.
    m_optimizer.SetPrimitivesPerOutputGeo(20);
    zrf::ref<XQZrfPartOptimizerSplitBatches> batches = new XQZrfPartOptimizerSplitBatches;

    AddTriangles(0, strip);
    AddTriangles(1, strip, false, true);
    m_optimizer.OptimizeParts(batches.p());
    // There is one entry per look, not one per batch.
    ASSERT_EQ(2u, batches->m_triangles.size());
    // Bare pointers are enough, because m_optimizer is neither cleared nor run again before the
    // comparison, so a new drawable cannot turn up at an old address.
    std::vector<const zrf::Drawable*> firstFrame;
    for (size_t i = 0; i < m_optimizer.GetNumProducedParts(); ++i) {
        firstFrame.push_back(m_optimizer.GetProducedPart(i)->drawable());
        ASSERT_NE(nullptr, Info(m_optimizer.GetProducedPart(i)));
        EXPECT_TRUE(Info(m_optimizer.GetProducedPart(i))->isPartOptimizerSplittingArtifact());
    }
    EXPECT_EQ(6u, firstFrame.size());

    // Stands for a later frame. It starts with no sets or parts, so drawables shared with the
    // first run can have reached it only through batches.
    XQZrfPartOptimizer later;
    later.SetFrameSet(m_frameSet.p());
    later.SetPrimitivesPerOutputGeo(20);
    later.AddTrianglesPart(false, 0, XQPartID(1, 10), strip.vertices.p(), strip.triangles.p(), strip.normals.p(), nullptr,
                           nullptr, Attributes(0), false, false);
    later.AddTrianglesPart(false, 1, XQPartID(1, 11), strip.vertices.p(), strip.triangles.p(), strip.normals.p(),
                           strip.texCoords.p(), nullptr, Attributes(1), false, false);
    later.OptimizeParts(batches.p());
    ASSERT_EQ(6u, later.GetNumProducedParts());
    int reused = 0;
    for (size_t i = 0; i < later.GetNumProducedParts(); ++i) {
        const zrf::Drawable* d = later.GetProducedPart(i)->drawable();
        const bool same = std::find(firstFrame.begin(), firstFrame.end(), d) != firstFrame.end();
        reused += same ? 1 : 0;
        const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(d);
        // The look without texture coordinates gets the captured drawables back. The one with them
        // gets new drawables, but still in the prescribed 3 batches.
        EXPECT_EQ(same, geo->textureCoordArray() == nullptr);
    }
    EXPECT_EQ(3, reused);
}

TEST_F(XQZrfPartOptimizerTest, SplitOnlySetsAreSplitWithABatchSizeOnly)
{
    const OptimizerStrip strip(30, 0.0f);
    const OptimizerStrip empty;
    struct Case
    {
        size_t batchSize;
        size_t groupParts;
        size_t splitOnlyParts;
    };
    // With a batch size of 20 the split-only set of 60 triangles gives 3 parts, and with 0 it
    // stays whole. OptimizeParts(nullptr) leaves the group as one part both times, unlike the run
    // with a batches object above.
    for (const Case& c : {Case{20, 1, 3}, Case{0, 1, 1}}) {
        m_optimizer.Clear();
        m_optimizer.SetPrimitivesPerOutputGeo(c.batchSize);
        AddTriangles(0, strip);
        // Has the same look as part 0 but is marked split-only, so it must not join that group.
        AddTriangles(1, strip, true);
        // The empty set must produce no part: the expected 3 and 1 are those of the strip alone.
        AddTriangles(2, empty, true);
        m_optimizer.OptimizeParts(nullptr);
        size_t group = 0;
        size_t splitOnly = 0;
        for (size_t i = 0; i < m_optimizer.GetNumProducedParts(); ++i) {
            const zrf::String name = m_optimizer.GetProducedPart(i)->name();
            group += name == zrf::String("OptimizedTrianglesPart") ? 1 : 0;
            splitOnly += name == zrf::String("OptimizedOnlySplitTrianglesPart") ? 1 : 0;
        }
        EXPECT_EQ(c.groupParts, group) << c.batchSize;
        EXPECT_EQ(c.splitOnlyParts, splitOnly) << c.batchSize;
    }
}
