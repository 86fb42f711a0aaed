// The selection panel with its real text browser over the application's active case: the table of selected
// parts, the last pick's report, the pick-type combo box, the first pick that opens the panel, followed links
// with the details flag, and links that name nothing in the model.

#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXSelectionHtml.h"
#include "SXSelectionPanel.h"

#include "PlateTestFile.h"
#include "ReportTestFiles.h"
#include "ViewerTestSupport.h"

#include "cmxCase.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Constants.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/MarkupModel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

using SelectionPanelPick = cmx::SelectionManager::PickObjectType;

// A hit on a part of state 1 (frame 0), geometry 0 of the case's model, with the part's index as item index.
orv::ug::HitItem selectionPanelTestHit(cmx::Case* caseObj, int partId, size_t elementIndex, size_t nodeIndex,
                                       size_t localNodeIndex)
{
    // The hit is built by hand, with no ray and no view involved. The case's model must hold a
    // state with id 1 that has a geometry 0, because the part lookup below goes straight through
    // both.
    orv::ug::HitItem hit;
    hit.setItemType(orv::ug::HitItem::PART);
    hit.setStateId(1);
    hit.setFrameIndex(0);
    hit.setGeometryIndex(0);
    hit.setItemId(partId);
    hit.setPartId(partId);
    const orv::ug::DataSource* source = caseObj->model()->dataSource();
    // A state id is not a position, so stateIndex() turns id 1 into an index before state() is
    // asked for it. The item index is the part's place in the geometry, while the item id set
    // above is the part id: the report tests show part id 1 as the first of six parts, which is
    // item index 0.
    hit.setItemIndex(source->state(source->stateIndex(1))->geometry(0)->partIndex(partId));
    // These three are zero-based. Callers pass orv::UNDEFINED_SIZE_T for whatever the pick type
    // leaves open, for example the node of an element pick.
    hit.setElementIndex(elementIndex);
    hit.setNodeIndex(nodeIndex);
    hit.setElementLocalNodeIndex(localNodeIndex);
    return hit;
}

// The rows of the document's last table, each row's cell texts.
std::vector<std::vector<QString>> selectionPanelTestLastTable(const QTextDocument* document)
{
    // Walks the text blocks in document order and lets each later table replace the earlier one.
    // The last one is needed because the heading "All selected parts: " is a table too and comes
    // before the list.
    QTextTable* last = nullptr;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    {
        QTextCursor cursor(block);
        if (QTextTable* table = cursor.currentTable()) last = table;
    }
    std::vector<std::vector<QString>> rows;
    // A document without tables gives no rows, so the comparison in the test fails with a readable
    // difference instead of reading through a null table.
    if (!last) return rows;
    for (int row = 0; row < last->rows(); ++row)
    {
        std::vector<QString> cells;
        for (int column = 0; column < last->columns(); ++column)
        {
            const QTextTableCell cell = last->cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            // Moving the cursor to the cell's last position with the anchor kept selects the whole
            // cell, also when its text runs over several blocks. An empty cell gives an empty
            // string, which compares equal to the QString() in the expected rows.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells.push_back(cursor.selectedText());
        }
        rows.push_back(cells);
    }
    return rows;
}

