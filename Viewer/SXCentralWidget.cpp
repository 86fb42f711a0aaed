/*
 * Stacks a logo page and the viewports page in one frame and switches between them. configure() is
 * the sole switch: the constructor calls it for the start page, and later callers pass the layout
 * they want.
 */
#include "SXCentralWidget.h"

#include "SXSvgView.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"

#include <QStackedLayout>

namespace {

QString centralLogoFile()
{
    const SXUIMediaHint* hint = SXUI::instance()->activeMediaHint();
    return hint ? hint->logoFile() : QString();
}

} // namespace

SXCentralWidget::SXCentralWidget(QWidget* parent, orv::vis::OpenGLContextGroup* group, cmx::ViewManager* viewManager)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(0);
    setMidLineWidth(0);

    m_layout = new QStackedLayout(this);
    // With both line widths 0, frameWidth() is 0, so margins and spacing vanish and a page fills
    // the whole frame.
    const int margin = frameWidth();
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(margin);

    m_logoView = new SXSvgView(centralLogoFile(), this);
    m_viewports = new SXViewports(this, group, viewManager, true);
    m_layout->addWidget(m_logoView);
    m_layout->addWidget(m_viewports);

    configure(VIEWPORTS_NONE);
}

SXCentralWidget::~SXCentralWidget() = default;

void SXCentralWidget::configure(SXViewportConfig config)
{
    if (config == VIEWPORTS_NONE)
    {
        m_layout->setCurrentWidget(m_logoView);
        return;
    }
    // Laid out first, so the page comes to the front already in its new arrangement.
    m_viewports->configure(config);
    m_layout->setCurrentWidget(m_viewports);
}

SXViewports* SXCentralWidget::viewports()
{
    return m_viewports;
}

SXSvgView* SXCentralWidget::logoView()
{
    return m_logoView;
}

QWidget* SXCentralWidget::currentPage() const
{
    return m_layout->currentWidget();
}
