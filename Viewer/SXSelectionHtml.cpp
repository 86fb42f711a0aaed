/*
 * Builds the HTML shown for a picked node, element, element node or part, and for a hit on a
 * cutting plane, isosurface or isovolume. htmlDescription picks the report from the hit's item
 * type and the pick type; reports on parts first resolve state, geometry and part through
 * lookUpPart into a ReportContext, which the section builders then read. Free helpers at the top
 * hold the value arithmetic, so the table and link functions deal in finished text. Links carry an
 * address after "#" made of a kind, one-based indices and a part id. The hit item and the cached
 * list of elements around its node are shared state: the element-node report may fill in the node
 * index, so its body has to be built before its heading.
 */
#include "SXSelectionHtml.h"

#include "SXApplication.h"
#include "SXShownText.h"

#include "cmxCase.h"
#include "cmxTools.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneData.h"
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/ElementsQuery.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/IsosurfaceData.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/IsovolumeData.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Mat4d.h"
#include "PlatformIntegration/Qt/UtilsCore.h"

#include <QDebug>
#include <QObject>

#include <cmath>
#include <limits>
#include <memory>

using orv::UNDEFINED_SIZE_T;

namespace {

// The colours are pasted into unquoted bgcolor and color attributes, so a value with a space in it
// would end the attribute early.
const char* const SELECTION_HTML_MAIN_HEADING_BACKGROUND = "#dee3e7";
const char* const SELECTION_HTML_SECTION_HEADING_BACKGROUND = "#e7e7e7";
const char* const SELECTION_HTML_HEADING_TEXT = "#314dad";
const char* const SELECTION_HTML_LABEL_TEXT = "#555555";
const char* const SELECTION_HTML_LINK_TEXT = "#0000dd";
// Odd and even count table columns from one, not rows: tableLabels gives columns 1, 3 and 5 the
// odd shade and columns 2, 4 and 6 the even one.
const char* const SELECTION_HTML_HEADER_ODD = "#ececec";
const char* const SELECTION_HTML_HEADER_EVEN = "#f7f7f7";
const char* const SELECTION_HTML_CELL_ODD = "#f2f2f2";
const char* const SELECTION_HTML_CELL_EVEN = "#fcfcfc";
// Opens a table as wide as the page, for the heading bars. The bars are complete tables of their
// own; the value tables below them come from listTableStart, which sets no width.
const char* const SELECTION_HTML_TABLE_START = "<table border=0 cellpadding=2 cellspacing=0 width=100%>";
// A row of the element and element-node reports' main tables holds one label-value pair on its own lines.
const char* const SELECTION_HTML_ROW_OPEN = "            <tr>\n";
const char* const SELECTION_HTML_ROW_INDENT = "               ";
const char* const SELECTION_HTML_ROW_CLOSE = "            </tr>\n";

// The literal passed in is the lookup key for the translation, in the QObject context. Without a
// matching translation Qt hands back the literal itself, so changing a text here also cuts it off
// from its translations.
QString selectionHtmlText(const char* text)
{
    return QObject::tr(text);
}

QString selectionHtmlParagraph(const char* text)
{
    return QStringLiteral("<p>") + selectionHtmlText(text) + QStringLiteral("</p>");
}

// Takes the label and value cells as tableItem returns them and adds the row around them. The pair
// may itself contain a closing and opening row tag, as the text from coordinates does, and then
// yields several rows.
QString selectionHtmlRow(const QString& pair)
{
    return QLatin1String(SELECTION_HTML_ROW_OPEN) + QLatin1String(SELECTION_HTML_ROW_INDENT) + pair +
           QStringLiteral("\n") + QLatin1String(SELECTION_HTML_ROW_CLOSE);
}

// A result-table row of two cells: the label on the odd colour, the value on the even one.
QString selectionHtmlTwoCellRow(const QString& first, const QString& second)
{
    // The four values go in through one arg call, which replaces the markers in a single pass. A
    // result name that happens to contain "%3" therefore stays as it is; chained calls would treat
    // it as a marker.
    return QStringLiteral("<tr><td bgcolor=%1>%2</td> <td bgcolor=%3>%4</td></tr>")
        .arg(QLatin1String(SELECTION_HTML_CELL_ODD), first, QLatin1String(SELECTION_HTML_CELL_EVEN), second);
}

QString selectionHtmlTwoHeaderRow(const QString& first, const QString& second)
{
    return QStringLiteral("<tr><td bgcolor=%1><b>%2</b></td> <td bgcolor=%3><b>%4</b></td></tr>")
        .arg(QLatin1String(SELECTION_HTML_HEADER_ODD), first, QLatin1String(SELECTION_HTML_HEADER_EVEN), second);
}

// An in-report link: the address after "#" and the link text in the link colour.
QString selectionHtmlAnchor(const QString& address, const QString& text)
{
    // Neither argument is escaped here. Text that comes from the data, such as part names, has to
    // be escaped by the caller before it arrives.
    return QStringLiteral("<a href=\"#%1\"><font color=%2>%3</font></a>").arg(address, QLatin1String(SELECTION_HTML_LINK_TEXT), text);
}

// The text of a link to an element: its id, or "#" and the one-based index when the elements have no ids.
QString selectionHtmlElementLinkText(const orv::ug::DataElements* elements, size_t elementIndex)
{
    return elements->hasElementIds() ? QStringLiteral("%1").arg(elements->elementId(elementIndex))
                                     : QStringLiteral("#%1").arg(elementIndex + 1);
}

// Gives for example "(Per node)". A mapping outside the table of names yields bare brackets,
// because its user string is empty.
QString selectionHtmlMappingText(orv::ug::ResultMapping mapping)
{
    return QStringLiteral("(") + resultMappingToUserString(mapping) + QStringLiteral(")");
}

QString selectionHtmlScalarText(double value, SXSelectionHtml::SXValueCalculation mark, const QString& mappingText)
{
    if (orv::isUndefined(value))
        return mappingText.isEmpty() ? selectionHtmlText("Undefined")
                                     : selectionHtmlText("Undefined") + QStringLiteral(" ") + mappingText;
    return SXSelectionHtml::formattedValue(value, mark, mappingText);
}

// The mean of the values at the given places; undefined without places or when a place lies past the
// values or holds an undefined value.
template <class PlaceAt>
double selectionHtmlMean(size_t placeCount, size_t valueCount, const orv::ug::DataPartScalar* values, PlaceAt placeAt)
{
    // Without places the division at the end would be by zero, so the undefined marker, the
    // largest double, is returned instead. Callers print it as "Undefined".
    if (placeCount == 0) return std::numeric_limits<double>::max();
    double sum = 0.0;
    for (size_t i = 0; i < placeCount; ++i)
    {
        // The functor turns a running number into a position among the values. This lets node
        // lists, consecutive ranges and element-use lists share one loop.
        const size_t place = placeAt(i);
        if (place >= valueCount) return std::numeric_limits<double>::max();
        const double value = values->value(place);
        // One undefined value makes the whole mean undefined. Adding the marker into the sum would
        // give a huge number that looks like a result.
        if (orv::isUndefined(value)) return std::numeric_limits<double>::max();
        sum += value;
    }
    // For the four values 1, 2, 3 and 6 the sum is 12 and the mean 3. Every place has the same
    // weight, whatever the size or shape of the element.
    return sum / static_cast<double>(placeCount);
}

// Mean of a per-node result over an element's node list.
double selectionHtmlNodeMean(const std::vector<unsigned int>& nodeList, const orv::ug::DataPartScalar* values)
{
    return selectionHtmlMean(nodeList.size(), values->count(), values, [&nodeList](size_t i) { return size_t{nodeList[i]}; });
}

// Mean of a per-element-node result over an element's own values (start index and node count).
double selectionHtmlElementNodeMean(size_t start, size_t nodeCount, const orv::ug::DataPartScalar* values)
{
    // This has to be tested before the start is added to, since the marker for "no start" plus an
    // offset could wrap round to a small index that looks valid.
    if (start == UNDEFINED_SIZE_T) return std::numeric_limits<double>::max();
    // With start 8 and four nodes the places are 8, 9, 10 and 11. The count check in
    // selectionHtmlMean covers a range that runs past the values.
    return selectionHtmlMean(nodeCount, values->count(), values, [start](size_t i) { return start + i; });
}

// The part result of a scalar, vector or displacement result at the part index; null for a null result or
// an index the result does not reach.
template <class Result>
auto selectionHtmlResultPart(const Result* result, size_t partIndex) -> decltype(result->part(partIndex))
{
    // The null test comes first and the range test second, so part is called just with an index
    // the result covers. An undefined part index is meant to fail the range test as well.
    return result && partIndex < result->partCount() ? result->part(partIndex) : nullptr;
}

// The displaced positions of the part when the model shows displacement on it.
const orv::ug::DataPartDisplacement* selectionHtmlShownDisplacement(orv::ug::UnstructGridModel* model,
                                                                    const orv::ug::DataResultGroup* group,
                                                                    size_t geometryIndex, int partId, size_t partIndex)
{
    // Each step below can rule displacement out, and the caller then shows the original node
    // positions. Null is thus a normal answer here and not an error.
    if (!model || !group) return nullptr;
    const int displacementId = model->modelSpec().displacementResultId();
    // A negative id means that the model has no displacement result chosen.
    if (displacementId < 0) return nullptr;
    const orv::ug::DataSource* source = model->dataSource();
    // The geometry index is checked against the source first, so that the part settings are asked
    // about a geometry that exists.
    if (!source || geometryIndex >= source->geometryCountPerState()) return nullptr;
    const orv::ug::PartSettings* settings = model->partSettings(geometryIndex, partId);
    // Displacement can be switched per part, so a result chosen for the model is not enough: the
    // part's own settings have to show it too.
    if (!settings || !settings->displacementVisible()) return nullptr;
    const size_t index = group->displacementIndex(displacementId);
    if (index == UNDEFINED_SIZE_T) return nullptr;
    const orv::ug::DataResultDisplacement* displacement = group->displacement(index);
    return selectionHtmlResultPart(displacement, partIndex);
}

// The factor by which the model scales the displacements of the result for display; 1 without one.
double selectionHtmlDisplacementScale(orv::ug::UnstructGridModel* model, int resultId)
{
    const orv::ug::DisplacementSettings* settings = model ? model->displacementSettings(resultId) : nullptr;
    const double factor = settings ? settings->scaleFactor() : 1.0;
    // The caller divides by this factor. Zero, an almost zero factor, infinity and NaN would spoil
    // the quotient, so each of them is replaced by 1. Negative factors pass, because the size is
    // tested without the sign.
    return std::isfinite(factor) && std::fabs(factor) >= 1e-60 ? factor : 1.0;
}

// The fringes result the model shows and its part result for the part index (either may be null).
std::pair<const orv::ug::DataResultScalar*, const orv::ug::DataPartScalar*>
selectionHtmlFringes(const orv::ug::UnstructGridModel* model, const orv::ug::DataResultGroup* group, size_t partIndex)
{
    // Both halves of the pair are null when no fringes result can be found. When the result exists
    // but has nothing for this part, the first half is set and the second is null, which lets the
    // callers still print a row with the name and "N/A".
    if (!model || !group) return {nullptr, nullptr};
    const int fringesId = model->modelSpec().fringesResultId();
    if (fringesId < 0) return {nullptr, nullptr};
    const size_t index = group->scalarIndex(fringesId);
    if (index == UNDEFINED_SIZE_T) return {nullptr, nullptr};
    const orv::ug::DataResultScalar* scalar = group->scalar(index);
    if (!scalar) return {nullptr, nullptr};
    return {scalar, selectionHtmlResultPart(scalar, partIndex)};
}

// Works on its own copy of the position, so the caller's vector keeps its value. Without a result
// group, a transformation or an entry for the part, the position comes back unchanged.
orv::Vec3d selectionHtmlTransformed(orv::Vec3d position, const orv::ug::DataResultGroup* group, size_t partIndex)
{
    const orv::ug::DataResultTransformation* transformation = group ? group->transformation() : nullptr;
    if (transformation && partIndex < transformation->partCount()) position.transformPoint(transformation->part(partIndex));
    return position;
}

// The index of the element's first element-node value, or undefined.
size_t selectionHtmlElementStart(const orv::ug::DataElements* elements, const orv::ug::DataNodes* nodes,
                                 size_t elementIndex)
{
    // Element and node data are both needed to build the query, and the element has to exist
    // before its start is asked for. Callers compare the answer with UNDEFINED_SIZE_T before
    // adding a local index.
    if (!elements || !nodes || elementIndex >= elements->elementCount()) return UNDEFINED_SIZE_T;
    orv::ug::ElementsQuery query(elements, nodes);
    return query.elementStartIndex(elementIndex);
}

// Supplies the noun for the headings of the cut and iso reports. Other item types get an empty
// text; cutIsoReport leaves before asking for those.
QString selectionHtmlKindText(orv::ug::HitItem::ItemType type)
{
    switch (type)
    {
    case orv::ug::HitItem::CUTTING_PLANE:
        return selectionHtmlText("Cutting plane");
    case orv::ug::HitItem::ISOSURFACE:
        return selectionHtmlText("Isosurface");
    case orv::ug::HitItem::ISOVOLUME:
        return selectionHtmlText("Isovolume");
    default:
        return QString();
    }
}

} // namespace

