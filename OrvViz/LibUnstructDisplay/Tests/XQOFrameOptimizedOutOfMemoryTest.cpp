// Out of memory while the frames of a frame set that optimises its render parts are updated: with the n-th
// allocation of the update made to fail, for every n, each frame draws its previous batches, the very objects,
// or its new ones whole; the failure is logged at error level and told to the caller, and the next updates,
// with memory back, draw the full picture. Two frames, so that the first captures the batch layout that the
// second is split by and reuses.

#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"

#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What one batched render part draws, as far as the picture goes.
struct OptimizedItem
{
    std::string name;
    uint64_t vertices = 0;
    uint64_t faces = 0;
    std::string program;
    int priority = 0;

    bool operator==(const OptimizedItem& o) const
    {
        return name == o.name && vertices == o.vertices && faces == o.faces && program == o.program &&
               priority == o.priority;
    }
};

// A frame's batched render parts, and the objects themselves (to tell batches kept from batches made again).
struct OptimizedPicture
{
    std::vector<OptimizedItem> items;
    std::vector<const void*> objects;

    bool SameDrawing(const OptimizedPicture& o) const { return items == o.items; }
    bool operator==(const OptimizedPicture& o) const { return items == o.items && objects == o.objects; }
};

std::ostream& operator<<(std::ostream& out, const OptimizedPicture& picture)
{
    for (const OptimizedItem& item : picture.items) {
        out << "[" << item.name << " v" << item.vertices << " f" << item.faces << " " << item.program << " p"
            << item.priority << "] ";
    }
    return out;
}

OptimizedPicture OptimizedPictureOf(XQFrame* frame)
{
    OptimizedPicture picture;
    XQZrfPartOptimizer* optimizer = frame->GetPartOptimizer();
    for (size_t i = 0; i < optimizer->GetNumProducedParts(); ++i) {
        const zrf::Part* part = optimizer->GetProducedPart(i);
        OptimizedItem item;
        item.name = part->name().toStdString();
        item.priority = part->priority();
        picture.objects.push_back(part);
        if (const zrf::Drawable* drawable = part->drawable()) {
            item.vertices = drawable->vertexCount();
            item.faces = drawable->faceCount();
            picture.objects.push_back(drawable);
        }
        if (const zrf::Effect* effect = part->effect()) {
            item.program = effect->shaderProgram() ? effect->shaderProgram()->programName().toStdString() : "-";
        }
        picture.items.push_back(item);
    }
    return picture;
}

// The look the updates are asked for: every part transparent or not.
void SetTransparent(XQFrameSet* frameSet, bool on)
{
    for (int p = 0; p < frameSet->GetNumParts(); ++p) {
        XQFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(p);
        attributes->GetMaterial().SetAlpha(128);
        attributes->GetPartAttributes().SetTransparent(on);
    }
}

// A road by which optimised frames are updated: the update, and the update with memory back.
struct OptimizedRoad
{
    const char* name;
    std::function<bool(XQFrameSet*)> update;
    std::function<bool(XQFrameSet*)> updateAgain;
    bool tellsFailure; // the update answers false when a frame kept its batches
};

std::vector<OptimizedRoad> OptimizedRoads()
{
    return {
        // The display model's update of every frame: the first frame captures the batches that the second is
        // split by and reuses. With memory back the frames are updated one by one, the later first, as the
        // viewer updates the frame it shows.
        {"update", [](XQFrameSet* frameSet) { return frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false); },
         [](XQFrameSet* frameSet) {
             const bool later = frameSet->GetGenerator()->UpdateVizModel(1, nullptr, false);
             return frameSet->GetGenerator()->UpdateVizModel(0, nullptr, false) && later;
         },
         true},
        // The quick update of the effects, which rebuilds an optimised frame's batches without prescribed ones.
        {"quick update",
         [](XQFrameSet* frameSet) {
             frameSet->QuickUpdate(XQ_QUT_EFFECTS);
             return true;
         },
         [](XQFrameSet* frameSet) {
             frameSet->QuickUpdate(XQ_QUT_EFFECTS);
             return true;
         },
         false},
    };
}

