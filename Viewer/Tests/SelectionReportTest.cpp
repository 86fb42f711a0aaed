// The selection reports over real grid models of the report test file: part, node, element, element-node
// and cut/iso reports, their result rows, back links, escaping of names from the file and items the model does
// not hold. Expected texts are written from the report templates.

#include "SXApplication.h"
#include "SXSelectionHtml.h"

#include "ReportTestFiles.h"
#include "ViewerTestSupport.h"

#include "cmxCase.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "CaseTestModel.h"
#include "CommonTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Ray.h"
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTextDocument>

namespace {

using Pick = cmx::SelectionManager::PickObjectType;
using reportfile::ReportModelOptions;

// Headings are tables of full width without space between cells; the lists below them use the
// second form. Both are written out here so that the expected texts do not depend on the class
// under test.
const QString REPORT_HEADING_START = QStringLiteral("<table border=0 cellpadding=2 cellspacing=0 width=100%>");
const QString REPORT_TABLE_START = QStringLiteral("<table border=0 cellpadding=2 cellspacing=2>");

// ---- Expected texts from the templates ----

QString reportPair(const QString& label, const QString& value)
{
    // Both texts go into one arg() call, which fills the places in a single pass. A "%1" inside a
    // label or value thus stays as it is.
    return QStringLiteral("<td><font color=#555555>%1</font></td><td>%2</td>").arg(label, value);
}

QString reportLinkedPair(const QString& label, const QString& link, const QString& value)
{
    return QStringLiteral("<td><font color=#555555>%1</font></td><td><a href=\"#%2\"><font color=#0000dd>%3</font></a></td>")
        .arg(label, link, value);
}

QString reportLink(const QString& address, const QString& text)
{
    return QStringLiteral("<a href=\"#%1\"><font color=#0000dd>%2</font></a>").arg(address, text);
}

// The trailing text is placed after the heading's cell without a cell of its own, so a caller has
// to pass complete HTML or an empty string.
QString reportMainTitle(const QString& text, const QString& trailing)
{
    return REPORT_HEADING_START +
           QStringLiteral("<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b>%1</b></font></td>%2</tr></table>")
               .arg(text, trailing);
}

QString reportSectionTitle(const QString& text)
{
    return REPORT_HEADING_START +
           QStringLiteral("<tr bgcolor=#e7e7e7> <td align=left valign=center nowrap><font color=#314dad size=4><b>%1</b></font></td></tr></table>")
               .arg(text);
}

// The back link stands between the two cells with no cell around it, while the details link gets a
// right-aligned cell. An empty back link leaves nothing behind.
QString reportDetailsTitle(const QString& text, const QString& backLink, const QString& detailsLink)
{
    return REPORT_HEADING_START +
           QStringLiteral("<tr bgcolor=#dee3e7> <td align=left valign=center nowrap><font color=#314dad size=5><b>%1</b></font></td>%2<td align=right valign=center>%3</td> </tr></table>")
               .arg(text, backLink, detailsLink);
}

QString reportNoInformation()
{
    return reportMainTitle(QStringLiteral("No information available."), QString());
}

// The blanks and line breaks belong to the template. Several tests compare whole stretches of a
// report, so they must match to the character.
QString reportElementRow(const QString& pairText)
{
    return QStringLiteral("            <tr>\n               ") + pairText + QStringLiteral("\n            </tr>\n");
}

// The name is inserted as given. A name with markup characters would have to be passed in its
// escaped form.
QString reportResultRow(const QString& name, const QString& value)
{
    return QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td></tr>").arg(name, value);
}

// Builds the complete section, from the heading to the closing break. A test that looks for it
// therefore also proves that no further result row stands in the table.
QString reportResultsSection(const QString& rows)
{
    return reportSectionTitle(QStringLiteral("Referenced results")) + REPORT_TABLE_START +
           QStringLiteral("<tr><td bgcolor=#ececec><b>Result</b></td> <td bgcolor=#f7f7f7><b>Value</b></td></tr>") + rows +
           QStringLiteral("</table><br />");
}

// ---- Building reports ----

orv::ug::HitItem reportHit(const orv::ug::UnstructGridModel& model, int partId, size_t elementIndex, size_t nodeIndex,
                         size_t localNodeIndex)
{
    // Made by hand from a bare model, with no case or view. The element, node and local node
    // indexes are zero-based, and orv::UNDEFINED_SIZE_T stands for one that is not given.
    orv::ug::HitItem hit;
    hit.setItemType(orv::ug::HitItem::PART);
    hit.setStateId(reportfile::STATE);
    hit.setGeometryIndex(0);
    hit.setItemId(partId);
    hit.setPartId(partId);
    // The state is fetched here by position 0, while the hit carries the id reportfile::STATE.
    // Both must mean the same state, or the item index would come from another geometry than the
    // one reported.
    const orv::ug::DataState* state = model.dataSource()->state(0);
    hit.setItemIndex(state->geometry(0)->partIndex(partId));
    hit.setElementIndex(elementIndex);
    hit.setNodeIndex(nodeIndex);
    hit.setElementLocalNodeIndex(localNodeIndex);
    return hit;
}

QString reportDescribe(orv::ug::UnstructGridModel* model, const orv::ug::HitItem& hit, Pick pick, bool details)
{
    SXSelectionHtml report(model, hit, pick);
    return report.htmlDescription(details);
}

QString reportPlainText(const QString& html)
{
    // Reading the HTML into a document drops the tags and turns entities back into characters.
    // What is left is the text a user reads, which is what the checks of names from the file need.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Gives access to the model's own part, so that a test can change it before asking for a report,
// for example by taking its elements away.
orv::ug::DataPart* reportDataPart(orv::ug::UnstructGridModel* model, int partId)
{
    orv::ug::DataGeometry* geometry = model->dataSource()->state(0)->geometry(0);
    return geometry->part(geometry->partIndex(partId));
}

const orv::ug::DataGeometry* reportFirstGeometry(const orv::ug::UnstructGridModel* model)
{
    return model->dataSource()->state(0)->geometry(0);
}

// Tests of this fixture hand the model to the report directly and set up no case of their own.
// Those that need an active case, for back links or the list of selected parts, use the derived
// fixture further down.
class SelectionReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewer_test::ensureViewerApplication();
        // The pick type is shared by the whole process, and the back link depends on it, so a
        // value left by an earlier test has to be reset.
        cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::PARTS);
    }

    orv::ug::UnstructGridModel* load(const ReportModelOptions& options)
    {
        // The fixture holds the reference and hands out a bare pointer. Another load() in the same
        // test gives up that reference, so the earlier pointer must not be used after it.
        m_model = reportfile::reportModel(options);
        return m_model.get();
    }

    orv::PtrRef<orv::ug::UnstructGridModel> m_model;
};

// ---- Part report ----

