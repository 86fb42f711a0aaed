// The pieces every selection report is made of: numbers, marks, cells, links, headings and the dispatch to
// no report. Expected texts are written from the report templates.

#include "SXSelectionHtml.h"

#include "OrvCore/Vec3d.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <limits>

namespace {

using Calc = SXSelectionHtml::SXValueCalculation;

// The opening tag that the main title and the section title share. It is spelled out here rather
// than taken from the class, so that a change to the class's template is noticed.
const QString PIECES_TABLE_START = QStringLiteral("<table border=0 cellpadding=2 cellspacing=0 width=100%>");

// The whole answer for an item without a report: a main title with no anchor, no trailing cell and
// nothing after it.
QString piecesNoInformation()
{
    return PIECES_TABLE_START +
           QStringLiteral("<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b>No information available.</b></font></td></tr></table>");
}

TEST(SelectionReportPiecesTest, NumbersAreFormattedWithTheirMarks)
{
    struct Case
    {
        double value;
        Calc mark;
        const char* trailing;
        const char* expected;
    };
    // Numbers have five significant digits and are padded on the left to five characters: 0.5
    // becomes "  0.5", 12.3456789 becomes "12.346", and 1234567 goes over to the exponent form.
    // Longer texts are not cut. The interpolation mark comes before the trailing text.
    const Case cases[] = {
        {0.5, SXSelectionHtml::VALUE_CALCULATION_NONE, "", "  0.5"},
        {1234567.0, SXSelectionHtml::VALUE_CALCULATION_NONE, "", "1.2346e+06"},
        {12.3456789, SXSelectionHtml::VALUE_CALCULATION_INTERPOLATED, "(Per node)", "12.346 (interpolated) (Per node)"},
        {-0.0025, SXSelectionHtml::VALUE_CALCULATION_NONE, "(Per element)", "-0.0025 (Per element)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SXSelectionHtml::formattedValue(c.value, c.mark, QString::fromLatin1(c.trailing)),
                  QString::fromLatin1(c.expected))
            << c.expected;
    // Each component is formatted like a single number and the three are joined with a comma and a
    // space. The zero therefore stands behind five blanks, one from the separator and four from
    // the padding.
    EXPECT_EQ(SXSelectionHtml::formattedValue(orv::Vec3d(0.001, 0, -0.0025), SXSelectionHtml::VALUE_CALCULATION_NONE, QString()),
              QStringLiteral("0.001,     0, -0.0025"));
    EXPECT_EQ(SXSelectionHtml::formattedValue(orv::Vec3d(1, 2, 3), SXSelectionHtml::VALUE_CALCULATION_INTERPOLATED,
                                              QStringLiteral("(Per node)")),
              QStringLiteral("    1,     2,     3 (interpolated) (Per node)"));
}

TEST(SelectionReportPiecesTest, LabelAndValueCells)
{
    // The largest double is the mark for "no value". A cell then shows N/A and drops the
    // interpolation mark, as there is nothing that could have been interpolated.
    const double undefined = std::numeric_limits<double>::max();
    EXPECT_EQ(SXSelectionHtml::tableItem(QStringLiteral("Index"), 3, 8),
              QStringLiteral("<td><font color=#555555>Index</font></td><td>3 of 8</td>"));
    EXPECT_EQ(SXSelectionHtml::tableItem(QStringLiteral("Value"), undefined, SXSelectionHtml::VALUE_CALCULATION_INTERPOLATED),
              QStringLiteral("<td><font color=#555555>Value</font></td><td>N/A</td>"));
    EXPECT_EQ(SXSelectionHtml::tableItem(QStringLiteral("Value"), 0.5, SXSelectionHtml::VALUE_CALCULATION_INTERPOLATED),
              QStringLiteral("<td><font color=#555555>Value</font></td><td>  0.5 (interpolated)</td>"));
    // One undefined component is enough to turn the whole vector into N/A.
    EXPECT_EQ(SXSelectionHtml::tableItem(QStringLiteral("Position"), orv::Vec3d(undefined, 0, 0),
                                         SXSelectionHtml::VALUE_CALCULATION_NONE),
              QStringLiteral("<td><font color=#555555>Position</font></td><td>N/A</td>"));
    // The link is passed without its "#", which the cell adds. The last argument is the number of
    // columns that the value cell spans.
    EXPECT_EQ(SXSelectionHtml::tableItem(QStringLiteral("Part"), QStringLiteral("Plate"), QStringLiteral("PART,2"), 2),
              QStringLiteral("<td><font color=#555555>Part</font></td><td colspan=2><a href=\"#PART,2\"><font color=#0000dd>Plate</font></a></td>"));
    EXPECT_EQ(SXSelectionHtml::tableItem(QStringLiteral("ID"), 42, QString()),
              QStringLiteral("<td><font color=#555555>ID</font></td><td>42</td>"));
    // The cells alternate between two background colours, and empty labels after the last given
    // one add no cell.
    EXPECT_EQ(SXSelectionHtml::tableLabels(QStringLiteral("Index"), QStringLiteral("Node ID"), QString(), QString(), QString(),
                                           QString()),
              QStringLiteral("<tr> <td bgcolor=#ececec><b>Index</b></td> <td bgcolor=#f7f7f7><b>Node ID</b></td> </tr>"));
    // Label 1 always gives a cell; an empty label before a given one keeps its cell.
    EXPECT_EQ(SXSelectionHtml::tableLabels(QString(), QString(), QStringLiteral("C"), QString(), QString(), QString()),
              QStringLiteral("<tr> <td bgcolor=#ececec><b></b></td> <td bgcolor=#f7f7f7><b></b></td> <td bgcolor=#ececec><b>C</b></td> </tr>"));
    EXPECT_EQ(SXSelectionHtml::listTableStart(), QStringLiteral("<table border=0 cellpadding=2 cellspacing=2>"));
}

TEST(SelectionReportPiecesTest, LinksCarryKindOneBasedIndexAndPartId)
{
    // The item index is zero-based in the call and one-based in the link, so 0 is written as 1.
    // Part id 7 goes in unchanged, and the shown text is the caller's.
    EXPECT_EQ(SXSelectionHtml::itemLinkIndex(QStringLiteral("ELEMENT"), 0, QStringLiteral("1001"), 7),
              QStringLiteral("<a href=\"#ELEMENT,1$7\"><font color=#0000dd>1001</font></a>"));
    // The flag says what the link will ask for, not what is shown now: false writes "nodetails",
    // which belongs under the words "Hide details". Element 4 and local node 2 become "5.3".
    EXPECT_EQ(SXSelectionHtml::detailsItemLinkIndex(false, QStringLiteral("ELEMENTNODE"), 4, 2, QStringLiteral("Hide details"), 7),
              QStringLiteral("<a href=\"#ELEMENTNODE,5.3$7,nodetails\"><font color=#0000dd>Hide details</font></a>"));
    EXPECT_EQ(SXSelectionHtml::detailsItemLinkIndex(true, QStringLiteral("NODE"), 11, QStringLiteral("Show details"), 3),
              QStringLiteral("<a href=\"#NODE,12$3,details\"><font color=#0000dd>Show details</font></a>"));
}

TEST(SelectionReportPiecesTest, HeadingsKeepTheirTextLiterally)
{
    // The arguments are the heading text, the name of an anchor and a piece of HTML placed after
    // the heading's cell. An empty one leaves no trace in the result.
    EXPECT_EQ(SXSelectionHtml::title(QStringLiteral("No information available."), QString(), QString()), piecesNoInformation());
    EXPECT_EQ(SXSelectionHtml::subTitle(QStringLiteral("Surfaces")),
              PIECES_TABLE_START +
                  QStringLiteral("<tr bgcolor=#e7e7e7> <td align=left valign=center nowrap><font color=#314dad size=4><b>Surfaces</b></font></td></tr></table>"));
    // Placeholders inside a heading text (a name from a file) are not filled by the later arguments.
    EXPECT_EQ(SXSelectionHtml::title(QStringLiteral("Part \"%5%6\""), QString(), QStringLiteral("<td>back</td>")),
              PIECES_TABLE_START +
                  QStringLiteral("<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b>Part \"%5%6\"</b></font></td><td>back</td></tr></table>"));
    // The anchor goes inside the heading, before its text, so that a link to "#top" lands on this
    // title.
    EXPECT_EQ(SXSelectionHtml::title(QStringLiteral("Top"), QStringLiteral("top"), QString()),
              PIECES_TABLE_START +
                  QStringLiteral("<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b><a name=\"top\"></a>Top</b></font></td></tr></table>"));
}

TEST(SelectionReportPiecesTest, MappingTextsAndElementIcons)
{
    EXPECT_EQ(resultMappingToUserString(orv::ug::PER_ELEMENT), QStringLiteral("Per element"));
    EXPECT_EQ(resultMappingToUserString(orv::ug::PER_NODE), QStringLiteral("Per node"));
    EXPECT_EQ(resultMappingToUserString(orv::ug::PER_ELEMENT_NODE), QStringLiteral("Per element node"));
    EXPECT_EQ(resultMappingToUserString(orv::ug::PER_ELEMENT_SURFACE), QStringLiteral("Per element surface"));
    // An undefined mapping gives an empty text, not a word for it.
    EXPECT_EQ(resultMappingToUserString(orv::ug::UNDEFINED_MAPPING), QString());

    EXPECT_EQ(SXSelectionHtml::elementTypeImage(orv::ug::Element::HEXAHEDRONS),
              QStringLiteral("<img src=\"qrc:/Elements/Hexahedron.png\">"));
    EXPECT_EQ(SXSelectionHtml::elementTypeImage(orv::ug::Element::POLYHEDRONS), QStringLiteral("<img src=\"qrc:/Elements/\">"));
    // Every named icon is in the program's resources.
    for (int type = orv::ug::Element::POINTS; type <= orv::ug::Element::INVALID_ELEMENT_TYPE; ++type)
    {
        // Cuts the file name out of the image tag: everything after "Elements/", which is nine
        // characters long, without the closing quote and bracket. The hexahedron's tag leaves
        // "Hexahedron.png".
        const QString image = SXSelectionHtml::elementTypeImage(static_cast<orv::ug::Element::Type>(type));
        const QString name = image.mid(image.indexOf(QStringLiteral("Elements/")) + 9).chopped(2);
        // A type without an icon, such as the polyhedron, leaves an empty name and has no file to
        // look for.
        if (!name.isEmpty())
        {
            // The tag names the resource as a "qrc:" address, while QFile reaches the same
            // resource under a path that starts with ":/".
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/Elements/") + name)) << name.toStdString();
        }
    }
}

TEST(SelectionReportPiecesTest, NoReportForEdgesOrElementNodesOfDerivedObjects)
{
    struct Case
    {
        orv::ug::HitItem::ItemType itemType;
        cmx::SelectionManager::PickObjectType pick;
    };
    const Case cases[] = {
        {orv::ug::HitItem::PART, cmx::SelectionManager::EDGES},
        {orv::ug::HitItem::CUTTING_PLANE, cmx::SelectionManager::ELEMENT_NODES},
        {orv::ug::HitItem::CUTTING_PLANE, cmx::SelectionManager::EDGES},
        {orv::ug::HitItem::ISOVOLUME, cmx::SelectionManager::EDGES},
        // Without a model a derived object has nothing to describe.
        {orv::ug::HitItem::ISOSURFACE, cmx::SelectionManager::PARTS},
    };
    for (const Case& c : cases)
    {
        orv::ug::HitItem hit;
        hit.setItemType(c.itemType);
        hit.setItemId(1);
        hit.setItemIndex(0);
        // The model is null throughout the table. For the first four entries the item and pick
        // types alone rule out a report.
        SXSelectionHtml report(nullptr, hit, c.pick);
        EXPECT_EQ(report.htmlDescription(true), piecesNoInformation()) << c.itemType << " " << c.pick;
    }
    // A part report without a model answers in its own words.
    orv::ug::HitItem hit;
    // The item type stays at its default, which is handled as a part. The pick type PARTS then
    // leads to the part report, which finds no model.
    hit.setItemId(1);
    EXPECT_EQ(SXSelectionHtml(nullptr, hit, cmx::SelectionManager::PARTS).htmlDescription(false),
              QStringLiteral("<p>No Unstruct Grid Model</p>"));
}

} // namespace
