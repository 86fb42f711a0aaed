/*
 * Starts the application and components a widget test needs, turns Qt input into the visualization
 * library's events, builds a coloured cube to look at and measures grabbed pictures. A mouse or
 * wheel event passes through the button, modifier and row conversions to the input handler of the
 * view's camera, and a repaint follows. The cube's geometry is built once, while its effects are
 * replaced whenever new capabilities arrive. The pixel functions count y down from the top of the
 * image, but the input handler is given y counted up from the bottom.
 */
#include "WidgetTestSupport.h"

#include "Support/TestQuadModel.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/MouseEvent.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "OrvVisualization/WheelEvent.h"

#include "OrvCore/Convert.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"

#include "LibCore/zrfArray.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace orv {
namespace qt {
namespace test {

namespace {

// Maps the single button that caused an event. Buttons other than these three become NO_BUTTON,
// which is also what a move event reports, since no button changes during it.
int widgetTestButton(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::LeftButton: return vis::LEFT_BUTTON;
    case Qt::RightButton: return vis::RIGHT_BUTTON;
    case Qt::MiddleButton: return vis::MIDDLE_BUTTON;
    default: return vis::NO_BUTTON;
    }
}

// Collects the held buttons as a bit mask by mapping them one at a time: left and middle held
// together give 1 | 4 = 5. Other buttons are left out.
int widgetTestButtons(Qt::MouseButtons buttons)
{
    int result = vis::NO_BUTTON;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    {
        if (buttons & button) result |= widgetTestButton(button);
    }
    return result;
}

int widgetTestModifiers(Qt::KeyboardModifiers modifiers)
{
    int result = vis::NO_MODIFIER;
    if (modifiers & Qt::ShiftModifier) result |= vis::SHIFT_MODIFIER;
    if (modifiers & Qt::ControlModifier) result |= vis::CONTROL_MODIFIER;
    return result;
}

} // namespace

void ensureWidgetApplication()
{
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // rather than locals of this function.
    static int argc = 1;
    static char name[] = "OrvQtTests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

PtrRef<Instance> startWidgetTestComponents()
{
    // The application has to exist before any widget is made, and the core is initialized before
    // the visualization component, which takes the core's instance.
    ensureWidgetApplication();
    InitializationOptions options;
    options.setFailedAssertAction(InitializationOptions::CONTINUE);
    PtrRef<Instance> instance = CoreComponent::initialize(options);
    vis::VisualizationComponent::initialize(instance.get());
    return instance;
}

InputTestWidget::InputTestWidget(vis::OpenGLContextGroup* contextGroup, QWidget* parent) : ViewerOpenGLWidget(contextGroup, parent)
{
}

void InputTestWidget::onViewerOpenGLReady()
{
    ++readyCount;
}

void InputTestWidget::paintGL()
{
    ++paintCount;
    // The depth counts paintGL() calls that have not returned. A paint started from
    // duringNextPaint raises it from 1 to 2, and deepestPaint keeps that 2 after both have ended.
    ++m_paintDepth;
    deepestPaint = std::max(deepestPaint, m_paintDepth);
    if (duringNextPaint)
    {
        // The callback is moved out and the member cleared before the call, so a paint that the
        // callback itself triggers does not run it again. It also leaves the callback free to set
        // a new one for a later paint.
        const std::function<void()> call = std::move(duringNextPaint);
        duringNextPaint = nullptr;
        call();
    }
    ViewerOpenGLWidget::paintGL();
    --m_paintDepth;
}

int InputTestWidget::windowY(int widgetY) const
{
    // Qt numbers rows from the top, the input handler from the bottom. With a height of 200,
    // widget row 0 becomes 199 and row 199 becomes 0; the 1 keeps the result within the rows.
    return height() - 1 - widgetY;
}

void InputTestWidget::mousePressEvent(QMouseEvent* event)
{
    // Without a view there is no camera to steer, so the event is dropped. The other input
    // handlers do the same.
    if (!view()) return;
    const vis::MouseEvent mouse(event->x(), windowY(event->y()), widgetTestButtons(event->buttons()), widgetTestModifiers(event->modifiers()));
    view()->camera()->inputHandler()->mousePressEvent(static_cast<vis::MouseButton>(widgetTestButton(event->button())), mouse);
    update();
}

void InputTestWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!view()) return;
    const vis::MouseEvent mouse(event->x(), windowY(event->y()), widgetTestButtons(event->buttons()), widgetTestModifiers(event->modifiers()));
    // Moves arrive often, so a repaint is scheduled only when the input handler returns true;
    // press, release and wheel schedule one regardless.
    if (view()->camera()->inputHandler()->mouseMoveEvent(mouse)) update();
}

void InputTestWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!view()) return;
    const vis::MouseEvent mouse(event->x(), windowY(event->y()), widgetTestButtons(event->buttons()), widgetTestModifiers(event->modifiers()));
    // On release Qt's buttons() no longer contains the button that went up, so that button is
    // passed separately from the mask of those still held.
    view()->camera()->inputHandler()->mouseReleaseEvent(static_cast<vis::MouseButton>(widgetTestButton(event->button())), mouse);
    update();
}

void InputTestWidget::wheelEvent(QWheelEvent* event)
{
    if (!view()) return;
    const QPoint position = event->position().toPoint();
    const vis::WheelEvent wheel(event->angleDelta().y(), position.x(), windowY(position.y()), widgetTestButtons(event->buttons()),
                                widgetTestModifiers(event->modifiers()));
    view()->camera()->inputHandler()->wheelEvent(wheel);
    update();
}

