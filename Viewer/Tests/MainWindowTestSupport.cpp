/*
 * Sets up a main window for tests and measures the images taken from it. MainWindowScene makes the
 * application first, then the OpenGL context group, then the window that uses the group, and
 * reaches actions and menus through the window's Qt objects. The colour functions read any QImage
 * pixel by pixel and do not depend on the scene, so they also serve for grabs of the whole screen.
 */
#include "MainWindowTestSupport.h"

#include "SXMainWindow.h"
#include "SXViewerWidget.h"
#include "ViewerTestSupport.h"

#include "PlateTestFile.h"

#include "cmxCase.h"

#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvVisualization/VisualizationComponent.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace mainwindow_test {

MainWindowScene::MainWindowScene(const std::vector<std::string>& arguments, bool show)
{
    viewer_test::makeViewerApplication(arguments);
    m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
    m_window.reset(new SXMainWindow(m_group.get()));
    if (show)
    {
        m_window->show();
        // show() only asks the window system for the window, so the constructor waits for it to be
        // exposed.
        QTest::qWaitForWindowExposed(m_window.get());
    }
}

// Resetting here destroys the window before any member goes, so the context group outlives it
// whatever the order of the members.
MainWindowScene::~MainWindowScene() { m_window.reset(); }

SXMainWindow& MainWindowScene::window() { return *m_window; }

QAction* MainWindowScene::action(const QString& text)
{
    // Returns the first exact match, ampersands included, or null, so a caller that uses the
    // result directly relies on the text being present.
    for (QAction* candidate : m_window->findChildren<QAction*>())
    {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

QStringList MainWindowScene::menuTexts(const QMenu* menu, bool visibleOnly)
{
    QStringList texts;
    for (QAction* entry : menu->actions())
    {
        if (visibleOnly && !entry->isVisible()) continue;
        texts << (entry->isSeparator() ? QString("-") : entry->text());
    }
    return texts;
}

void MainWindowScene::showPlateFringes()
{
    cmx::Case* shown = m_window->activeCase();
    // Without an active case or a model this does nothing and reports nothing.
    if (!shown || !shown->model()) return;
    shown->setModelScalarId(platefile::NODE_SCALAR);
    // The result is set on the case and again in the model's spec, and the spec has to be complete
    // before the update that follows.
    shown->model()->modelSpec().setFringesResultId(platefile::NODE_SCALAR);
    shown->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    m_window->refreshActions();
}

// Taken by position and not by title, so the File menu has to stay first in the menu bar.
QMenu* MainWindowScene::fileMenu() { return m_window->menuBar()->actions().at(0)->menu(); }

QImage MainWindowScene::grab()
{
    SXViewerWidget* widget = m_window->activeViewerWidget();
    // The colour functions accept this null image: countColor gives 0 and blueColumn gives -1.
    if (!widget) return QImage();
    widget->update();
    // update() only schedules a repaint; the wait runs the event loop so that it can happen before
    // the frame is read.
    QTest::qWait(50);
    return widget->grabFramebuffer();
}

QString MainWindowScene::copy(const std::string& source, const QString& name)
{
    const QString target = m_folder.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy of the same name has to go first.
    QFile::remove(target);
    QFile::copy(QString::fromStdString(source), target);
    return target;
}

int countColor(const QImage& image, QColor color, int tolerance)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
    {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
        {
            // The limit holds for each channel and is inclusive: with red 176 and tolerance 12,
            // 188 counts and 189 does not.
            if (std::abs(qRed(line[x]) - color.red()) <= tolerance && std::abs(qGreen(line[x]) - color.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - color.blue()) <= tolerance)
            {
                ++count;
            }
        }
    }
    return count;
}

bool hasColor(const QImage& image, QColor color, int tolerance) { return countColor(image, color, tolerance) > 0; }

bool hasFringeColors(const QImage& image)
{
    bool blue = false;
    bool red = false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
    {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
        {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            // One channel must be strong and the other two weak: (20, 40, 200) is blue, (100, 100,
            // 200) is neither.
            blue = blue || (b > 150 && r < 60 && g < 60);
            red = red || (r > 150 && g < 60 && b < 60);
        }
    }
    return blue && red;
}

double blueColumn(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
    {
        for (int x = 0; x < rgb.width(); ++x)
        {
            const QRgb p = rgb.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60)
            {
                sum += x;
                ++count;
            }
        }
    }
    // The mean x of the blue pixels: columns 10, 10 and 40 give 20. No column is negative, so -1
    // can only mean that no blue was found.
    return count > 0 ? sum / count : -1.0;
}

} // namespace mainwindow_test