TEST_F(SelectionReportTest, PartReportOfMixedSolid)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions());
    ASSERT_TRUE(model);
    // The geometry index is shown as it is, counting from 0, while the part index counts from one.
    // The element type reads "Multiple" because this part mixes hexahedra with a tetrahedron.
    const QString expected =
        reportMainTitle(QStringLiteral("Part \"Solid\""), QString()) + QStringLiteral("\n") + REPORT_TABLE_START + QStringLiteral("<tr>\n") +
        reportPair(QStringLiteral("Geometry index"), QStringLiteral("0")) + QStringLiteral("</tr><tr>\n") +
        reportPair(QStringLiteral("Part ID"), QStringLiteral("1")) + QStringLiteral("</tr><tr>\n") +
        reportPair(QStringLiteral("Num elements"), QStringLiteral("5")) + QStringLiteral("</tr><tr>\n") +
        reportPair(QStringLiteral("Num nodes"), QStringLiteral("19")) + QStringLiteral("</tr><tr>\n") +
        reportPair(QStringLiteral("Element type"), QStringLiteral("Multiple")) + QStringLiteral("</tr><tr>\n") +
        reportPair(QStringLiteral("Part index"), QStringLiteral("1 of 6")) + QStringLiteral("</tr>\n</table>\n");
    // The zeros for element and node play no part here: a part report describes the whole part.
    EXPECT_EQ(reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, 0, 0, 0), cmx::SelectionManager::PARTS, false), expected);

    const QString beam = reportDescribe(model, reportHit(*model, reportfile::BEAM_PART, 0, 0, 0), cmx::SelectionManager::PARTS, false);
    EXPECT_TRUE(beam.contains(reportPair(QStringLiteral("Part index"), QStringLiteral("3 of 6"))));
    EXPECT_TRUE(beam.contains(reportPair(QStringLiteral("Element type"), QStringLiteral("Beam"))));

    // A part without element block: no element count, no type.
    reportDataPart(model, reportfile::POINTS_PART)->setElements(nullptr);
    // The row for the element type remains with an empty value, whereas the row for the number of
    // elements goes away altogether. The nodes are still counted.
    const QString nodesOnly = reportDescribe(model, reportHit(*model, reportfile::POINTS_PART, 0, 0, 0), cmx::SelectionManager::PARTS, false);
    EXPECT_FALSE(nodesOnly.contains(QStringLiteral("Num elements")));
    EXPECT_TRUE(nodesOnly.contains(reportPair(QStringLiteral("Element type"), QString())));
    EXPECT_TRUE(nodesOnly.contains(reportPair(QStringLiteral("Num nodes"), QStringLiteral("2"))));
}

TEST_F(SelectionReportTest, MissingModelObjectsAnswerInOneParagraph)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions());
    ASSERT_TRUE(model);
    struct Case
    {
        int stateId;
        size_t geometryIndex;
        int partId;
        const char* expected;
    };
    // Each row breaks one step of the lookup and leaves the steps before it intact: the part id,
    // the state, the geometry and finally the part. The message thus names the first step that
    // fails.
    const Case cases[] = {
        {reportfile::STATE, 0, -1, "<p>No valid global part id</p>"},
        {99, 0, reportfile::SOLID_PART, "<p>No data state</p>"},
        {reportfile::STATE, 3, reportfile::SOLID_PART, "<p>No data geometry</p>"},
        {reportfile::STATE, 0, 77, "<p>No data part</p>"},
    };
    for (const Case& c : cases)
    {
        orv::ug::HitItem hit = reportHit(*model, reportfile::SOLID_PART, 0, 0, 0);
        hit.setStateId(c.stateId);
        hit.setGeometryIndex(c.geometryIndex);
        // Only the item id changes; the item index and part id still point to the solid. That id
        // 77 leads to "No data part" shows that the report finds its part by the item id.
        hit.setItemId(c.partId);
        const QString expected = QString::fromLatin1(c.expected);
        // The report methods are called one by one, so that each one's own message is seen without
        // the choice that htmlDescription() makes first.
        SXSelectionHtml parts(model, hit, cmx::SelectionManager::PARTS);
        EXPECT_EQ(parts.objectInfoPart(), expected);
        SXSelectionHtml nodes(model, hit, cmx::SelectionManager::NODES);
        EXPECT_EQ(nodes.nodeInfo(false, true), expected);
        SXSelectionHtml elements(model, hit, cmx::SelectionManager::ELEMENTS);
        EXPECT_EQ(elements.elementInfo(false, true), expected);
        SXSelectionHtml elementNodes(model, hit, cmx::SelectionManager::ELEMENT_NODES);
        EXPECT_EQ(elementNodes.elementNodeInfo(false, true), expected);
    }
}

// ---- Result value rows ----

TEST_F(SelectionReportTest, ScalarRowsByMappingAndPickType)
{
    // The options are, in order: the fringe scalar, the vectors, the displacement, whether the
    // bricks are moved, and whether cutting planes and iso objects are made. In the tests below,
    // -1 and {} mean none.
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR,
                                                                {reportfile::NODE_VECTOR, reportfile::ELEMENT_VECTOR},
                                                                reportfile::DISPLACEMENT, false, false});
    ASSERT_TRUE(model);
    const orv::ug::DataGeometry* geometry = reportFirstGeometry(model);
    const orv::ug::DataResultGroup* group = model->dataSource()->state(0)->results(geometry);
    ASSERT_TRUE(group);
    // The rows of results the group does not hold yet are read from their own scalars.
    auto scalarRow = [&](int resultId, Pick pick, size_t element, size_t node) {
        // The group may not hold a result yet. Its index is then undefined, and the words "not
        // loaded" make the comparison fail clearly instead of using that index on the group.
        const size_t index = group->scalarIndex(resultId);
        if (index == orv::UNDEFINED_SIZE_T) return QStringLiteral("not loaded");
        SXSelectionHtml report(model, reportHit(*model, reportfile::SOLID_PART, element, node, 0), pick);
        // The last argument is the row's template, with the name as %1 and the value as %2. The
        // short form "%1|%2" keeps the table markup out of these checks.
        return report.resultLineScalar(group->scalar(index), geometry, QStringLiteral("%1|%2"));
    };
    // The nodes of hexahedron 0 hold the values 1 to 8, so the element gets their mean, 36 / 8 =
    // 4.5, marked as interpolated. Node 4 is third among them and shows its own value 3 without
    // the mark.
    EXPECT_EQ(scalarRow(reportfile::NODE_SCALAR, cmx::SelectionManager::ELEMENTS, 0, orv::UNDEFINED_SIZE_T),
              QStringLiteral("Temperature|  4.5 (interpolated) (Per node)"));
    EXPECT_EQ(scalarRow(reportfile::NODE_SCALAR, cmx::SelectionManager::NODES, orv::UNDEFINED_SIZE_T, 4),
              QStringLiteral("Temperature|    3 (Per node)"));

    auto vectorRow = [&](int resultId, Pick pick, size_t element, size_t node) {
        const size_t index = group->vectorIndex(resultId);
        if (index == orv::UNDEFINED_SIZE_T) return QStringLiteral("not loaded");
        SXSelectionHtml report(model, reportHit(*model, reportfile::SOLID_PART, element, node, 0), pick);
        return report.resultLineVector(group->vector(index), geometry, QStringLiteral("%1|%2"));
    };
    // Vectors are not averaged the way scalars are: a per-node vector asked for an element is
    // "Undefined".
    EXPECT_EQ(vectorRow(reportfile::NODE_VECTOR, cmx::SelectionManager::ELEMENTS, 0, orv::UNDEFINED_SIZE_T),
              QStringLiteral("Velocity|Undefined (Per node)"));
    EXPECT_EQ(vectorRow(reportfile::NODE_VECTOR, cmx::SelectionManager::NODES, orv::UNDEFINED_SIZE_T, 4),
              QStringLiteral("Velocity|    5,     2,     3 (Per node)"));
    // The first component of this vector equals the element's index, here 3, so a value read from
    // the wrong element would be noticed. The element report further down shows 0 for element 0.
    EXPECT_EQ(vectorRow(reportfile::ELEMENT_VECTOR, cmx::SelectionManager::ELEMENTS, 3, orv::UNDEFINED_SIZE_T),
              QStringLiteral("Force|    3,     1,     0 (Per element)"));

    // The node report lists the fringes, both vectors and the displacement shown on the part.
    const QString node = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4, 0),
                                  cmx::SelectionManager::NODES, false);
    // The rows come in the order fringes, vectors, displacement. The per-element vector keeps its
    // row in a node report although it has no value there, and the displacement's value has no
    // mapping text after it.
    EXPECT_TRUE(node.contains(reportResultsSection(reportResultRow(QStringLiteral("Temperature"), QStringLiteral("    3 (Per node)")) +
                                             reportResultRow(QStringLiteral("Velocity"), QStringLiteral("    5,     2,     3 (Per node)")) +
                                             reportResultRow(QStringLiteral("Force"), QStringLiteral("Undefined (Per element)")) +
                                             reportResultRow(QStringLiteral("Displacement"), QStringLiteral("0.001,     0, -0.0025")))))
        << node.toStdString();
    // The element report lists the per-element vector only; the element-node report no vector and no
    // displacement.
    const QString element = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T, 0),
                                     cmx::SelectionManager::ELEMENTS, false);
    EXPECT_TRUE(element.contains(reportResultsSection(
        reportResultRow(QStringLiteral("Temperature"), QStringLiteral("  4.5 (interpolated) (Per node)")) +
        reportResultRow(QStringLiteral("Force"), QStringLiteral("    0,     1,     0 (Per element)")))))
        << element.toStdString();
    // Local node 2 of hexahedron 0 is node 4, so the value is 3 again. The node index is left
    // undefined and has to be found through the element.
    const QString elementNode = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T, 2),
                                         cmx::SelectionManager::ELEMENT_NODES, false);
    EXPECT_TRUE(elementNode.contains(reportResultsSection(reportResultRow(QStringLiteral("Temperature"), QStringLiteral("    3 (Per node)")))))
        << elementNode.toStdString();
}

