// Out of memory in a visual update, for every display option a part can be given. The options are those of the
// part-attribute class of the legacy property vocabulary, so that an option added there joins at once; each is
// switched to another value before an update whose allocations fail in turn, with the frame showing fringes,
// contour lines, vectors and displacements, in one of the frame's own settings (sets, mirror, undeformed model),
// and with the caches the update builds on its way cold. After every failure each part draws render parts made
// from the render data that picks read, and a part that the log says kept its previous render data holds it.
//
// A particle-trace update that replaces a part's element search tree (its nodes moved) leaves the part the new
// tree whole or none, never a half-built one that a pick or the next trace would search.

#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibViewing/zrfPart.h"
#include "LibRender/zrfDrawable.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropVocabulary.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// A display option of the vocabulary's part-attribute class: its ID and its token.
struct DisplayOptionsEntry
{
    int id;
    std::string token;
};

// Every option of the vocabulary that the part attributes hold, once each. The tokens are "XQ_", two type
// letters, then "_PA_" for the part-attribute class; IDs the attributes do not hold (deprecated ones, those only
// documented) are no options of theirs.
std::vector<DisplayOptionsEntry> VocabularyPartDisplayOptions(const XQFrameSetPartAttributes& attributes)
{
    std::vector<DisplayOptionsEntry> options;
    std::set<int> seen;
    for (const XQAPIPropDocEntry& entry : XQ_API_PROP_DOC_ENTRIES) {
        const std::wstring token(entry.token);
        XQPropertyValue value;
        if (token.size() < 9 || token.compare(5, 4, L"_PA_") != 0 || !attributes.GetPartAttribute(entry.id, &value) ||
            !seen.insert(entry.id).second) {
            continue;
        }
        options.push_back({entry.id, std::string(token.begin(), token.end())});
    }
    return options;
}

// Gives the option another value than it has; false when the attributes take none.
bool SwitchDisplayOption(XQFrameSetPartAttributes* attributes, int id)
{
    XQPropertyValue value;
    if (!attributes->GetPartAttribute(id, &value)) {
        return false;
    }
    for (const int direction : {1, -1}) {
        XQPropertyValue other(id);
        switch (value.GetPropertyType()) {
        case XQ_PT_BOOL: other.SetBool(!value.GetBool()); break;
        case XQ_PT_INT: other.SetInt(value.GetInt() + direction); break;
        case XQ_PT_FLOAT: other.SetFloat(value.GetFloat() * (direction > 0 ? 0.5f : 2.0f) + 0.125f); break;
        case XQ_PT_VECTOR: other.SetVector(value.GetVector() * 2.0 + XQVector(direction, 1.0, 1.0)); break;
        case XQ_PT_COLOR: {
            const XQByteColor c = value.GetByteColor();
            other.SetByteColor(XQByteColor(static_cast<unsigned char>(255 - c.r), static_cast<unsigned char>(c.g / 2),
                                           static_cast<unsigned char>(c.b + 40 * direction)));
            break;
        }
        case XQ_PT_POINTER: {
            zrf::ref<XQRGBImage> image = new XQRGBImage;
            image->Alloc(2, 2, true);
            image->Fill(XQByteColor(200, 40, 40));
            other.SetPointer(image.p());
            break;
        }
        default: return false;
        }
        if (attributes->ApplyPartAttribute(&other, nullptr)) {
            return true;
        }
    }
    return false;
}

// What each part of each frame holds as render data, to tell a kept pair from a new one.
using DisplayOptionsRenderData = std::vector<std::pair<const void*, const void*>>;

// The frame's own settings that the parts' updates read, besides the parts' attributes.
struct DisplayOptionsScene
{
    const char* name;
    std::function<void(XQFrameSet*, bool on)> set;
};

class FrameDisplayOptionsOutOfMemory : public oomTest::PlateFixture
{
protected:
    static constexpr int FRAMES = 2;

