/*
 * Drives viewer widgets with synthetic mouse, wheel, drag and drop events and checks what they
 * leave behind in the camera, the selection, the part visibility, the cursor, the signals and the
 * case manager. The picking and navigation tests share a fixture that opens the plate in one
 * widget; they turn model points into widget positions, send events there and read the result back
 * through the view and the case. The drop tests use two widgets and a second file, so that the
 * target of a drop can be told from the view already filled. A scene has to be valid, then
 * attached and shown, then given a file before its view has a case to look at. The pixel ratio
 * test stands apart and does its checks in a child process.
 */
#include "SXApplication.h"
#include "SXProgress.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "ViewerTestSupport.h"
#include "ViewerWidgetTestSupport.h"

#include "CaseFileTestFiles.h"
#include "PlateTestFile.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"

#include "OrvCore/BoundingBox.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/OverlayNavigationCube.h"
#include "OrvVisualization/View.h"

#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using viewerwidget_test::ViewerWidgetScene;

namespace {

// The size is in logical pixels. The rubber band test takes the widget's centre (160, 150) from
// these two values, and the cube test its search range and its flip of y.
const int WIDGET_TEST_WIDTH = 320;
const int WIDGET_TEST_HEIGHT = 300;

// A zoom handler that records the position of every press it receives.
class RecordingInputHandler : public orv::vis::CameraInputHandlerZoom
{
public:
    RecordingInputHandler() : orv::vis::CameraInputHandlerZoom(true) {}
    // The position is stored as the widget hands it over, before the base class acts on the press,
    // so the record does not depend on what the zoom does with it.
    void mousePressEvent(orv::vis::MouseButton button, const orv::vis::MouseEvent& event) override
    {
        presses.emplace_back(event.x(), event.y());
        orv::vis::CameraInputHandlerZoom::mousePressEvent(button, event);
    }
    // One (x, y) entry per press in order of arrival, with y counted from the bottom edge.
    std::vector<std::pair<int, int>> presses;
};

// One widget showing the plate file, fitted along -Z so that the plate (x, y in [0, 4], z = 0) faces the eye.
class PlateWidgetTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use widget, view and
    // caseObj without checking them. The pointers are fetched only after the file is open, because
    // the view has no case to return before that.
    void SetUp() override
    {
        ASSERT_NE(platefile::plateFile(), "unwritten");
        ASSERT_TRUE(m_scene.valid());
        ASSERT_TRUE(m_scene.attachAndShow());
        ASSERT_TRUE(m_scene.open(QString::fromStdString(platefile::plateFile())));
        widget = m_scene.widget(1);
        view = m_scene.view(1);
        caseObj = m_scene.caseOf(1);
        ASSERT_NE(caseObj, nullptr);
        // Only the plate and the block are in the picture.
        view->view()->camera()->fitView(orv::BoundingBox(orv::Vec3d(0, 0, 0), orv::Vec3d(8, 4, 1)), orv::Vec3d(0, 0, -1),
                                        orv::Vec3d(0, 1, 0), 0.9);
        // The redraw is only requested; the wait runs the event loop so that the request can be
        // served before a test samples pixels or picks.
        view->requestRedraw();
        QTest::qWait(20);
    }

    // Projects a model point with the camera as it is at the call, so the same point gives another
    // position after a zoom; the tests measure scale that way. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value. A point that cannot be projected
    // fails the test but still returns a position.
    QPoint at(const orv::Vec3d& point)
    {
        QPoint position;
        EXPECT_TRUE(m_scene.logicalPosition(1, point, &position));
        return position;
    }

    orv::Vec3d eye() const
    {
        orv::Vec3d result;
        view->view()->camera()->toLookAt(&result, nullptr, nullptr);
        return result;
    }

    // Reads the part's setting in the model, not the picture, so no redraw is needed between an
    // event and this check.
    bool plateVisible() const { return caseObj->model()->partSettings(0, platefile::PLATE_PART)->visible(); }

    // Google Test builds a new fixture object for each test, so camera, selection and visibility
    // changes do not carry over through the scene.
    ViewerWidgetScene m_scene{1, WIDGET_TEST_WIDTH, WIDGET_TEST_HEIGHT};
    SXViewerWidget* widget = nullptr;
    cmx::View* view = nullptr;
    cmx::Case* caseObj = nullptr;
};