// Each test gets its own panel and, through showCase(), its own case in view 1. The pick type is
// shared by the whole process, so what one test sets would still be there in the next one without
// the reset in SetUp().
class SelectionPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel is a widget, and Qt needs the application object before any widget is built,
        // so this call has to come before the panel is made.
        viewer_test::ensureViewerApplication();
        m_application = SXApplication::instance();
        // A fatal failure in SetUp() makes the test framework skip the test body, so the tests can
        // use m_application without asking again.
        ASSERT_TRUE(m_application);
        cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::PARTS);
        m_panel = std::make_unique<SXSelectionPanel>(QStringLiteral("Selection"));
    }

    // The case in view 1, which becomes the active view.
    cmx::Case* showCase(const orv::PtrRef<cmx::Case>& caseObj)
    {
        // The fixture keeps its own reference for as long as the test runs, because reportHtml()
        // reads the model through m_case. A null case ends here with nullptr, which the
        // ASSERT_TRUE(active) in the tests reports.
        m_case = caseObj;
        if (m_case.isNull()) return nullptr;
        cmx::View* view = m_application->viewManager()->createView(1);
        m_application->viewManager()->setActiveView(view);
        view->assignCase(m_case.get(), false, false, nullptr);
        // Returns what the application regards as active, not m_case. The panel works on the
        // application's active case, so the tests must act on that same object.
        return m_application->activeCase();
    }

    cmx::Case* showReportCase() { return showCase(reportfile::reportCase(reportfile::ReportModelOptions())); }

    QString plainText() const { return m_panel->browser()->toPlainText().trimmed(); }

    // The browser's document against the same HTML in a document of its own.
    QString shownHtml() const { return m_panel->browser()->document()->toHtml(); }
    // Qt rewrites HTML when a document is read back with toHtml(), so the report's own string
    // would not match the browser's. Sending the expected report through a second document gives
    // both sides the same form.
    static QString documentHtml(const QString& html)
    {
        QTextDocument document;
        document.setHtml(html);
        return document.toHtml();
    }
    // The expected text comes from the report class itself. A match therefore shows that the panel
    // chose the right hit, pick type and details flag; the wording of the reports is checked in
    // the report tests.
    QString reportHtml(const orv::ug::HitItem& hit, SelectionPanelPick pick, bool details) const
    {
        SXSelectionHtml report(m_case->model(), hit, pick);
        return documentHtml(report.htmlDescription(details));
    }

    // Calls the slot directly, so no mouse event or visible panel is needed. The links are the
    // fragment form the reports write, "#KIND,index$part", with an optional third field for the
    // details.
    void follow(const char* link) { m_panel->slotAnchorClicked(QUrl(QString::fromLatin1(link))); }

    SXApplication* m_application = nullptr;
    std::unique_ptr<SXSelectionPanel> m_panel;
    orv::PtrRef<cmx::Case> m_case;
};

// This test must not call showCase(), since it is about a panel that finds no active case.
TEST_F(SelectionPanelTest, WithoutCaseNothingIsSelected)
{
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_EQ(m_panel->windowTitle(), QStringLiteral("Selection"));
    m_panel->update();
    EXPECT_EQ(plainText(), QStringLiteral("No item(s) selected"));
    // Picks and links need a case: the browser keeps its text.
    m_panel->slotSelectionChangedByPicking(true);
    // The link is well formed, so it is the lack of a case that stops it and not its syntax.
    follow("#ELEMENT,1$1");
    EXPECT_EQ(plainText(), QStringLiteral("No item(s) selected"));
    // The combo box keeps the chosen entry, the application's type stays.
    m_panel->pickObjectTypeComboBox()->setCurrentIndex(2);
    // Entry 2 of the combo box is "Nodes". A change that got through to the application would show
    // up here as NODES instead of the PARTS from SetUp().
    EXPECT_EQ(cmx::SelectionManager::pickObjectType(), cmx::SelectionManager::PARTS);
}

// The parts are selected in the order 4, 9, 3, which is sorted neither way, so a list ordered by
// id would fail. The geometry column counts from one: cmx::Part(0, 4) is listed with geometry 1.
TEST_F(SelectionPanelTest, TableOfSelectedPartsInSelectionOrder)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    m_panel->update();
    EXPECT_EQ(plainText(), QStringLiteral("No item(s) selected"));

    // Part 9 is not in the file: its row has no name.
    active->selectionManager()->setPartIds({cmx::Part(0, reportfile::TRIANGLES_PART), cmx::Part(0, 9),
                                            cmx::Part(0, reportfile::BEAM_PART)});
    m_panel->slotSelectionChangedInPartList();
    EXPECT_TRUE(plainText().startsWith(QStringLiteral("All selected parts: "))) << plainText().toStdString();
    const std::vector<std::vector<QString>> expected = {
        {QStringLiteral("Part name"), QStringLiteral("Geometry"), QStringLiteral("Part ID")},
        {QStringLiteral("Triangles"), QStringLiteral("1"), QStringLiteral("4")},
        {QString(), QStringLiteral("1"), QStringLiteral("9")},
        {QString::fromUtf8(reportfile::BEAM_PART_NAME), QStringLiteral("1"), QStringLiteral("3")},
    };
    EXPECT_EQ(selectionPanelTestLastTable(m_panel->browser()->document()), expected);
}