// The order must match the axes and signs tables in the TestCubeModel constructor, because the
// face number indexes all three. Index 4, for example, is the +z face, cyan.
const Color3f CUBE_FACE_COLORS[6] = {Color3f(1, 0, 0), Color3f(0, 1, 0), Color3f(0, 0, 1),
                                     Color3f(1, 1, 0), Color3f(0, 1, 1), Color3f(1, 0, 1)};

TestCubeModel::TestCubeModel() : m_list(new zrf::ModelBasicList)
{
    // Per face: the outward normal n and two axes u, v with u x v = n; corners n -+ u -+ v counter-clockwise
    // seen from outside.
    const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    // Opposite faces swap u and v along with the sign, which keeps the winding outward: for -x, u
    // is z and v is y, and z x y = -x.
    const float signs[6] = {1, -1, 1, -1, 1, -1};
    for (int face = 0; face < 6; ++face)
    {
        zrf::ref<zrf::Array<zrf::Vector3<float>>> vertices = new zrf::Array<zrf::Vector3<float>>(4);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (size_t c = 0; c < 4; ++c)
        {
            float p[3] = {0, 0, 0};
            // The normal's coordinate is fixed at the sign and the corner fills the other two.
            // Corner 1 of face 4 is (1, -1, 1).
            p[axes[face][0]] = signs[face];
            p[axes[face][1]] = corners[c][0];
            p[axes[face][2]] = corners[c][1];
            (*vertices)[c] = zrf::Vector3<float>(p[0], p[1], p[2]);
        }
        zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(6);
        // The quad is split along the diagonal from corner 0 to corner 2; both triangles keep the
        // counter-clockwise order of the corners.
        const unsigned int triangles[6] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < 6; ++i) (*indices)[i] = triangles[i];
        zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
        geo->setVertexArray(vertices.p());
        geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, indices.p()));
        // Boxes are computed from the inside out: the geometry here, then its part, and the whole
        // list once the six parts are in it.
        geo->recomputeBoundingBox();
        zrf::ref<zrf::Part> part = new zrf::Part(face, "TestCubeFace");
        part->setDrawable(geo.p());
        part->updateBoundingBox();
        m_list->addPart(part.p());
        // The list and m_faces refer to the same part, so makeFaceEffects() can replace a face's
        // effect by index without searching the list.
        m_faces.push_back(part);
    }
    // At this point m_capabilities is still default-constructed; internal_setViewCapabilities()
    // makes the effects again with the view's own.
    makeFaceEffects();
    m_list->updateBoundingBoxesRecursive();
}

TestCubeModel::~TestCubeModel()
{
}

void TestCubeModel::makeFaceEffects()
{
    for (size_t face = 0; face < m_faces.size(); ++face)
    {
        const zrf::ref<zrf::Effect> effect =
            vis::test::TestQuadModel::unlitColorEffect("TestCubeFaceColor", m_capabilities, CUBE_FACE_COLORS[face]);
        m_faces[face]->setEffect(effect.p());
    }
}

BoundingBox TestCubeModel::boundingBox()
{
    return Convert::toBoundingBox(m_list->boundingBox());
}

zrf::Model* TestCubeModel::internal_zrfModel()
{
    return m_list.p();
}

void TestCubeModel::internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool /*flag*/)
{
    // Told at every attach: the programs are made anew, since the group may have been cleaned up (its last
    // context destroyed) since the last one, taking their OpenGL objects with it.
    m_capabilities = capabilities;
    // Must follow the assignment, since makeFaceEffects() reads m_capabilities.
    makeFaceEffects();
}

bool TestCubeModel::internal_detectAndConfigureViewClippingInModel(const vis::View& /*view*/, zrf::OpenGLContext* /*oglContext*/)
{
    return false;
}

void TestCubeModel::internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* /*clipPlanes*/, const zrf::Plane* /*shadowPlane*/)
{
}

void TestCubeModel::internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& /*camera*/)
{
}

// Scales each channel from 0-255 to 0-1. Unlike pixelNear(), it does not check the coordinates, so
// the pixel must lie inside the image.
Color3f pixelColor(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return Color3f(static_cast<float>(qRed(rgb)) / 255.0f, static_cast<float>(qGreen(rgb)) / 255.0f,
                   static_cast<float>(qBlue(rgb)) / 255.0f);
}

bool pixelNear(const QImage& image, int x, int y, const Color3f& color, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return false;
    const QRgb rgb = image.pixel(x, y);
    // The expected channel is rounded to the nearest of 0-255 before comparing: 0.69 gives 176, so
    // a tolerance of 3 accepts 173 to 179. Each channel must pass by itself.
    auto near = [tolerance](int actual, float expected) { return std::abs(actual - static_cast<int>(expected * 255.0f + 0.5f)) <= tolerance; };
    return near(qRed(rgb), color.r()) && near(qGreen(rgb), color.g()) && near(qBlue(rgb), color.b());
}

QRect inkRect(const QImage& image, const Color3f& background)
{
    // A null rectangle united with another gives the other, so the first differing pixel starts
    // the result. Ink at (50, 50) and (149, 149) gives a width and height of 100.
    QRect rect;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (!pixelNear(image, x, y, background, 12)) rect |= QRect(x, y, 1, 1);
        }
    }
    return rect;
}

} // namespace test
} // namespace qt
} // namespace orv