class FrameOptimizedOutOfMemory : public oomTest::PlateFixture, public ::testing::WithParamInterface<int>
{
protected:
    std::vector<OptimizedPicture> Pictures()
    {
        std::vector<OptimizedPicture> pictures;
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
            pictures.push_back(OptimizedPictureOf(Frame(f)));
        }
        return pictures;
    }
};

} // namespace

TEST_P(FrameOptimizedOutOfMemory, EachFrameDrawsItsPreviousBatchesOrItsNewOnesWhole)
{
    const OptimizedRoad road = OptimizedRoads()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(road.name);
    ASSERT_NO_FATAL_FAILURE(Open(
        [](XQFrameSet* frameSet) {
            frameSet->SetOptimizeZrfParts(true);
            frameSet->SetOptimizeZrfPartsBatchSize(16);
        },
        2));
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    // Mesh lines are batched too. Without fringes both frames draw alike: the second reuses the first one's
    // triangle batches.
    for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
        m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetMesh(true);
        m_frameSet->GetPartAttributes(p)->GetScalarAttributes().SetFringes(false);
    }
    SetTransparent(m_frameSet.p(), false);
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    const std::vector<OptimizedPicture> plain = Pictures();
    for (size_t f = 0; f < plain.size(); ++f) {
        ASSERT_GT(plain[f].items.size(), 2u) << "frame " << f << " is not split into batches";
    }
    SetTransparent(m_frameSet.p(), true);
    ASSERT_TRUE(road.update(m_frameSet.p()));
    const std::vector<OptimizedPicture> changed = Pictures();
    for (size_t f = 0; f < changed.size(); ++f) {
        ASSERT_FALSE(plain[f].SameDrawing(changed[f])) << "frame " << f;
        ASSERT_FALSE(changed[f].items.empty()) << "frame " << f;
    }

    const int failedRounds = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        SetTransparent(m_frameSet.p(), false);
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        const std::vector<OptimizedPicture> before = Pictures();
        for (size_t f = 0; f < before.size(); ++f) {
            ASSERT_TRUE(before[f].SameDrawing(plain[f])) << "frame " << f;
        }
        SetTransparent(m_frameSet.p(), true);

        bool updated = false;
        const oomTest::Outcome outcome = round.Fail([&] { updated = road.update(m_frameSet.p()); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
        const std::vector<OptimizedPicture> after = Pictures();
        bool allNew = true;
        for (size_t f = 0; f < after.size(); ++f) {
            const bool kept = after[f] == before[f];
            const bool whole = after[f].SameDrawing(changed[f]);
            allNew = allNew && whole;
            EXPECT_TRUE(kept || whole) << "frame " << f << " draws neither its previous batches nor its new ones"
                                       << "\nafter:   " << after[f] << "\nbefore:  " << before[f]
                                       << "\nchanged: " << changed[f];
        }
        if (!outcome.failed) {
            EXPECT_TRUE(updated);
            EXPECT_TRUE(allNew);
            return;
        }
        if (!allNew) {
            EXPECT_TRUE(outcome.LoggedError("out of memory")) << "the failure is not reported";
            EXPECT_TRUE(!road.tellsFailure || !updated) << "the update tells of no failure";
        }
        // With memory back the frames draw the full picture.
        EXPECT_TRUE(road.updateAgain(m_frameSet.p()));
        const std::vector<OptimizedPicture> again = Pictures();
        for (size_t f = 0; f < again.size(); ++f) {
            EXPECT_TRUE(again[f].SameDrawing(changed[f])) << "frame " << f << " after memory came back"
                                                          << "\nagain:   " << again[f] << "\nchanged: " << changed[f];
        }
    });
    EXPECT_GT(failedRounds, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, FrameOptimizedOutOfMemory, ::testing::Range(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Update" : "QuickUpdate");
                         });