// Only the exact text "2" counts. The child process is started with that text, which is what stops
// it from starting a child of its own.
bool viewerWidgetRunsScaled() { return std::getenv("QT_SCALE_FACTOR") && std::strcmp(std::getenv("QT_SCALE_FACTOR"), "2") == 0; }

} // namespace

// The ratio-2 check needs QT_SCALE_FACTOR before the application exists: the test runs itself again in a
// process of its own with the variable set.
TEST(ViewerWidgetRatio, PressReachesInputHandlerInPhysicalPixels)
{
    // The parent process only starts the child and takes over its verdict: 0 passes, while a
    // failed check in the child or the -1 of a run that did not end normally fails here too.
    if (!viewerWidgetRunsScaled())
    {
        viewer_test::ensureViewerApplication();
        EXPECT_EQ(0, viewer_test::runTestInChildProcess("ViewerWidgetRatio.PressReachesInputHandlerInPhysicalPixels",
                                                        {{"QT_SCALE_FACTOR", "2"}}));
        return;
    }

    ViewerWidgetScene scene(1, 200, 300);
    ASSERT_TRUE(scene.valid());
    ASSERT_TRUE(scene.attachAndShow());
    SXViewerWidget* widget = scene.widget(1);
    // The expected numbers below hold for a ratio of exactly 2, so another ratio ends the test
    // here.
    ASSERT_DOUBLE_EQ(widget->devicePixelRatioF(), 2.0);
    ASSERT_EQ(widget->height(), 300);
    // The test keeps its own reference to the handler, since it reads the presses after the camera
    // has been given the plain pointer.
    orv::PtrRef<RecordingInputHandler> handler = new RecordingInputHandler;
    scene.view(1)->view()->camera()->setInputHandler(handler.get());

    viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    ASSERT_EQ(handler->presses.size(), 1u);
    // The logical press (10, 20) in a widget 300 high becomes x = 10 * 2 = 20 and y = (300 - 20) *
    // 2 = 560: scaled to physical pixels and flipped, as the handler counts y from the bottom.
    EXPECT_EQ(handler->presses[0], std::make_pair(20, 560));
    viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    // The camera viewport is in physical pixels too.
    EXPECT_EQ(scene.view(1)->view()->camera()->viewportHeight(), 600u);
}

// The distance between press and release is the sum of the x and y offsets: (3, 1) gives 4 and
// still picks, (-2, -3) gives 5 and does not. Both lie less than 4 pixels away in a straight line
// (about 3.2 and 3.6), so the pair also tells the two ways of measuring apart.
TEST_F(PlateWidgetTest, LeftClickPicksWithinFourPixels)
{
    struct ClickCase
    {
        QPoint offset;
        bool picks;
    };
    const QPoint press = at(orv::Vec3d(1.5, 1.5, 0));
    for (const ClickCase& click : {ClickCase{QPoint(3, 1), true}, ClickCase{QPoint(-2, -3), false}})
    {
        // The selection is emptied before the spy exists, so the spy counts only signals that the
        // click causes.
        caseObj->selectionManager()->clear();
        QSignalSpy selectionChanged(widget, SIGNAL(signalSelectionChanged(bool)));
        viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, press);
        viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, press + click.offset);
        ASSERT_EQ(selectionChanged.count(), click.picks ? 1 : 0);
        if (click.picks)
        {
            EXPECT_TRUE(selectionChanged[0][0].toBool());
            EXPECT_EQ(caseObj->selectionManager()->partIds(), std::vector<cmx::Part>{cmx::Part(0, platefile::PLATE_PART)});
        }
        else
        {
            EXPECT_TRUE(caseObj->selectionManager()->partIds().empty());
        }
    }
}