TEST_F(SelectionReportTest, PerElementAndPerElementNodeValues)
{
    struct Case
    {
        int fringes;
        Pick pick;
        size_t element;
        size_t node;
        size_t local;
        const char* expected;
    };
    // An element-node value is 100 plus its position. Hexahedron 1 has positions 8 to 15, mean
    // 11.5, hence 111.5. Node 4 has positions 2, 11, 17 and 24, which add up to 54, so its mean is
    // 13.5 and the row shows 113.5. Local node 3 of hexahedron 1 is position 8 + 3 = 11, hence
    // 111. These means carry no "(interpolated)" mark, unlike the average of per-element values at
    // a node.
    const Case cases[] = {
        {reportfile::ELEMENT_SCALAR, cmx::SelectionManager::ELEMENTS, 0, orv::UNDEFINED_SIZE_T, 0, "12.346 (Per element)"},
        // Node 0 belongs to hexahedron 0 only: its node average is that element's value.
        {reportfile::ELEMENT_SCALAR, cmx::SelectionManager::NODES, orv::UNDEFINED_SIZE_T, 0, 0,
         "12.346 (interpolated) (Per element)"},
        // Hexahedron 1 holds the element-node values at positions 8 to 15.
        {reportfile::ELEMENT_NODE_SCALAR, cmx::SelectionManager::ELEMENTS, 1, orv::UNDEFINED_SIZE_T, 0,
         "111.5 (Per element node)"},
        // Node 4 is place 3, 4, 2 and 1 of hexahedra 0 to 3: positions 2, 11, 17 and 24.
        {reportfile::ELEMENT_NODE_SCALAR, cmx::SelectionManager::NODES, orv::UNDEFINED_SIZE_T, 4, 0,
         "113.5 (Per element node)"},
        {reportfile::ELEMENT_NODE_SCALAR, cmx::SelectionManager::ELEMENT_NODES, 1, 4, 3, "  111 (Per element node)"},
        {reportfile::ELEMENT_FACE_SCALAR, cmx::SelectionManager::ELEMENTS, 0, orv::UNDEFINED_SIZE_T, 0,
         "Undefined (Per element surface)"},
    };
    for (const Case& c : cases)
    {
        // A new model for each row of the table, because the options name a single fringe scalar
        // and the report lists just the results that are shown.
        orv::ug::UnstructGridModel* model = load(ReportModelOptions{c.fringes, {}, -1, false, false});
        ASSERT_TRUE(model);
        const QString report = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, c.element, c.node, c.local), c.pick, false);
        // The name in the result row follows from the scalar's id. The last branch stands for the
        // per-surface scalar, the one id in the table that the first two do not cover.
        const QString name = c.fringes == reportfile::ELEMENT_SCALAR        ? QStringLiteral("Stress")
                             : c.fringes == reportfile::ELEMENT_NODE_SCALAR ? QStringLiteral("Strain")
                                                                            : QStringLiteral("Flux");
        EXPECT_TRUE(report.contains(reportResultRow(name, QString::fromLatin1(c.expected)))) << c.expected << "\n" << report.toStdString();
    }
}

TEST_F(SelectionReportTest, MeanOverNoValuesIsUndefined)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::ELEMENT_NODE_SCALAR, {}, -1, false, false});
    ASSERT_TRUE(model);
    // Node 4 with every element of its part gone: no element uses it.
    reportDataPart(model, reportfile::SOLID_PART)->elements()->removeAllElements();
    // The node itself is still in the part, so the report is made. With no element using the node
    // there are no values to average, and the row must say so rather than show the result of
    // dividing by zero. Details are on, so the connectivity is gone through as well.
    const QString report = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4, 0),
                                    cmx::SelectionManager::NODES, true);
    EXPECT_TRUE(report.contains(reportResultRow(QStringLiteral("Strain"), QStringLiteral("Undefined (Per element node)"))))
        << report.toStdString();
}

// ---- Node report ----

TEST_F(SelectionReportTest, NodeReportWithConnectivity)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions());
    ASSERT_TRUE(model);
    // Index 4 is the fifth of 19 nodes and has the id 105. The report shows the id and "5 of 19",
    // and its links use the one-based 5.
    const orv::ug::HitItem hit = reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4, 0);
    QString connectivity = reportSectionTitle(QStringLiteral("Connectivity for Node 105")) + REPORT_TABLE_START +
                           QStringLiteral("<tr> <td bgcolor=#ececec><b>Element Id</b></td> <td bgcolor=#f7f7f7><b>Local index</b></td> </tr>");
    // The one-based place of node 4 within each of the four hexahedra that share it.
    const char* places[] = {"3", "4", "2", "1"};
    // Element index e appears in two forms: as e + 1 in the link and as the id 1001 + e in the
    // text. Index 2, for example, gives "ELEMENT,3$1" with the text 1003.
    for (int e = 0; e < 4; ++e)
        connectivity += QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td><td bgcolor=#fcfcfc>%2 of 8</td></tr>")
                            .arg(reportLink(QStringLiteral("ELEMENT,%1$1").arg(e + 1), QString::number(1001 + e)),
                                 QString::fromLatin1(places[e]));
    connectivity += QStringLiteral("</table><br />");
    // These rows are the same with and without details, so both comparisons below use them. No
    // result is shown in this model, which is why no section of referenced results follows.
    const QString body = REPORT_TABLE_START + QStringLiteral("<tr>") + reportPair(QStringLiteral("ID"), QStringLiteral("105")) +
                         QStringLiteral("</tr><tr>") + reportPair(QStringLiteral("Index"), QStringLiteral("5 of 19")) +
                         QStringLiteral("</tr><tr>") + reportPair(QStringLiteral("Coordinate"), QStringLiteral("    1,     1,     0")) +
                         QStringLiteral("</tr><tr>") + reportPair(QStringLiteral("Part ID"), QStringLiteral("1")) +
                         QStringLiteral("</tr><tr>") + reportLinkedPair(QStringLiteral("Part"), QStringLiteral("PART,1"), QStringLiteral("Solid")) +
                         QStringLiteral("</tr></table><br />");
    const QString report = reportDescribe(model, hit, cmx::SelectionManager::NODES, true);
    // The whole report is compared, so any extra row or section fails the test. With details on,
    // the heading offers the link that turns them off.
    EXPECT_EQ(report, reportDetailsTitle(QStringLiteral("Node"), QString(), reportLink(QStringLiteral("NODE,5$1,nodetails"), QStringLiteral("Hide details"))) +
                          body + connectivity);
    // Details off: no connectivity section, and the heading offers them.
    EXPECT_EQ(reportDescribe(model, hit, cmx::SelectionManager::NODES, false),
              reportDetailsTitle(QStringLiteral("Node"), QString(), reportLink(QStringLiteral("NODE,5$1,details"), QStringLiteral("Show details"))) + body);
}