// What lookUpPart finds for the hit, gathered once per report. The pointers are borrowed from the
// model's data and are not freed here. After a successful lookup state, geometry and part are set,
// whereas results, nodes and elements may still be null and are tested by the reports.
struct SXSelectionHtml::ReportContext
{
    const orv::ug::DataSource* dataSource = nullptr;
    const orv::ug::DataState* state = nullptr;
    const orv::ug::DataGeometry* geometry = nullptr;
    const orv::ug::DataResultGroup* results = nullptr;
    const orv::ug::DataPart* part = nullptr;
    const orv::ug::DataNodes* nodes = nullptr;
    const orv::ug::DataElements* elements = nullptr;
    size_t partIndex = UNDEFINED_SIZE_T;
    int partId = -1;
};

// Five significant digits with a minimum width of five. 1.5 is padded with blanks on the left,
// which HTML collapses, and 123456 becomes "1.2346e+05".
const char* const SXSelectionHtml::m_numericFormat = "%5.5g";
// QT_TR_NOOP marks the names for the translation tools but leaves them untranslated in the table;
// resultMappingToUserString translates at the time of use. The array size is fixed, so a further
// mapping needs the 4 raised as well.
const std::pair<orv::ug::ResultMapping, const char*> SXSelectionHtml::resultMappingToUserStringData[4] = {
    {orv::ug::PER_ELEMENT, QT_TR_NOOP("Per element")},
    {orv::ug::PER_NODE, QT_TR_NOOP("Per node")},
    {orv::ug::PER_ELEMENT_NODE, QT_TR_NOOP("Per element node")},
    {orv::ug::PER_ELEMENT_SURFACE, QT_TR_NOOP("Per element surface")}};
// Filled during static initialisation from the array just above. Both are defined in the same
// source file, and definitions there are initialised in order, so the array has to stay ahead of
// the map.
std::map<orv::ug::ResultMapping, QString> SXSelectionHtml::resultMappingToUserStringDataMap = [] {
    std::map<orv::ug::ResultMapping, QString> map;
    for (const auto& entry : SXSelectionHtml::resultMappingToUserStringData)
        map[entry.first] = QString::fromLatin1(entry.second);
    return map;
}();

QString resultMappingToUserString(orv::ug::ResultMapping mapping)
{
    // The map holds the untranslated texts; an unknown mapping is remembered with an empty text.
    const QString& text = SXSelectionHtml::resultMappingToUserStringDataMap[mapping];
    // The translation is looked up on every call, so a language changed at run time takes effect
    // without rebuilding the map. The temporary Latin-1 bytes live until tr has returned.
    return text.isEmpty() ? QString() : QObject::tr(text.toLatin1().constData());
}

// Keeps its own hit item, since the element-node report may write a node index into it. The cache
// key starts as undefined, which matches a hit without a node: nodeUse then answers with the empty
// list straight away. The model pointer may be null, and the reports check for it.
SXSelectionHtml::SXSelectionHtml(orv::ug::UnstructGridModel* model, const orv::ug::HitItem& hitItem,
                                 cmx::SelectionManager::PickObjectType pickObjectType)
    : m_model(model), m_hitItem(hitItem), m_pickObjectType(pickObjectType), m_nodeUseNodeIndex(UNDEFINED_SIZE_T)
{
}

SXSelectionHtml::~SXSelectionHtml() = default;

const char* SXSelectionHtml::numericFormat()
{
    return m_numericFormat;
}

// ---- Dispatch and checks ----

QString SXSelectionHtml::htmlDescription(bool showDetails)
{
    // Stays empty when no report applies or the item is not held, and the fallback title at the
    // end then takes over.
    QString text;
    if (m_hitItem.itemType() == orv::ug::HitItem::PART)
    {
        // An item the model does not hold gets no report (and no heading with its links).
        QString heading;
        // Kept apart from the heading so that an empty body can suppress the heading as well. A
        // failed lookup gives a body with a message such as "No data part", which is not empty and
        // so appears under the heading.
        QString body;
        switch (m_pickObjectType)
        {
        case cmx::SelectionManager::NODES:
            // The flag is inverted because the link offers the other state: a report with details
            // gets a link to hide them, and one without gets a link to show them.
            heading = titleWithDetailsLink(selectionHtmlText("Node"), !showDetails);
            body = nodeInfo(false, showDetails);
            break;
        case cmx::SelectionManager::ELEMENT_NODES:
            // The body may write the derived node index into m_hitItem, so it runs before the
            // heading here, unlike in the neighbouring cases.
            body = elementNodeInfo(false, showDetails);
            // The heading's details link needs the element-local node index only; build it afterwards so
            // that a derived node index is in place for the back link.
            heading = titleWithDetailsLink(selectionHtmlText("Element node"), !showDetails);
            break;
        case cmx::SelectionManager::ELEMENTS:
            heading = titleWithDetailsLink(selectionHtmlText("Element"), !showDetails);
            body = elementInfo(false, showDetails);
            break;
        case cmx::SelectionManager::PARTS:
            // No separate heading is built, because the part report starts with its own title
            // containing the part name.
            body = objectInfoPart();
            break;
        default:
            break;
        }
        if (!body.isEmpty()) text = heading + body;
    }
    else if (m_hitItem.itemType() == orv::ug::HitItem::CUTTING_PLANE ||
             m_hitItem.itemType() == orv::ug::HitItem::ISOSURFACE || m_hitItem.itemType() == orv::ug::HitItem::ISOVOLUME)
    {
        // Picking elements on these surfaces reports a polygon, picking nodes reports a point, and
        // picking parts describes the whole object. Element-node picking has no case and ends at
        // "No information available."
        switch (m_pickObjectType)
        {
        case cmx::SelectionManager::ELEMENTS:
            text = cutIsoInfoElement(true, showDetails);
            break;
        case cmx::SelectionManager::PARTS:
            text = cutIsoInfoPart(true, showDetails);
            break;
        case cmx::SelectionManager::NODES:
            text = cutIsoInfoPoint(true, showDetails);
            break;
        default:
            break;
        }
    }
    if (text.isEmpty()) text = title(selectionHtmlText("No information available."), QString(), QString());
    return text;
}

// Tells whether the indices stored in a hit still fit the model, for instance after the data was
// replaced. For cutting planes, isosurfaces and isovolumes the item index alone decides; state and
// pick type are not looked at. For parts the path from state to geometry to part is followed, and
// then the index that the pick type needs is checked.
bool SXSelectionHtml::hitItemInModel(const orv::ug::UnstructGridModel* model, const orv::ug::HitItem& hitItem,
                                     cmx::SelectionManager::PickObjectType pickObjectType)
{
    if (!model) return false;
    const size_t itemIndex = hitItem.itemIndex();
    switch (hitItem.itemType())
    {
    case orv::ug::HitItem::CUTTING_PLANE:
        return itemIndex < model->cuttingPlaneCount();
    case orv::ug::HitItem::ISOSURFACE:
        return itemIndex < model->isosurfaceCount();
    case orv::ug::HitItem::ISOVOLUME:
        return itemIndex < model->isovolumeCount();
    case orv::ug::HitItem::PART:
        break;
    default:
        return false;
    }
    const orv::ug::DataSource* source = model->dataSource();
    // An unknown state id gives UNDEFINED_SIZE_T, which has to be caught before it is used to
    // fetch a state. The geometry lookup that follows depends on the state in the same way.
    const size_t stateIndex = source ? source->stateIndex(hitItem.stateId()) : UNDEFINED_SIZE_T;
    const orv::ug::DataState* state = stateIndex != UNDEFINED_SIZE_T ? source->state(stateIndex) : nullptr;
    const orv::ug::DataGeometry* geometry =
        state && hitItem.geometryIndex() < state->geometryCount() ? state->geometry(hitItem.geometryIndex()) : nullptr;
    if (!geometry || hitItem.itemId() < 0) return false;
    const orv::ug::DataPart* part = geometry->part(geometry->partIndex(hitItem.itemId()));
    if (!part) return false;
    const orv::ug::DataElements* elements = part->elements();
    const orv::ug::DataNodes* nodes = part->nodes();
    // Missing element or node data counts as zero entries. The index comparisons below then fail
    // by themselves and need no separate null tests.
    const size_t elementCount = elements ? elements->elementCount() : 0;
    const size_t nodeCount = nodes ? nodes->nodeCount() : 0;
    switch (pickObjectType)
    {
    case cmx::SelectionManager::PARTS:
        return true;
    case cmx::SelectionManager::ELEMENTS:
        return hitItem.elementIndex() < elementCount;
    case cmx::SelectionManager::NODES:
        return hitItem.nodeIndex() < nodeCount;
    case cmx::SelectionManager::ELEMENT_NODES:
        // The element index is tested first: with no element data the count is zero, evaluation
        // stops there and the null pointer is not used. An undefined node index is accepted,
        // because elementNodeInfo can derive it from the element and local index; a node index
        // that is given must exist.
        return hitItem.elementIndex() < elementCount &&
               hitItem.elementLocalNodeIndex() < elements->nodesPerElement(hitItem.elementIndex()) &&
               (hitItem.nodeIndex() == UNDEFINED_SIZE_T || hitItem.nodeIndex() < nodeCount);
    default:
        return false;
    }
}