// A progress report's repaint composes the whole window, the view too when its frame is due: while an operation
// is under way the view keeps its last frame, and draws what the operation made of it once it has ended.
TEST_F(PlateWidgetTest, ViewKeepsItsLastFrameWhileAnOperationIsUnderWay)
{
    // The position is worked out before the camera moves; the later samples must look at this same
    // pixel, not at the plate's new place.
    const QPoint plate = at(orv::Vec3d(1.5, 1.5, 0));
    const std::vector<int> shown = m_scene.pixel(1, plate);
    {
        // The operation lasts as long as this object, so the inner braces decide when it ends.
        SXProgressScope operation(nullptr, QStringLiteral("Looking elsewhere"));
        view->view()->camera()->fitView(orv::BoundingBox(orv::Vec3d(100, 100, 0), orv::Vec3d(108, 104, 1)),
                                        orv::Vec3d(0, 0, -1), orv::Vec3d(0, 1, 0), 0.9);
        // The new camera looks at a region around (100, 100), far from the plate, so a frame drawn
        // now would change the sampled pixel. Without this move an unchanged pixel would prove
        // nothing.
        view->requestRedraw();
        EXPECT_EQ(shown, m_scene.pixel(1, plate)) << "the view was drawn half done";
    }
    EXPECT_NE(shown, m_scene.pixel(1, plate)) << "the view was not drawn once the operation ended";
}

TEST_F(PlateWidgetTest, CtrlAloneWithRightPressHidesThePartUnderTheCursor)
{
    const QPoint position = at(orv::Vec3d(1.5, 1.5, 0));
    // Control together with Shift must leave the part alone; this runs first, while the plate is
    // still visible.
    viewerwidget_test::mousePress(widget, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, position);
    viewerwidget_test::mouseRelease(widget, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, position);
    EXPECT_TRUE(plateVisible());

    viewerwidget_test::mousePress(widget, Qt::RightButton, Qt::ControlModifier, position);
    // Checked between press and release, because the press alone hides the part.
    EXPECT_FALSE(plateVisible());
    viewerwidget_test::mouseRelease(widget, Qt::RightButton, Qt::ControlModifier, position);

    // Over nothing, every part shows again.
    viewerwidget_test::mousePress(widget, Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
    viewerwidget_test::mouseRelease(widget, Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
    EXPECT_TRUE(plateVisible());
}

TEST_F(PlateWidgetTest, RightDragTurnsAboutThePointUnderThePress)
{
    // Set explicitly, since the test depends on the rotation point being taken from what lies
    // under the press.
    m_scene.manager().setUseAutomaticRotationPoint(true);
    const orv::Vec3d target(1.0, 3.0, 0.0);
    const QPoint press = at(target);
    viewerwidget_test::mousePress(widget, Qt::RightButton, Qt::NoModifier, press);
    viewerwidget_test::mouseMove(widget, Qt::NoModifier, press + QPoint(10, 0));
    viewerwidget_test::mouseMove(widget, Qt::NoModifier, press + QPoint(20, 0));

    const orv::Vec3d marker = caseObj->highlightedRotationPoint();
    // The press falls on a whole pixel, so the point found on the plate can differ slightly from
    // the target; 0.1 allows for that on a plate 4 units wide.
    EXPECT_LT((marker - target).length(), 0.1);
    EXPECT_LT((view->rotationPoint() - target).length(), 0.1);

    viewerwidget_test::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, press + QPoint(20, 0));
    // After the release the highlighted point holds a coordinate near the largest double, which
    // stands for no point being marked.
    EXPECT_GT(caseObj->highlightedRotationPoint().x(), 1e308);
}

TEST_F(PlateWidgetTest, RubberBandZoomsToTheRectangle)
{
    const orv::Vec3d centre(2.0, 2.0, 0.0);
    const QPoint middle = at(centre);
    const QPoint from = middle - QPoint(30, 20);
    const QPoint to = middle + QPoint(30, 20);
    const orv::Vec3d step(0.25, 0, 0);
    // Pixels that 0.25 model units cover before the zoom. The same measure is taken afterwards
    // with the new camera.
    const double scaleBefore = (at(centre + step) - middle).manhattanLength();
    QSignalSpy finished(widget, SIGNAL(signalRubberBandZoomFinished()));
    widget->setInRubberBandMode(true);

    // The band's red pen shows while dragging: the left edge (its line may fall on either side of the
    // corner's pixel column), a little below the top corner.
    const QPoint edge(from.x(), from.y() + 10);
    // Sampled before the press, as the band covers this pixel during the drag.
    const std::vector<int> before = m_scene.pixel(1, edge);
    // Compares how far red exceeds green in the column left of the position and in the position's
    // own column, and returns the redder of the two colours.
    const auto reddest = [this](QPoint position) {
        const std::vector<int> left = m_scene.pixel(1, position - QPoint(1, 0));
        const std::vector<int> right = m_scene.pixel(1, position);
        return left[0] - left[1] > right[0] - right[1] ? left : right;
    };
    viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    viewerwidget_test::mouseMove(widget, Qt::NoModifier, to);
    EXPECT_TRUE(widget->isRubberBandActive());
    const std::vector<int> during = reddest(edge);
    // The pixel must not be red beforehand; otherwise the two checks below could pass without any
    // band being drawn.
    EXPECT_LT(before[0], before[2] + 30);
    EXPECT_GT(during[0], during[1] + 60);
    EXPECT_GT(during[0], during[2] + 60);

    viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(widget->isInRubberBandMode());
    EXPECT_FALSE(widget->isRubberBandActive());
    // The rectangle's centre moves to the widget's centre, and the picture grows.
    EXPECT_LE((at(centre) - QPoint(WIDGET_TEST_WIDTH / 2, WIDGET_TEST_HEIGHT / 2)).manhattanLength(), 4);
    // The band is 60 by 40 pixels in a widget of 320 by 300, so fitting it allows a growth of 320
    // / 60, about 5.3. Asking for more than twice the scale leaves room for margins.
    EXPECT_GT((at(centre + step) - at(centre)).manhattanLength(), 2 * scaleBefore);
}

TEST_F(PlateWidgetTest, RightReleaseEndsRubberBandModeWithoutZooming)
{
    const orv::Vec3d eyeBefore = eye();
    QSignalSpy finished(widget, SIGNAL(signalRubberBandZoomFinished()));
    widget->setInRubberBandMode(true);
    const QPoint position = at(orv::Vec3d(2, 2, 0));
    viewerwidget_test::mousePress(widget, Qt::RightButton, Qt::NoModifier, position);
    viewerwidget_test::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, position);
    EXPECT_FALSE(widget->isInRubberBandMode());
    EXPECT_EQ(finished.count(), 0);
    // Compared with exactly zero: the camera must not be touched at all, not even set again to
    // nearly the same place.
    EXPECT_EQ((eye() - eyeBefore).length(), 0.0);
}