TEST_F(SelectionReportTest, NodeReportWithoutIdsAndWithFringes)
{
    // The bricks part has no node or element ids. The report then has to fall back on one-based
    // indexes: "Node index: 5" in the heading and "#1" as the text of the element link.
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR, {}, -1, false, false});
    ASSERT_TRUE(model);
    const QString report = reportDescribe(model, reportHit(*model, reportfile::BRICKS_PART, orv::UNDEFINED_SIZE_T, 4, 0),
                                    cmx::SelectionManager::NODES, true);
    // The row for the id is left out, not shown empty.
    EXPECT_FALSE(report.contains(QStringLiteral(">ID<")));
    EXPECT_TRUE(report.contains(reportSectionTitle(QStringLiteral("Connectivity for Node index: 5"))));
    // Node 4 of the bricks, (11, 1, 0), is place 3 of hexahedron 0 (nodes 0, 1, 4, 3, 6, 7, 10, 9, values 10 + index,
    // mean 15) and place 4 of hexahedron 1; per-node values are averaged over each element's nodes.
    EXPECT_TRUE(report.contains(QStringLiteral("<tr> <td bgcolor=#ececec><b>Element index</b></td> <td bgcolor=#f7f7f7><b>Local index</b></td> <td bgcolor=#ececec><b>Temperature (Per node)</b></td> </tr>")));
    EXPECT_TRUE(report.contains(QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td><td bgcolor=#fcfcfc>3 of 8</td><td bgcolor=#f2f2f2>%2</td></tr>")
                                    .arg(reportLink(QStringLiteral("ELEMENT,1$6"), QStringLiteral("#1")), QStringLiteral("   15 (interpolated)"))))
        << report.toStdString();
}

TEST_F(SelectionReportTest, NodeCoordinatesFollowDisplacementAndTransformation)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{-1, {}, reportfile::DISPLACEMENT, true, false});
    ASSERT_TRUE(model);
    const orv::ug::HitItem hit = reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4, 0);
    const QString shown = reportDescribe(model, hit, cmx::SelectionManager::NODES, false);
    // The file's position (1, 1, 0) plus the displacement (0.001, 0, -0.0025) gives the
    // coordinate. The second row with the position from the file appears along with it, because
    // the two differ in meaning once the part is shown displaced.
    EXPECT_TRUE(shown.contains(reportPair(QStringLiteral("Coordinate"), QStringLiteral("1.001,     1, -0.0025")) + QStringLiteral("</tr><tr>") +
                               reportPair(QStringLiteral("Undisplaced coordinate"), QStringLiteral("    1,     1,     0")) +
                               QStringLiteral("</tr><tr>")))
        << shown.toStdString();

    // Displacement is switched per part, here for the solid in geometry 0. The coordinate then is
    // the one from the file, and a second row would only say the same again.
    model->partSettings(0, reportfile::SOLID_PART)->setDisplacementVisible(false);
    const QString hidden = reportDescribe(model, hit, cmx::SelectionManager::NODES, false);
    EXPECT_TRUE(hidden.contains(reportPair(QStringLiteral("Coordinate"), QStringLiteral("    1,     1,     0"))));
    EXPECT_FALSE(hidden.contains(QStringLiteral("Undisplaced coordinate")));

    // The bricks are moved up by 10; node 0 lies at (10, 0, 0) in the file.
    model->partSettings(0, reportfile::BRICKS_PART)->setDisplacementVisible(false);
    // With the displacement hidden for the bricks, what remains is their transformation: (10, 0,
    // 0) moved up by 10 gives (10, 0, 10). The coordinate row thus includes it.
    const QString moved = reportDescribe(model, reportHit(*model, reportfile::BRICKS_PART, orv::UNDEFINED_SIZE_T, 0, 0),
                                   cmx::SelectionManager::NODES, false);
    EXPECT_TRUE(moved.contains(reportPair(QStringLiteral("Coordinate"), QStringLiteral("   10,     0,    10")))) << moved.toStdString();
}

TEST_F(SelectionReportTest, DisplacementRowGivesTheResultsValueWhateverTheDisplayScale)
{
    // With a shown scalar, so that the report lists the referenced results.
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR, {}, reportfile::DISPLACEMENT, false, false});
    ASSERT_TRUE(model);
    // The deformed shape drawn 100 times larger than the file's displacement.
    model->displacementSettings(reportfile::DISPLACEMENT)->setScaleFactor(100.0);
    // The new scale has to reach the model before the report is asked for the drawn position. A
    // fatal check, since the numbers below mean nothing if the update fails.
    ASSERT_TRUE(model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
    // Scaled by 100, the displacement moves node 4 from (1, 1, 0) by (0.1, 0, -0.25) to (1.1, 1,
    // -0.25). The result row must not take over this factor.
    const QString report = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4, 0),
                                          cmx::SelectionManager::NODES, false);
    // The coordinate is where the node is drawn; the displacement row gives the file's value.
    EXPECT_TRUE(report.contains(reportPair(QStringLiteral("Coordinate"), QStringLiteral("  1.1,     1, -0.25")))) << report.toStdString();
    EXPECT_TRUE(report.contains(reportResultRow(QStringLiteral("Displacement"), QStringLiteral("0.001,     0, -0.0025"))))
        << report.toStdString();
}

// ---- Element report ----

