// Out of memory in a frame's whole visual update: with the n-th allocation of the update made to fail, for every
// n, each part draws as before or draws its new picture whole, nothing reaches the caller, the failure is logged
// at error level, and the next update with memory back draws what an update that never failed draws.

#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/Tests/XQODisplayRoadTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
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

bool LoggedAsError(zrf::LogCaptureScope& capture, const std::string& text)
{
    for (const zrf::String& line : capture.lines()) {
        std::string s = line.toStdString();
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        if (s.find("error: ") == 0 && s.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The plate of 4 x 2 hexahedra with its scalar shown as fringes, the surface mesh on.
class FrameVizUpdateOutOfMemory : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_frameSet = nullptr;
        m_database = nullptr;
    }

    void Open()
    {
        displayRoad::Content content;
        content.cellsX = 4;
        content.cellsY = 2;
        m_database = new XQDatabase(new displayRoad::Reader(content));
        ASSERT_TRUE(m_database->Open(nullptr, nullptr));
        m_frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities capabilities;
        capabilities.configureDesktopOpenGLSupport(3, 3, true);
        m_frameSet->ConfigureRenderingCapabilities(capabilities);
        m_frameSet->SetDatabase(m_database.p());
        XQFrameGenerator* generator = m_frameSet->GetGenerator();
        generator->SetStateID(1);
        generator->SetFEMModelID(0);
        generator->SetFringeResultID(XQResultID(displayRoad::SCALAR, -1));
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        m_frameSet->UpdatePartAttributes();
        ASSERT_EQ(1, m_frameSet->GetNumFrames());
        ASSERT_GT(Frame()->GetNumParts(), 0);
    }

    XQFrame* Frame() { return m_frameSet->GetFrame(0); }

    // The look the update is asked for: mesh lines on or off, for every part.
    void SetMesh(bool on)
    {
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
            m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetMesh(on);
        }
    }

    zrf::ref<XQDatabase> m_database;
    zrf::ref<XQFrameSet> m_frameSet;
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

    int failures = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        SetMesh(false);
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        const VizOomPicture before = PictureOf(Frame());
        ASSERT_TRUE(before.SameDrawing(plain));
        SetMesh(true);

        zrf::LogCaptureScope capture;
        bool failed = false;
        bool escaped = false;
        bool ok = false;
        {
            XQHeapCounter::FailAt fail(n);
            try {
                ok = generator->UpdateVizModel(-1, nullptr, false);
            } catch (std::bad_alloc const&) {
                escaped = true;
            }
            failed = fail.Failed();
        }
        EXPECT_FALSE(escaped) << "out of memory reached the caller of the update";
        const VizOomPicture after = PictureOf(Frame());
        if (!failed) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(after.SameDrawing(meshed));
            break;
        }
        ++failures;
        // Part by part: the previous render parts, the very objects, or the new picture whole.
        ASSERT_EQ(before.parts.size(), after.parts.size());
        for (size_t p = 0; p < after.parts.size(); ++p) {
            const bool kept = after.parts[p] == before.parts[p] && after.objects[p] == before.objects[p];
            EXPECT_TRUE(kept || after.parts[p] == meshed.parts[p]) << "part " << p << " is neither as before nor whole"
                << "\nafter:  " << Describe(after.parts[p]) << "\nbefore: " << Describe(before.parts[p])
                << "\nmeshed: " << Describe(meshed.parts[p]);
        }
        if (!ok || !after.SameDrawing(meshed)) {
            EXPECT_TRUE(LoggedAsError(capture, "out of memory")) << "the failure is not reported";
        }
        // With memory back the update draws the full picture.
        EXPECT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        EXPECT_TRUE(PictureOf(Frame()).SameDrawing(meshed));
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(failures, 0);
}