// Walks from model to state, geometry and part, and stops at the first gap with a ready-made
// paragraph in failure. On false the context is partly filled and should not be used. On true the
// callers may use m_model, state, geometry and part without further null tests.
bool SXSelectionHtml::lookUpPart(ReportContext* context, QString* failure) const
{
    if (!m_model)
    {
        *failure = selectionHtmlParagraph("No Unstruct Grid Model");
        return false;
    }
    // For hits on parts the item id is the part id. It is not an index: the geometry translates it
    // into one further down.
    context->partId = m_hitItem.itemId();
    if (context->partId < 0)
    {
        *failure = selectionHtmlParagraph("No valid global part id");
        return false;
    }
    context->dataSource = m_model->dataSource();
    const size_t stateIndex = context->dataSource ? context->dataSource->stateIndex(m_hitItem.stateId()) : UNDEFINED_SIZE_T;
    context->state = stateIndex != UNDEFINED_SIZE_T ? context->dataSource->state(stateIndex) : nullptr;
    if (!context->state)
    {
        *failure = selectionHtmlParagraph("No data state");
        return false;
    }
    // When the index is out of range, geometry keeps its initial null and the test below reports
    // it.
    if (m_hitItem.geometryIndex() < context->state->geometryCount())
        context->geometry = context->state->geometry(m_hitItem.geometryIndex());
    if (!context->geometry)
    {
        *failure = selectionHtmlParagraph("No data geometry");
        return false;
    }
    context->partIndex = context->geometry->partIndex(context->partId);
    context->part = context->geometry->part(context->partIndex);
    if (!context->part)
    {
        *failure = selectionHtmlParagraph("No data part");
        return false;
    }
    // The last three may be null without failing the lookup. A part without results or elements
    // can still be described, so each report decides for itself what it needs.
    context->results = context->state->results(context->geometry);
    context->nodes = context->part->nodes();
    context->elements = context->part->elements();
    return true;
}

// Lists the elements around the picked node as pairs of element index and the node's local place
// in it, both counted from zero. Finding them means a pass over all elements of the part, so the
// list is kept for the result row and the connectivity table of one report. The reference stays
// valid, but its content changes once the hit's node index does.
const std::vector<std::pair<size_t, size_t>>& SXSelectionHtml::nodeUse(const orv::ug::DataElements* elements,
                                                                      const orv::ug::DataNodes* nodes) const
{
    const size_t nodeIndex = m_hitItem.nodeIndex();
    // The node index is the sole key. That is enough while the hit stays on one part; anything
    // that moves m_hitItem to another part would also have to reset this key.
    if (m_nodeUseNodeIndex == nodeIndex) return m_nodeUse;
    m_nodeUse.clear();
    // The key is stored before the checks, so an empty answer is remembered too and not worked out
    // again.
    m_nodeUseNodeIndex = nodeIndex;
    if (!elements || !nodes || nodeIndex >= nodes->nodeCount()) return m_nodeUse;
    orv::ug::ElementsQuery query(elements, nodes);
    const size_t elementCount = elements->elementCount();
    for (size_t e = 0; e < elementCount; ++e)
    {
        // An element appears at most once in the list, with the one place the query returns.
        // Elements that do not use the node answer with UNDEFINED_SIZE_T and are passed over.
        const size_t place = query.elementLocalNodeIndexFromElementAndNodeIndex(e, nodeIndex);
        if (place != UNDEFINED_SIZE_T)
            m_nodeUse.emplace_back(e, place);
        else if (elements->nodesPerElement(e) == 0)
            qDebug().noquote() << QStringLiteral("SXSelectionHtml::nodeInfo: element %1 has no nodes").arg(e);
    }
    return m_nodeUse;
}

// ---- HTML pieces ----

QString SXSelectionHtml::title(const QString& text, const QString& anchorName, const QString& trailingHtml)
{
    // The anchor is a jump target inside the heading cell and is left out when no name is given.
    const QString anchor = anchorName.isEmpty() ? QString() : QStringLiteral("<a name=\"%1\"></a>").arg(anchorName);
    if (!trailingHtml.isEmpty()) qDebug().noquote() << QStringLiteral("title: BackLink: %1").arg(trailingHtml);
    return QLatin1String(SELECTION_HTML_TABLE_START) +
           QStringLiteral("<tr bgcolor=%1> <td valign=center nowrap><font color=%2 size=%3><b>%4%5</b></font></td>%6</tr></table>")
               .arg(QLatin1String(SELECTION_HTML_MAIN_HEADING_BACKGROUND), QLatin1String(SELECTION_HTML_HEADING_TEXT),
                    QStringLiteral("5"), anchor, text, trailingHtml);
}

QString SXSelectionHtml::subTitle(const QString& text)
{
    return QLatin1String(SELECTION_HTML_TABLE_START) +
           QStringLiteral("<tr bgcolor=%1> <td align=left valign=center nowrap><font color=%2 size=%3><b>%4</b></font></td></tr></table>")
               .arg(QLatin1String(SELECTION_HTML_SECTION_HEADING_BACKGROUND), QLatin1String(SELECTION_HTML_HEADING_TEXT),
                    QStringLiteral("4"), text);
}

// Builds the heading bar of the node, element and element-node reports: title on the left, the
// link back to the picked item after it, and the details link on the right. The details link
// repeats the address of the item shown, so following it asks for the same report with the other
// setting.
QString SXSelectionHtml::titleWithDetailsLink(const QString& text, bool showDetailsLink) const
{
    const QString linkText = showDetailsLink ? selectionHtmlText("Show details") : selectionHtmlText("Hide details");
    QString detailsLink;
    switch (m_pickObjectType)
    {
    case cmx::SelectionManager::ELEMENTS:
        detailsLink = detailsItemLinkIndex(showDetailsLink, QStringLiteral("ELEMENT"), m_hitItem.elementIndex(), linkText,
                                           m_hitItem.itemId());
        break;
    case cmx::SelectionManager::NODES:
        detailsLink = detailsItemLinkIndex(showDetailsLink, QStringLiteral("NODE"), m_hitItem.nodeIndex(), linkText,
                                           m_hitItem.itemId());
        break;
    case cmx::SelectionManager::ELEMENT_NODES:
        // An element node needs two indices, so this case uses the overload that takes element and
        // local index.
        detailsLink = detailsItemLinkIndex(showDetailsLink, QStringLiteral("ELEMENTNODE"), m_hitItem.elementIndex(),
                                           m_hitItem.elementLocalNodeIndex(), linkText, m_hitItem.itemId());
        break;
    default:
        break;
    }
    return QLatin1String(SELECTION_HTML_TABLE_START) +
           QStringLiteral("<tr bgcolor=%1> <td align=left valign=center nowrap><font color=%2 size=%3><b>%4</b></font></td>%5<td align=right valign=center>%6</td> </tr></table>")
               .arg(QLatin1String(SELECTION_HTML_MAIN_HEADING_BACKGROUND), QLatin1String(SELECTION_HTML_HEADING_TEXT),
                    QStringLiteral("5"), text, backLink(), detailsLink);
}

QString SXSelectionHtml::listTableStart()
{
    return QStringLiteral("<table border=0 cellpadding=%1 cellspacing=%2>").arg(2).arg(2);
}

// Writes a header row as wide as the last label that is not empty. An empty label in front of it
// still gets its cell, so the columns below keep their place. In the element's node list the sixth
// label is empty when there are no values, and the row then has five cells.
QString SXSelectionHtml::tableLabels(const QString& label1, const QString& label2, const QString& label3,
                                     const QString& label4, const QString& label5, const QString& label6)
{
    const QString* labels[] = {&label1, &label2, &label3, &label4, &label5, &label6};
    int cellCount = 1;
    // Searches from the back. The first label always gets a cell, which is why the loop stops at 2
    // and the count starts at 1.
    for (int k = 6; k >= 2; --k)
    {
        if (!labels[k - 1]->isEmpty())
        {
            cellCount = k;
            break;
        }
    }
    QString row = QStringLiteral("<tr> ");
    for (int k = 1; k <= cellCount; ++k)
    {
        if (k > 1) row += QStringLiteral(" ");
        row += QStringLiteral("<td bgcolor=%1><b>%2</b></td>")
                   .arg(QLatin1String(k % 2 == 1 ? SELECTION_HTML_HEADER_ODD : SELECTION_HTML_HEADER_EVEN), *labels[k - 1]);
    }
    return row + QStringLiteral(" </tr>");
}

// Returns a label cell and a value cell without the surrounding row tags, which are the caller's
// business. The value goes in as markup: the element image depends on that, and names from the
// data have to be escaped beforehand. With a link, the value becomes the text of an anchor.
QString SXSelectionHtml::tableItem(const QString& label, const QString& value, const QString& link, int columnSpan)
{
    const QString span = columnSpan > 0 ? QStringLiteral(" colspan=%1").arg(columnSpan) : QString();
    if (link.isEmpty())
        return QStringLiteral("<td><font color=%1>%2</font></td><td%3>%4</td>")
            .arg(QLatin1String(SELECTION_HTML_LABEL_TEXT), label, span, value);
    return QStringLiteral("<td><font color=%1>%2</font></td><td%3>%4</td>")
        .arg(QLatin1String(SELECTION_HTML_LABEL_TEXT), label, span, selectionHtmlAnchor(link, value));
}

QString SXSelectionHtml::tableItem(const QString& label, long long value, const QString& link)
{
    return tableItem(label, QString::number(value), link, 0);
}

// Prints a position within a total, such as "3 of 12". Callers add one to zero-based indices
// before they pass them.
QString SXSelectionHtml::tableItem(const QString& label, long long a, long long b)
{
    return tableItem(label, QStringLiteral("%1 %2 %3").arg(QString::number(a), selectionHtmlText("of"), QString::number(b)),
                     QString(), 0);
}

// An undefined value reads "N/A" here, whereas the result rows write "Undefined" through
// selectionHtmlScalarText.
QString SXSelectionHtml::tableItem(const QString& label, double value, SXValueCalculation calculation)
{
    const QString text = orv::isUndefined(value) ? selectionHtmlText("N/A") : formattedValue(value, calculation, QString());
    return tableItem(label, text, QString(), 0);
}

QString SXSelectionHtml::tableItem(const QString& label, const orv::Vec3d& value, SXValueCalculation calculation)
{
    const QString text =
        orv::isUndefined(value.length()) ? selectionHtmlText("N/A") : formattedValue(value, calculation, QString());
    return tableItem(label, text, QString(), 0);
}

// Builds the address of a node or element: index 41 of kind ELEMENT in part 3 gives
// "#ELEMENT,42$3". The index is raised by one in the address, so whoever reads the link has to
// take it off again. The part id goes in unchanged.
QString SXSelectionHtml::itemLinkIndex(const QString& kind, size_t index, const QString& text, int partId)
{
    return selectionHtmlAnchor(QStringLiteral("%1,%2$%3").arg(kind, QString::number(index + 1), QString::number(partId)), text);
}

// Same address as itemLinkIndex with the wanted setting at the end, for example
// "#NODE,42$3,details" or "#NODE,42$3,nodetails".
QString SXSelectionHtml::detailsItemLinkIndex(bool show, const QString& kind, size_t index, const QString& text, int partId)
{
    return selectionHtmlAnchor(QStringLiteral("%1,%2$%3,%4")
                                   .arg(kind, QString::number(index + 1), QString::number(partId),
                                        show ? QStringLiteral("details") : QStringLiteral("nodetails")),
                               text);
}

// The element and local node index are joined by a dot, both one-based: element index 41, local
// index 1 and part 3 give "#ELEMENTNODE,42.2$3,details".
QString SXSelectionHtml::detailsItemLinkIndex(bool show, const QString& kind, size_t elementIndex, size_t localNodeIndex,
                                              const QString& text, int partId)
{
    return selectionHtmlAnchor(QStringLiteral("%1,%2.%3$%4,%5")
                                   .arg(kind, QString::number(elementIndex + 1), QString::number(localNodeIndex + 1),
                                        QString::number(partId), show ? QStringLiteral("details") : QStringLiteral("nodetails")),
                               text);
}