TEST_F(SelectionReportTest, HexahedronReportWithDetails)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions());
    ASSERT_TRUE(model);
    const QString report = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T, 0),
                                    cmx::SelectionManager::ELEMENTS, true);
    // The text from the table's start to its end, with the template's blanks and line breaks. The
    // icon sits in a pair of its own with an empty label and does not use the row helper, because
    // its line breaks differ.
    const QString main = REPORT_TABLE_START + reportElementRow(reportPair(QStringLiteral("ID"), QStringLiteral("1001"))) +
                         reportElementRow(reportPair(QStringLiteral("Index"), QStringLiteral("1 of 5"))) +
                         reportElementRow(reportPair(QStringLiteral("Part ID"), QStringLiteral("1"))) +
                         reportElementRow(reportLinkedPair(QStringLiteral("Part"), QStringLiteral("PART,1"), QStringLiteral("Solid"))) +
                         reportElementRow(reportPair(QStringLiteral("Type"), QStringLiteral("Hexahedron, 8 nodes, 6 faces"))) +
                         QStringLiteral("            <tr>\n") +
                         reportPair(QString(), QStringLiteral("<img src=\"qrc:/Elements/Hexahedron.png\">")) +
                         QStringLiteral("            </tr>\n       </table><br />\n");
    // Compares the beginning only; the sections for nodes and surfaces follow and are checked one
    // by one below.
    EXPECT_TRUE(report.startsWith(reportDetailsTitle(QStringLiteral("Element"), QString(),
                                               reportLink(QStringLiteral("ELEMENT,1$1,nodetails"), QStringLiteral("Hide details"))) +
                                  main))
        << report.toStdString();
    EXPECT_TRUE(report.contains(reportSectionTitle(QStringLiteral("Element Nodes")) + REPORT_TABLE_START +
                                QStringLiteral("<tr> <td bgcolor=#ececec><b>Index</b></td> <td bgcolor=#f7f7f7><b>Node ID</b></td> <td bgcolor=#ececec><b>X</b></td> <td bgcolor=#f7f7f7><b>Y</b></td> <td bgcolor=#ececec><b>Z</b></td> </tr>")));
    // Place 3 of hexahedron 0 is node 4 (id 105) at (1, 1, 0).
    EXPECT_TRUE(report.contains(QStringLiteral("<tr> <td bgcolor=#f2f2f2>3</td> <td bgcolor=#fcfcfc>%1</td> <td bgcolor=#f2f2f2>    1</td> <td bgcolor=#fcfcfc>    1</td> <td bgcolor=#f2f2f2>    0</td></tr>")
                                    .arg(reportLink(QStringLiteral("NODE,5$1"), QStringLiteral("105")))));
    // One row for each of the eight nodes. The blank between the row tag and the cell tag matters:
    // rows of the surfaces table are written without it and are not counted here.
    EXPECT_EQ(report.count(QStringLiteral("<tr> <td bgcolor=#f2f2f2>")), 8);
    // Surfaces: hexahedron 0 touches hexahedron 1 across its +x face and hexahedron 2 across its +y face; its
    // other four faces are on the boundary.
    const int surfacesAt = report.indexOf(reportSectionTitle(QStringLiteral("Surfaces")) + REPORT_TABLE_START + QStringLiteral("<tr><td bgcolor=#f2f2f2>1</td>"));
    // The section was searched for with its first row directly behind the heading, so a header row
    // in between would give -1. The check is fatal because the text is cut at this position next.
    ASSERT_GE(surfacesAt, 0) << report.toStdString();
    // Counting starts at the surfaces section, so that cells of the tables before it do not add to
    // the numbers.
    const QString surfaces = report.mid(surfacesAt);
    EXPECT_EQ(surfaces.count(QStringLiteral("<tr><td bgcolor=#f2f2f2>")), 6);
    // Six faces less the two neighbours leave four without one.
    EXPECT_EQ(surfaces.count(QStringLiteral("<td bgcolor=#fcfcfc>N/A</td>")), 4);
    // The text stops after "(surface ", so the number of the neighbour's face is left open. What
    // is fixed is the link's one-based index and the neighbour's id.
    EXPECT_TRUE(surfaces.contains(reportLink(QStringLiteral("ELEMENT,2$1"), QStringLiteral("1002")) + QStringLiteral(" (surface ")));
    EXPECT_TRUE(surfaces.contains(reportLink(QStringLiteral("ELEMENT,3$1"), QStringLiteral("1003")) + QStringLiteral(" (surface ")));
    // In the element report this table has no header row. The element-node report does have one,
    // as its own test shows.
    EXPECT_FALSE(surfaces.contains(QStringLiteral("Neighbour Element")));

    // Without details: the type alone, no element nodes, no surfaces.
    const QString brief = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T, 0),
                                   cmx::SelectionManager::ELEMENTS, false);
    EXPECT_TRUE(brief.contains(reportElementRow(reportPair(QStringLiteral("Type"), QStringLiteral("Hexahedron")))));
    EXPECT_FALSE(brief.contains(QStringLiteral("Element Nodes")));
    EXPECT_FALSE(brief.contains(QStringLiteral("Surfaces")));
}

TEST_F(SelectionReportTest, ElementTypesAndCounts)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions());
    ASSERT_TRUE(model);
    struct Case
    {
        int part;
        size_t element;
        const char* type;
        bool surfaces;
    };
    // The rows cover the singular and plural forms, such as "1 face" beside "0 faces" and "1 node"
    // beside "4 nodes". The last field says whether a surfaces section is expected, which here
    // holds for the tetrahedron alone.
    const Case cases[] = {
        {reportfile::SOLID_PART, 4, "Tetrahedron, 4 nodes, 4 faces", true},
        {reportfile::PLATE_PART, 0, "Quad, 4 nodes, 1 face", false},
        {reportfile::TRIANGLES_PART, 1, "Triangle, 3 nodes, 1 face", false},
        {reportfile::POINTS_PART, 0, "Point, 1 node, 0 faces", false},
        {reportfile::BEAM_PART, 0, "Beam, 2 nodes, 0 faces", false},
    };
    for (const Case& c : cases)
    {
        const QString report = reportDescribe(model, reportHit(*model, c.part, c.element, orv::UNDEFINED_SIZE_T, 0),
                                        cmx::SelectionManager::ELEMENTS, true);
        EXPECT_TRUE(report.contains(reportElementRow(reportPair(QStringLiteral("Type"), QString::fromLatin1(c.type))))) << c.type;
        // Compares the two truth values, so a section that should not be there fails just like one
        // that is absent.
        EXPECT_EQ(report.contains(reportSectionTitle(QStringLiteral("Surfaces"))), c.surfaces) << c.type;
    }

    // A polyhedron has its own counts and no surfaces section.
    orv::PtrRef<cmxtest::CaseTestGridModel> cells = cmxtest::buildCaseTestModel([] {
        // The options are filled inside a lambda that is called at once, so that the model can be
        // built in a single statement with all other options at their defaults.
        cmxtest::CaseTestOptions options;
        options.polyhedron = true;
        return options;
    }());
    ASSERT_FALSE(cells.isNull());
    orv::ug::HitItem cell = cmxtest::caseTestHit(*cells, cmxtest::CASE_CELL, 0, orv::UNDEFINED_SIZE_T, 0);
    const QString polyhedron = reportDescribe(cells.get(), cell, cmx::SelectionManager::ELEMENTS, true);
    // The polyhedron's type has no name of its own here, so the text begins with the comma in
    // front of the counts.
    EXPECT_TRUE(polyhedron.contains(reportElementRow(reportPair(QStringLiteral("Type"), QStringLiteral(", 8 nodes, 6 faces"))))) << polyhedron.toStdString();
    EXPECT_FALSE(polyhedron.contains(reportSectionTitle(QStringLiteral("Surfaces"))));
    // The same pattern as for the hexahedron: one row for each of the cell's eight nodes.
    EXPECT_EQ(polyhedron.count(QStringLiteral("<tr> <td bgcolor=#f2f2f2>")), 8);
}