    // The plate with fringes, contour lines and vectors of its results, displaced by its mode shape.
    void OpenShowingResults()
    {
        ASSERT_NO_FATAL_FAILURE(Open(
            [](XQFrameSet* frameSet) {
                XQFrameGenerator* generator = frameSet->GetGenerator();
                generator->SetContourLinesResultID(XQResultID(displayRoad::SCALAR, -1));
                generator->SetVectorResultID(XQResultID(displayRoad::VECTOR, -1));
                generator->m_displacementResultID = displayRoad::DISPLACEMENT;
            },
            FRAMES));
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
            XQFrameSetPartAttributes* attributes = m_frameSet->GetPartAttributes(p);
            attributes->GetScalarAttributes().SetContourLines(true);
            attributes->GetPartAttributes().SetVectors(true);
            attributes->GetPartAttributes().SetDisplacements(true);
        }
    }

    // What each part of each frame draws from its render data: per render part its type, vertices and faces
    // (vectors and contour lines, made from results, are left out).
    std::vector<std::vector<uint64_t>> Drawing()
    {
        std::vector<std::vector<uint64_t>> drawing;
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
            for (int p = 0; p < Frame(f)->GetNumParts(); ++p) {
                std::vector<uint64_t> items;
                if (const XQPart* part = Frame(f)->GetPart(p)) {
                    const XQVizPartBundle& bundle = part->GetVizPartBundle();
                    for (size_t i = 0; i < bundle.partCount(); ++i) {
                        const XQVizPartBundle::PartType type = bundle.partType(i);
                        const zrf::Drawable* drawable = bundle.part(i)->drawable();
                        if (type == XQVizPartBundle::VECTORS || type == XQVizPartBundle::CONTOUR_LINES || !drawable) {
                            continue;
                        }
                        items.insert(items.end(), {static_cast<uint64_t>(type), drawable->vertexCount(),
                                                   drawable->faceCount()});
                    }
                }
                drawing.push_back(items);
            }
        }
        return drawing;
    }

    DisplayOptionsRenderData Data()
    {
        DisplayOptionsRenderData data;
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
            for (int p = 0; p < Frame(f)->GetNumParts(); ++p) {
                const XQPart* part = Frame(f)->GetPart(p);
                data.emplace_back(part ? part->GetVizDataIFS() : nullptr, part ? part->GetVizDataVertices() : nullptr);
            }
        }
        return data;
    }
};

