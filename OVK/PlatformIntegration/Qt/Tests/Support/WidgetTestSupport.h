#pragma once

// Support for the tests of the viewer widget: the widget application, the components, a widget that
// converts Qt's mouse and wheel events for the camera's input handler as the application's widgets do,
// and a cube with six coloured faces as a view model.

#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvVisualization/Model.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

class QMouseEvent;
class QWheelEvent;

namespace zrf {
class ModelBasicList;
class Part;
} // namespace zrf

namespace orv {
class Instance;

namespace qt {
namespace test {

// The process's QApplication, made on first use (before any widget).
void ensureWidgetApplication();

// Starts the core (failed assertions log and continue) and the visualization component.
PtrRef<Instance> startWidgetTestComponents();

// A viewer widget that counts its ready calls and paints, exposes initializeGL(), and hands mouse and
// wheel events to its view's camera input handler: window y from the bottom row, buttons left 1,
// right 2, middle 4, Shift 0x10 and Control 0x20, the wheel's vertical angle delta; then it schedules
// a repaint.
class InputTestWidget : public ViewerOpenGLWidget
{
public:
    InputTestWidget(vis::OpenGLContextGroup* contextGroup, QWidget* parent);

    void callInitializeGL() { initializeGL(); }
    void callResizeGL(int width, int height) { resizeGL(width, height); }

    int readyCount = 0;
    int paintCount = 0;
    // The most paints under way at once (2 for a paint inside a paint).
    int deepestPaint = 0;
    // Called once at the next paint, inside it, when set.
    std::function<void()> duringNextPaint;

protected:
    void onViewerOpenGLReady() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int windowY(int widgetY) const;

    int m_paintDepth = 0;
};

// Colours of the cube's faces: +x, -x, +y, -y, +z, -z.
extern const Color3f CUBE_FACE_COLORS[6];

// The cube [-1, 1]^3, each face one unlit colour (a part of its own). Its programs are made for the
// capabilities a view hands it at every attach.
class TestCubeModel : public vis::Model
{
public:
    TestCubeModel();
    ~TestCubeModel() override;

    BoundingBox boundingBox() override;
    zrf::Model* internal_zrfModel() override;
    void internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool flag) override;
    bool internal_detectAndConfigureViewClippingInModel(const vis::View& view, zrf::OpenGLContext* oglContext) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera) override;

private:
    void makeFaceEffects();

    zrf::ref<zrf::ModelBasicList> m_list;
    std::vector<zrf::ref<zrf::Part>> m_faces;
    zrf::OpenGLCapabilities m_capabilities;
};

// The colour of a pixel of a grabbed image, (x, y) from the top left.
Color3f pixelColor(const QImage& image, int x, int y);
// Whether the pixel is within tolerance (0-255 per channel) of the colour.
bool pixelNear(const QImage& image, int x, int y, const Color3f& color, int tolerance = 3);
// The bounding rectangle of the pixels that differ from the background by more than a tolerance; null
// when there are none.
QRect inkRect(const QImage& image, const Color3f& background);

} // namespace test
} // namespace qt
} // namespace orv