// Offers a way back once the user has followed links away from the item picked in the view. It
// compares the active case's current pick with the hit this report describes, and returns an empty
// text when they agree, when there is no active case, or when the pick is neither an element nor a
// node.
QString SXSelectionHtml::backLink() const
{
    SXApplication* application = SXApplication::instance();
    cmx::Case* activeCase = application ? application->activeCase() : nullptr;
    const cmx::SelectionManager* selection = activeCase ? activeCase->selectionManager() : nullptr;
    if (!selection) return QString();
    const orv::ug::HitItem picked = selection->hitItem();
    const cmx::SelectionManager::PickObjectType pickedType = cmx::SelectionManager::pickObjectType();
    // With equal pick types the indices decide. If element 11 was picked and element 17 is shown,
    // a link is due; if 11 is shown, it would lead to the page itself. Pick types without an index
    // comparison, such as parts, also end here with no link.
    if (pickedType == m_pickObjectType)
    {
        const bool otherElement =
            pickedType == cmx::SelectionManager::ELEMENTS && picked.elementIndex() != m_hitItem.elementIndex();
        const bool otherNode = pickedType == cmx::SelectionManager::NODES && picked.nodeIndex() != m_hitItem.nodeIndex();
        if (!otherElement && !otherNode) return QString();
    }
    if (pickedType != cmx::SelectionManager::ELEMENTS && pickedType != cmx::SelectionManager::NODES)
    {
        qDebug().noquote() << QStringLiteral("backLink: Unexpected pickObjectType %1, only handling element and node here...")
                                  .arg(QString::fromStdWString(selection->pickObjectTypeStr()));
        return QString();
    }
    // From here on the pick is either an element or a node, so one flag is enough to tell them
    // apart.
    const bool element = pickedType == cmx::SelectionManager::ELEMENTS;
    const size_t index = element ? picked.elementIndex() : picked.nodeIndex();
    // A stored hit without the index (nothing picked yet) has nowhere to lead back to.
    if (index == UNDEFINED_SIZE_T) return QString();

    const orv::ug::DataSource* source = m_model ? m_model->dataSource() : nullptr;
    // The picked item may belong to another state, geometry or part than the one shown, so it is
    // looked up from its own hit. A gap on the way does not suppress the link; it just leaves the
    // number in its "#" form.
    const size_t stateIndex = source ? source->stateIndex(picked.stateId()) : UNDEFINED_SIZE_T;
    const orv::ug::DataState* state = stateIndex != UNDEFINED_SIZE_T ? source->state(stateIndex) : nullptr;
    const orv::ug::DataGeometry* geometry =
        state && picked.geometryIndex() < state->geometryCount() ? state->geometry(picked.geometryIndex()) : nullptr;
    const orv::ug::DataPart* part = geometry ? geometry->part(geometry->partIndex(picked.itemId())) : nullptr;

    // Fallback text when the item's id cannot be read: index 11 appears as "#12". An id, when
    // there is one, replaces it without the "#".
    QString number = QStringLiteral("#%1").arg(index + 1);
    if (element)
    {
        const orv::ug::DataElements* elements = part ? part->elements() : nullptr;
        if (elements && index < elements->elementCount()) number = selectionHtmlElementLinkText(elements, index);
        return itemLinkIndex(QStringLiteral("ELEMENT"), index,
                             selectionHtmlText("Back to picked element") + QStringLiteral(" ") + number, picked.itemId());
    }
    const orv::ug::DataNodes* nodes = part ? part->nodes() : nullptr;
    if (nodes && nodes->hasNodeIds() && index < nodes->nodeCount()) number = QStringLiteral("%1").arg(nodes->nodeId(index));
    return itemLinkIndex(QStringLiteral("NODE"), index, selectionHtmlText("Back to picked node") + QStringLiteral(" ") + number,
                         picked.itemId());
}

// The picture comes from the application's Qt resources, so the report needs no file on disk for
// it.
QString SXSelectionHtml::elementTypeImage(orv::ug::Element::Type type)
{
    return QStringLiteral("<img src=\"qrc:/Elements/%1\">")
        .arg(orv::qt::UtilsCore::toQString(SXElementTools::elementTypeIconFileName(type)));
}

QString SXSelectionHtml::formattedValue(double value, SXValueCalculation calculation, const QString& trailingText)
{
    // QString::asprintf formats in the "C" numeric locale whatever the process's locale.
    QString text = QString::asprintf(m_numericFormat, value);
    if (calculation == VALUE_CALCULATION_INTERPOLATED)
        text += QStringLiteral(" (") + selectionHtmlText("interpolated") + QStringLiteral(")");
    if (!trailingText.isEmpty()) text += QStringLiteral(" ") + trailingText;
    return text;
}

// Writes the three components with the scalar format, separated by commas. The interpolation mark
// and the trailing text follow once, for the vector as a whole.
QString SXSelectionHtml::formattedValue(const orv::Vec3d& value, SXValueCalculation calculation,
                                        const QString& trailingText)
{
    // Expands to "%5.5g, %5.5g, %5.5g", so a change to m_numericFormat reaches vectors as well.
    // The format has to take exactly one double, since the call below passes exactly three.
    const QByteArray format = QStringLiteral("%1, %2, %3")
                                  .arg(QLatin1String(m_numericFormat), QLatin1String(m_numericFormat),
                                       QLatin1String(m_numericFormat))
                                  .toLatin1();
    QString text = QString::asprintf(format.constData(), value.x(), value.y(), value.z());
    if (calculation == VALUE_CALCULATION_INTERPOLATED)
        text += QStringLiteral(" (") + selectionHtmlText("interpolated") + QStringLiteral(")");
    if (!trailingText.isEmpty()) text += QStringLiteral(" ") + trailingText;
    return text;
}

// Looks the name up in the source's directory. Without a model, source or directory, or with an
// empty name, the answer is "N/A", so callers can put it in a table cell without a test.
QString SXSelectionHtml::resultName(SXResultType type, int resultId) const
{
    const orv::ug::DataSource* source = m_model ? m_model->dataSource() : nullptr;
    const orv::ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    QString name;
    if (directory)
    {
        // Whatever is neither scalar nor vector is looked up as a displacement.
        const orv::ug::ResultType kind = type == RESULT_TYPE_SCALAR   ? orv::ug::SCALAR
                                         : type == RESULT_TYPE_VECTOR ? orv::ug::VECTOR
                                                                      : orv::ug::DISPLACEMENT;
        const orv::Str shown = SXLKTools::shownResultName(directory, kind, resultId);
        name = QString::fromWCharArray(shown.c_str(), static_cast<int>(shown.size()));
    }
    // The name comes from the file: escaped, it reads literally and cannot add markup or links.
    return name.isEmpty() ? selectionHtmlText("N/A") : name.toHtmlEscaped();
}

// Returns escaped text, ready for title and tableItem; escaping it again would make the entities
// visible.
QString SXSelectionHtml::partNameText(const ReportContext& context) const
{
    const orv::ug::DataSourceDirectory* directory = context.dataSource ? context.dataSource->directory() : nullptr;
    const orv::Str name = SXLKTools::shownPartName(directory, m_hitItem.geometryIndex(), context.partIndex);
    return QString::fromWCharArray(name.c_str(), static_cast<int>(name.size())).toHtmlEscaped();
}

// Part addresses differ from those of nodes and elements: "PART,3" holds the part id as it is,
// with no one-based index and no "$" section.
QString SXSelectionHtml::partLink(const ReportContext& context) const
{
    return tableItem(selectionHtmlText("Part"), partNameText(context), QStringLiteral("PART,%1").arg(context.partId), 0);
}

// ---- Part report ----

QString SXSelectionHtml::objectInfoPart()
{
    // Describes the picked part and, when several parts are selected, lists them underneath.
    // Unlike the other reports on parts it writes its own heading.
    ReportContext context;
    QString failure;
    if (!lookUpPart(&context, &failure)) return failure;

    QString typeName;
    const orv::ug::DataElements* elements = context.elements;
    if (elements && elements->elementCount() > 0)
    {
        const orv::ug::Element::Type first = elements->elementType(0);
        bool single = true;
        const size_t count = elements->elementCount();
        // Stops at the first element whose type differs from that of element 0, so just a uniform
        // part is scanned to its end. A part without elements skips this and leaves the type cell
        // empty.
        for (size_t e = 1; e < count && single; ++e) single = elements->elementType(e) == first;
        typeName = single ? orv::qt::UtilsCore::toQString(SXElementTools::elementTypeToString(first))
                          : selectionHtmlText("Multiple");
    }

    QString text = title(QStringLiteral("%1 \"%2\"").arg(selectionHtmlText("Part"), partNameText(context)), QString(),
                         backLink()) +
                   QStringLiteral("\n");
    // Ends one row and opens the next, so it goes between items. The last item is followed by the
    // plain end of row instead.
    const QString separator = QStringLiteral("</tr><tr>\n");
    text += listTableStart() + QStringLiteral("<tr>\n");
    text += tableItem(selectionHtmlText("Geometry index"), static_cast<long long>(m_hitItem.geometryIndex()), QString()) + separator;
    text += tableItem(selectionHtmlText("Part ID"), static_cast<long long>(context.partId), QString()) + separator;
    if (elements)
        text += tableItem(selectionHtmlText("Num elements"), static_cast<long long>(elements->elementCount()), QString()) +
                separator;
    // A part without node data is reported with 0 nodes, whereas the element row above is left out
    // when there is no element data.
    const size_t nodeCount = context.nodes ? context.nodes->nodeCount() : 0;
    text += tableItem(selectionHtmlText("Num nodes"), static_cast<long long>(nodeCount), QString()) + separator;
    text += tableItem(selectionHtmlText("Element type"), typeName, QString(), 0) + separator;
    text += tableItem(selectionHtmlText("Part index"), static_cast<long long>(context.partIndex + 1),
                      static_cast<long long>(context.geometry->partCount()));
    text += QStringLiteral("</tr>\n</table>\n");

    SXApplication* application = SXApplication::instance();
    cmx::Case* activeCase = application ? application->activeCase() : nullptr;
    const cmx::SelectionManager* selection = activeCase ? activeCase->selectionManager() : nullptr;
    // With a single selected part the list would repeat the report above, so it needs part picking
    // and more than one entry.
    if (selection && cmx::SelectionManager::pickObjectType() == cmx::SelectionManager::PARTS &&
        selection->partIds().size() > 1)
    {
        const orv::ug::DataSourceDirectory* directory = context.dataSource->directory();
        QString list = title(selectionHtmlText("All selected parts") + QStringLiteral(": "), QString(), QString());
        list += listTableStart();
        list += tableLabels(selectionHtmlText("Part name"), selectionHtmlText("Geometry"), selectionHtmlText("Part ID"),
                            QString(), QString(), QString());
        for (const cmx::Part& selected : selection->partIds())
        {
            const size_t index = context.geometry->partIndex(selected.partId());
            // A part id the geometry does not know gives an empty name. Its row is still written
            // with geometry and id, so the list has as many rows as there are selected parts.
            const orv::Str shown = index == UNDEFINED_SIZE_T
                                       ? orv::Str()
                                       : SXLKTools::shownPartName(directory, selected.geometryIndex(), index);
            const QString name = QString::fromWCharArray(shown.c_str(), static_cast<int>(shown.size())).toHtmlEscaped();
            list += QStringLiteral("<tr>\n<td bgcolor=%1>%2</td> <td bgcolor=%3>%4</td> <td bgcolor=%5>%6</td></tr>\n")
                        .arg(QLatin1String(SELECTION_HTML_CELL_ODD), name, QLatin1String(SELECTION_HTML_CELL_EVEN),
                             QString::number(selected.geometryIndex() + 1), QLatin1String(SELECTION_HTML_CELL_ODD),
                             QString::number(selected.partId()));
        }
        list += QStringLiteral("</table>\n");
        text += QStringLiteral("<p>") + list + QStringLiteral("</p>");
    }
    return text;
}