TEST_F(SelectionReportTest, ElementNodesWithoutIdsDisplacedAndWithValues)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::ELEMENT_SCALAR, {}, reportfile::DISPLACEMENT, false, false});
    ASSERT_TRUE(model);
    // Bricks: no ids, so the node column holds the one-based index unlinked; node 1 lies at (11, 0, 0) and is used
    // by both bricks, whose stresses are 12.3456789 and 21.
    const QString bricks = reportDescribe(model, reportHit(*model, reportfile::BRICKS_PART, 0, orv::UNDEFINED_SIZE_T, 0),
                                    cmx::SelectionManager::ELEMENTS, true);
    // Place 2 of the first brick is node 1. Its position (11, 0, 0) is shown displaced as (11.001,
    // 0, -0.0025). The stress is the mean over both bricks, (12.3456789 + 21) / 2 = 16.673 after
    // rounding, and carries the mark because it was averaged.
    EXPECT_TRUE(bricks.contains(QStringLiteral("<tr> <td bgcolor=#f2f2f2>2</td> <td bgcolor=#fcfcfc>2</td> <td bgcolor=#f2f2f2>11.001</td> <td bgcolor=#fcfcfc>    0</td> <td bgcolor=#f2f2f2>-0.0025</td><td bgcolor=#fcfcfc>%1</td></tr>")
                                    .arg(QStringLiteral("16.673 (interpolated)"))))
        << bricks.toStdString();
    // The value column's heading names the result and its mapping, and it closes the header row.
    EXPECT_TRUE(bricks.contains(QStringLiteral("<td bgcolor=#f7f7f7><b>Stress (Per element)</b></td> </tr>"))) << bricks.toStdString();

    // Per node: each node's own value, without mark; hexahedron 0 of the solid holds 1 to 8.
    orv::ug::UnstructGridModel* nodeModel = load(ReportModelOptions{reportfile::NODE_SCALAR, {}, -1, false, false});
    ASSERT_TRUE(nodeModel);
    const QString solid = reportDescribe(nodeModel, reportHit(*nodeModel, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T, 0),
                                   cmx::SelectionManager::ELEMENTS, true);
    // Four blanks and one digit make up the five characters of a formatted number. The pattern
    // includes the end of the row, so a mark after the value would break the match.
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(solid.contains(QStringLiteral("<td bgcolor=#fcfcfc>    %1</td></tr>").arg(k))) << k;
}

// ---- Element-node report ----

TEST_F(SelectionReportTest, ElementNodeReportPickedAndLinked)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR, {reportfile::NODE_VECTOR},
                                                                reportfile::DISPLACEMENT, false, false});
    ASSERT_TRUE(model);
    // Quad 0 of the plate is nodes 0, 1, 4, 3: local node 2 is node 4 (id 205).
    const QString picked = reportDescribe(model, reportHit(*model, reportfile::PLATE_PART, 0, 4, 2), cmx::SelectionManager::ELEMENT_NODES, true);
    // A hit from a link knows just the element and the local node. The report has to work out node
    // 4 from these two, and the result must equal that of a pick which brought the node index
    // along.
    const QString linked = reportDescribe(model, reportHit(*model, reportfile::PLATE_PART, 0, orv::UNDEFINED_SIZE_T, 2),
                                    cmx::SelectionManager::ELEMENT_NODES, true);
    EXPECT_EQ(picked, linked);
    // Three numbers belong together here: element 0 is "1 of 2", local node 2 is "3 of 4", and the
    // node found from them, index 4, is "5 of 6". The details link repeats the first two as "1.3".
    EXPECT_TRUE(picked.startsWith(reportDetailsTitle(QStringLiteral("Element node"), QString(),
                                               reportLink(QStringLiteral("ELEMENTNODE,1.3$2,nodetails"), QStringLiteral("Hide details"))) +
                                  REPORT_TABLE_START + reportElementRow(reportPair(QStringLiteral("Element ID"), QStringLiteral("2001"))) +
                                  reportElementRow(reportPair(QStringLiteral("Element index"), QStringLiteral("1 of 2"))) +
                                  reportElementRow(reportPair(QStringLiteral("Local node index"), QStringLiteral("3 of 4"))) +
                                  reportElementRow(reportPair(QStringLiteral("Node index"), QStringLiteral("5 of 6")))))
        << picked.toStdString();
    EXPECT_TRUE(picked.contains(reportResultsSection(reportResultRow(QStringLiteral("Temperature"), QStringLiteral("   14 (Per node)")))));
    // The vector and the displacement are loaded in this model, so their absence comes from the
    // kind of report and not from the data.
    EXPECT_FALSE(picked.contains(QStringLiteral("Velocity")));
    EXPECT_FALSE(picked.contains(QStringLiteral("Displacement")));
    EXPECT_TRUE(picked.contains(reportSectionTitle(QStringLiteral("Connectivity for Node 205"))));

    // A hexahedron's surfaces table has the header row here.
    const QString hexahedron = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, 0, orv::UNDEFINED_SIZE_T, 0),
                                        cmx::SelectionManager::ELEMENT_NODES, true);
    EXPECT_TRUE(hexahedron.contains(reportSectionTitle(QStringLiteral("Surfaces")) + REPORT_TABLE_START +
                                    QStringLiteral("<tr><td bgcolor=#ececec><b>Surface</b></td> <td bgcolor=#f7f7f7><b>Neighbour Element</b></td></tr>")))
        << hexahedron.toStdString();
}

// ---- Items the model does not hold, and names from the file ----

TEST_F(SelectionReportTest, ItemsPastTheModelsListsGiveNoInformation)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::ELEMENT_NODE_SCALAR, {}, -1, false, false});
    ASSERT_TRUE(model);
    struct Case
    {
        int part;
        size_t element;
        size_t node;
        size_t local;
        Pick pick;
    };
    // The first four rows sit one past the end: the solid has 5 elements and 19 nodes, the plate 2
    // elements with 4 nodes each. The last row is far outside, where reading anyway would leave
    // the lists by a wide margin.
    const Case cases[] = {
        {reportfile::SOLID_PART, 5, orv::UNDEFINED_SIZE_T, 0, cmx::SelectionManager::ELEMENTS},
        {reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 19, 0, cmx::SelectionManager::NODES},
        {reportfile::PLATE_PART, 0, orv::UNDEFINED_SIZE_T, 4, cmx::SelectionManager::ELEMENT_NODES},
        {reportfile::PLATE_PART, 2, orv::UNDEFINED_SIZE_T, 0, cmx::SelectionManager::ELEMENT_NODES},
        {reportfile::SOLID_PART, 1000000, orv::UNDEFINED_SIZE_T, 0, cmx::SelectionManager::ELEMENTS},
    };
    for (const Case& c : cases)
    {
        const orv::ug::HitItem hit = reportHit(*model, c.part, c.element, c.node, c.local);
        EXPECT_FALSE(SXSelectionHtml::hitItemInModel(model, hit, c.pick));
        // Asked for with and without details, since the details read more lists than the short
        // report does. The answer must be the same in both cases.
        for (bool details : {false, true}) EXPECT_EQ(reportDescribe(model, hit, c.pick, details), reportNoInformation());
    }
    // The counterpart of the refusals above: the plate's last element with its last local node is
    // still part of the model.
    EXPECT_TRUE(SXSelectionHtml::hitItemInModel(model, reportHit(*model, reportfile::PLATE_PART, 1, orv::UNDEFINED_SIZE_T, 3),
                                                cmx::SelectionManager::ELEMENT_NODES));
    // For a part pick the part itself is what counts. Id 77 does not exist in the file, and the
    // zeros for element and node do not help it.
    EXPECT_FALSE(SXSelectionHtml::hitItemInModel(model, reportHit(*model, 77, 0, 0, 0), cmx::SelectionManager::PARTS));
}

