#pragma once

#include "SXProgress.h"

#include <QStatusBar>

class QLabel;
class QProgressBar;

// The main window's status bar, showing a running operation's text and a progress bar of the
// construction range. Every report paints the bar and the label at once: a load holds the GUI thread,
// and no user input is processed inside it.
class SXStatusBar : public QStatusBar, public SXProgress
{
    Q_OBJECT
public:
    SXStatusBar(QWidget* parent, std::size_t minimum, std::size_t maximum, const QString& message);

    // Both the widget's repaint requests and the progress report.
    using QStatusBar::update;
    using SXProgress::update;

    // Shows the text and the progress bar at the minimum.
    void startProgress(const QString& message, std::size_t minimum, std::size_t maximum) override;
    // Hides the progress bar and empties the label.
    void stopProgress() override;

    QLabel* messageLabel() const;
    QProgressBar* progressBar() const;

protected:
    void onUpdateProgress() override;

private:
    QLabel* m_label;
    QProgressBar* m_progressBar;
};
