#pragma once

#include "cmxSelectionManager.h"

#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/Vec3d.h"

#include <QString>

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace orv {
namespace ug {
class DataElements;
class DataGeometry;
class DataNodes;
class DataPart;
class DataPartScalar;
class DataResultDisplacement;
class DataResultGroup;
class DataResultScalar;
class DataResultVector;
class UnstructGridModel;
} // namespace ug
} // namespace orv

// The user text of a result mapping ("Per element", "Per node", "Per element node", "Per element surface");
// any other mapping is added to the map with an empty text and gives the empty text.
QString resultMappingToUserString(orv::ug::ResultMapping mapping);

// The rich-text description of one picked item that the selection panel shows: a part, an element, a node
// or an element node of an FEM part, or a point, polygon or whole cutting plane, isosurface or isovolume.
// One object serves one request: construct it with the active case's grid model, the hit item and the pick
// object type, call htmlDescription() once and discard it. Links in the text start with "#" and carry what
// the panel needs to build the linked item's report ("#ELEMENT,<index + 1>$<part id>[,details|,nodetails]",
// "#NODE,...", "#ELEMENTNODE,<element index + 1>.<local node index + 1>$<part id>[,...]", "#PART,<part id>").
// Names read from files are escaped before they enter the text. An item that the model does not hold
// (an index past a list, an unknown part) reads "No information available." or the report's own short
// paragraph; nothing outside the model's lists is read.
class SXSelectionHtml
{
public:
    // Mark written after a formatted value.
    enum SXValueCalculation
    {
        VALUE_CALCULATION_NONE = 0,
        // The value was averaged or sampled rather than read at the picked item: " (interpolated)".
        VALUE_CALCULATION_INTERPOLATED = 1
    };

    // Kind of result for resultName().
    enum SXResultType
    {
        RESULT_TYPE_SCALAR = 0,
        RESULT_TYPE_VECTOR = 1,
        RESULT_TYPE_DISPLACEMENT = 2
    };

    // The model is not owned and may be null; the hit item is copied.
    SXSelectionHtml(orv::ug::UnstructGridModel* model, const orv::ug::HitItem& hitItem,
                    cmx::SelectionManager::PickObjectType pickObjectType);
    virtual ~SXSelectionHtml();

    // The whole report; showDetails adds the detail sections (connectivity, element nodes, surfaces). The
    // heading "No information available." when no report applies or the report is empty.
    QString htmlDescription(bool showDetails);

    // True when every index of the hit item that the pick object type uses names something in the model:
    // the part id exists in the state's geometry, the element index is below the element count, the node
    // index below the node count, the element-local node index below the element's node list. Cutting
    // plane, isosurface and isovolume hits need an item index below the model's count of such objects.
    // The selection panel checks a followed link with it before it builds the report.
    static bool hitItemInModel(const orv::ug::UnstructGridModel* model, const orv::ug::HitItem& hitItem,
                               cmx::SelectionManager::PickObjectType pickObjectType);

    // HTML pieces shared by the reports and the selection panel.

    // Main heading table; the anchor name is empty in every use, trailingHtml (the back link) follows the
    // heading cell.
    static QString title(const QString& text, const QString& anchorName, const QString& trailingHtml);
    // Section heading table.
    static QString subTitle(const QString& text);
    // Main heading with the back link and the "Show details" (showDetailsLink true) or "Hide details" link
    // of the picked element, node or element node.
    QString titleWithDetailsLink(const QString& text, bool showDetailsLink) const;
    // Opening tag of a report table.
    static QString listTableStart();
    // Header row with as many cells as the position of the last non-empty label (label 1 always counts).
    static QString tableLabels(const QString& label1, const QString& label2, const QString& label3,
                               const QString& label4, const QString& label5, const QString& label6);

    // A label cell and a value cell (no row tags). The value is linked to "#<link>" when link is not empty;
    // columnSpan > 0 adds a colspan attribute.
    static QString tableItem(const QString& label, const QString& value, const QString& link, int columnSpan);
    // The integer in decimal, linked when link is not empty.
    static QString tableItem(const QString& label, long long value, const QString& link);
    // "<a> of <b>".
    static QString tableItem(const QString& label, long long a, long long b);
    // "N/A" for an undefined number, else the formatted number with the mark.
    static QString tableItem(const QString& label, double value, SXValueCalculation calculation);
    // "N/A" for a vector of undefined length, else the formatted vector with the mark.
    static QString tableItem(const QString& label, const orv::Vec3d& value, SXValueCalculation calculation);

    // Link to a node or element: kind "NODE" or "ELEMENT", zero-based index, link text, part id.
    static QString itemLinkIndex(const QString& kind, size_t index, const QString& text, int partId);
    // "Show details" (show true, third field "details") or "Hide details" ("nodetails") link of an element
    // or node.
    static QString detailsItemLinkIndex(bool show, const QString& kind, size_t index, const QString& text, int partId);
    // The same for an element node: element index and element-local node index.
    static QString detailsItemLinkIndex(bool show, const QString& kind, size_t elementIndex, size_t localNodeIndex,
                                        const QString& text, int partId);
    // Link back to the element or node picked last in the active case, when this report shows another one;
    // else empty.
    QString backLink() const;
    // Image of the element type's icon from the program's resources ("qrc:/Elements/...").
    static QString elementTypeImage(orv::ug::Element::Type type);