TEST_F(SelectionReportTest, NamesFromTheFileReadLiterally)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR, {}, -1, false, false});
    ASSERT_TRUE(model);
    // A result name that would forge a link.
    orv::ug::DataSourceDirectory* directory = model->dataSource()->directory();
    const char* forged = "<a href=\"#ELEMENTNODE,1.999$7\">T</a>";
    // Registers the name under the id of the scalar that is shown, so the reports pick it up as
    // the name of that result.
    directory->setScalarResultInfo(orv::ug::ResultInfo(orv::ug::SCALAR, reportfile::NODE_SCALAR, orv::Str(forged), orv::ug::PER_NODE));

    const QString beamName = QString::fromUtf8(reportfile::BEAM_PART_NAME);
    const Pick picks[] = {cmx::SelectionManager::PARTS, cmx::SelectionManager::NODES, cmx::SelectionManager::ELEMENTS,
                          cmx::SelectionManager::ELEMENT_NODES};
    for (Pick pick : picks)
    {
        // Element 0, node 0 and local node 0 of the beam suit each of the four pick types, so one
        // hit serves them all. Details are on to bring in every section that could print a name.
        const QString report = reportDescribe(model, reportHit(*model, reportfile::BEAM_PART, 0, 0, 0), pick, true);
        EXPECT_TRUE(reportPlainText(report).contains(beamName)) << pick << "\n" << report.toStdString();
        // The name's own tags must not appear as raw HTML. Together with the check above this
        // shows that the characters are escaped, not removed.
        EXPECT_FALSE(report.contains(QStringLiteral("<b>&</b>"))) << pick;
        // The part report lists no results, so the result's name cannot be expected in it.
        if (pick != cmx::SelectionManager::PARTS)
        {
            EXPECT_TRUE(reportPlainText(report).contains(QString::fromLatin1(forged))) << pick;
            // The words may appear as text, but not as a working link target.
            EXPECT_FALSE(report.contains(QStringLiteral("href=\"#ELEMENTNODE,1.999$7\""))) << pick;
        }
    }
}

// ---- Back links and the list of selected parts (the application's active case) ----

class SelectionReportCaseTest : public SelectionReportTest
{
protected:
    // The reports read the picked item and the selected parts from the application's active case,
    // so the case has to be in the active view before a report is made. The result is null if the
    // case or the application is lacking.
    cmx::Case* showCase(const ReportModelOptions& options)
    {
        m_case = reportfile::reportCase(options);
        if (m_case.isNull()) return nullptr;
        SXApplication* application = SXApplication::instance();
        if (!application) return nullptr;
        cmx::View* view = application->viewManager()->createView(1);
        application->viewManager()->setActiveView(view);
        view->assignCase(m_case.get(), false, false, nullptr);
        return application->activeCase();
    }

    orv::PtrRef<cmx::Case> m_case;
};

TEST_F(SelectionReportCaseTest, BackLinkLeadsToThePickedItem)
{
    cmx::Case* active = showCase(ReportModelOptions());
    ASSERT_TRUE(active);
    orv::ug::UnstructGridModel* model = active->model();
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::NODES);
    // Node 0 has the id 101, the text that the back link shows later on.
    const orv::ug::HitItem picked = reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 0, 0);
    active->selectionManager()->setHitItem(picked);

    // The item described is the picked one itself, so the heading has no back link.
    EXPECT_TRUE(reportDescribe(model, picked, cmx::SelectionManager::NODES, false)
                    .startsWith(reportDetailsTitle(QStringLiteral("Node"), QString(),
                                             reportLink(QStringLiteral("NODE,1$1,details"), QStringLiteral("Show details")))));
    const QString other = reportDescribe(model, reportHit(*model, reportfile::SOLID_PART, orv::UNDEFINED_SIZE_T, 4, 0),
                                   cmx::SelectionManager::NODES, false);
    // The back link names the picked node by its id and leads to it by its one-based index. It has
    // no third field, so following it leaves the details as they are.
    EXPECT_TRUE(other.startsWith(reportDetailsTitle(QStringLiteral("Node"),
                                              reportLink(QStringLiteral("NODE,1$1"), QStringLiteral("Back to picked node 101")),
                                              reportLink(QStringLiteral("NODE,5$1,details"), QStringLiteral("Show details")))))
        << other.toStdString();

    // An element picked, a node of it followed: back to the element.
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::ELEMENTS);
    // The pick type in the selection manager now is ELEMENTS while the report below is made for a
    // node. The back link has to follow the manager's type and not the report's.
    active->selectionManager()->setHitItem(reportHit(*model, reportfile::BRICKS_PART, 1, orv::UNDEFINED_SIZE_T, 0));
    const QString node = reportDescribe(model, reportHit(*model, reportfile::BRICKS_PART, orv::UNDEFINED_SIZE_T, 4, 0),
                                  cmx::SelectionManager::NODES, false);
    // The bricks have no element ids, so the text falls back on the one-based number "#2" for
    // element index 1.
    EXPECT_TRUE(node.contains(reportLink(QStringLiteral("ELEMENT,2$6"), QStringLiteral("Back to picked element #2")))) << node.toStdString();
}

TEST_F(SelectionReportCaseTest, SelectedPartsAreListedInSelectionOrder)
{
    cmx::Case* active = showCase(ReportModelOptions());
    ASSERT_TRUE(active);
    orv::ug::UnstructGridModel* model = active->model();
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::PARTS);
    const orv::ug::HitItem hit = reportHit(*model, reportfile::PLATE_PART, 0, 0, 0);
    // A single selected part is the one that the report describes anyway, so the list is left out.
    active->selectionManager()->setPartIds({cmx::Part(0, reportfile::PLATE_PART)});
    EXPECT_FALSE(reportDescribe(model, hit, cmx::SelectionManager::PARTS, false).contains(QStringLiteral("All selected parts")));

    active->selectionManager()->setPartIds({cmx::Part(0, reportfile::PLATE_PART), cmx::Part(0, reportfile::BEAM_PART)});
    // The list is wrapped in a paragraph of its own. Geometry index 0 is shown as 1 here, unlike
    // in the part report, where it stays 0. The beam's name is expected in its escaped form.
    const QString list =
        QStringLiteral("<p>") + reportMainTitle(QStringLiteral("All selected parts: "), QString()) + REPORT_TABLE_START +
        QStringLiteral("<tr> <td bgcolor=#ececec><b>Part name</b></td> <td bgcolor=#f7f7f7><b>Geometry</b></td> <td bgcolor=#ececec><b>Part ID</b></td> </tr>") +
        QStringLiteral("<tr>\n<td bgcolor=#f2f2f2>Plate</td> <td bgcolor=#fcfcfc>1</td> <td bgcolor=#f2f2f2>2</td></tr>\n") +
        QStringLiteral("<tr>\n<td bgcolor=#f2f2f2>Beam &lt;b&gt;&amp;&lt;/b&gt; &quot;A&quot;</td> <td bgcolor=#fcfcfc>1</td> <td bgcolor=#f2f2f2>3</td></tr>\n") +
        QStringLiteral("</table>\n</p>");
    const QString report = reportDescribe(model, hit, cmx::SelectionManager::PARTS, false);
    EXPECT_TRUE(report.endsWith(list)) << report.toStdString();
}

// ---- Cutting planes, isosurfaces and isovolumes ----

