#pragma once

#include "SXDockPanelWidget.h"

#include <cstddef>

class QTextBrowser;
class SXCaseTreeView;

// The dock panel listing every case of every open file with thumbnail and name (the case of the active
// view in bold) above an HTML description of the current row's case: its title, description, the file
// information stored with it and, once built, its fringe and vector results and number of states.
class SXCasePanel : public SXDockPanel
{
    Q_OBJECT
public:
    // Builds the content and makes the panel visible.
    SXCasePanel(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXCasePanel() override;

    // Refreshes the list for the application's case manager and active case; without an active case the
    // description is cleared too.
    void updateUI();
    // Shows the panel when there is at least one case.
    void showPanelIfMultipleCases();

    SXCaseTreeView* caseTreeView() const;
    QTextBrowser* descriptionBrowser() const;

    // The HTML description of the case with the case-manager index; empty when there is no such case.
    static QString caseDescription(size_t caseIndex);

    // A description's markup is laid out as rich text only up to these, counted in the document Qt makes of it:
    // more blocks and tables together, or tables nested deeper (each level doubles the layout's time), and it is
    // shown as plain text.
    static constexpr int RICH_TEXT_ELEMENTS = 1000;
    static constexpr int RICH_TEXT_DEPTH = 8;
    // Whether the markup stays within both bounds: it is parsed by Qt's own reader into a document that is never
    // laid out, whose blocks and frames are counted.
    static bool isRichTextWithinBounds(const QString& html);

Q_SIGNALS:
    // A row was activated.
    void caseSelected(size_t index);

public Q_SLOTS:
    void slotUpdateCaseDescription(size_t caseIndex);

private:
    SXCaseTreeView* m_caseTreeView;
    QTextBrowser* m_description;
};