// ---- Result value rows ----

QString SXSelectionHtml::referencedResults(const ReportContext& context, ReportKind kind) const
{
    // Collects the value rows of the results the model currently shows, and not of every result in
    // the group. The report kind decides which rows can appear: fringes in all three, vectors for
    // nodes and elements, displacement for nodes.
    const orv::ug::DataResultGroup* group = context.results;
    if (!group || (group->scalarCount() == 0 && group->vectorCount() == 0)) return QString();
    QString text = subTitle(selectionHtmlText("Referenced results")) + listTableStart() +
                   selectionHtmlTwoHeaderRow(selectionHtmlText("Result"), selectionHtmlText("Value"));
    // A row with two markers left open, which the resultLine functions fill with name and value.
    // The colours are joined in beforehand, so %1 and %2 stay the sole markers. Both have to be
    // filled in one arg call, because a name from the data could contain "%2" itself.
    const QString rowTemplate = QStringLiteral("<tr><td bgcolor=") + QLatin1String(SELECTION_HTML_CELL_ODD) +
                                QStringLiteral(">%1</td> <td bgcolor=") + QLatin1String(SELECTION_HTML_CELL_EVEN) +
                                QStringLiteral(">%2</td></tr>");

    const orv::ug::ModelSpec& spec = m_model->modelSpec();
    // Just the result is taken here. resultLineScalar fetches the part's values again and prints
    // "N/A" when there are none.
    const orv::ug::DataResultScalar* fringes = selectionHtmlFringes(m_model, group, context.partIndex).first;
    if (fringes) text += resultLineScalar(fringes, context.geometry, rowTemplate);
    if (kind != REPORT_ELEMENT_NODE)
    {
        for (int vectorId : spec.vectorResultIds())
        {
            if (vectorId < 0) continue;
            const size_t index = group->vectorIndex(vectorId);
            const orv::ug::DataResultVector* vector = index != UNDEFINED_SIZE_T ? group->vector(index) : nullptr;
            // An element has a vector of its own just for per-element results. Others are skipped
            // in the element report, since resultLineVector does not average and would print
            // "Undefined" for them.
            if (!vector || (kind == REPORT_ELEMENT && vector->resultMapping() != orv::ug::PER_ELEMENT)) continue;
            text += resultLineVector(vector, context.geometry, rowTemplate);
        }
    }
    // The helper returns something just when a displacement is shown and has data for this part.
    // That also means the index looked up below exists in the group.
    if (kind == REPORT_NODE &&
        selectionHtmlShownDisplacement(m_model, group, m_hitItem.geometryIndex(), context.partId, context.partIndex))
    {
        const size_t index = group->displacementIndex(spec.displacementResultId());
        text += resultLineDisplacement(group->displacement(index), context.geometry, rowTemplate);
    }
    return text + QStringLiteral("</table><br />");
}

// Gives one row with the scalar at the picked item. How the value is found depends on two things:
// where the result stores its values, and what was picked. A direct hit is read as stored;
// otherwise a mean is formed where the mapping allows it. Cases with no answer keep the undefined
// marker and print as "Undefined" with the mapping.
QString SXSelectionHtml::resultLineScalar(const orv::ug::DataResultScalar* scalar, const orv::ug::DataGeometry* geometry,
                                          const QString& rowTemplate) const
{
    if (!scalar) return QString();
    const QString name = resultName(RESULT_TYPE_SCALAR, scalar->resultId());
    const size_t partIndex = geometry ? geometry->partIndex(m_hitItem.itemId()) : UNDEFINED_SIZE_T;
    const orv::ug::DataPartScalar* values = selectionHtmlResultPart(scalar, partIndex);
    if (!values) return rowTemplate.arg(name, selectionHtmlText("N/A"));

    const orv::ug::DataPart* part = geometry->part(partIndex);
    const orv::ug::DataElements* elements = part ? part->elements() : nullptr;
    const orv::ug::DataNodes* nodes = part ? part->nodes() : nullptr;
    const size_t count = values->count();
    const size_t nodeIndex = m_hitItem.nodeIndex();
    const size_t elementIndex = m_hitItem.elementIndex();
    const bool elementKnown = elements && elementIndex < elements->elementCount();
    const orv::ug::ResultMapping mapping = scalar->resultMapping();

    // The largest double serves as the undefined marker, and selectionHtmlScalarText recognises it
    // at the end.
    double value = std::numeric_limits<double>::max();
    SXValueCalculation mark = VALUE_CALCULATION_NONE;
    switch (mapping)
    {
    case orv::ug::PER_NODE:
        // For a picked node or element node the stored value is exact and carries no mark.
        if ((m_pickObjectType == cmx::SelectionManager::NODES || m_pickObjectType == cmx::SelectionManager::ELEMENT_NODES) &&
            nodeIndex < count)
        {
            value = values->value(nodeIndex);
        }
        else
        {
            // For a picked element the values at its nodes are averaged. Node values 1, 2, 3 and 6
            // are shown as 3 with the mark "interpolated".
            if (elementKnown) value = selectionHtmlNodeMean(elements->elementNodes(elementIndex), values);
            mark = VALUE_CALCULATION_INTERPOLATED;
        }
        break;
    case orv::ug::PER_ELEMENT:
        if (m_pickObjectType == cmx::SelectionManager::ELEMENTS && elementIndex < count)
        {
            value = values->value(elementIndex);
        }
        else
        {
            // The picked item is a node here, which has no per-element value of its own. The part
            // result supplies its average at that node, and the mark says so.
            value = values->nodeAverageValue(nodeIndex);
            mark = VALUE_CALCULATION_INTERPOLATED;
        }
        break;
    case orv::ug::PER_ELEMENT_NODE:
        if (m_pickObjectType == cmx::SelectionManager::ELEMENTS && elementKnown)
        {
            // Element-node values lie one after another per element, so the mean covers the run
            // from the element's start over its node count.
            value = selectionHtmlElementNodeMean(selectionHtmlElementStart(elements, nodes, elementIndex),
                                                 elements->nodesPerElement(elementIndex), values);
        }
        else if (m_pickObjectType == cmx::SelectionManager::NODES && elements && nodes && nodeIndex < count)
        {
            // Every element that uses the node contributes its value at the node's first place.
            const std::vector<std::pair<size_t, size_t>>& use = nodeUse(elements, nodes);
            // The query stays alive for the whole loop below and answers the start index of each
            // element in the list.
            orv::ug::ElementsQuery query(elements, nodes);
            // A node used by element 0 at place 2 and by element 5 at place 0, with starts 0 and
            // 20, reads values 2 and 20 and shows their mean.
            value = selectionHtmlMean(use.size(), count, values,
                                      [&use, &query](size_t i) { return query.elementStartIndex(use[i].first) + use[i].second; });
        }
        else if (m_pickObjectType == cmx::SelectionManager::ELEMENT_NODES && elementKnown &&
                 m_hitItem.elementLocalNodeIndex() < elements->nodesPerElement(elementIndex))
        {
            const size_t start = selectionHtmlElementStart(elements, nodes, elementIndex);
            // With start 8 and local index 1 the value is at 9. An undefined start is passed
            // through and not added to, so that it cannot wrap round into a valid index.
            const size_t place = start == UNDEFINED_SIZE_T ? UNDEFINED_SIZE_T : start + m_hitItem.elementLocalNodeIndex();
            if (place < count) value = values->value(place);
        }
        break;
    case orv::ug::PER_ELEMENT_SURFACE:
        qDebug().noquote() << QStringLiteral("resultLineScalar: Scalar results are %1, not handled yet... (nodeIdx = %2, elementIdx = %3)")
                                  .arg(resultMappingToUserString(mapping), QString::number(nodeIndex),
                                       QString::number(elementIndex));
        break;
    default:
        break;
    }
    return rowTemplate.arg(name, selectionHtmlScalarText(value, mark, selectionHtmlMappingText(mapping)));
}

// Gives one row with the vector at the picked item. Vectors are read just where they are stored:
// per-node results for nodes and element nodes, per-element results for elements. There is no
// averaging, so other combinations print "Undefined".
QString SXSelectionHtml::resultLineVector(const orv::ug::DataResultVector* vector, const orv::ug::DataGeometry* geometry,
                                          const QString& rowTemplate) const
{
    if (!vector) return QString();
    const QString name = resultName(RESULT_TYPE_VECTOR, vector->resultId());
    const size_t partIndex = geometry ? geometry->partIndex(m_hitItem.itemId()) : UNDEFINED_SIZE_T;
    const orv::ug::DataPartVector* values = selectionHtmlResultPart(vector, partIndex);
    if (!values) return rowTemplate.arg(name, selectionHtmlText("N/A"));

    const double undefined = std::numeric_limits<double>::max();
    // All three components start as undefined, so a case that assigns nothing is caught by the
    // length test before printing.
    orv::Vec3d value(undefined, undefined, undefined);
    const size_t count = values->count();
    const size_t nodeIndex = m_hitItem.nodeIndex();
    const size_t elementIndex = m_hitItem.elementIndex();
    const orv::ug::ResultMapping mapping = vector->resultMapping();
    switch (mapping)
    {
    case orv::ug::PER_NODE:
        if (nodeIndex < count &&
            (m_pickObjectType == cmx::SelectionManager::NODES || m_pickObjectType == cmx::SelectionManager::ELEMENT_NODES))
            value = values->value(nodeIndex);
        break;
    case orv::ug::PER_ELEMENT:
        if (elementIndex < count && m_pickObjectType == cmx::SelectionManager::ELEMENTS) value = values->value(elementIndex);
        break;
    case orv::ug::PER_ELEMENT_NODE:
    case orv::ug::PER_ELEMENT_SURFACE:
        qDebug().noquote() << QStringLiteral("resultLineVector: Vector results are %1, not handled yet... (nodeIdx = %2, elementIdx = %3)")
                                  .arg(resultMappingToUserString(mapping), QString::number(nodeIndex),
                                       QString::number(elementIndex));
        break;
    default:
        break;
    }
    const QString mappingText = selectionHtmlMappingText(mapping);
    const QString valueText = orv::isUndefined(value.length())
                                  ? selectionHtmlText("Undefined") + QStringLiteral(" ") + mappingText
                                  : formattedValue(value, VALUE_CALCULATION_NONE, mappingText);
    return rowTemplate.arg(name, valueText);
}

