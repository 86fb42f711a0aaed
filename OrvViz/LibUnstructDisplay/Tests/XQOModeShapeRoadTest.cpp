// The generation road from a reader to frames: mode-shape frames of a plate whose boxes hold what each frame
// draws, displacements scaled relative to the undeformed model, the progress shares of the three steps, and
// the errors of a road that cannot build anything.

#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/XQODisplayRoadTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibViewing/zrfModelBasicList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The plate: 10 x 4 x 1 hexahedra, six modes (states 1 to 6) of amplitude 12, 16, ... 32 in z.
displayRoad::Content ModeShapePlateContent()
{
    displayRoad::Content content;
    content.numStates = 6;
    return content;
}

// What the plate draws with the mode of a state at a displacement factor: its nodes at z = 0 and 1 moved by
// factor * dz(x) at x = 0 .. 10.
XQBox ModeShapePlateBox(const displayRoad::Content& content, int state, double factor)
{
    double low = 0.0;
    double high = 1.0;
    for (int x = 0; x <= content.cellsX; ++x) {
        const double dz = factor * content.ModeDz(state, x);
        low = std::min(low, dz);
        high = std::max(high, 1.0 + dz);
    }
    return XQBox(0, 0, low, content.cellsX, content.cellsY, high);
}

::testing::AssertionResult ModeShapeBoxNear(const XQBox& actual, const XQBox& expected)
{
    const double tolerance = 1e-4 * (1.0 + expected.LargestExtent());
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(actual.GetMin()[axis] - expected.GetMin()[axis]) > tolerance ||
            std::abs(actual.GetMax()[axis] - expected.GetMax()[axis]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "box (" << actual.GetMin().x << ", " << actual.GetMin().y << ", " << actual.GetMin().z << ") - ("
                   << actual.GetMax().x << ", " << actual.GetMax().y << ", " << actual.GetMax().z << "), expected ("
                   << expected.GetMin().x << ", " << expected.GetMin().y << ", " << expected.GetMin().z << ") - ("
                   << expected.GetMax().x << ", " << expected.GetMax().y << ", " << expected.GetMax().z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

XQBox ModeShapeToXQBox(const zrf::BoundingBox& box)
{
    return XQBox(box.min().x(), box.min().y(), box.min().z(), box.max().x(), box.max().y(), box.max().z());
}

// The largest distance between a displaced node and its undisplaced one in the plate part of a frame.
double ModeShapeLargestDisplacement(const XQFrame& frame)
{
    const XQPart* part = frame.GetPart(0);
    const XQNodes* undisplaced = part->GetNodes();
    const XQNodes* displaced = part->GetDisplacements()->GetNodes();
    double largest = 0.0;
    for (int n = 0; n < undisplaced->GetNumNodes(); ++n) {
        largest = std::max(largest, (displaced->GetNodeCoordinates(n) - undisplaced->GetNodeCoordinates(n)).Length());
    }
    return largest;
}

class ModeShapeRoad : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_frameSet = nullptr;
        m_database = nullptr;
    }

    // Opens the plate and gives it a frame set on OpenGL 3.3 capabilities.
    void OpenPlate()
    {
        ASSERT_TRUE(displayRoad::OpenFrameSet(m_content, &m_database, &m_frameSet));
    }

    // Opens the plate and generates twelve mode-shape frames of one mode, displacements shown.
    void Generate(int state, bool shader)
    {
        ASSERT_NO_FATAL_FAILURE(OpenPlate());
        m_frameSet->SetUseShaderBasedModeShapeAnimation(shader);
        XQFrameGenerator* generator = m_frameSet->GetGenerator();
        XQIntArray states;
        states.AddGrow(state);
        generator->SetStateIDs(states);
        generator->SetFEMModelID(0);
        generator->m_displacementResultID = displayRoad::DISPLACEMENT;
        generator->SetNumModeShapeFrames(12);
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        ASSERT_EQ(12, m_frameSet->GetNumFrames());
        m_frameSet->UpdatePartAttributes();
        m_frameSet->SetPartAttributeBool(XQ_PA_DISPLACEMENTS, true, 0, 0);
        ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        ASSERT_EQ(shader, m_frameSet->GetShaderBasedModeShapeAnimationActive());
    }

    // Every frame's box, and the box its render model draws with, is the plate at the frame's factor times
    // the displacement scale; the frame-set model boxes the union.
    void ExpectFrameBoxes(int state, double scale)
    {
        XQBox all;
        all.Reset();
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
            XQFrame* frame = m_frameSet->GetFrame(f);
            ASSERT_NE(nullptr, frame);
            const XQBox expected = ModeShapePlateBox(m_content, state, scale * frame->GetModeShapeInterpolationFactor());
            all.Add(expected);
            XQBox box;
            ASSERT_TRUE(frame->GetBoundingBox(&box, false, true, false));
            EXPECT_TRUE(ModeShapeBoxNear(box, expected)) << "frame " << f;
            zrf::ModelBasicList* model = frame->GetZrfModel();
            model->updateBoundingBoxesRecursive();
            EXPECT_TRUE(ModeShapeBoxNear(ModeShapeToXQBox(model->boundingBox()), expected)) << "render model of frame " << f;
        }
        zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(m_frameSet.p());
        EXPECT_TRUE(ModeShapeBoxNear(ModeShapeToXQBox(model->boundingBox()), all));
    }

    displayRoad::Content m_content = ModeShapePlateContent();
    zrf::ref<XQDatabase> m_database;
    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace

