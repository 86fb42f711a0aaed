#pragma once

#include "SXViewports.h"

#include <QFrame>

class QStackedLayout;
class SXSvgView;

// The main window's central area: the logo page (before a file is opened and after all are closed) or
// the viewports.
class SXCentralWidget : public QFrame
{
    Q_OBJECT
public:
    // The logo of the active edition is the first page, the viewports (with frames) the second; the logo
    // is shown.
    SXCentralWidget(QWidget* parent, orv::vis::OpenGLContextGroup* group, cmx::ViewManager* viewManager);
    ~SXCentralWidget() override;

    // 0 shows the logo and leaves the viewports as they are; any other layout configures the viewports
    // and shows them.
    void configure(SXViewportConfig config);
    SXViewports* viewports();
    SXSvgView* logoView();
    // The page shown: the logo view or the viewports.
    QWidget* currentPage() const;

private:
    QStackedLayout* m_layout;
    SXSvgView* m_logoView;
    SXViewports* m_viewports;
};