// Gives the displacement itself and not the displaced position. It is answered for picked nodes;
// other pick types get "Undefined".
QString SXSelectionHtml::resultLineDisplacement(const orv::ug::DataResultDisplacement* displacement,
                                                const orv::ug::DataGeometry* geometry, const QString& rowTemplate) const
{
    if (!displacement) return QString();
    const QString name = resultName(RESULT_TYPE_DISPLACEMENT, displacement->resultId());
    const size_t partIndex = geometry ? geometry->partIndex(m_hitItem.itemId()) : UNDEFINED_SIZE_T;
    const orv::ug::DataPartDisplacement* positions = selectionHtmlResultPart(displacement, partIndex);
    if (!positions) return rowTemplate.arg(name, selectionHtmlText("N/A"));

    const orv::ug::DataPart* part = geometry->part(partIndex);
    const orv::ug::DataNodes* nodes = part ? part->nodes() : nullptr;
    const size_t nodeIndex = m_hitItem.nodeIndex();
    QString valueText = selectionHtmlText("Undefined");
    if (m_pickObjectType == cmx::SelectionManager::NODES && nodes && nodeIndex < positions->count() &&
        nodeIndex < nodes->nodeCount())
    {
        // The displaced positions carry the display scale; the row gives the result's own value.
        const double scale = selectionHtmlDisplacementScale(m_model, displacement->resultId());
        // A node at x = 2 drawn at x = 7 with a display scale of 10 has moved by (7 - 2) / 10 =
        // 0.5. The scale helper rules out a division by zero.
        const orv::Vec3d offset = (positions->value(nodeIndex) - nodes->node(nodeIndex)) / scale;
        // Written as "less than" on purpose of the result: an overflowed or NaN length fails the
        // comparison too, and the cell keeps "Undefined".
        if (offset.length() < 1e308) valueText = formattedValue(offset, VALUE_CALCULATION_NONE, QString());
    }
    return rowTemplate.arg(name, valueText);
}

// ---- Node report ----

QString SXSelectionHtml::nodeInfo(bool withHeading, bool showDetails)
{
    ReportContext context;
    QString failure;
    if (!lookUpPart(&context, &failure)) return failure;
    const orv::ug::DataNodes* nodes = context.nodes;
    const size_t nodeIndex = m_hitItem.nodeIndex();
    // The index is checked once here, before ids and the node count are printed from it. An empty
    // return makes htmlDescription drop the heading as well.
    if (!nodes || nodeIndex >= nodes->nodeCount()) return QString();

    QString text = listTableStart();
    if (nodes->hasNodeIds())
        text += QStringLiteral("<tr>") + tableItem(selectionHtmlText("ID"), static_cast<long long>(nodes->nodeId(nodeIndex)), QString()) +
                QStringLiteral("</tr>");
    text += QStringLiteral("<tr>") +
            tableItem(selectionHtmlText("Index"), static_cast<long long>(nodeIndex + 1), static_cast<long long>(nodes->nodeCount())) +
            QStringLiteral("</tr>");
    // The text from coordinates ends with a row change, so the part id lands in a row of its own.
    // The row tag left open at the end is filled by the part link.
    text += QStringLiteral("<tr>") + coordinates(context.results, nodes, context.partIndex) +
            tableItem(selectionHtmlText("Part ID"), static_cast<long long>(context.partId), QString()) + QStringLiteral("</tr><tr>");
    text += partLink(context) + QStringLiteral("</tr>");
    text += QStringLiteral("</table><br />");
    text += referencedResults(context, REPORT_NODE);
    if (showDetails && context.elements)
    {
        const auto fringes = selectionHtmlFringes(m_model, context.results, context.partIndex);
        // The -1 stands in for a missing id and is not printed: without node ids connectivities
        // writes the node's index instead.
        text += connectivities(nodes->hasNodeIds() ? nodes->nodeId(nodeIndex) : -1, context.geometry, fringes.first,
                               fringes.second);
    }
    return text;
}

// Returns one or two coordinate rows, each followed by a row change, so the caller has to continue
// with another item. The first row is the position as displayed; the second, with the original
// position, appears just when a displacement is shown for the part.
QString SXSelectionHtml::coordinates(const orv::ug::DataResultGroup* resultGroup, const orv::ug::DataNodes* nodes,
                                     size_t partIndex) const
{
    const size_t nodeIndex = m_hitItem.nodeIndex();
    const orv::ug::DataPartDisplacement* displacement =
        selectionHtmlShownDisplacement(m_model, resultGroup, m_hitItem.geometryIndex(), m_hitItem.itemId(), partIndex);
    // A displacement that does not reach this node is treated as none. The displayed position then
    // falls back to the original one and the second row is dropped.
    if (displacement && nodeIndex >= displacement->count()) displacement = nullptr;

    orv::Vec3d undisplaced(0, 0, 0);
    if (nodes && nodeIndex < nodes->nodeCount()) undisplaced = nodes->node(nodeIndex);
    orv::Vec3d shown = displacement ? displacement->value(nodeIndex) : undisplaced;
    // Both positions go through the part's transformation, so the two rows can be compared in the
    // same coordinate system.
    undisplaced = selectionHtmlTransformed(undisplaced, resultGroup, partIndex);
    shown = selectionHtmlTransformed(shown, resultGroup, partIndex);

    QString text = tableItem(selectionHtmlText("Coordinate"), shown, VALUE_CALCULATION_NONE) + QStringLiteral("</tr><tr>");
    if (displacement)
        text += tableItem(selectionHtmlText("Undisplaced coordinate"), undisplaced, VALUE_CALCULATION_NONE) +
                QStringLiteral("</tr><tr>");
    return text;
}

// Lists the elements that use the picked node, with the node's place in each and, when fringes are
// shown for the part, a value per element. The elements are links, so the user can walk from node
// to element.
QString SXSelectionHtml::connectivities(int nodeNumber, const orv::ug::DataGeometry* geometry,
                                        const orv::ug::DataResultScalar* scalar, const orv::ug::DataPartScalar* partScalar) const
{
    const int partId = m_hitItem.itemId();
    const orv::ug::DataPart* part = geometry ? geometry->part(geometry->partIndex(partId)) : nullptr;
    const orv::ug::DataElements* elements = part ? part->elements() : nullptr;
    const orv::ug::DataNodes* nodes = part ? part->nodes() : nullptr;
    if (!elements) return QString();
    const size_t nodeIndex = m_hitItem.nodeIndex();

    const QString numberText = nodes && nodes->hasNodeIds()
                                   ? QStringLiteral(" %1").arg(nodeNumber)
                                   : QStringLiteral(" %1: %2").arg(selectionHtmlText("index"), QString::number(nodeIndex + 1));
    QString text = subTitle(selectionHtmlText("Connectivity for Node") + numberText) + listTableStart();
    // The value column needs the result for its name and mapping and the part's values for its
    // numbers. If either is missing, the table has two columns and the header label stays empty to
    // match.
    const bool withValues = scalar && partScalar;
    const orv::ug::ResultMapping mapping = withValues ? scalar->resultMapping() : orv::ug::UNDEFINED_MAPPING;
    const QString valueLabel = withValues ? resultName(RESULT_TYPE_SCALAR, scalar->resultId()) + QStringLiteral(" ") +
                                                selectionHtmlMappingText(mapping)
                                          : QString();
    text += tableLabels(elements->hasElementIds() ? selectionHtmlText("Element Id") : selectionHtmlText("Element index"),
                        selectionHtmlText("Local index"), valueLabel, QString(), QString(), QString());

    const std::vector<std::pair<size_t, size_t>>& use = nodeUse(elements, nodes);
    std::unique_ptr<orv::ug::ElementsQuery> query;
    // Start indices are needed for this mapping alone, and the query is used below in that same
    // case. The two conditions have to stay in step, or the pointer would be null there.
    if (withValues && mapping == orv::ug::PER_ELEMENT_NODE) query.reset(new orv::ug::ElementsQuery(elements, nodes));
    for (const std::pair<size_t, size_t>& entry : use)
    {
        const size_t e = entry.first;
        const QString link = itemLinkIndex(QStringLiteral("ELEMENT"), e, selectionHtmlElementLinkText(elements, e), partId);
        const size_t length = elements->nodesPerElement(e);
        // One-based, such as "2 of 8" for local place 1 in an element of eight nodes.
        const QString place = QStringLiteral("%1 %2 %3").arg(QString::number(entry.second + 1), selectionHtmlText("of"),
                                                             QString::number(length));
        if (!withValues)
        {
            text += QStringLiteral("<tr><td bgcolor=%1>%2</td><td bgcolor=%3>%4</td></tr>")
                        .arg(QLatin1String(SELECTION_HTML_CELL_ODD), link, QLatin1String(SELECTION_HTML_CELL_EVEN), place);
            continue;
        }
        // Each row describes the element, so per-node and per-element-node results are averaged
        // over that element and marked, while a per-element result is read directly. An undefined
        // outcome is printed as such without the mark.
        double value = std::numeric_limits<double>::max();
        SXValueCalculation mark = VALUE_CALCULATION_NONE;
        switch (mapping)
        {
        case orv::ug::PER_ELEMENT:
            if (e < partScalar->count()) value = partScalar->value(e);
            break;
        case orv::ug::PER_NODE:
            value = selectionHtmlNodeMean(elements->elementNodes(e), partScalar);
            mark = VALUE_CALCULATION_INTERPOLATED;
            break;
        case orv::ug::PER_ELEMENT_NODE:
            value = selectionHtmlElementNodeMean(query->elementStartIndex(e), length, partScalar);
            mark = VALUE_CALCULATION_INTERPOLATED;
            break;
        case orv::ug::PER_ELEMENT_SURFACE:
            // Surface results are logged and leave the value undefined, so the row is still
            // written and the list of elements stays complete.
            qDebug().noquote() << QStringLiteral("nodeInfo: Scalar results are %1, not handled yet... (nodeIdx = %2)")
                                      .arg(resultMappingToUserString(mapping), QString::number(nodeIndex));
            break;
        default:
            break;
        }
        text += QStringLiteral("<tr><td bgcolor=%1>%2</td><td bgcolor=%3>%4</td><td bgcolor=%5>%6</td></tr>")
                    .arg(QLatin1String(SELECTION_HTML_CELL_ODD), link, QLatin1String(SELECTION_HTML_CELL_EVEN), place,
                         QLatin1String(SELECTION_HTML_CELL_ODD), selectionHtmlScalarText(value, mark, QString()));
    }
    return text + QStringLiteral("</table><br />");
}

// ---- Element report ----

QString SXSelectionHtml::typeText(const orv::ug::DataElements* elements, size_t elementIndex, bool showDetails) const
{
    // The element index must be below the element count; the reports that lead here have checked
    // it.
    const QString name = orv::qt::UtilsCore::toQString(SXElementTools::elementTypeToString(elements->elementType(elementIndex)));
    if (!showDetails) return name;
    // The element's own counts: a polyhedron has its own node and face numbers.
    const size_t nodeCount = elements->nodesPerElement(elementIndex);
    const size_t surfaceCount = elements->surfacesPerElement(elementIndex);
    // With 8 nodes and 6 faces the text ends in ", 8 nodes, 6 faces". Singular and plural are
    // separate literals so that each can be translated by itself.
    return QStringLiteral("%1, %2 %3, %4 %5")
        .arg(name, QString::number(nodeCount), nodeCount < 2 ? selectionHtmlText("node") : selectionHtmlText("nodes"),
             QString::number(surfaceCount), surfaceCount == 1 ? selectionHtmlText("face") : selectionHtmlText("faces"));
}

// Adds part link, type and type picture to a table the caller has opened with listTableStart, and
// closes that table. Rows meant for the same table therefore have to be added before this call.
// The element data must be present and the index in range.
QString SXSelectionHtml::elementMainTable(const ReportContext& context, bool showDetails) const
{
    const orv::ug::DataElements* elements = context.elements;
    const size_t elementIndex = m_hitItem.elementIndex();
    QString text;
    text += selectionHtmlRow(tableItem(selectionHtmlText("Part"), partNameText(context),
                                       QStringLiteral("PART,%1").arg(context.partId), 0));
    text += selectionHtmlRow(tableItem(selectionHtmlText("Type"), typeText(elements, elementIndex, showDetails), QString(), 0));
    text += QLatin1String(SELECTION_HTML_ROW_OPEN) +
            tableItem(QString(), elementTypeImage(elements->elementType(elementIndex)), QString(), 0) +
            QLatin1String(SELECTION_HTML_ROW_CLOSE);
    text += QStringLiteral("       </table><br />\n");
    return text;
}

