#include "SXStatusBar.h"

#include <QLabel>
#include <QProgressBar>

#include <limits>

namespace {

const int SX_PROGRESS_BAR_MIN_WIDTH = 300;

int sxProgressBarInt(std::size_t value)
{
    return value > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

} // namespace

SXStatusBar::SXStatusBar(QWidget* parent, std::size_t minimum, std::size_t maximum, const QString& message)
    : QStatusBar(parent)
    , SXProgress(minimum, maximum, message)
    , m_label(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
{
    m_progressBar->setMinimumWidth(SX_PROGRESS_BAR_MIN_WIDTH);
    m_progressBar->setRange(sxProgressBarInt(minimum), sxProgressBarInt(maximum));
    addWidget(m_label, 1);
    addWidget(m_progressBar, 0);
    m_progressBar->hide();
}

void SXStatusBar::startProgress(const QString& message, std::size_t minimum, std::size_t maximum)
{
    // Shown first, so that the report of the minimum already paints the bar beside the text.
    m_progressBar->show();
    SXProgress::startProgress(message, minimum, maximum);
}

void SXStatusBar::stopProgress()
{
    SXProgress::stopProgress();
    m_progressBar->hide();
    m_label->clear();
}

void SXStatusBar::onUpdateProgress()
{
    // A value outside the bar's range is ignored by the bar, which keeps its position.
    m_progressBar->setValue(sxProgressBarInt(value()));
    m_label->setText(message());
    m_progressBar->repaint();
    m_label->repaint();
}

QLabel* SXStatusBar::messageLabel() const { return m_label; }
QProgressBar* SXStatusBar::progressBar() const { return m_progressBar; }