// Each round checks two states for one pick type: first with the selection cleared, then with a
// hit that sets just the indexes this type needs. The ELEMENT_NODES round leaves the node index
// undefined, so the report must manage with element 0 and local node 3.
TEST_F(SelectionPanelTest, LastPickByPickType)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    struct Case
    {
        SelectionPanelPick pick;
        const char* nothing;
        size_t element;
        size_t node;
        size_t local;
    };
    const size_t none = orv::UNDEFINED_SIZE_T;
    const Case cases[] = {
        {cmx::SelectionManager::PARTS, "No part(s) selected", none, none, none},
        {cmx::SelectionManager::ELEMENTS, "No element selected", 2, none, none},
        {cmx::SelectionManager::NODES, "No node selected", none, 4, none},
        {cmx::SelectionManager::ELEMENT_NODES, "No element node selected", 0, none, 3},
    };
    for (const Case& c : cases)
    {
        cmx::SelectionManager::setPickObjectType(c.pick);
        // Without this the hit of the round before would still be in the selection manager, and
        // the "No ... selected" text could not appear.
        active->selectionManager()->clear();
        m_panel->slotSelectionChangedByPicking(false);
        EXPECT_EQ(plainText(), QString::fromLatin1(c.nothing)) << c.pick;

        const orv::ug::HitItem hit = selectionPanelTestHit(active, reportfile::SOLID_PART, c.element, c.node, c.local);
        active->selectionManager()->setHitItem(hit);
        m_panel->slotSelectionChangedByPicking(true);
        EXPECT_EQ(shownHtml(), reportHtml(hit, c.pick, false)) << c.pick;
    }
    // Edges have no text of their own: the browser keeps the last one.
    const QString before = shownHtml();
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::EDGES);
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_EQ(shownHtml(), before);
}

// The panel may open itself once, at the first pick of something other than a part. The test goes
// through a part pick, which does not count, an element pick that opens the panel, and another
// element pick after closing, which leaves it closed.
TEST_F(SelectionPanelTest, FirstElementPickOpensThePanelOnce)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    m_application->persistentSettings()->setShowPickingPanelWhenPicking(true);
    // The spy has to exist before the first pick, since it records nothing that was sent earlier.
    // Opening adds one signal with true, closing a second one with false.
    QSignalSpy showing(m_panel.get(), SIGNAL(showing(bool)));

    // A part pick never opens the panel and leaves the first pick to come.
    active->selectionManager()->setHitItem(selectionPanelTestHit(active, reportfile::SOLID_PART, 0, 0, 0));
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_FALSE(m_panel->isVisible());

    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::ELEMENTS);
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_TRUE(m_panel->isVisible());
    // A fatal check, because the next line reads entry 0 of the recorded signals.
    ASSERT_EQ(showing.count(), 1);
    EXPECT_TRUE(showing.at(0).at(0).toBool());

    m_panel->close();
    ASSERT_EQ(showing.count(), 2);
    EXPECT_FALSE(showing.at(1).at(0).toBool());
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_FALSE(m_panel->isVisible());
}

// The first pick is used up even when the setting keeps the panel closed. Turning the setting on
// afterwards does not bring that pick back, so the second one opens nothing either.
TEST_F(SelectionPanelTest, FirstPickWithTheSettingOffLeavesThePanelClosedForGood)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    m_application->persistentSettings()->setShowPickingPanelWhenPicking(false);
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::NODES);
    active->selectionManager()->setHitItem(selectionPanelTestHit(active, reportfile::SOLID_PART, 0, 0, 0));
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_FALSE(m_panel->isVisible());
    m_application->persistentSettings()->setShowPickingPanelWhenPicking(true);
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_FALSE(m_panel->isVisible());
}