QString SXSelectionHtml::elementInfo(bool withHeading, bool showDetails)
{
    ReportContext context;
    QString failure;
    if (!lookUpPart(&context, &failure)) return failure;
    const orv::ug::DataElements* elements = context.elements;
    // Missing element data gives a message, while an index past the elements gives an empty text
    // two steps on, which htmlDescription turns into "No information available."
    if (!elements) return selectionHtmlParagraph("No elements in model");
    const size_t elementIndex = m_hitItem.elementIndex();
    if (elementIndex >= elements->elementCount()) return QString();

    QString text = listTableStart();
    if (elements->hasElementIds())
        text += selectionHtmlRow(
            tableItem(selectionHtmlText("ID"), static_cast<long long>(elements->elementId(elementIndex)), QString()));
    text += selectionHtmlRow(tableItem(selectionHtmlText("Index"), static_cast<long long>(elementIndex + 1),
                                       static_cast<long long>(elements->elementCount())));
    text += selectionHtmlRow(tableItem(selectionHtmlText("Part ID"), static_cast<long long>(context.partId), QString()));
    // Closes the table opened above, so the result and detail sections after it start tables of
    // their own.
    text += elementMainTable(context, showDetails);
    text += referencedResults(context, REPORT_ELEMENT);
    if (showDetails)
    {
        const auto fringes = selectionHtmlFringes(m_model, context.results, context.partIndex);
        text += elementNodeList(context.geometry, context.part, fringes.second, context.results, fringes.first,
                                context.partIndex) +
                QStringLiteral("<br />");
        // The element report leaves out the column header; the element-node report asks for it.
        text += surfacesSection(context, false);
    }
    return text;
}

QString SXSelectionHtml::surfacesSection(const ReportContext& context, bool withHeaderRow) const
{
    const orv::ug::DataElements* elements = context.elements;
    const size_t elementIndex = m_hitItem.elementIndex();
    // Polyhedra have no fixed face list to ask neighbours of.
    if (!elements || !context.nodes || elementIndex >= elements->elementCount() ||
        elements->elementType(elementIndex) == orv::ug::Element::POLYHEDRONS)
        return QString();
    const size_t surfaceCount = elements->surfacesPerElement(elementIndex);
    // With a single surface or none there is no list of neighbours to show, so the whole section
    // is left out.
    if (surfaceCount <= 1) return QString();

    QString text = subTitle(selectionHtmlText("Surfaces")) + listTableStart();
    if (withHeaderRow) text += selectionHtmlTwoHeaderRow(selectionHtmlText("Surface"), selectionHtmlText("Neighbour Element"));
    orv::ug::ElementsQuery query(elements, context.nodes);
    for (size_t s = 0; s < surfaceCount; ++s)
    {
        size_t neighbour = UNDEFINED_SIZE_T;
        size_t neighbourSurface = UNDEFINED_SIZE_T;
        QString neighbourText = selectionHtmlText("N/A");
        // The query fills both output indices when it finds a neighbour. A surface on the outside
        // of the part keeps "N/A", and the neighbour is checked against the element count before
        // its id is read for the link.
        if (query.elementNeighbor(elementIndex, s, &neighbour, &neighbourSurface) && neighbour < elements->elementCount())
        {
            neighbourText = QStringLiteral("%1 (%2 %3)")
                                .arg(itemLinkIndex(QStringLiteral("ELEMENT"), neighbour,
                                                   selectionHtmlElementLinkText(elements, neighbour), context.partId),
                                     selectionHtmlText("surface"), QString::number(neighbourSurface + 1));
        }
        // Surfaces are numbered from one in the report: surface index 0 is printed as 1, and so is
        // the neighbour's surface in the brackets.
        text += selectionHtmlTwoCellRow(QString::number(s + 1), neighbourText);
    }
    return text + QStringLiteral("</table>");
}

QString SXSelectionHtml::elementNodeList(const orv::ug::DataGeometry* geometry, const orv::ug::DataPart* part,
                                         const orv::ug::DataPartScalar* partScalar, const orv::ug::DataResultGroup* resultGroup,
                                         const orv::ug::DataResultScalar* scalar, size_t partIndex) const
{
    const orv::ug::DataElements* elements = part ? part->elements() : nullptr;
    const size_t elementIndex = m_hitItem.elementIndex();
    // Tests the part's element data and the hit's index itself, since both arrive from outside. An
    // empty text lets the caller go on with the next section.
    if (!elements || elementIndex >= elements->elementCount()) return QString();
    const orv::ug::DataNodes* nodes = part->nodes();
    const size_t nodeCount = nodes ? nodes->nodeCount() : 0;
    const int partId = m_hitItem.itemId();

    // Decides on the sixth column for header and rows alike, so that both have the same number of
    // cells.
    const bool withValues = scalar && partScalar;
    const orv::ug::ResultMapping mapping = withValues ? scalar->resultMapping() : orv::ug::UNDEFINED_MAPPING;
    const QString valueLabel = withValues ? resultName(RESULT_TYPE_SCALAR, scalar->resultId()) + QStringLiteral(" ") +
                                                selectionHtmlMappingText(mapping)
                                          : QString();
    QString text = subTitle(selectionHtmlText("Element Nodes")) + listTableStart() +
                   tableLabels(selectionHtmlText("Index"), selectionHtmlText("Node ID"), QStringLiteral("X"),
                               QStringLiteral("Y"), QStringLiteral("Z"), valueLabel);

    const orv::ug::DataPartDisplacement* displacement =
        selectionHtmlShownDisplacement(m_model, resultGroup, m_hitItem.geometryIndex(), partId, partIndex);
    const std::vector<unsigned int> nodeList = elements->elementNodes(elementIndex);
    // The header is already in the text, so the table is closed before leaving.
    if (nodeList.empty())
    {
        qDebug().noquote() << QStringLiteral("elementNodeList: element %1 has no nodes").arg(elementIndex);
        return text + QStringLiteral("</table>");
    }
    // Looked up once ahead of the loop, because it is the same for all rows. Other mappings do not
    // use it and leave it undefined.
    const size_t start = withValues && mapping == orv::ug::PER_ELEMENT_NODE
                             ? selectionHtmlElementStart(elements, nodes, elementIndex)
                             : UNDEFINED_SIZE_T;
    const QLatin1String odd(SELECTION_HTML_CELL_ODD);
    const QLatin1String even(SELECTION_HTML_CELL_EVEN);
    for (size_t k = 0; k < nodeList.size(); ++k)
    {
        // Two indices run side by side: k is the place within the element and n the node's index
        // in the part. With the node list 7, 3, 9 and k = 1, n is 3; the row is numbered 2, a
        // per-node value is read at 3 and a per-element-node value at start + 1.
        const size_t n = nodeList[k];
        orv::Vec3d position(0, 0, 0);
        // The displaced position is preferred where the displacement reaches the node, then the
        // original one. A node index that neither covers is shown at the origin, before the
        // transformation, so that the row is still written.
        if (displacement && n < displacement->count())
            position = displacement->value(n);
        else if (n < nodeCount)
            position = nodes->node(n);
        position = selectionHtmlTransformed(position, resultGroup, partIndex);

        QString nodeText;
        // Nodes with ids become links to their node report; without ids the one-based index is
        // printed as plain text. The "-1" covers a list entry past the part's nodes, whose id
        // cannot be read.
        if (nodes && nodes->hasNodeIds())
            nodeText = itemLinkIndex(QStringLiteral("NODE"), n,
                                     n < nodeCount ? QString::number(nodes->nodeId(n)) : QStringLiteral("-1"), partId);
        else
            nodeText = QString::number(n + 1);

        text += QStringLiteral("<tr> <td bgcolor=%1>%2</td> <td bgcolor=%3>%4</td> <td bgcolor=%5>%6</td> <td bgcolor=%7>%8</td> <td bgcolor=%9>")
                    .arg(odd, QString::number(k + 1), even, nodeText, odd,
                         formattedValue(position.x(), VALUE_CALCULATION_NONE, QString()), even,
                         formattedValue(position.y(), VALUE_CALCULATION_NONE, QString()), odd) +
                formattedValue(position.z(), VALUE_CALCULATION_NONE, QString()) + QStringLiteral("</td>");
        if (withValues)
        {
            double value = std::numeric_limits<double>::max();
            SXValueCalculation mark = VALUE_CALCULATION_NONE;
            switch (mapping)
            {
            case orv::ug::PER_NODE:
                if (n < partScalar->count()) value = partScalar->value(n);
                break;
            case orv::ug::PER_ELEMENT:
                // The rows stand for nodes, so a per-element result is shown as the part result's
                // average at this node and marked, and not as the element's own value.
                value = partScalar->nodeAverageValue(n);
                mark = VALUE_CALCULATION_INTERPOLATED;
                break;
            case orv::ug::PER_ELEMENT_NODE:
                // The check against the value count follows the start test, so the sum is formed
                // just from a real start.
                if (start != UNDEFINED_SIZE_T && start + k < partScalar->count()) value = partScalar->value(start + k);
                break;
            case orv::ug::PER_ELEMENT_SURFACE:
                qDebug().noquote()
                    << QStringLiteral("elementNodeList: Element picking, finding element node values, scalar results are %1, not handled yet... (nodeIdx = %2)")
                           .arg(resultMappingToUserString(mapping), QString::number(n));
                break;
            default:
                break;
            }
            text += QStringLiteral("<td bgcolor=%1>%2</td>").arg(even, selectionHtmlScalarText(value, mark, QString()));
        }
        text += QStringLiteral("</tr>");
    }
    return text + QStringLiteral("</table>");
}

// ---- Element-node report ----

QString SXSelectionHtml::elementNodeInfo(bool withHeading, bool showDetails)
{
    ReportContext context;
    QString failure;
    if (!lookUpPart(&context, &failure)) return failure;
    const orv::ug::DataElements* elements = context.elements;
    if (!elements) return selectionHtmlParagraph("No elements in model");
    const orv::ug::DataNodes* nodes = context.nodes;
    const size_t elementIndex = m_hitItem.elementIndex();
    // Without node data neither coordinates nor node count could be printed, so the report is
    // given up together with its heading.
    if (elementIndex >= elements->elementCount() || !nodes) return QString();

    const std::vector<unsigned int> nodeList = elements->elementNodes(elementIndex);
    const size_t localIndex = m_hitItem.elementLocalNodeIndex();
    // A local index past the node list names no node; nothing is derived from it.
    if (localIndex >= nodeList.size()) return QString();
    // A hit may name just the element and the local place. The missing node index is taken from
    // the node list and stored in the hit, because coordinates, the result rows and the
    // connectivity list read it from there; this has to happen before any of them runs. An index
    // already present is kept.
    if (m_hitItem.nodeIndex() == UNDEFINED_SIZE_T) m_hitItem.setNodeIndex(nodeList[localIndex]);
    const size_t nodeIndex = m_hitItem.nodeIndex();
    if (nodeIndex >= nodes->nodeCount()) return QString();
    const int nodeId = nodes->hasNodeIds() ? nodes->nodeId(nodeIndex) : -1;

    QString text = listTableStart();
    if (elements->hasElementIds())
        text += selectionHtmlRow(
            tableItem(selectionHtmlText("Element ID"), static_cast<long long>(elements->elementId(elementIndex)), QString()));
    text += selectionHtmlRow(tableItem(selectionHtmlText("Element index"), static_cast<long long>(elementIndex + 1),
                                       static_cast<long long>(elements->elementCount())));
    text += selectionHtmlRow(tableItem(selectionHtmlText("Local node index"), static_cast<long long>(localIndex + 1),
                                       static_cast<long long>(nodeList.size())));
    text += selectionHtmlRow(tableItem(selectionHtmlText("Node index"), static_cast<long long>(nodeIndex + 1),
                                       static_cast<long long>(nodes->nodeCount())));
    // The coordinates text brings its own row changes, so this one call yields two or three table
    // rows, the last with the part id.
    text += selectionHtmlRow(coordinates(context.results, nodes, context.partIndex) +
                             tableItem(selectionHtmlText("Part ID"), static_cast<long long>(context.partId), QString()));
    text += elementMainTable(context, showDetails);
    text += referencedResults(context, REPORT_ELEMENT_NODE);
    if (showDetails)
    {
        const auto fringes = selectionHtmlFringes(m_model, context.results, context.partIndex);
        // Writing the node index above also changed the key of nodeUse, so the connectivity list
        // is built for this node.
        text += connectivities(nodeId, context.geometry, fringes.first, fringes.second);
        text += elementNodeList(context.geometry, context.part, fringes.second, context.results, fringes.first,
                                context.partIndex) +
                QStringLiteral("<br />");
        text += surfacesSection(context, true);
    }
    return text;
}