    // The number in "%5.5g" ("C" numeric locale), then " (interpolated)" for that mark and the trailing text
    // after a space when not empty.
    static QString formattedValue(double value, SXValueCalculation calculation, const QString& trailingText);
    // "x, y, z", each in "%5.5g", with the mark and trailing text as above.
    static QString formattedValue(const orv::Vec3d& value, SXValueCalculation calculation, const QString& trailingText);
    // The name of a result from the data source's directory, escaped for the report; "N/A" when it has none.
    QString resultName(SXResultType type, int resultId) const;

    // The individual reports; htmlDescription() chooses one of them.

    // Part picked in parts mode, with the list of selected parts when more than one is selected.
    QString objectInfoPart();
    // Node, element and element-node reports; the heading flag is false in every use (the report starts
    // with its table).
    QString nodeInfo(bool withHeading, bool showDetails);
    QString elementInfo(bool withHeading, bool showDetails);
    // May fill in the hit item's node index from the element's node list.
    QString elementNodeInfo(bool withHeading, bool showDetails);
    // Whole cutting plane, isosurface or isovolume (parts mode), a point on it (nodes) or a polygon
    // (elements). None has detail sections.
    QString cutIsoInfoPart(bool withHeading, bool showDetails);
    QString cutIsoInfoPoint(bool withHeading, bool showDetails);
    QString cutIsoInfoElement(bool withHeading, bool showDetails);

    // Rows of the "Referenced results" section: rowTemplate filled with the result name and the value text
    // at the hit item.
    QString resultLineScalar(const orv::ug::DataResultScalar* scalar, const orv::ug::DataGeometry* geometry,
                             const QString& rowTemplate) const;
    QString resultLineVector(const orv::ug::DataResultVector* vector, const orv::ug::DataGeometry* geometry,
                             const QString& rowTemplate) const;
    QString resultLineDisplacement(const orv::ug::DataResultDisplacement* displacement,
                                   const orv::ug::DataGeometry* geometry, const QString& rowTemplate) const;

    // "Coordinate" (displaced when the part shows displacement) and "Undisplaced coordinate" rows of the hit
    // item's node.
    QString coordinates(const orv::ug::DataResultGroup* resultGroup, const orv::ug::DataNodes* nodes,
                        size_t partIndex) const;
    // The elements that use the hit item's node; nodeNumber is the node id, or -1 without node ids. The
    // scalar and its part result may be null.
    QString connectivities(int nodeNumber, const orv::ug::DataGeometry* geometry,
                           const orv::ug::DataResultScalar* scalar, const orv::ug::DataPartScalar* partScalar) const;
    // The nodes of the hit item's element with positions and, when both are given, the fringes values.
    QString elementNodeList(const orv::ug::DataGeometry* geometry, const orv::ug::DataPart* part,
                            const orv::ug::DataPartScalar* partScalar, const orv::ug::DataResultGroup* resultGroup,
                            const orv::ug::DataResultScalar* scalar, size_t partIndex) const;

    // "%5.5g".
    static const char* numericFormat();

private:
    struct ReportContext;
    enum ReportKind
    {
        REPORT_NODE,
        REPORT_ELEMENT,
        REPORT_ELEMENT_NODE
    };
    // Looks up the state, geometry, part and result group of the hit item; false with the report's
    // one-paragraph answer when one is missing.
    bool lookUpPart(ReportContext* context, QString* failure) const;
    QString referencedResults(const ReportContext& context, ReportKind kind) const;
    QString surfacesSection(const ReportContext& context, bool withHeaderRow) const;
    QString elementMainTable(const ReportContext& context, bool showDetails) const;
    QString typeText(const orv::ug::DataElements* elements, size_t elementIndex, bool showDetails) const;
    QString partLink(const ReportContext& context) const;
    QString partNameText(const ReportContext& context) const;
    QString cutIsoReport(const QString& headingWord, bool withCoordinate);
    // The elements of the part that use the hit item's node, each with the node's first place in it, found
    // in one pass over the connectivity and kept for the report's other sections.
    const std::vector<std::pair<size_t, size_t>>& nodeUse(const orv::ug::DataElements* elements,
                                                          const orv::ug::DataNodes* nodes) const;

    orv::ug::UnstructGridModel* m_model;
    orv::ug::HitItem m_hitItem;
    cmx::SelectionManager::PickObjectType m_pickObjectType;
    mutable std::vector<std::pair<size_t, size_t>> m_nodeUse;
    mutable size_t m_nodeUseNodeIndex;

    static const char* const m_numericFormat;
    static const std::pair<orv::ug::ResultMapping, const char*> resultMappingToUserStringData[4];
    static std::map<orv::ug::ResultMapping, QString> resultMappingToUserStringDataMap;
    friend QString resultMappingToUserString(orv::ug::ResultMapping mapping);
};