TEST_F(SelectionPanelTest, ChoosingThePickTypeClearsSelectionAndHighlight)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    // One spy counts the panel's own signal, the other the combo box's. Together they tell a real
    // change of type from a request that is ignored: "changed" goes to 1 with ELEMENTS, to 2 with
    // NODES and then stays there.
    QSignalSpy changed(m_panel.get(), SIGNAL(pickObjectTypeChanged()));
    QSignalSpy comboChanged(m_panel->pickObjectTypeComboBox(), SIGNAL(currentIndexChanged(int)));

    m_panel->setPickObjectType(cmx::SelectionManager::ELEMENTS);
    EXPECT_EQ(cmx::SelectionManager::pickObjectType(), cmx::SelectionManager::ELEMENTS);
    EXPECT_EQ(changed.count(), 1);
    active->selectionManager()->setHitItem(selectionPanelTestHit(active, reportfile::SOLID_PART, 1, orv::UNDEFINED_SIZE_T,
                                                                 orv::UNDEFINED_SIZE_T));
    active->updateSelectionHighlight();
    // The highlight must hold something first, otherwise the check for zero parts after the change
    // of type would prove nothing.
    ASSERT_GT(active->selectionMarkupModel()->partCount(), 0u);

    m_panel->pickObjectTypeComboBox()->setCurrentIndex(2);
    EXPECT_EQ(m_panel->pickObjectTypeComboBox()->currentText(), QStringLiteral("Nodes"));
    EXPECT_EQ(cmx::SelectionManager::pickObjectType(), cmx::SelectionManager::NODES);
    EXPECT_EQ(active->selectionManager()->hitItem().itemIndex(), orv::UNDEFINED_SIZE_T);
    EXPECT_EQ(active->selectionMarkupModel()->partCount(), 0u);
    EXPECT_EQ(changed.count(), 2);

    // The current type again: nothing changes, not even through the slot itself.
    const orv::ug::HitItem node = selectionPanelTestHit(active, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4,
                                                        orv::UNDEFINED_SIZE_T);
    active->selectionManager()->setHitItem(node);
    // Taken after the real changes, so that the two calls below can be shown to add no signal.
    // NODES is the current type already, and EDGES has no entry in the combo box, as findData()
    // confirms with -1.
    const int comboSignals = comboChanged.count();
    m_panel->setPickObjectType(cmx::SelectionManager::NODES);
    m_panel->setPickObjectType(cmx::SelectionManager::EDGES);
    EXPECT_EQ(comboChanged.count(), comboSignals);
    // The combo box sends no signal when its current index is set again, so the slot is called by
    // hand to show that it ignores the current type too. The node hit set above must survive this.
    m_panel->slotPickObjectType(2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(active->selectionManager()->hitItem().nodeIndex(), 4u);
    EXPECT_EQ(m_panel->pickObjectTypeComboBox()->count(), 4);
    EXPECT_EQ(m_panel->pickObjectTypeComboBox()->findData(int(cmx::SelectionManager::EDGES)), -1);
}

TEST_F(SelectionPanelTest, FollowedLinksCarryTheDetailsFlag)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::ELEMENTS);
    // The picked element has index 0 and the first link goes to element 2, index 1. With different
    // elements the test can tell whether the browser shows the pick or the link.
    const orv::ug::HitItem picked = selectionPanelTestHit(active, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T,
                                                          orv::UNDEFINED_SIZE_T);
    active->selectionManager()->setHitItem(picked);
    EXPECT_FALSE(m_panel->showDetails());

    follow("#ELEMENT,2$1,details");
    EXPECT_TRUE(m_panel->showDetails());
    // "#ELEMENT,2$1,details" reads as kind, one-based index 2, part id 1 and the details field.
    // The hit to expect thus has element index 1 and item id 1.
    orv::ug::HitItem linked;
    linked.setItemType(orv::ug::HitItem::PART);
    linked.setStateId(1);
    linked.setGeometryIndex(0);
    linked.setItemId(reportfile::SOLID_PART);
    linked.setElementIndex(1);
    EXPECT_EQ(shownHtml(), reportHtml(linked, cmx::SelectionManager::ELEMENTS, true));

    // Later picks keep the details, a link without a third field keeps them too, until "nodetails".
    m_panel->slotSelectionChangedByPicking(true);
    // The report is that of the picked element again, so following a link did not replace the hit
    // in the selection manager.
    EXPECT_EQ(shownHtml(), reportHtml(picked, cmx::SelectionManager::ELEMENTS, true));
    follow("#NODE,5$1");
    EXPECT_TRUE(m_panel->showDetails());
    follow("#NODE,5$1,nodetails");
    EXPECT_FALSE(m_panel->showDetails());
    orv::ug::HitItem node = linked;
    node.setElementIndex(orv::UNDEFINED_SIZE_T);
    node.setNodeIndex(4);
    EXPECT_EQ(shownHtml(), reportHtml(node, cmx::SelectionManager::NODES, false));

    // A part link carries the part id itself, with no shift by one and no "$" field. Number 2 is
    // therefore the plate's id, and the details stay off from the link before.
    follow("#PART,2");
    orv::ug::HitItem part = linked;
    part.setElementIndex(orv::UNDEFINED_SIZE_T);
    part.setItemId(reportfile::PLATE_PART);
    EXPECT_EQ(shownHtml(), reportHtml(part, cmx::SelectionManager::PARTS, false));
}