TEST_F(FrameDisplayOptionsOutOfMemory, EveryPartDrawsTheRenderDataPicksReadAndTheLogSaysWhatIsKept)
{
    ASSERT_NO_FATAL_FAILURE(OpenShowingResults());
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    const std::vector<DisplayOptionsEntry> options = VocabularyPartDisplayOptions(*m_frameSet->GetPartAttributes(0));
    ASSERT_GT(options.size(), 30u) << "the vocabulary's part attributes are not found";

    const DisplayOptionsScene scenes[] = {
        {"plain", [](XQFrameSet*, bool) {}},
        {"visible sets",
         [](XQFrameSet* frameSet, bool on) {
             XQIntArray sets;
             if (on) {
                 sets.AddGrow(1);
             }
             frameSet->GetGenerator()->SetVisibleSetIDs(sets);
             frameSet->GetGenerator()->m_visibleSetMode = on ? 2 : 0;
         }},
        {"mirror",
         [](XQFrameSet* frameSet, bool on) {
             frameSet->GetMirrorHandler()->SetSinglePlaneMirror(XQPlane(1.0, 0.0, 0.0, 1.0), 0.0f);
             frameSet->GetMirrorHandler()->SetMirrorDrawing(on);
         }},
        {"undeformed model", [](XQFrameSet* frameSet, bool on) { frameSet->GetAttributes().m_showUndeformedModel = on; }},
        {"optimized render parts", [](XQFrameSet* frameSet, bool on) { frameSet->SetOptimizeZrfParts(on); }},
        {"flat shading split per face",
         [](XQFrameSet* frameSet, bool on) { frameSet->SetFlatShadingSplitAllVertices(on); }},
    };
    // Each option runs in one scene, the scenes taking the options in turn, and samples every STEP-th allocation
    // of its updates from its own first one: the options of a scene start at each of the first STEP allocations
    // in turn, so that together they fail every allocation of an update in every scene.
    constexpr int64_t STEP = 3;
    const std::regex keptClaim("part ([0-9]+)[^a-z]*(: out of memory building its render data; the previous render "
                               "data is kept|keeps its previous render parts and render data)");
    int failures = 0;
    size_t index = 0;
    for (const DisplayOptionsEntry& option : options) {
        const DisplayOptionsScene& scene = scenes[index % std::size(scenes)];
        const int64_t first = 1 + static_cast<int64_t>((index / std::size(scenes)) % STEP);
        ++index;
        SCOPED_TRACE(option.token + " in the scene " + scene.name);
        std::vector<XQPropertyValue> originals(static_cast<size_t>(m_frameSet->GetNumParts()));
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
            m_frameSet->GetPartAttributes(p)->GetPartAttribute(option.id, &originals[static_cast<size_t>(p)]);
        }
        const auto restore = [&] {
            for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
                m_frameSet->GetPartAttributes(p)->ApplyPartAttribute(&originals[static_cast<size_t>(p)], nullptr);
            }
        };
        scene.set(m_frameSet.p(), true);
        // The picture of the option switched, from an update that does not fail.
        restore();
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
            SwitchDisplayOption(m_frameSet->GetPartAttributes(p), option.id);
        }
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        const std::vector<std::vector<uint64_t>> switched = Drawing();
        // A later frame whose equal part in an earlier frame kept its previous render data builds its own.
        generator->m_reusePartsAcrossFrames = false;
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        const std::vector<std::vector<uint64_t>> switchedOwn = Drawing();
        generator->m_reusePartsAcrossFrames = true;
        failures += oomTest::FailEachAllocation(
            [&](oomTest::Round& round) {
                restore();
                ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
                const DisplayOptionsRenderData before = Data();
                const std::vector<std::vector<uint64_t>> previous = Drawing();
                for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
                    SwitchDisplayOption(m_frameSet->GetPartAttributes(p), option.id);
                }
                oomTest::ColdCaches(m_frameSet.p());

                const oomTest::Outcome outcome = round.Fail([&] { generator->UpdateVizModel(-1, nullptr, false); });
                EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
                for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
                    SCOPED_TRACE("frame " + std::to_string(f));
                    oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
                }
                // Each part draws its previous picture from its previous render data, or its new picture.
                const DisplayOptionsRenderData after = Data();
                const std::vector<std::vector<uint64_t>> drawing = Drawing();
                for (size_t slot = 0; slot < after.size(); ++slot) {
                    EXPECT_TRUE((after[slot] == before[slot] && drawing[slot] == previous[slot]) ||
                                drawing[slot] == switched[slot] || drawing[slot] == switchedOwn[slot])
                        << "part slot " << slot << " of the frames draws neither its previous picture nor its new one";
                }
                // A part said to keep its previous render data holds it, in as many frames as it is said.
                if (!round.MemoryStaysOut()) {
                    std::map<int, int> claimed;
                    for (const std::string& error : outcome.errors) {
                        std::smatch match;
                        if (std::regex_search(error, match, keptClaim)) {
                            ++claimed[std::stoi(match[1].str())];
                        }
                    }
                    for (const auto& claim : claimed) {
                        int kept = 0;
                        size_t slot = 0;
                        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
                            for (int p = 0; p < Frame(f)->GetNumParts(); ++p, ++slot) {
                                const XQPart* part = Frame(f)->GetPart(p);
                                kept += part && part->GetID().GetPartID() == claim.first && after[slot] == before[slot];
                            }
                        }
                        EXPECT_GE(kept, claim.second)
                            << "the log says part " << claim.first << " keeps its previous render data "
                            << claim.second << " times; it does in " << kept << " frames";
                    }
                }
                // With memory back each part draws its new picture from its new render data.
                EXPECT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
                for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
                    SCOPED_TRACE("frame " + std::to_string(f) + ", memory back");
                    oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
                }
            },
            true, STEP, 0, first);
        restore();
        scene.set(m_frameSet.p(), false);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(failures, 0);
}