TEST_F(PlateWidgetTest, MeasureModePlacesStartAndEndOnThePlate)
{
    QSignalSpy finished(widget, SIGNAL(signalMeasureDistanceFinished(bool)));
    orv::vis::MarkupModel* markup = caseObj->distanceMeasureModel();
    widget->setInMeasureDistanceMode(true);

    // Over the background nothing is placed and the start cursor stays.
    viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The press at (2, 2) misses the plate, so it must not use up the start point: the mode stays
    // on and the next hit is still the first.
    EXPECT_EQ(markup->partCount(), 0u);
    EXPECT_TRUE(widget->isInMeasureDistanceMode());
    EXPECT_FALSE(widget->isMeasureStartPlaced());
    EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(widget->cursor().hotSpot(), QPoint(8, 8));

    // The first click sets the start and the second the end, which finishes the measurement and
    // leaves the mode. Each position is projected just before its own click.
    for (const orv::Vec3d& point : {orv::Vec3d(0.5, 0.5, 0), orv::Vec3d(3.5, 3.5, 0)})
    {
        const QPoint position = at(point);
        viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, position);
        viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, position);
    }
    // Two spheres, the line and the label.
    EXPECT_EQ(markup->partCount(), 4u);
    // An ASSERT, because the next line reads the first recorded signal.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(widget->isInMeasureDistanceMode());
    EXPECT_FALSE(widget->isMeasureStartPlaced());
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlateWidgetTest, WheelStepZoomsTowardsTheModel)
{
    const orv::Vec3d target(1, 2, 0);
    const orv::Vec3d step(0.25, 0, 0);
    const QPoint position = at(target);
    const int scaleBefore = (at(target + step) - position).manhattanLength();
    // The zoom narrows the view about the point under the cursor: the picture grows there.
    QWheelEvent wheel(QPointF(position), QPointF(widget->mapToGlobal(position)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The angle delta of 120 is one notch of an ordinary wheel, with no pixel delta given.
    // sendEvent returns after the widget has handled the event, so the scale can be measured at
    // once.
    QApplication::sendEvent(widget, &wheel);
    EXPECT_GT((at(target + step) - at(target)).manhattanLength(), scaleBefore);
}

TEST_F(PlateWidgetTest, NavigationCubeClickTurnsTheCameraToTheFace)
{
    view->showNavigationCube(true);
    view->updateFromCase();
    orv::vis::OverlayNavigationCube* cube = view->navigationCube();
    ASSERT_NE(cube, nullptr);
    // repaint() paints before it returns, unlike update(), so the cube has been drawn before the
    // search below asks it about positions.
    widget->repaint();

    // A position on the cube whose face looks another way than the camera does now.
    orv::Vec3d eyeNow, reference;
    view->view()->camera()->toLookAt(&eyeNow, &reference, nullptr);
    orv::Vec3d current = reference - eyeNow;
    current.normalize();
    QPoint face(-1, -1);
    orv::Vec3d direction;
    orv::Vec3d up;
    // Tries every third pixel and stops both loops at the first hit, so direction keeps the value
    // belonging to the face found; a further call could overwrite it.
    for (int y = 0; y < WIDGET_TEST_HEIGHT && face.x() < 0; y += 3)
    {
        for (int x = 0; x < WIDGET_TEST_WIDTH && face.x() < 0; x += 3)
        {
            // The cube takes y from the bottom, hence the flip. For a direction of unit length, a
            // product below 0.5 means more than 60 degrees away from the present one, so a click
            // that did nothing could not pass the final check.
            if (cube->processSelection(x, WIDGET_TEST_HEIGHT - y, *view->view(), &direction, &up) && direction * current < 0.5)
                face = QPoint(x, y);
        }
    }
    ASSERT_GE(face.x(), 0);
    // A position outside the widget is passed so that the search above leaves no highlight behind
    // before the click.
    cube->updateHighlight(-100, -100, *view->view());

    viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, face);
    viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, face);
    orv::Vec3d eyeAfter, referenceAfter;
    view->view()->camera()->toLookAt(&eyeAfter, &referenceAfter, nullptr);
    orv::Vec3d after = referenceAfter - eyeAfter;
    after.normalize();
    direction.normalize();
    // Both vectors have length one by now, so 0.999 allows a deviation of about 2.6 degrees. The
    // up vector is not compared.
    EXPECT_GT(after * direction, 0.999);
}