// Both numbers before the "$" count from one and the part id after it is taken as it is: "12.3$7"
// means element index 11, local node index 2, part 7.
TEST_F(SelectionPanelTest, ElementNodeLinkNumbersAreOneBased)
{
    cmx::Case* active = showCase(platefile::plateCase());
    ASSERT_TRUE(active);
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::ELEMENT_NODES);
    active->selectionManager()->setHitItem(selectionPanelTestHit(active, platefile::PLATE_PART, 0, orv::UNDEFINED_SIZE_T, 0));
    follow("#ELEMENTNODE,12.3$7");
    orv::ug::HitItem expected;
    expected.setItemType(orv::ug::HitItem::PART);
    expected.setStateId(1);
    expected.setGeometryIndex(0);
    expected.setItemId(7);
    expected.setElementIndex(11);
    expected.setElementLocalNodeIndex(2);
    EXPECT_EQ(shownHtml(), reportHtml(expected, cmx::SelectionManager::ELEMENT_NODES, false));
    // Both sides of the comparison above come from the report class, so two refusals would match
    // as well. This check makes sure that a real report was shown.
    EXPECT_NE(plainText(), QStringLiteral("No information available."));
}

TEST_F(SelectionPanelTest, LinksNamingNothingInTheModel)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::ELEMENTS);
    active->selectionManager()->setHitItem(selectionPanelTestHit(active, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T,
                                                                 orv::UNDEFINED_SIZE_T));
    // The two answers tell two failures apart. The first is for a link that was read but names
    // nothing in the model, such as element 6 of 5; the second is for one whose index cannot be
    // read or is 0, or which lacks the "$" part that elements and nodes need.
    const QString noInformation = QStringLiteral("No information available.");
    const QString noIndex = QStringLiteral("Link did not contain item index...");
    struct Case
    {
        const char* link;
        QString shown;
    };
    // "Solid" (part 1) has 5 elements, 19 nodes, 8 nodes in element 1 and 4 in the tetrahedron (element 5).
    const Case cases[] = {
        {"#ELEMENT,6$1", noInformation},
        {"#ELEMENT,-4$1", noInformation},
        {"#NODE,20$1", noInformation},
        {"#NODE,4000000000$1", noInformation},
        {"#NODE,1$99", noInformation},
        {"#NODE,1$4000000000", noInformation},
        {"#PART,99", noInformation},
        {"#PART,x", noInformation},
        {"#ELEMENTNODE,1.9$1", noInformation},
        {"#ELEMENTNODE,5.5$1", noInformation},
        {"#ELEMENTNODE,6.1$1", noInformation},
        {"#ELEMENTNODE,1$1", noInformation},
        {"#ELEMENTNODE,1.0$1", noInformation},
        {"#ELEMENT,1", noIndex},
        {"#NODE", noIndex},
        {"#ELEMENT,0$1", noIndex},
        {"#ELEMENT,x$1", noIndex},
        {"#ELEMENT,1.2.3$1", noIndex},
        {"#ELEMENTNODE,$1", noIndex},
    };
    for (const Case& c : cases)
    {
        // Empties the browser before each link, so that the text left by the one before cannot
        // pass for the answer to this one.
        m_panel->browser()->clear();
        follow(c.link);
        EXPECT_EQ(plainText(), c.shown) << c.link;
    }
    // The last real element is reported; negative part ids and other links change nothing.
    follow("#ELEMENTNODE,5.4$1");
    EXPECT_TRUE(plainText().startsWith(QStringLiteral("Element node"))) << plainText().toStdString();
    // The three links below are followed in a row and compared once. The real report shown now
    // must outlast all of them; an empty browser could not show that.
    const QString before = shownHtml();
    follow("#ELEMENT,1$-1");
    follow("#PART,-3");
    follow("#FACE,1$1");
    EXPECT_EQ(shownHtml(), before);
}

TEST_F(SelectionPanelTest, NamesFromTheFileReadLiterally)
{
    cmx::Case* active = showReportCase();
    ASSERT_TRUE(active);
    const QString beam = QString::fromUtf8(reportfile::BEAM_PART_NAME);
    active->selectionManager()->setHitItem(selectionPanelTestHit(active, reportfile::BEAM_PART, 0, 0, 0));
    active->selectionManager()->setPartIds({cmx::Part(0, reportfile::BEAM_PART), cmx::Part(0, reportfile::SOLID_PART)});
    m_panel->update();
    // The beam's name holds markup characters. Put into the HTML unescaped, its tags would be
    // taken as formatting and vanish from the plain text, so finding the full name proves the
    // escaping.
    EXPECT_TRUE(plainText().contains(beam)) << plainText().toStdString();

    // One link of each kind, all to part 3, the beam. "1.2" is the second of the beam element's
    // two nodes.
    for (const char* link : {"#PART,3", "#ELEMENT,1$3,details", "#NODE,1$3", "#ELEMENTNODE,1.2$3"})
    {
        follow(link);
        EXPECT_TRUE(plainText().contains(beam)) << link << "\n" << plainText().toStdString();
    }
}

} // namespace