// Places a part's nodes at an offset from where they stood when it was made, and tells the part they moved.
class NodePlacer
{
public:
    explicit NodePlacer(XQDataFEMPart* data)
        : m_data(data), m_coordinates(*data->GetNodes()->GetNodeArray()),
          m_unmoved(m_coordinates.GetData(), m_coordinates.GetData() + m_coordinates.GetNumItems())
    {
    }

    void operator()(const XQVector& offset)
    {
        for (int i = 0; i < m_coordinates.GetNumItems(); ++i) {
            m_coordinates[i] = m_unmoved[static_cast<size_t>(i)] + offset;
        }
        m_data->IncreaseNodeVersion();
    }

private:
    XQDataFEMPart* m_data;
    XQVectorArray& m_coordinates;
    const std::vector<XQVector> m_unmoved;
};

TEST_F(FrameDisplayOptionsOutOfMemory, EveryQuickUpdateLeavesEachPartDrawingTheRenderDataPicksRead)
{
    // The quick updates, every task of the list, after the plate's nodes moved (the task that follows nodes moves
    // the vertices): after a failure at any allocation each part draws the render data it holds, and with memory
    // back a quick update of the render parts makes every picture whole again.
    ASSERT_NO_FATAL_FAILURE(OpenShowingResults());
    for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
        m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetDisplacements(false);
        m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetMesh(true);
    }
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    XQDataFEMPart* data = Frame()->GetPart(0)->GetDataPart();
    ASSERT_NE(nullptr, data);
    NodePlacer placeNodes(data);
    int failures = 0;
    for (int task = XQ_QUT_RENDER_PARTS; task <= XQ_QUT_DERIVED_OBJECTS; ++task) {
        SCOPED_TRACE("quick update task " + std::to_string(task));
        failures += oomTest::FailEachAllocation(
            [&](oomTest::Round& round) {
                placeNodes(XQVector());
                ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
                placeNodes(XQVector(0.0, 0.0, 0.5));

                const oomTest::Outcome outcome =
                    round.Fail([&] { m_frameSet->QuickUpdate(static_cast<XQQuickUpdateTask>(task)); });
                EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the quick update";
                for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
                    SCOPED_TRACE("frame " + std::to_string(f));
                    oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
                }
                m_frameSet->QuickUpdate(XQ_QUT_RENDER_PARTS);
                for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
                    SCOPED_TRACE("frame " + std::to_string(f) + ", memory back");
                    EXPECT_TRUE(Frame(f)->GetPart(0)->GetVizPartBundle().hasPartType(XQVizPartBundle::TRIANGLES));
                    oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
                }
            },
            true);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    placeNodes(XQVector());
    EXPECT_GT(failures, 0);
}

// The element each probe point over and around the plate lies in by the tree (-1: none).
std::vector<int> TreeElementsFound(const XQAABBFEMPartElementsTree* tree)
{
    std::vector<int> found;
    for (double x = -0.3; x < 5.0; x += 0.37) {
        for (double y = -0.2; y < 3.0; y += 0.41) {
            for (double z = 0.05; z < 1.5; z += 0.33) {
                int element = -1;
                tree->FindElement(XQVector(x, y, z), &element, 1e-9);
                found.push_back(element);
            }
        }
    }
    return found;
}

// The answers of a tree built whole over the part as it stands.
std::vector<int> TreeElementsFoundAfresh(const XQDataFEMPart& part)
{
    XQAABBFEMPartElementsTree tree;
    tree.SetFEMPart(&part);
    tree.SetUseGroupNodes(true);
    tree.BuildTree();
    return TreeElementsFound(&tree);
}