TEST_F(ModeShapeRoad, FramesBoxWhatTheyDrawBeforeAndAfterTheScaleChanges)
{
    // The first and the fourth mode (one sign, and both signs along the plate), on the shader and the CPU path.
    struct Case
    {
        int state;
        bool shader;
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{1, false}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.state << (c.shader ? " shader" : " cpu"));
        ASSERT_NO_FATAL_FAILURE(Generate(c.state, c.shader));
        ASSERT_NO_FATAL_FAILURE(ExpectFrameBoxes(c.state, 1.0));

        // Scaled down to 10 % of the plate, then back up to its full size: the boxes follow both ways.
        for (const double relative : {0.1, 1.0}) {
            const double scale = m_frameSet->ComputeScaleDisplacementsRelativeToModelFactor(relative);
            m_database->ScaleDisplacements(scale, displayRoad::DISPLACEMENT, XQ_NO_RESULT_ID);
            ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
            EXPECT_NEAR(relative * m_content.cellsX, ModeShapeLargestDisplacement(*m_frameSet->GetFrame(0)), 1e-9);
            ASSERT_NO_FATAL_FAILURE(ExpectFrameBoxes(c.state, scale));
        }
    }
}

TEST_F(ModeShapeRoad, RelativeScaleMeasuresTheUndeformedModelForEveryMode)
{
    for (int state = 1; state <= m_content.numStates; ++state) {
        SCOPED_TRACE(::testing::Message() << "mode " << state);
        ASSERT_NO_FATAL_FAILURE(Generate(state, true));
        const double scale = m_frameSet->ComputeScaleDisplacementsRelativeToModelFactor(0.1);
        m_database->ScaleDisplacements(scale, displayRoad::DISPLACEMENT, XQ_NO_RESULT_ID);
        ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
        // The undeformed plate's largest extent is 10 (along x).
        EXPECT_NEAR(1.0, ModeShapeLargestDisplacement(*m_frameSet->GetFrame(0)), 1e-9);
    }
}

namespace {

// Records every reported value with the step whose status text came last.
class ModeShapeRoadProgress : public XQProgress
{
public:
    void OnUpdateMessage(const XQString& message) override
    {
        for (int step = 0; step < 3; ++step) {
            if (message == XQString(STEP_TEXTS[step])) {
                m_step = step;
            }
        }
    }
    void OnUpdateProgress(int percent) override
    {
        if (m_step >= 0) {
            m_values[m_step].push_back(percent);
        }
    }

    static constexpr const wchar_t* STEP_TEXTS[3] = {L"Populating data model...", L"Generating Display Model...",
                                                     L"Updating OrvViz model..."};
    int m_step = -1;
    std::vector<int> m_values[3];
};

} // namespace

TEST_F(ModeShapeRoad, ProgressSharesOfTheThreeSteps)
{
    m_content.numStates = 3;
    ASSERT_NO_FATAL_FAILURE(OpenPlate());
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    XQIntArray states;
    for (int s = 1; s <= 3; ++s) {
        states.AddGrow(s);
    }
    generator->SetStateIDs(states);
    generator->SetFEMModelID(0);
    generator->SetFringeResultID(XQResultID(displayRoad::SCALAR, -1));
    ModeShapeRoadProgress progress;
    ASSERT_TRUE(generator->GenerateDisplayModel(-1, &progress, false, false, nullptr));
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
    // Loading 0 - 50, frames and parts 51 - 60, render data and render parts 61 - 100; each step ends at the
    // end of its share and none goes back.
    const int first[3] = {0, 51, 61};
    const int last[3] = {50, 60, 100};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const std::vector<int>& values = progress.m_values[step];
        ASSERT_FALSE(values.empty());
        EXPECT_GE(*std::min_element(values.begin(), values.end()), first[step]);
        EXPECT_EQ(last[step], values.back());
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    }
}

namespace {

// The error events of the display logger whose message contains a text.
int ModeShapeRoadErrors(zrf::LogCaptureScope& capture, const char* text)
{
    int count = 0;
    for (const zrf::LogEvent& event : capture.capture()->events()) {
        if (event.level() == zrf::Logger::LEVEL_ERROR && event.message().find(zrf::String(text)) != zrf::String::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(ModeShapeRoad, RoadsThatCannotBuildFailWithAnError)
{
    m_database = new XQDatabase(new displayRoad::Reader(m_content));
    ASSERT_TRUE(m_database->Open(nullptr, nullptr));
    m_frameSet = new XQFrameSet;
    m_frameSet->SetDatabase(m_database.p());
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    XQIntArray states;
    states.AddGrow(1);
    XQIntArray models;
    models.AddGrow(0);
    XQIntArray none;

    struct Case
    {
        const char* what;
        bool states;
        bool models;
        bool configured;
        const char* message;
    };
    const Case cases[] = {
        {"rendering not configured", true, true, false, "effectFactory"},
        {"no states", false, true, true, "No state IDs specified"},
        {"no FEM models", true, false, true, "No FEM model IDs specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.configured) {
            zrf::OpenGLCapabilities capabilities;
            capabilities.configureDesktopOpenGLSupport(3, 3, true);
            m_frameSet->ConfigureRenderingCapabilities(capabilities);
        }
        generator->SetStateIDs(c.states ? states : none);
        generator->SetFEMModelIDs(c.models ? models : none);
        zrf::LogCaptureScope capture(zrf::String("orv.zrf"));
        EXPECT_FALSE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        EXPECT_EQ(1, ModeShapeRoadErrors(capture, c.message));
        // The road's first step refuses the same way for the owners that run the steps themselves.
        if (c.configured) {
            EXPECT_FALSE(generator->PopulateDataModel(nullptr, -1, false, nullptr));
        } else {
            EXPECT_FALSE(generator->UpdateVizModel(-1, nullptr, false));
        }
        EXPECT_EQ(2, ModeShapeRoadErrors(capture, c.message));
        m_frameSet->SetNumFrames(0);
    }
}
