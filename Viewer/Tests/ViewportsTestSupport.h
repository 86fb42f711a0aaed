#pragma once

// The viewports of the shell's tests: the process's application, one context group over the Qt backend and
// a shown top-level window whose only content is an SXViewports on the application's view manager (with
// frames). Each test case runs in a process of its own.

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QWidget>

#include <memory>

class SXViewports;

namespace viewports_test {

class ViewportsScene
{
public:
    ViewportsScene(int width, int height);
    ~ViewportsScene();

    // Whether the context group was made.
    bool valid() const;
    orv::vis::OpenGLContextGroup* group();
    QWidget& window();
    SXViewports& viewports();
    // Configures the layout, shows the window and waits until it is exposed.
    bool configureAndShow(int config);

private:
    orv::qt::OpenGLFunctionsBackend_qt5 m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
    std::unique_ptr<QWidget> m_window;
    SXViewports* m_viewports;
};

} // namespace viewports_test