TEST_F(FrameDisplayOptionsOutOfMemory, ATraceUpdateReplacingASearchTreeLeavesTheNewTreeWholeOrNone)
{
    ASSERT_NO_FATAL_FAILURE(Open([](XQFrameSet* frameSet) { oomTest::AddTraceGroup(frameSet, 1); }, 1));
    m_frameSet->GetParticleTraceManager()->SetUseSearchTree(true);
    XQDataFEMPart* data = Frame()->GetPart(0)->GetDataPart();
    ASSERT_NE(nullptr, data);
    NodePlacer placeNodes(data);
    const XQVector moved(0.3, 0.2, 0.0);
    const std::vector<int> atRest = TreeElementsFoundAfresh(*data);
    // A tree over the nodes at rest, searched once they moved: what the tree the part had answers then.
    std::vector<int> previousWhenMoved;
    {
        XQAABBFEMPartElementsTree tree;
        tree.SetFEMPart(data);
        tree.SetUseGroupNodes(true);
        tree.BuildTree();
        placeNodes(moved);
        previousWhenMoved = TreeElementsFound(&tree);
    }
    const std::vector<int> whenMoved = TreeElementsFoundAfresh(*data);
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(-1, true, nullptr));
    const std::vector<XQVector> traceMoved = oomTest::TracePoints(Frame()->GetParticleTrace(0));
    placeNodes(XQVector());
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(-1, true, nullptr));
    const std::vector<XQVector> traceAtRest = oomTest::TracePoints(Frame()->GetParticleTrace(0));
    ASSERT_NE(atRest, whenMoved);
    ASSERT_GT(traceAtRest.size(), 1u);
    ASSERT_FALSE(traceAtRest == traceMoved);

    for (const bool built : {true, false}) {
        SCOPED_TRACE(built ? "a tree over the nodes at rest is replaced" : "cold: no tree, no neighbours");
        const int failures = oomTest::FailEachAllocation(
            [&](oomTest::Round& round) {
                placeNodes(XQVector());
                ASSERT_TRUE(m_frameSet->UpdateParticleTraces(-1, true, nullptr));
                oomTest::ColdCaches(m_frameSet.p());
                if (built) {
                    ASSERT_TRUE(data->CreateSearchTree(false));
                    ASSERT_EQ(atRest, TreeElementsFound(data->GetSearchTree()));
                }
                placeNodes(moved);

                const oomTest::Outcome outcome =
                    round.Fail([&] { m_frameSet->UpdateParticleTraces(-1, true, nullptr); });
                EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
                // The new tree whole, or none; the previous one only where the update stopped before it came to
                // the tree (it goes at the next update, which sees the nodes moved).
                if (const XQAABBFEMPartElementsTree* tree = data->GetSearchTree()) {
                    const std::vector<int> found = TreeElementsFound(tree);
                    EXPECT_TRUE(found == whenMoved || (built && found == previousWhenMoved))
                        << "the part searches a tree that is neither the whole tree over its nodes nor the one it had";
                }
                const std::vector<XQVector> trace = oomTest::TracePoints(Frame()->GetParticleTrace(0));
                EXPECT_TRUE(trace.empty() || trace == traceAtRest || trace == traceMoved)
                    << "the trace is neither the previous one nor the new one";
                // With memory back the trace and the tree are those of the moved nodes.
                ASSERT_TRUE(m_frameSet->UpdateParticleTraces(-1, true, nullptr));
                EXPECT_TRUE(oomTest::TracePoints(Frame()->GetParticleTrace(0)) == traceMoved);
                ASSERT_NE(nullptr, data->GetSearchTree());
                EXPECT_EQ(whenMoved, TreeElementsFound(data->GetSearchTree()));
            },
            true);
        EXPECT_GT(failures, 0);
    }
    placeNodes(XQVector());
}

} // namespace