TEST_F(SelectionReportTest, WholeDerivedObjects)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR, {}, -1, false, true});
    ASSERT_TRUE(model);
    // A derived object is found by its type and its place in the model's list alone, so no part,
    // element or node is set. The state id is still needed.
    auto whole = [model](orv::ug::HitItem::ItemType type, size_t index) {
        orv::ug::HitItem hit;
        hit.setItemType(type);
        hit.setItemIndex(index);
        hit.setStateId(reportfile::STATE);
        return reportDescribe(model, hit, cmx::SelectionManager::PARTS, false);
    };
    const QString plane = whole(orv::ug::HitItem::CUTTING_PLANE, 0);
    // The comparison ends where the number of nodes begins. That number depends on how the plane
    // cuts the elements and is left open.
    EXPECT_TRUE(plane.startsWith(reportMainTitle(QStringLiteral("Part \"Cutting plane\""), QString()) + QStringLiteral("\n") +
                                 REPORT_TABLE_START + QStringLiteral("\n<tr>\n") + reportPair(QStringLiteral("Type"), QStringLiteral("Cutting plane")) +
                                 QStringLiteral("</tr><tr>") + reportPair(QStringLiteral("Position"), QStringLiteral("    1,     1,   0.5")) +
                                 QStringLiteral("</tr><tr>") + reportPair(QStringLiteral("Normal"), QStringLiteral("    0,     0,     1")) +
                                 QStringLiteral("</tr><tr>") + reportPair(QStringLiteral("Scalar"), QStringLiteral("Temperature")) +
                                 QStringLiteral("</tr><tr><td><font color=#555555>Num Nodes</font></td><td>")))
        << plane.toStdString();
    EXPECT_TRUE(plane.endsWith(QStringLiteral("</tr><tr></tr></table>")));

    // The second plane in the list has no geometry to count, so the row for the nodes is left out
    // instead of showing zero.
    const QString empty = whole(orv::ug::HitItem::CUTTING_PLANE, 1);
    EXPECT_FALSE(empty.contains(QStringLiteral("Num Nodes"))) << empty.toStdString();

    const QString surface = whole(orv::ug::HitItem::ISOSURFACE, 0);
    EXPECT_TRUE(surface.contains(reportPair(QStringLiteral("Iso Scalar"), QStringLiteral("Temperature")) + QStringLiteral("</tr><tr>") +
                                 reportPair(QStringLiteral("Iso Value"), QStringLiteral("   15"))))
        << surface.toStdString();
    // The surface is shown without a second scalar mapped onto it, so the plain "Scalar" row must
    // be absent. The search text includes the label's cell and cannot match the "Iso Scalar" row
    // by accident.
    EXPECT_FALSE(surface.contains(reportPair(QStringLiteral("Scalar"), QStringLiteral("Temperature"))));

    const QString volume = whole(orv::ug::HitItem::ISOVOLUME, 0);
    // A volume lies between two limits, so its value row gives both instead of a single number.
    EXPECT_TRUE(volume.contains(reportPair(QStringLiteral("Iso Value"), QStringLiteral("Min: 0.5, Max: 2.25")))) << volume.toStdString();

    // An object index past the model's list.
    EXPECT_EQ(whole(orv::ug::HitItem::ISOVOLUME, 1), reportNoInformation());
}

TEST_F(SelectionReportTest, DerivedObjectsStoredInAContainerCase)
{
    orv::PtrRef<orv::ug::UnstructGridModel> model = reportfile::reportContainerModel();
    // These checks are fatal because index 0 of each list is used below. An empty list would
    // otherwise show up as a confusing difference in the report's text.
    ASSERT_FALSE(model.isNull());
    ASSERT_GE(model->cuttingPlaneCount(), 1u);
    ASSERT_GE(model->isosurfaceCount(), 1u);
    ASSERT_GE(model->isovolumeCount(), 1u);
    struct Case
    {
        orv::ug::HitItem::ItemType type;
        const char* kind;
    };
    const Case cases[] = {{orv::ug::HitItem::CUTTING_PLANE, "Cutting plane"},
                          {orv::ug::HitItem::ISOSURFACE, "Isosurface"},
                          {orv::ug::HitItem::ISOVOLUME, "Isovolume"}};
    for (const Case& c : cases)
    {
        orv::ug::HitItem hit;
        hit.setItemType(c.type);
        hit.setItemIndex(0);
        hit.setStateId(reportfile::STATE);
        // The same word is expected in two places, the title and the type row, so one text serves
        // for both.
        const QString kind = QString::fromLatin1(c.kind);
        const QString report = reportDescribe(model.get(), hit, cmx::SelectionManager::PARTS, false);
        EXPECT_TRUE(report.startsWith(reportMainTitle(QStringLiteral("Part \"%1\"").arg(kind), QString()) + QStringLiteral("\n") +
                                      REPORT_TABLE_START + QStringLiteral("\n<tr>\n") + reportPair(QStringLiteral("Type"), kind)))
            << report.toStdString();
        // Having this row shows that the stored object really came with geometry; a plane that
        // cuts nothing has no such row.
        EXPECT_TRUE(report.contains(QStringLiteral("<td><font color=#555555>Num Nodes</font></td><td>"))) << report.toStdString();
        // Element nodes and edges of a derived object have no report.
        EXPECT_EQ(reportDescribe(model.get(), hit, cmx::SelectionManager::ELEMENT_NODES, false), reportNoInformation());
    }
}

TEST_F(SelectionReportTest, PointAndPolygonOnACuttingPlane)
{
    orv::ug::UnstructGridModel* model = load(ReportModelOptions{reportfile::NODE_SCALAR, {}, -1, false, true});
    ASSERT_TRUE(model);
    // A ray from inside the solid down through the plane at z = 0.5.
    orv::Ray ray;
    // Going straight down from z = 0.9, the ray meets the plane at z = 0.5 before it can reach the
    // solid's underside. The point hit is (1.3, 1.4, 0.5), the coordinate expected below.
    ray.setOrigin(orv::Vec3d(1.3, 1.4, 0.9));
    ray.setDirection(orv::Vec3d(0, 0, -1));
    orv::ug::HitItem hit;
    ASSERT_TRUE(model->rayIntersect(ray, &hit));
    // The reports below depend on the item type, so the test stops here if the ray found a part
    // instead of the plane.
    ASSERT_EQ(hit.itemType(), orv::ug::HitItem::CUTTING_PLANE);

    const QString point = reportDescribe(model, hit, cmx::SelectionManager::NODES, false);
    EXPECT_TRUE(point.startsWith(reportMainTitle(QStringLiteral("Point on Cutting plane"), QString()) + QStringLiteral("\n") +
                                 REPORT_TABLE_START + QStringLiteral("<tr>") +
                                 reportPair(QStringLiteral("Coordinate"), QStringLiteral("  1.3,   1.4,   0.5")) +
                                 QStringLiteral("</tr><tr></table><br />") + reportSectionTitle(QStringLiteral("Referenced results"))))
        << point.toStdString();
    // One scalar is shown, so there must be exactly one row for it. Its number is left open; the
    // check after this one just fixes that it is marked as interpolated and ends the report.
    EXPECT_EQ(point.count(QStringLiteral("<tr><td bgcolor=#f2f2f2>Temperature</td> <td bgcolor=#fcfcfc>")), 1);
    EXPECT_TRUE(point.endsWith(QStringLiteral(" (interpolated)</td></tr></table>")));

    const QString polygon = reportDescribe(model, hit, cmx::SelectionManager::ELEMENTS, false);
    // The same hit described as an element. A polygon has no single position, so the first table
    // holds no coordinate and the results follow at once.
    EXPECT_TRUE(polygon.startsWith(reportMainTitle(QStringLiteral("Polygon on Cutting plane"), QString()) + QStringLiteral("\n") +
                                   REPORT_TABLE_START + QStringLiteral("<tr></table><br />") +
                                   reportSectionTitle(QStringLiteral("Referenced results"))))
        << polygon.toStdString();
    EXPECT_TRUE(polygon.endsWith(QStringLiteral(" (interpolated)</td></tr></table>")));
}

} // namespace