// ---- Cutting planes, isosurfaces and isovolumes ----

namespace {

// Rows of the mapped results and the vertex count of a cutting plane, isosurface or isovolume.
template <class Object, class Data>
QString selectionHtmlCutIsoTail(Object* object, const orv::ug::DataSourceDirectory* directory, int stateId)
{
    // Every row added below ends with a row change, so the caller can append it after its own rows
    // and has to finish the last open row. Data cannot be deduced from the arguments, which is why
    // the callers name both template types.
    QString text;
    // An id of -1 means that nothing is mapped on the object. The default info then stands in, and
    // the row depends on the id of the info found, so a mapped id without an entry in the
    // directory is also meant to drop out.
    const orv::ug::ResultInfo scalarInfo = directory && object->mapScalarResultId() != -1
                                               ? directory->findScalarResultInfo(object->mapScalarResultId())
                                               : orv::ug::ResultInfo();
    const orv::ug::ResultInfo vectorInfo = directory && object->mapVectorResultId() != -1
                                               ? directory->findVectorResultInfo(object->mapVectorResultId())
                                               : orv::ug::ResultInfo();
    if (scalarInfo.id() != -1)
        text += SXSelectionHtml::tableItem(selectionHtmlText("Scalar"),
                                           SXShownText::oneRow(scalarInfo.name()).toHtmlEscaped(), QString(), 0) +
                QStringLiteral("</tr><tr>");
    if (vectorInfo.id() != -1)
        text += SXSelectionHtml::tableItem(selectionHtmlText("Vector"),
                                           SXShownText::oneRow(vectorInfo.name()).toHtmlEscaped(), QString(), 0) +
                QStringLiteral("</tr><tr>");
    // The geometry is fetched for the hit's state and its vertices are copied into a vector to be
    // counted. Without vertices the row is left out.
    Data data;
    object->data(stateId, &data);
    std::vector<orv::Vec3d> vertices;
    data.allVertices(&vertices);
    if (!vertices.empty())
        text += SXSelectionHtml::tableItem(selectionHtmlText("Num Nodes"), static_cast<long long>(vertices.size()), QString()) +
                QStringLiteral("</tr><tr>");
    return text;
}

// Result of sampling a cut or iso object at the picked point. The defaults are undefined values
// and no result ids. For the vector the x component alone carries the undefined marker, which is
// also the component cutIsoReport tests.
struct SelectionHtmlSample
{
    double scalar = std::numeric_limits<double>::max();
    orv::Vec3d vector{std::numeric_limits<double>::max(), 0, 0};
    int scalarId = -1;
    int vectorId = -1;
};

// The three object types offer the same sampling calls, so one template serves them all. The
// triangle index goes along with the point to say which triangle was hit.
template <class Object>
SelectionHtmlSample selectionHtmlSampleAt(const Object* object, const orv::ug::HitItem& hit)
{
    SelectionHtmlSample sample;
    sample.scalar = object->sampleScalarValue(hit.stateId(), hit.intersectionPoint(), hit.triangleIndex());
    sample.vector = object->sampleVector(hit.stateId(), hit.intersectionPoint(), hit.triangleIndex());
    sample.scalarId = object->mapScalarResultId();
    sample.vectorId = object->mapVectorResultId();
    return sample;
}

} // namespace

QString SXSelectionHtml::cutIsoInfoPart(bool withHeading, bool showDetails)
{
    // For cutting planes, isosurfaces and isovolumes this checks that the item index still exists,
    // and it also covers a null model. The object pointers fetched below rely on it.
    if (!hitItemInModel(m_model, m_hitItem, cmx::SelectionManager::PARTS)) return QString();
    const orv::ug::DataSource* source = m_model->dataSource();
    const orv::ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    const size_t index = m_hitItem.itemIndex();
    const int stateId = m_hitItem.stateId();
    const QString kind = selectionHtmlKindText(m_hitItem.itemType());

    QString text = title(QStringLiteral("%1 \"%2\"").arg(selectionHtmlText("Part"), kind), QString(), backLink()) +
                   QStringLiteral("\n") + listTableStart() + QStringLiteral("\n") + QStringLiteral("<tr>\n");
    const QString separator = QStringLiteral("</tr><tr>");
    text += tableItem(selectionHtmlText("Type"), kind, QString(), 0) + separator;
    // The row of an iso object's scalar, when it has one.
    auto isoScalarRow = [&](int resultId) -> QString {
        // The id -1 means that the object has no iso scalar of its own, and the row is then left
        // out, including its separator.
        if (resultId == -1) return QString();
        return tableItem(selectionHtmlText("Iso Scalar"), resultName(RESULT_TYPE_SCALAR, resultId), QString(), 0) + separator;
    };
    switch (m_hitItem.itemType())
    {
    case orv::ug::HitItem::CUTTING_PLANE:
    {
        orv::ug::CuttingPlane* plane = m_model->cuttingPlane(index);
        text += tableItem(selectionHtmlText("Position"), plane->point(), VALUE_CALCULATION_NONE) + separator;
        text += tableItem(selectionHtmlText("Normal"), plane->normal(), VALUE_CALCULATION_NONE) + separator;
        // A cutting plane is passed as a non-const object, whereas the two iso types are passed as
        // const ones; the explicit template arguments have to match.
        text += selectionHtmlCutIsoTail<orv::ug::CuttingPlane, orv::ug::CuttingPlaneData>(plane, directory, stateId);
        break;
    }
    case orv::ug::HitItem::ISOSURFACE:
    {
        const orv::ug::Isosurface* surface = m_model->isosurface(index);
        text += isoScalarRow(surface->isoScalarResultId());
        text += tableItem(selectionHtmlText("Iso Value"), surface->isoValue(), VALUE_CALCULATION_NONE) + separator;
        text += selectionHtmlCutIsoTail<const orv::ug::Isosurface, orv::ug::IsosurfaceData>(surface, directory, stateId);
        break;
    }
    case orv::ug::HitItem::ISOVOLUME:
    {
        const orv::ug::Isovolume* volume = m_model->isovolume(index);
        text += isoScalarRow(volume->isoScalarResultId());
        // An isovolume lies between two values, so one cell holds both, for example "Min: 0.5,
        // Max: 2". They are written with Qt's default precision and not with m_numericFormat.
        text += tableItem(selectionHtmlText("Iso Value"),
                          QStringLiteral("Min: %1, Max: %2")
                              .arg(QString::number(volume->minimumIsoValue(), 'g'), QString::number(volume->maximumIsoValue(), 'g')),
                          QString(), 0) +
                separator;
        text += selectionHtmlCutIsoTail<const orv::ug::Isovolume, orv::ug::IsovolumeData>(volume, directory, stateId);
        break;
    }
    default:
        break;
    }
    return text + QStringLiteral("</tr>") + QStringLiteral("</table>");
}

// Point and polygon share one report. The point adds the coordinate of the hit, since the polygon
// as a whole has no single position.
QString SXSelectionHtml::cutIsoInfoPoint(bool withHeading, bool showDetails)
{
    return cutIsoReport(selectionHtmlText("Point on"), true);
}

QString SXSelectionHtml::cutIsoInfoElement(bool withHeading, bool showDetails)
{
    return cutIsoReport(selectionHtmlText("Polygon on"), false);
}

// Samples the mapped results at the point of intersection and prints them under a heading such as
// "Point on Cutting plane". For a polygon the values are thus also those at the picked point, and
// not a mean over the polygon.
QString SXSelectionHtml::cutIsoReport(const QString& headingWord, bool withCoordinate)
{
    if (!hitItemInModel(m_model, m_hitItem, cmx::SelectionManager::PARTS)) return QString();
    const size_t index = m_hitItem.itemIndex();
    // Starts out undefined and is filled by the case that matches the item type. Types other than
    // the three leave without a report.
    SelectionHtmlSample sample;
    switch (m_hitItem.itemType())
    {
    case orv::ug::HitItem::CUTTING_PLANE:
        sample = selectionHtmlSampleAt(m_model->cuttingPlane(index), m_hitItem);
        break;
    case orv::ug::HitItem::ISOSURFACE:
        sample = selectionHtmlSampleAt(m_model->isosurface(index), m_hitItem);
        break;
    case orv::ug::HitItem::ISOVOLUME:
        sample = selectionHtmlSampleAt(m_model->isovolume(index), m_hitItem);
        break;
    default:
        return QString();
    }

    QString text = title(QStringLiteral("%1 %2").arg(headingWord, selectionHtmlKindText(m_hitItem.itemType())), QString(),
                         backLink()) +
                   QStringLiteral("\n") + listTableStart() + QStringLiteral("<tr>");
    if (withCoordinate)
        text += tableItem(selectionHtmlText("Coordinate"), m_hitItem.intersectionPoint(), VALUE_CALCULATION_NONE) +
                QStringLiteral("</tr><tr>");
    text += QStringLiteral("</table><br />");

    // The sampled values decide whether there is anything to show, and not the result ids. With
    // neither a scalar nor a vector the report ends after its first table, without an empty
    // results section.
    const bool scalarPresent = !orv::isUndefined(sample.scalar);
    const bool vectorPresent = !orv::isUndefined(sample.vector.x());
    if (!scalarPresent && !vectorPresent) return text;
    text += subTitle(selectionHtmlText("Referenced results")) + listTableStart() +
            selectionHtmlTwoHeaderRow(selectionHtmlText("Result"), selectionHtmlText("Value"));
    // The values belong to a point inside a triangle and not to a node or element, so both rows
    // carry the interpolation mark.
    if (scalarPresent)
        text += selectionHtmlTwoCellRow(resultName(RESULT_TYPE_SCALAR, sample.scalarId),
                                        formattedValue(sample.scalar, VALUE_CALCULATION_INTERPOLATED, QString()));
    if (vectorPresent)
        text += selectionHtmlTwoCellRow(resultName(RESULT_TYPE_VECTOR, sample.vectorId),
                                        formattedValue(sample.vector, VALUE_CALCULATION_INTERPOLATED, QString()));
    return text + QStringLiteral("</table>");
}
