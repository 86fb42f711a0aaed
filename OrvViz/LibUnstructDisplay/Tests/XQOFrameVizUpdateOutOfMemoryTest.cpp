// Out of memory in a frame's whole visual update: with the n-th allocation of the update made to fail, for every
// n, each part draws as before or draws its new picture whole, nothing reaches the caller, the failure is logged
// at error level, and the next update with memory back draws what an update that never failed draws.

#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What one render part draws, as far as the picture goes.
struct VizOomItem
{
    int type = 0;
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    uint64_t faces = 0;
    std::string program;
    size_t uniforms = 0;
    unsigned int states = 0;

    bool operator==(const VizOomItem& o) const
    {
        return type == o.type && vertices == o.vertices && triangles == o.triangles && faces == o.faces &&
               program == o.program && uniforms == o.uniforms && states == o.states;
    }
};

// A frame's picture: each part's render parts, and the part objects themselves (to tell a kept picture).
struct VizOomPicture
{
    std::vector<std::vector<VizOomItem>> parts;
    std::vector<std::vector<const void*>> objects;

    bool SameDrawing(const VizOomPicture& o) const { return parts == o.parts; }
    bool operator==(const VizOomPicture& o) const { return parts == o.parts && objects == o.objects; }
};

VizOomPicture PictureOf(XQFrame* frame)
{
    VizOomPicture picture;
    for (int p = 0; p < frame->GetNumParts(); ++p) {
        std::vector<VizOomItem> items;
        std::vector<const void*> objects;
        if (XQPart* part = frame->GetPart(p)) {
            const XQVizPartBundle& bundle = part->GetVizPartBundle();
            for (size_t i = 0; i < bundle.partCount(); ++i) {
                const zrf::Part* renderPart = bundle.part(i);
                VizOomItem item;
                item.type = static_cast<int>(bundle.partType(i));
                objects.push_back(renderPart);
                if (const zrf::Drawable* drawable = renderPart->drawable()) {
                    item.vertices = drawable->vertexCount();
                    item.triangles = drawable->triangleCount();
                    item.faces = drawable->faceCount();
                    objects.push_back(drawable);
                }
                if (const zrf::Effect* effect = renderPart->effect()) {
                    item.program = effect->shaderProgram() ? effect->shaderProgram()->programName().toStdString() : "-";
                    item.uniforms = effect->uniformSet() ? effect->uniformSet()->count() : 0;
                    item.states = effect->renderStateSet() ? effect->renderStateSet()->count() : 0;
                    objects.push_back(effect);
                }
                items.push_back(item);
            }
        }
        picture.parts.push_back(items);
        picture.objects.push_back(objects);
    }
    return picture;
}

std::string Describe(const std::vector<VizOomItem>& items)
{
    std::string out;
    for (const VizOomItem& item : items) {
        out += "[" + std::to_string(item.type) + " v" + std::to_string(item.vertices) + " t" + std::to_string(item.triangles) +
               " f" + std::to_string(item.faces) + " " + item.program + " u" + std::to_string(item.uniforms) + " s" +
               std::to_string(item.states) + "] ";
    }
    return out;
}

// The plate with its scalar shown as fringes; the surface mesh is switched per update.
class FrameVizUpdateOutOfMemory : public oomTest::PlateFixture
{
protected:
    // The look the update is asked for: mesh lines on or off, for every part.
    void SetMesh(bool on)
    {
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
            m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetMesh(on);
        }
    }
};

} // namespace

TEST_F(FrameVizUpdateOutOfMemory, EachPartDrawsAsBeforeOrWholeAndTheNextUpdateDrawsTheFullPicture)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    const VizOomPicture plain = PictureOf(Frame());
    SetMesh(true);
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    const VizOomPicture meshed = PictureOf(Frame());
    ASSERT_FALSE(plain.SameDrawing(meshed));

    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        SetMesh(false);
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        const VizOomPicture before = PictureOf(Frame());
        ASSERT_TRUE(before.SameDrawing(plain));
        SetMesh(true);

        bool ok = false;
        const oomTest::Outcome outcome = round.Fail([&] { ok = generator->UpdateVizModel(-1, nullptr, false); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
        const VizOomPicture after = PictureOf(Frame());
        if (!outcome.failed) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(after.SameDrawing(meshed));
            return;
        }
        // Part by part: the previous render parts, the very objects, or the new picture whole.
        ASSERT_EQ(before.parts.size(), after.parts.size());
        for (size_t p = 0; p < after.parts.size(); ++p) {
            const bool kept = after.parts[p] == before.parts[p] && after.objects[p] == before.objects[p];
            EXPECT_TRUE(kept || after.parts[p] == meshed.parts[p]) << "part " << p << " is neither as before nor whole"
                << "\nafter:  " << Describe(after.parts[p]) << "\nbefore: " << Describe(before.parts[p])
                << "\nmeshed: " << Describe(meshed.parts[p]);
        }
        if ((!ok || !after.SameDrawing(meshed)) && !round.MemoryStaysOut()) {
            EXPECT_TRUE(outcome.LoggedError("out of memory")) << "the failure is not reported";
        }
        // With memory back the update draws the full picture.
        EXPECT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        EXPECT_TRUE(PictureOf(Frame()).SameDrawing(meshed));
    }, true);
    EXPECT_GT(failures, 0);
}
