#pragma once

#include "cmxSelectionManager.h"

#include "SXDockPanelWidget.h"

#include <cstddef>

class QComboBox;
class QLabel;
class QTextBrowser;
class QUrl;

namespace cmx {
class Case;
}

namespace orv {
namespace ug {
class HitItem;
class UnstructGridModel;
} // namespace ug
} // namespace orv

// The dock panel that tells what is selected in the active case: a table of the selected parts or the
// report of the last picked part, element, node or element node. The reports' links show the linked item
// in the same browser; a combo box chooses what picking selects. Starts hidden.
class SXSelectionPanel : public SXDockPanel
{
    Q_OBJECT
public:
    SXSelectionPanel(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXSelectionPanel() override;

    // Makes the combo box entry of the type current; a type without entry (edges) changes nothing. A
    // changed entry runs slotPickObjectType through the combo box's signal.
    void setPickObjectType(cmx::SelectionManager::PickObjectType type);

    // The same as slotSelectionChangedInPartList().
    void update();

    // The browser and the pick-type combo box, for the window's layout and for tests.
    QTextBrowser* browser() const;
    QComboBox* pickObjectTypeComboBox() const;
    // Whether reports are currently built with their detail sections (false at start).
    bool showDetails() const;

public Q_SLOTS:
    // Sets the active case's pick object type to the entry's type; clears its selection and highlight and
    // emits pickObjectTypeChanged() when that changes the type.
    void slotPickObjectType(int index);
    // Shows the table of the active case's selected parts, or "No item(s) selected".
    void slotSelectionChangedInPartList();
    // Shows the report of the active case's last pick; the argument is not consulted. The first element,
    // node or element-node pick opens the hidden panel when the user's setting asks for it.
    void slotSelectionChangedByPicking(bool newSelection);
    // Follows a report's link ("#PART,...", "#ELEMENT,...", "#NODE,...", "#ELEMENTNODE,..."). Every number
    // of the link is checked against the active case's model before a report is built; a link that names
    // nothing in the model shows "No information available.".
    void slotAnchorClicked(const QUrl& link);

Q_SIGNALS:
    // The panel changed the active case's pick object type.
    void pickObjectTypeChanged();

private:
    void handleAnchorClickedPart(QString& link);
    void handleAnchorClickedElementOrNode(QString& link);
    // The browser shows the text in a paragraph.
    void showParagraph(const QString& text);
    // The report of the item in the active case's model with the current details flag. A followed link's
    // item is first checked against the model; one the model does not hold shows "No information available.".
    void showDescription(const orv::ug::HitItem& item, cmx::SelectionManager::PickObjectType type, bool followedLink);

    QLabel* m_label = nullptr;
    QComboBox* m_pickObjectTypeComboBox = nullptr;
    QWidget* m_page = nullptr;
    QTextBrowser* m_browser = nullptr;
    bool m_showDetails = false;
    bool m_firstPick = true;
};
