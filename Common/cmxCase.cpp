/*
 * Ties a loaded model to what is picked in it and shows the pick as highlighted parts, markers and
 * text labels. Clearing the selection or changing the rotation point ends in
 * updateSelectionHighlight(), which wipes the old highlights, takes the hit from the selection
 * manager and branches on the pick type. The node, element and element-node methods gather the
 * data behind the hit in a CaseHitData, work out a position and a scalar, and add a marker to the
 * selection markup model. setModel() has to come first, since it creates that markup model. The
 * other methods store the case's settings and switch part visibility.
 */
#include "cmxCase.h"

#include "cmxError.h"
#include "cmxTools.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/ElementsQuery.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsIterator.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvPlot2d/OverlayPlot.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/OverlayImage.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Ray.h"

#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace cmx {

namespace {

using orv::ug::HitItem;

// Stands for "not set". Tests against it use "< 1e308", which the largest double, about 1.8e308,
// fails, so no exact comparison is needed.
const double caseUndefinedValue = std::numeric_limits<double>::max();
const orv::Vec3d caseUndefinedPoint(caseUndefinedValue, caseUndefinedValue, caseUndefinedValue);

const orv::Color3f casePointFirstColor(1.0f, 1.0f, 1.0f);
const orv::Color3f casePointSecondColor(0.6f, 0.6f, 0.8f);
const orv::Color3f caseElementFirstColor(1.0f, 1.0f, 1.0f);
const orv::Color3f caseElementSecondColor(0.8f, 0.8f, 0.9f);

// A highlight condition the data does not meet: logged as an error with the condition's text; the caller
// leaves its marker out.
bool caseHighlightRefused(const char* conditionText, const orv::CodeLocation& location)
{
    // The result is false in every case, so that CMX_HIGHLIGHT_REQUIRE can pass it on as the
    // failure of the function it is used in.
    Error::logError(orv::Str(conditionText), location);
    return false;
}

// Calls the function with the settings of every part of the model.
template <typename Function>
void caseForEachPartSettings(orv::ug::UnstructGridModel* model, Function function)
{
    orv::ug::PartSettingsIterator it(model);
    while (it.hasNext()) function(it.next());
}

// Returns false from the enclosing function, so it fits only functions that return bool; the void
// methods further down call caseHighlightRefused() themselves and then return. The do/while
// wrapper makes the macro one statement, so it can stand under an if without braces.
#define CMX_HIGHLIGHT_REQUIRE(condition)                                                                         \
    do                                                                                                           \
    {                                                                                                            \
        if (!(condition)) return caseHighlightRefused(#condition, ORV_CODE_LOCATION);                            \
    } while (false)

// What a highlight reads for a pick on a part of the model.
struct CaseHitData
{
    // The pointers are borrowed from the model's data and keep nothing alive, so a CaseHitData is
    // filled and used within a single highlight call.
    const orv::ug::DataPart* part = nullptr;
    const orv::ug::DataNodes* nodes = nullptr;
    // May still be null after caseHitData() succeeds, since it is not among the required items;
    // each user tests it first.
    const orv::ug::DataElements* elements = nullptr;
    const orv::ug::DataResultGroup* results = nullptr;
    // Position of the part within its geometry. The per-part results are indexed by this number,
    // not by the part id that the hit carries.
    size_t partIndex = orv::UNDEFINED_SIZE_T;
    // Present only when the part shows the model's displacement and the result has values for the part.
    const orv::ug::DataPartDisplacement* displacement = nullptr;
    // The fringes result of the group (null when the group has none) and its values for the part.
    const orv::ug::DataResultScalar* scalarResult = nullptr;
    // Can be null while scalarResult is set, when the result covers fewer parts than the geometry.
    // The reverse cannot happen, so code that has tested scalar may use scalarResult.
    const orv::ug::DataPartScalar* scalar = nullptr;
    bool hasTransformation = false;
    orv::Mat4d transformation;

    // Works on a copy, because transformPoint() changes the point in place. Displacement has to be
    // chosen before this call, as the transformation applies to the final position.
    orv::Vec3d placed(orv::Vec3d point) const
    {
        if (hasTransformation) point.transformPoint(transformation);
        return point;
    }
};

// The state check of the item highlights: the shown frame's state and the hit's state both exist, and they
// are the same.
bool caseHitStateShown(const orv::ug::UnstructGridModel& model, const HitItem& hit)
{
    // Used without a null test because updateSelectionHighlight(), through which the item
    // highlights run, returns early when the model has no data source.
    const orv::ug::DataSource* source = model.dataSource();
    const size_t currentStateIndex = source->stateIndex(model.currentStateId());
    const size_t hitStateIndex = source->stateIndex(hit.stateId());
    // Both lookups are tested before the comparison: two missing states would each give
    // UNDEFINED_SIZE_T and would otherwise count as the same state.
    CMX_HIGHLIGHT_REQUIRE(currentStateIndex != orv::UNDEFINED_SIZE_T);
    CMX_HIGHLIGHT_REQUIRE(hitStateIndex != orv::UNDEFINED_SIZE_T);
    CMX_HIGHLIGHT_REQUIRE(hitStateIndex == currentStateIndex);
    return true;
}

// Gathers what the highlights read for a part hit; false (logged) when the data lacks one of them.
bool caseHitData(orv::ug::UnstructGridModel& model, const HitItem& hit, CaseHitData* data)
{
    const orv::ug::DataSource* source = model.dataSource();
    const size_t stateIndex = source->stateIndex(hit.stateId());
    // The highlight methods have already ruled out UNDEFINED_SIZE_T through caseHitStateShown();
    // this keeps the index within the range that state() is asked for.
    CMX_HIGHLIGHT_REQUIRE(stateIndex < source->stateCount());
    const orv::ug::DataState* state = source->state(stateIndex);
    CMX_HIGHLIGHT_REQUIRE(state);
    CMX_HIGHLIGHT_REQUIRE(hit.geometryIndex() < state->geometryCount());
    data->part = state->findPart(hit.geometryIndex(), hit.itemId());
    CMX_HIGHLIGHT_REQUIRE(data->part);
    data->nodes = data->part->nodes();
    CMX_HIGHLIGHT_REQUIRE(data->nodes);
    data->elements = data->part->elements();
    const orv::ug::DataGeometry* geometry = state->geometry(hit.geometryIndex());
    CMX_HIGHLIGHT_REQUIRE(geometry);
    data->results = state->results(geometry);
    CMX_HIGHLIGHT_REQUIRE(data->results);
    // For a part hit the item id is the part id. It is turned into a position here because the
    // result objects below are read by position.
    data->partIndex = geometry->partIndex(hit.itemId());
    CMX_HIGHLIGHT_REQUIRE(data->partIndex != orv::UNDEFINED_SIZE_T);
    const orv::ug::PartSettings* settings = model.partSettings(hit.geometryIndex(), hit.itemId());
    CMX_HIGHLIGHT_REQUIRE(settings);

    const orv::ug::ModelSpec& spec = model.modelSpec();
    const int displacementId = spec.displacementResultId();
    // From here on, missing data is no failure. Without a displacement result, with displacement
    // switched off for this part, or with no values for it, the pointer stays null and the node
    // highlights fall back to the undisplaced nodes.
    if (displacementId >= 0 && settings->displacementVisible())
    {
        const size_t index = data->results->displacementIndex(displacementId);
        if (index != orv::UNDEFINED_SIZE_T)
        {
            const orv::ug::DataResultDisplacement* result = data->results->displacement(index);
            if (data->partIndex < result->partCount()) data->displacement = result->part(data->partIndex);
        }
    }
    // When the group lacks the fringes result, both scalar pointers stay null and the labels
    // simply get no scalar line.
    const size_t scalarIndex = data->results->scalarIndex(spec.fringesResultId());
    if (scalarIndex != orv::UNDEFINED_SIZE_T)
    {
        data->scalarResult = data->results->scalar(scalarIndex);
        if (data->partIndex < data->scalarResult->partCount()) data->scalar = data->scalarResult->part(data->partIndex);
    }
    const orv::ug::DataResultTransformation* transformation = data->results->transformation();
    // A part beyond the end of the transformation result is treated as untransformed, and placed()
    // then returns its points unchanged.
    if (transformation && data->partIndex < transformation->partCount())
    {
        data->hasTransformation = true;
        data->transformation = transformation->part(data->partIndex);
    }
    return true;
}

// With an id of 17 this writes "Node 17". Without ids the zero-based index is shown counting from
// one, and the # sign tells the two apart: index 0 becomes "Node #1".
void caseWriteItemName(std::wostringstream& label, const wchar_t* kind, bool hasId, int id, size_t index)
{
    label << kind;
    if (hasId)
        label << L' ' << id;
    else
        label << L" #" << index + 1;
}

void caseWritePoint(std::wostringstream& label, const orv::Vec3d& point)
{
    label << L'(' << point.x() << L", " << point.y() << L", " << point.z() << L')';
}

// The mean, over every element of the part that uses the node, of the per-element-node value at the node's
// first position in that element; false when no element uses it. One pass over the connectivity, reading
// the values in place.
bool caseNodeMeanOfElementNodeValues(const orv::ug::DataElements& elements, orv::ug::ElementsQuery& query,
                                     const orv::ug::DataPartScalar& scalar, size_t nodeIndex, double* mean)
{
    // A node shared by three elements that hold 2, 4 and 9 for it ends with sum 15 and count 3, so
    // the mean is 5. Each element weighs the same, whatever its size.
    double sum = 0.0;
    size_t count = 0;
    const size_t elementCount = elements.elementCount();
    for (size_t e = 0; e < elementCount; ++e)
    {
        // The position indexes the part's whole list of element nodes, not the nodes of element e
        // alone, which is why it can be passed straight to scalar.value().
        const size_t position = query.elementNodeFromElementAndNodeIndex(e, nodeIndex);
        if (position == orv::UNDEFINED_SIZE_T) continue;
        sum += scalar.value(position);
        ++count;
    }
    // Prevents a division by zero for a node that no element uses; *mean is then left as the
    // caller set it.
    if (count == 0) return false;
    *mean = sum / static_cast<double>(count);
    return true;
}

// The label of a pick on a cutting plane, isosurface or isovolume: the point, then the object's mapped
// scalar and vector there when it carries them.
template <typename Object>
std::wstring caseDerivedObjectLabel(const Object& object, const HitItem& hit)
{
    const orv::Vec3d point = hit.intersectionPoint();
    std::wostringstream label;
    label << L"Coord: ";
    caseWritePoint(label, point);
    // The triangle index is passed along with the point so that the object can sample within the
    // triangle that was hit.
    const double scalar = object.sampleScalarValue(hit.stateId(), point, hit.triangleIndex());
    // A sample of 1e308 or more means that there is no value here, and the line is left out. For
    // the vector below, the x component alone decides.
    if (scalar < 1e308) label << L"\nScalar: " << scalar;
    const orv::Vec3d vector = object.sampleVector(hit.stateId(), point, hit.triangleIndex());
    if (vector.x() < 1e308)
    {
        label << L"\nVector: ";
        caseWritePoint(label, vector);
    }
    return label.str();
}

// The cut or iso label of a hit of item type 1, 2 or 3; false (logged) when the model has no such object.
bool caseCutOrIsoLabel(const orv::ug::UnstructGridModel& model, const HitItem& hit, std::wstring* label)
{
    const size_t index = hit.itemIndex();
    // Each case checks the index against the count of its own kind before dereferencing, since the
    // same index can be valid for one kind and out of range for another.
    switch (hit.itemType())
    {
        case HitItem::CUTTING_PLANE:
            CMX_HIGHLIGHT_REQUIRE(index < model.cuttingPlaneCount());
            *label = caseDerivedObjectLabel(*model.cuttingPlane(index), hit);
            return true;
        case HitItem::ISOSURFACE:
            CMX_HIGHLIGHT_REQUIRE(index < model.isosurfaceCount());
            *label = caseDerivedObjectLabel(*model.isosurface(index), hit);
            return true;
        case HitItem::ISOVOLUME:
            CMX_HIGHLIGHT_REQUIRE(index < model.isovolumeCount());
            *label = caseDerivedObjectLabel(*model.isovolume(index), hit);
            return true;
        // Other item types get no label and, unlike a bad index, no log entry.
        default:
            return false;
    }
}

// Switches on the highlight of the cutting plane, isosurface or isovolume at the index of a parts-mode hit.
template <typename Object>
void caseHighlightDerivedObject(orv::ug::UnstructGridModel& model, Object* (orv::ug::UnstructGridModel::*object)(size_t),
                                size_t count, size_t index)
{
    // The parameter type selects the non-const accessor, which returns an object that
    // setHighlight() can change. An index out of range is logged and leaves the model as it is.
    if (index < count)
        (model.*object)(index)->setHighlight(true);
    else
        caseHighlightRefused("hit.itemIndex() < count", ORV_CODE_LOCATION);
}

} // namespace

// Shared by all cases and never reset here. The first case gets id 0, so 0 cannot serve as "no
// case". The increment is not synchronised, so cases must be created by one thread at a time.
uint64_t Case::sm_nextId = 0;

// The model and both markup models stay null until setModel(). The particle trace times and the
// rotation point start as "not set", and the scalar id as -1.
Case::Case(CaseInfo* info)
    : m_id(sm_nextId++)
    , m_info(info)
    , m_selectionManager(new SelectionManager)
    , m_highlightedRotationPoint(caseUndefinedPoint)
    , m_labelFont(orv::vis::Font::createNormalFont())
    , m_particleTraceMinTime(caseUndefinedValue)
    , m_particleTraceMaxTime(caseUndefinedValue)
    , m_modelScalarId(-1)
{
}

Case::~Case() {}

uint64_t Case::id() const
{
    return m_id;
}

CaseInfo* Case::info() const
{
    return m_info.get();
}

void Case::setFileProperties(orv::PropertySetCollection* properties, orv::ImageResources* images)
{
    m_fileProperties = properties;
    m_fileImages = images;
}

orv::PropertySetCollection* Case::fileProperties() const
{
    return m_fileProperties.get();
}

orv::ImageResources* Case::fileImages() const
{
    return m_fileImages.get();
}

// Stores a copy and drops the previous one, so a pointer obtained from viewItems() must not be
// kept across this call. Before the first call viewItems() returns null.
void Case::setViewItems(const ViewItems& items)
{
    m_viewItems.reset(new ViewItems(items));
}

const Case::ViewItems* Case::viewItems() const
{
    return m_viewItems.get();
}

// Takes the settings by value and moves them in, so a caller that passes a temporary avoids a
// copy. Pointers from viewSettings() end with the old settings.
void Case::setViewSettings(ViewSettings settings)
{
    m_viewSettings.reset(new ViewSettings(std::move(settings)));
}

const Case::ViewSettings* Case::viewSettings() const
{
    return m_viewSettings.get();
}

orv::ug::UnstructGridModel* Case::model() const
{
    return m_model.get();
}

SelectionManager* Case::selectionManager()
{
    return m_selectionManager.get();
}

const SelectionManager* Case::selectionManager() const
{
    return m_selectionManager.get();
}

orv::vis::MarkupModel* Case::selectionMarkupModel() const
{
    return m_selectionMarkupModel.get();
}

orv::vis::MarkupModel* Case::distanceMeasureModel() const
{
    return m_distanceMeasureModel.get();
}

// Both markup models are replaced along with the model, so markers and distance measurements made
// for the old one are not carried over, and holders of the old markup models must fetch the new
// ones. The selection is not cleared and no highlight is drawn here.
void Case::setModel(orv::ug::UnstructGridModel* model)
{
    m_model = model;
    m_selectionMarkupModel = new orv::vis::MarkupModel;
    m_distanceMeasureModel = new orv::vis::MarkupModel;
}

bool Case::canBeAnimated() const
{
    CMX_REQUIRE(m_info.notNull(), false);
    const orv::PtrRef<AnimationSettings> settings = m_info->animationSettings();
    if (settings.isNull()) return false;
    // One state gives nothing to step through, so two are needed. With fewer, the case can still
    // be animated by particle traces, a mode shape or a moving cutting plane.
    if (settings->animationStateIds().size() >= 2) return true;
    return settings->particleTraceAnimation() || settings->modeShapeAnimation() || settings->cuttingPlaneAnimation();
}

// Asks the model for the frames it has now, while canBeAnimated() goes by the settings in the case
// info, so the two answers can differ.
bool Case::hasAnimationFrames() const
{
    return m_model.notNull() && m_model->frameCount() > 1;
}

bool Case::hasStateLocalSelection() const
{
    // The pick type is static in SelectionManager and thus common to all cases; an existing
    // selection is judged by the type in force now.
    const SelectionManager::PickObjectType type = SelectionManager::pickObjectType();
    return m_selectionManager->hasSelection() && (type == SelectionManager::ELEMENTS || type == SelectionManager::NODES);
}

void Case::showAllParts()
{
    CMX_REQUIRE(m_model.notNull());
    caseForEachPartSettings(m_model.get(), [](orv::ug::PartSettings* settings) { settings->setVisible(true); });
    m_model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
}

// Goes by the highlight flags in the part settings, not by the selection manager's list, so
// updateSelectionHighlight() must have run since the selection last changed. Hidden parts keep
// their highlight flag.
void Case::hideSelectedParts()
{
    CMX_REQUIRE(m_model.notNull());
    caseForEachPartSettings(m_model.get(), [](orv::ug::PartSettings* settings) {
        if (settings->highlight()) settings->setVisible(false);
    });
    m_model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
}

// Sets the visibility of every part from its highlight flag, so with no part highlighted all of
// them are hidden.
void Case::showSelectedPartsOnly()
{
    CMX_REQUIRE(m_model.notNull());
    caseForEachPartSettings(m_model.get(), [](orv::ug::PartSettings* settings) { settings->setVisible(settings->highlight()); });
    m_model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
}

void Case::hideOrShowPart(const orv::Ray& ray)
{
    if (m_model.isNull()) return;
    HitItem hit;
    if (!m_model->rayIntersect(ray, &hit))
    {
        // A ray that hits nothing brings all parts back, which makes a click on the background
        // undo earlier hiding.
        caseForEachPartSettings(m_model.get(), [](orv::ug::PartSettings* settings) { settings->setVisible(true); });
    }
    else if (hit.itemType() == HitItem::PART)
    {
        if (orv::ug::PartSettings* settings = m_model->partSettings(hit.geometryIndex(), hit.itemId())) settings->setVisible(false);
    }
    // Runs after every outcome, even when a cutting plane or iso object was hit and no part
    // setting changed.
    m_model->updateVisualization(orv::ug::UnstructGridModel::QUICK_PART_RENDER_PARTS, nullptr, nullptr);
}

int Case::modelScalarId() const
{
    return m_modelScalarId;
}

void Case::setModelScalarId(int resultId)
{
    m_modelScalarId = resultId;
}

std::vector<int> Case::modelVectorIds() const
{
    return m_modelVectorIds;
}

void Case::setModelVectorIds(const std::vector<int>& resultIds)
{
    m_modelVectorIds = resultIds;
}

// Returns the largest double until a time has been set, so callers must test for that before
// calculating with it. The maximum time works the same way.
double Case::particleTraceMinTime() const
{
    return m_particleTraceMinTime;
}

void Case::setParticleTraceMinTime(double time)
{
    m_particleTraceMinTime = time;
}

double Case::particleTraceMaxTime() const
{
    return m_particleTraceMaxTime;
}

void Case::setParticleTraceMaxTime(double time)
{
    m_particleTraceMaxTime = time;
}

void Case::setDevicePixelRatio(double ratio)
{
    // A ratio of 2 gives the large font and 1.5 the normal one. Markers already drawn keep their
    // font until updateSelectionHighlight() builds them again.
    m_labelFont = ratio > 1.9 ? orv::vis::Font::createLargeFont() : orv::vis::Font::createNormalFont();
}

orv::vis::Font* Case::labelFont() const
{
    return m_labelFont.get();
}

bool Case::clearSelection()
{
    // With nothing selected the redraw is skipped, and false tells the caller that nothing
    // changed.
    if (!m_selectionManager->hasSelection()) return false;
    m_selectionManager->clear();
    // Must follow clear(), because the update reads the selection manager. A rotation point marker
    // survives, as the update draws it again.
    updateSelectionHighlight();
    return true;
}

void Case::setHighlightedRotationPoint(const orv::Vec3d& point)
{
    m_highlightedRotationPoint = point;
    updateSelectionHighlight();
}

void Case::removeHighlightedRotationPoint()
{
    // No single marker is removed here: the update rebuilds all markers and leaves out a point
    // that is not set.
    m_highlightedRotationPoint = caseUndefinedPoint;
    updateSelectionHighlight();
}

orv::Vec3d Case::highlightedRotationPoint() const
{
    return m_highlightedRotationPoint;
}

// Rebuilds the highlights from nothing on each call, so it can be repeated without markers piling
// up. If the model, its data source, the directory or the geometries are missing, it returns
// before touching anything.
void Case::updateSelectionHighlight()
{
    if (m_model.isNull() || !m_model->dataSource()) return;
    const orv::ug::DataSourceDirectory* directory = m_model->dataSource()->directory();
    if (!directory || directory->geometryCountPerState() == 0) return;

    // No record is kept of which objects were highlighted last, so the flag is cleared on all of
    // them before the new ones are set.
    for (size_t i = 0; i < m_model->cuttingPlaneCount(); ++i) m_model->cuttingPlane(i)->setHighlight(false);
    for (size_t i = 0; i < m_model->isosurfaceCount(); ++i) m_model->isosurface(i)->setHighlight(false);
    for (size_t i = 0; i < m_model->isovolumeCount(); ++i) m_model->isovolume(i)->setHighlight(false);
    caseForEachPartSettings(m_model.get(), [](orv::ug::PartSettings* settings) { settings->setHighlight(false); });

    const HitItem hit = m_selectionManager->hitItem();
    // This also removes the rotation point marker, which is why that marker is added again further
    // down whatever the selection is.
    m_selectionMarkupModel->removeAllParts();

    if (m_selectionManager->hasSelection())
    {
        switch (SelectionManager::pickObjectType())
        {
            case SelectionManager::ELEMENTS: setElementHighlight(); break;
            case SelectionManager::NODES: setNodeHighlight(); break;
            case SelectionManager::ELEMENT_NODES: setElementNodeHighlight(); break;
            // An edge pick gets no highlight from this method.
            case SelectionManager::EDGES: break;
            case SelectionManager::PARTS:
                switch (hit.itemType())
                {
                    case HitItem::CUTTING_PLANE:
                        caseHighlightDerivedObject<orv::ug::CuttingPlane>(*m_model, &orv::ug::UnstructGridModel::cuttingPlane,
                                                                          m_model->cuttingPlaneCount(), hit.itemIndex());
                        break;
                    case HitItem::ISOSURFACE:
                        caseHighlightDerivedObject<orv::ug::Isosurface>(*m_model, &orv::ug::UnstructGridModel::isosurface,
                                                                        m_model->isosurfaceCount(), hit.itemIndex());
                        break;
                    case HitItem::ISOVOLUME:
                        caseHighlightDerivedObject<orv::ug::Isovolume>(*m_model, &orv::ug::UnstructGridModel::isovolume,
                                                                       m_model->isovolumeCount(), hit.itemIndex());
                        break;
                    case HitItem::PART:
                        // A parts selection can hold several parts, so the whole list is used
                        // here, while the cut and iso cases above rely on the single hit.
                        for (const Part& part : m_selectionManager->partIds())
                        {
                            if (part.geometryIndex() >= directory->geometryCountPerState())
                            {
                                // One bad entry is logged and skipped, so the remaining parts are
                                // still highlighted.
                                caseHighlightRefused("part.geometryIndex() < directory->geometryCountPerState()", ORV_CODE_LOCATION);
                                continue;
                            }
                            if (orv::ug::PartSettings* settings = m_model->partSettings(part.geometryIndex(), part.partId()))
                                settings->setHighlight(true);
                        }
                        break;
                }
                break;
        }
    }

    // An unset point has components of about 1.8e308, so its length cannot come out below the
    // limit, even if computing it overflows to infinity. The marker gets an empty label.
    if (m_highlightedRotationPoint.length() < 1e308)
    {
        SXElementTools::createPointHighlight(m_selectionMarkupModel.get(), m_highlightedRotationPoint, casePointFirstColor,
                                             casePointSecondColor, std::wstring(), m_labelFont.get());
    }

    // A single update after all flags and markers are in place covers the cleared highlights as
    // well as the new ones.
    m_model->updateVisualization(orv::ug::UnstructGridModel::QUICK_PART_EFFECTS, nullptr, nullptr);
}

void Case::setNodeHighlight()
{
    const HitItem hit = m_selectionManager->hitItem();
    if (!caseHitStateShown(*m_model, hit)) return;

    // A hit on a cut or iso object is marked at the exact point picked, with no node looked up.
    if (hit.itemType() != HitItem::PART)
    {
        std::wstring label;
        if (!caseCutOrIsoLabel(*m_model, hit, &label)) return;
        SXElementTools::createPointHighlight(m_selectionMarkupModel.get(), hit.intersectionPoint(), casePointFirstColor,
                                             casePointSecondColor, label, m_labelFont.get());
        return;
    }

    CaseHitData data;
    if (!caseHitData(*m_model, hit, &data)) return;
    const size_t nodeIndex = hit.nodeIndex();
    if (nodeIndex >= data.nodes->nodeCount())
    {
        caseHighlightRefused("nodeIndex < nodes->nodeCount()", ORV_CODE_LOCATION);
        return;
    }
    // The displacement is used only if it has an entry for this node; otherwise the marker goes to
    // the undisplaced position.
    const bool displaced = data.displacement && nodeIndex < data.displacement->count();
    // Displacement values are taken as full positions, not as offsets. If the node is at x = 1 and
    // its value is 1.2, the marker goes to 1.2, not 2.2, before the transformation.
    const orv::Vec3d position = data.placed(displaced ? data.displacement->value(nodeIndex) : data.nodes->node(nodeIndex));

    std::wostringstream label;
    caseWriteItemName(label, L"Node", data.nodes->hasNodeIds(), data.nodes->nodeId(nodeIndex), nodeIndex);
    label << L' ';
    caseWritePoint(label, position);
    if (data.scalar)
    {
        switch (data.scalarResult->resultMapping())
        {
            case orv::ug::PER_NODE: label << L"\nScalar: " << data.scalar->value(nodeIndex); break;
            // Values are stored for each element and node pair, so one node can have several; the
            // label shows their mean, marked as interpolated. This scans all elements of the part.
            case orv::ug::PER_ELEMENT_NODE:
                if (data.elements)
                {
                    orv::ug::ElementsQuery query(data.elements, data.nodes);
                    double mean = 0.0;
                    if (caseNodeMeanOfElementNodeValues(*data.elements, query, *data.scalar, nodeIndex, &mean))
                        label << L"\nScalar: " << mean << L" (interpolated)";
                }
                break;
            case orv::ug::PER_ELEMENT:
                // The data holds one value per element and none for the node itself, so the label
                // shows an average and says so.
                label << L"\nScalar: " << data.scalar->nodeAverageValue(nodeIndex) << L" (interpolated)";
                break;
            default: break;
        }
    }
    SXElementTools::createPointHighlight(m_selectionMarkupModel.get(), position, casePointFirstColor, casePointSecondColor,
                                         label.str(), m_labelFont.get());
}

void Case::setElementHighlight()
{
    const HitItem hit = m_selectionManager->hitItem();
    if (!caseHitStateShown(*m_model, hit)) return;

    // POINTS with one coordinate is what a cut or iso hit ends up with; a part hit replaces both
    // below.
    orv::ug::Element::Type type = orv::ug::Element::POINTS;
    std::vector<orv::Vec3d> coordinates;
    std::wstring labelText;
    if (hit.itemType() != HitItem::PART)
    {
        if (!caseCutOrIsoLabel(*m_model, hit, &labelText)) return;
        coordinates.push_back(hit.intersectionPoint());
    }
    else
    {
        CaseHitData data;
        if (!caseHitData(*m_model, hit, &data)) return;
        if (!data.elements) return;
        const size_t elementIndex = hit.elementIndex();
        if (elementIndex >= data.elements->elementCount())
        {
            caseHighlightRefused("elementIndex < elements->elementCount()", ORV_CODE_LOCATION);
            return;
        }
        // The query below is built from the frame index and part id rather than from the data
        // already gathered, so these two are checked separately.
        if (hit.frameIndex() >= m_model->frameCount() || hit.itemId() < 0)
        {
            caseHighlightRefused("hit.frameIndex() < model->frameCount()", ORV_CODE_LOCATION);
            return;
        }
        type = data.elements->elementType(elementIndex);
        orv::ug::ElementsQuery query(m_model.get(), hit.frameIndex(), hit.geometryIndex(), hit.itemId());
        coordinates = query.elementCoordinates(elementIndex);
        // Without coordinates the label stays empty, but the highlight call at the end is still
        // made.
        if (!coordinates.empty())
        {
            for (orv::Vec3d& coordinate : coordinates) coordinate = data.placed(coordinate);
            std::wostringstream label;
            caseWriteItemName(label, L"Element", data.elements->hasElementIds(), data.elements->elementId(elementIndex), elementIndex);
            const int fringesId = m_model->modelSpec().fringesResultId();
            // An id of -1 means that no fringes result is chosen, which is not an error. An id the
            // results lack is logged, yet the element is still marked, just without a scalar line.
            if (fringesId != -1 && !data.scalarResult)
            {
                caseHighlightRefused("results->scalarIndex(fringesResultId) != orv::UNDEFINED_SIZE_T", ORV_CODE_LOCATION);
            }
            else if (fringesId != -1 && data.scalar)
            {
                // The element's own node count: a polyhedron's type has none.
                const size_t nodeCount = data.elements->nodesPerElement(elementIndex);
                const std::vector<unsigned int> elementNodes = data.elements->elementNodes(elementIndex);
                double sum = 0.0;
                switch (data.scalarResult->resultMapping())
                {
                    case orv::ug::PER_ELEMENT: label << L"\nScalar: " << data.scalar->value(elementIndex); break;
                    case orv::ug::PER_ELEMENT_NODE:
                    {
                        // Avoids dividing by zero for an element without nodes.
                        if (nodeCount == 0) break;
                        // The values of all elements lie one after another. With start 8 and four
                        // nodes, entries 8 to 11 are read; values 1, 2, 3 and 6 sum to 12 and give
                        // 3.
                        const size_t start = query.elementStartIndex(elementIndex);
                        for (size_t k = 0; k < nodeCount; ++k) sum += data.scalar->value(start + k);
                        label << L"\nScalar: " << sum / static_cast<double>(nodeCount) << L" (interpolated)";
                        break;
                    }
                    // Every other mapping is read as one value per node, looked up by the
                    // element's node indices and averaged.
                    default:
                        if (elementNodes.empty()) break;
                        for (unsigned int node : elementNodes) sum += data.scalar->value(node);
                        label << L"\nScalar: " << sum / static_cast<double>(elementNodes.size()) << L" (interpolated)";
                        break;
                }
            }
            labelText = label.str();
        }
    }
    SXElementTools::createElementHighlight(type, coordinates, m_selectionMarkupModel.get(), caseElementFirstColor,
                                           caseElementSecondColor, labelText, m_labelFont.get());
}

void Case::setElementNodeHighlight()
{
    const HitItem hit = m_selectionManager->hitItem();
    if (!caseHitStateShown(*m_model, hit)) return;
    // A cut or iso hit has no element node to mark, so nothing is drawn and nothing is logged.
    if (hit.itemType() != HitItem::PART) return;

    CaseHitData data;
    if (!caseHitData(*m_model, hit, &data)) return;
    if (!data.elements) return;
    const size_t elementIndex = hit.elementIndex();
    const size_t nodeIndex = hit.nodeIndex();
    const size_t localNodeIndex = hit.elementLocalNodeIndex();
    if (elementIndex >= data.elements->elementCount())
    {
        caseHighlightRefused("elementIndex < elements->elementCount()", ORV_CODE_LOCATION);
        return;
    }
    const bool displaced = data.displacement && nodeIndex < data.displacement->count();
    // The node list is read only when no displaced position is available, so its bound matters
    // only then.
    if (!displaced && nodeIndex >= data.nodes->nodeCount())
    {
        caseHighlightRefused("nodeIndex < nodes->nodeCount()", ORV_CODE_LOCATION);
        return;
    }
    // Positions as the pick saw them: displaced when the part shows displacement.
    const std::unique_ptr<orv::ug::ElementsQuery> queryHolder(displaced ? new orv::ug::ElementsQuery(data.elements, data.displacement)
                                                                        : new orv::ug::ElementsQuery(data.elements, data.nodes));
    // The query is built on the same coordinates as the position below. Mixing displaced and
    // undisplaced ones would shift the marker off the line from the node to the centre.
    orv::ug::ElementsQuery& query = *queryHolder;
    orv::Vec3d position = displaced ? data.displacement->value(nodeIndex) : data.nodes->node(nodeIndex);

    orv::Vec3d centre;
    const size_t localSurface = hit.elementLocalSurfaceIndex();
    if (data.elements->elementType(elementIndex) == orv::ug::Element::BEAMS)
    {
        const std::vector<orv::Vec3d> coordinates = query.elementCoordinates(elementIndex);
        // For a beam the centre is halfway between its first and last node. With no coordinates it
        // falls back to the node, and the marker then sits right on it.
        centre = coordinates.empty() ? position : (coordinates.front() + coordinates.back()) / 2.0;
    }
    else if (localSurface != 255 && localSurface < data.elements->surfacesPerElement(elementIndex))
    {
        // Using the middle of the surface that was hit, rather than of the element, keeps the
        // marker pulled towards that surface's centre.
        centre = query.elementSurfaceCentroid(elementIndex, localSurface);
    }
    else
    {
        // Neither a beam nor a surface hit: the middle of the element's nodes.
        centre = query.elementCentroid(elementIndex);
    }
    // Both points are transformed before they are combined, so that the marker is computed in one
    // coordinate system.
    position = data.placed(position);
    centre = data.placed(centre);

    std::wostringstream label;
    caseWriteItemName(label, L"Element", data.elements->hasElementIds(), data.elements->elementId(elementIndex), elementIndex);
    // The local node is counted from one: local index 0 of element 12 reads "Element 12.1".
    label << L'.' << localNodeIndex + 1;
    if (data.scalar)
    {
        switch (data.scalarResult->resultMapping())
        {
            case orv::ug::PER_NODE: label << L"\nScalar: " << data.scalar->value(nodeIndex); break;
            case orv::ug::PER_ELEMENT_NODE:
                // This is the value stored for exactly this element and node, so it is not called
                // interpolated. With start 8 and local index 2, entry 10 is read.
                label << L"\nScalar: " << data.scalar->value(query.elementStartIndex(elementIndex) + localNodeIndex);
                break;
            case orv::ug::PER_ELEMENT:
                label << L"\nScalar: " << data.scalar->nodeAverageValue(nodeIndex) << L" (interpolated)";
                break;
            default: break;
        }
    }
    // The marker sits a quarter of the way from the node to the centre: with the node at x = 0 and
    // the centre at x = 4 it lands at x = 1. This shows which of the elements sharing the node is
    // meant.
    const orv::Vec3d marker = position + (centre - position) * 0.25;
    SXElementTools::createPointHighlight(m_selectionMarkupModel.get(), marker, casePointFirstColor, casePointSecondColor,
                                         label.str(), m_labelFont.get());
}

} // namespace cmx