TEST_F(PlateWidgetTest, MouseAndWheelBeforeAViewIsAttachedChangeNothing)
{
    // The widget has no parent, so the unique_ptr owns it; it goes at the end of the test body,
    // before the fixture's scene and its manager.
    std::unique_ptr<SXViewerWidget> bare(m_scene.manager().addCreateViewerWidget(nullptr, 7));
    ASSERT_NE(bare, nullptr);
    bare->resize(100, 100);
    bare->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bare.get()));
    const size_t activeBefore = m_scene.manager().activeViewerWidgetId();
    QSignalSpy selectionChanged(bare.get(), SIGNAL(signalSelectionChanged(bool)));
    // With measuring switched on, the left click below also runs into the measuring code without a
    // view.
    bare->setInMeasureDistanceMode(true);
    EXPECT_NO_THROW({
        viewerwidget_test::mousePress(bare.get(), Qt::RightButton, Qt::ControlModifier, QPoint(20, 20));
        viewerwidget_test::mouseMove(bare.get(), Qt::NoModifier, QPoint(30, 30));
        viewerwidget_test::mouseRelease(bare.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
        viewerwidget_test::mousePress(bare.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        viewerwidget_test::mouseRelease(bare.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QWheelEvent wheel(QPointF(20, 20), QPointF(bare->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bare.get(), &wheel);
    });
    // Even the presses must not make a widget without a view the active one.
    EXPECT_EQ(m_scene.manager().activeViewerWidgetId(), activeBefore);
    EXPECT_EQ(selectionChanged.count(), 0);
    EXPECT_TRUE(bare->isInMeasureDistanceMode());
    EXPECT_FALSE(bare->isMeasureStartPlaced());
}

namespace {

// The caller owns the returned data; the drag and drop events only point to it, so it has to
// outlive them. The texts are parsed as URLs, so local paths must first go through
// QUrl::fromLocalFile.
QMimeData* viewerWidgetUrls(const QStringList& urls)
{
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (const QString& url : urls) list.push_back(QUrl(url));
    data->setUrls(list);
    return data;
}

// The payload is text of the form "file id, space, index of the case in its file", for example "0
// 0". The caller owns the result.
QMimeData* viewerWidgetCaseItem(const QString& text)
{
    auto* data = new QMimeData;
    data->setData("text/SXCaseTableItem", text.toUtf8());
    return data;
}

bool viewerWidgetDragAccepted(SXViewerWidget* widget, const QMimeData* data)
{
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    // Ignored first, so that an accepted event can only be the result of handling it.
    event.ignore();
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// A drop reaches the widget that accepted the drag's entry, as in a real drag.
bool viewerWidgetDrop(SXViewerWidget* widget, const QMimeData* data, Qt::KeyboardModifiers modifiers)
{
    // The answer to the entry is not returned, so a false result does not tell a refused entry
    // from a refused drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::NoButton, modifiers);
    event.ignore();
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace

TEST_F(PlateWidgetTest, DragEnterTakesOneResultFileOrACaseItem)
{
    struct DragCase
    {
        QStringList urls;
        bool accepted;
    };
    const QString folder = QUrl::fromLocalFile(QDir::tempPath()).toString();
    const QString upper = QUrl::fromLocalFile("/tmp/plate.XQF").toString();
    const QString text = QUrl::fromLocalFile(QString::fromStdString(casefiles::textFile())).toString();
    // Two files are refused even though each alone has an accepted suffix. The accepted entries
    // mix upper and lower case, so the suffix has to be compared without regard to case. This test
    // writes no file under the /tmp names.
    const DragCase cases[] = {
        {{upper, QUrl::fromLocalFile("/tmp/other.xqf").toString()}, false},
        {{folder}, false},
        {{text}, false},
        {{"https://example.invalid/plate.xqf"}, false},
        {{upper}, true},
        {{QUrl::fromLocalFile("/tmp/cases.XqFx").toString()}, true},
    };
    for (const DragCase& drag : cases)
    {
        std::unique_ptr<QMimeData> data(viewerWidgetUrls(drag.urls));
        EXPECT_EQ(viewerWidgetDragAccepted(widget, data.get()), drag.accepted) << drag.urls.join(' ').toStdString();
    }
    std::unique_ptr<QMimeData> item(viewerWidgetCaseItem("0 0"));
    EXPECT_TRUE(viewerWidgetDragAccepted(widget, item.get()));
}

// Two widgets: the plate in view 1 and a two-case container added to the case manager.
class DropWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scene.valid());
        ASSERT_TRUE(m_scene.attachAndShow());
        ASSERT_TRUE(m_scene.open(QString::fromStdString(platefile::plateFile())));
        // The container is only made here. A test brings it in itself by a drop or by add(), so
        // the case manager starts with the plate as its one file.
        m_container = casefiles::container({{"first", "", 0, nullptr}, {"second", "", 0, nullptr}}, "");
        ASSERT_FALSE(m_container.empty());
    }

    cmx::CaseManager* caseManager() { return SXApplication::instance()->caseManager(); }

    ViewerWidgetScene m_scene{2, 200, 200};
    std::string m_container;
};

TEST_F(DropWidgetTest, CtrlDropAddsTheFileIntoTheActiveView)
{
    SXViewerWidget* second = m_scene.widget(2);
    std::unique_ptr<QMimeData> data(viewerWidgetUrls({QUrl::fromLocalFile(QString::fromStdString(m_container)).toString()}));
    // Shift is held as well: for a drop it is enough that Control is among the modifiers, unlike
    // the right press that hides a part.
    EXPECT_TRUE(viewerWidgetDrop(second, data.get(), Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(caseManager()->numFiles(), 2u);
    // The drop makes its target active first, so the active view that receives the file is the
    // second one. It shows the container's first case, index 0, while view 1 keeps the plate.
    EXPECT_EQ(m_scene.manager().activeViewerWidget(), second);
    const cmx::Case* shown = m_scene.caseOf(2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->info()->fileCaseIndex(), 0u);
    EXPECT_NE(shown->info()->fileId(), m_scene.caseOf(1)->info()->fileId());
}

TEST_F(DropWidgetTest, FileThatCannotBeAddedShowsTheError)
{
    QString title;
    // The answer has to be in place before the drop, because the message box blocks inside the
    // drop until it is closed. If no box appeared, title would stay empty and the comparison below
    // would fail.
    viewer_test::answerNextModalDialog([&title](QDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    std::unique_ptr<QMimeData> data(
        viewerWidgetUrls({QUrl::fromLocalFile(QString::fromStdString(casefiles::damagedContainer())).toString()}));
    viewerWidgetDrop(m_scene.widget(1), data.get(), Qt::ControlModifier);
    EXPECT_EQ(title, "Error Adding File");
    // Only the plate is left: the failed file must not stay behind in the case manager.
    EXPECT_EQ(caseManager()->numFiles(), 1u);
}

TEST_F(DropWidgetTest, CaseItemDropNamesAListedCase)
{
    QString error;
    ASSERT_TRUE(SXApplication::instance()->add(QString::fromStdString(m_container), &error, false));
    // The file id is given at run time, so it is looked up through the case with index 1 in its
    // file, the container's second. It stays 0 when no such case is listed.
    uint64_t containerId = 0;
    for (size_t i = 0; i < caseManager()->numCases(); ++i)
        if (caseManager()->caseInfo(i)->fileCaseIndex() == 1) containerId = caseManager()->caseInfo(i)->fileId();
    const QString ownItem = QString("%1 1").arg(containerId);

    struct Dropped
    {
        size_t fileId;
        size_t fileCaseIndex;
        cmx::View* view;
    };
    std::vector<Dropped> dropped;
    const auto record = [&dropped](size_t fileId, size_t fileCaseIndex, cmx::View& view) {
        // The view's address is kept so that it can be compared with the target widget's view.
        dropped.push_back({fileId, fileCaseIndex, &view});
    };
    SXViewerWidget* second = m_scene.widget(2);
    QObject::connect(second, &SXViewerWidget::signalCaseDropped, record);
    // Texts of another program or of a case that is not there are refused.
    for (const QString& text : {QString("3"), QString("x 1"), QString("%1 99").arg(containerId), QString("1 5 6")})
    {
        // The texts fail in different ways: one number only, a first part that is not a number, a
        // known file with index 99 that it does not have, and three numbers.
        std::unique_ptr<QMimeData> data(viewerWidgetCaseItem(text));
        EXPECT_FALSE(viewerWidgetDrop(second, data.get(), Qt::NoModifier)) << text.toStdString();
    }
    // A widget without a view takes none.
    SXViewerWidget* bare = m_scene.manager().addCreateViewerWidget(&m_scene.window(), 9);
    // Connected to the same recorder, so the check for an empty list below covers this widget too.
    // The window is its parent and deletes it.
    QObject::connect(bare, &SXViewerWidget::signalCaseDropped, record);
    std::unique_ptr<QMimeData> item(viewerWidgetCaseItem(ownItem));
    // The very same item is accepted by the second widget further down, so the refusal here comes
    // from the missing view and not from the text.
    EXPECT_FALSE(viewerWidgetDrop(bare, item.get(), Qt::NoModifier));
    EXPECT_TRUE(dropped.empty());

    EXPECT_TRUE(viewerWidgetDrop(second, item.get(), Qt::NoModifier));
    // Stops here when nothing was recorded, since the lines below read the first entry.
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].fileId, containerId);
    EXPECT_EQ(dropped[0].fileCaseIndex, 1u);
    EXPECT_EQ(dropped[0].view, m_scene.view(2));
    EXPECT_EQ(m_scene.manager().activeViewerWidget(), second);
}
