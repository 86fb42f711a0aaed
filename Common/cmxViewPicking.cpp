/*
 * Turns a window position or a ray into a hit on the view's models and acts on that hit: it
 * selects parts, sets the point the camera rotates about, zooms towards what lies under the
 * cursor, or measures a distance. Selection and rotation test only the view's first model, zooming
 * tests each unstructured grid model in the view, and measuring tests the assigned and the
 * superimposed case. Measuring takes two calls: the start call stores its point in
 * m_measureStartPoint, and the end call draws the line and label from it. All measuring markup
 * goes into the assigned case's distance model, also when the superimposed case was hit, so one
 * call can remove it.
 */
#include "cmxView.h"

#include "cmxCase.h"
#include "cmxError.h"
#include "cmxSelectionManager.h"

#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandler.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cmx {

namespace {

using orv::ug::HitItem;

const orv::Color3f measureSphereColor(0.5f, 0.5f, 0.5f);
const orv::Color3f measureLineColor(1.0f, 1.0f, 1.0f);

// The nearer of the hits of the assigned and the superimposed case's models (the assigned one at equal
// distance), with the model that was hit; null when neither was hit.
orv::ug::UnstructGridModel* measureHit(Case* assigned, Case* superImposed, const orv::Ray& ray, HitItem* hit)
{
    orv::ug::UnstructGridModel* assignedModel = assigned ? assigned->model() : nullptr;
    orv::ug::UnstructGridModel* superModel = superImposed ? superImposed->model() : nullptr;
    HitItem hitA;
    HitItem hitB;
    // Short-circuiting keeps a missing model out of the intersection, and the flag tells whether
    // the matching hit item may be read at all.
    const bool hasA = assignedModel && assignedModel->rayIntersect(ray, &hitA);
    const bool hasB = superModel && superModel->rayIntersect(ray, &hitB);
    if (hasA && hasB)
    {
        // Each distance runs from the ray's origin, so the two models compare on one scale: 4
        // against 3 gives the superimposed model, 4 against 4 fails the strict comparison and
        // gives the assigned one.
        const double distanceA = (hitA.intersectionPoint() - ray.origin()).length();
        const double distanceB = (hitB.intersectionPoint() - ray.origin()).length();
        if (distanceB < distanceA)
        {
            *hit = hitB;
            return superModel;
        }
        *hit = hitA;
        return assignedModel;
    }
    if (hasA)
    {
        *hit = hitA;
        return assignedModel;
    }
    if (hasB)
    {
        *hit = hitB;
        return superModel;
    }
    return nullptr;
}

// The callers pass get() of the returned reference straight to addPart; the temporary holds the
// sphere until that whole statement ends.
orv::PtrRef<orv::vis::MarkupPartFixedSizeSphere> measureSphere(const orv::Vec3d& centre)
{
    return new orv::vis::MarkupPartFixedSizeSphere(centre, measureSphereColor, 5.0, 10);
}

} // namespace

// The result tells whether the model was hit, not whether the selection changed: several paths
// below return true and leave the selection alone. A miss returns false but still clears it.
bool View::pick(int x, int y, bool add)
{
    const orv::Ray ray = m_view->camera()->rayFromWindowCoordinates(x, y);
    Case* caseObj = m_assignedCase.get();
    if (!caseObj || !caseObj->model()) return false;
    orv::ug::UnstructGridModel* model = caseObj->model();
    CMX_REQUIRE(m_view->modelCount() > 0, false);
    // The ray is tested against the case's model and the result goes to that case's selection
    // manager, so the view's first model has to be that same model.
    CMX_REQUIRE(caseObj->model() == m_view->model(0), false);
    SelectionManager* selectionManager = caseObj->selectionManager();
    CMX_REQUIRE(selectionManager, false);

    HitItem hit;
    if (!model->rayIntersect(ray, &hit))
    {
        // A miss empties the selection even when add is set.
        selectionManager->clear();
        caseObj->updateSelectionHighlight();
        return false;
    }

    const int itemType = hit.itemType();
    // These surfaces are not parts, so a hit on one replaces the selection whatever add and the
    // pick object type say.
    if (itemType == HitItem::CUTTING_PLANE || itemType == HitItem::ISOSURFACE || itemType == HitItem::ISOVOLUME)
    {
        selectionManager->clear();
        selectionManager->setHitItem(hit);
        caseObj->updateSelectionHighlight();
        return true;
    }
    if (itemType != HitItem::PART) return true;

    const orv::ug::DataSource* dataSource = model->dataSource();
    // A hit from a state the data source does not list changes nothing in the selection.
    if (!dataSource || dataSource->stateIndex(hit.stateId()) == orv::UNDEFINED_SIZE_T) return true;

    if (SelectionManager::pickObjectType() == SelectionManager::PARTS)
    {
        const Part picked(hit.geometryIndex(), hit.itemId());
        if (!add)
        {
            selectionManager->setPartIds({picked});
            selectionManager->setHitItem(hit);
        }
        else
        {
            // With add set, a pick toggles. The part is removed from a copy of the list, and a
            // shorter copy means it was selected: with A and B selected, picking B goes from 2 to
            // 1 and leaves A, while picking C keeps 2 and goes on to add C.
            std::vector<Part> parts = selectionManager->partIds();
            const size_t before = parts.size();
            parts.erase(std::remove(parts.begin(), parts.end(), picked), parts.end());
            if (parts.size() != before)
            {
                selectionManager->setPartIds(parts);
            }
            else
            {
                parts.push_back(picked);
                Part::sortAndRemoveDuplicates(parts);
                // The local copy already holds the earlier parts, so clearing the manager here
                // loses none of them.
                selectionManager->clear();
                selectionManager->setHitItem(hit);
                selectionManager->setPartIds(parts);
            }
        }
    }
    else
    {
        // Outside part picking, add has no effect: each hit replaces the previous selection.
        selectionManager->clear();
        selectionManager->setHitItem(hit);
    }
    caseObj->updateSelectionHighlight();
    return true;
}

// The point is kept twice: the input handler gets it for navigation, and m_rotationPoint answers
// rotationPoint(). Set it through here so that both agree.
void View::setRotationPoint(const orv::Vec3d& point)
{
    CMX_REQUIRE(view()->camera()->inputHandler());
    m_view->camera()->inputHandler()->setRotationPoint(point);
    m_rotationPoint = point;
}

orv::Vec3d View::rotationPoint() const
{
    return m_rotationPoint;
}

void View::rotationStart(int x, int y)
{
    const orv::Ray ray = m_view->camera()->rayFromWindowCoordinates(x, y);
    if (m_view->modelCount() == 0) return;
    const auto* model = dynamic_cast<const orv::ug::UnstructGridModel*>(m_view->model(0));
    if (!model) return;
    HitItem hit;
    if (!model->rayIntersect(ray, &hit)) return;
    const int itemType = hit.itemType();
    // The range test relies on the order of the HitItem constants: whatever is numbered from PART
    // to ISOVOLUME is accepted. A miss or another type leaves the former rotation point in force.
    if (itemType < HitItem::PART || itemType > HitItem::ISOVOLUME || m_assignedCase.isNull()) return;
    m_assignedCase->setHighlightedRotationPoint(hit.intersectionPoint());
    setRotationPoint(hit.intersectionPoint());
}

void View::zoomToPosition(int x, int y, int delta)
{
    orv::vis::Camera* camera = m_view->camera();
    orv::vis::CameraInputHandler* inputHandler = camera->inputHandler();
    CMX_REQUIRE(inputHandler);

    // The largest double marks that no model was hit; the test against 1e308 further down
    // recognises it and skips the turn.
    const double undefined = std::numeric_limits<double>::max();
    orv::Vec3d point(undefined, undefined, undefined);
    const orv::Ray ray = camera->rayFromWindowCoordinates(x, y);
    for (size_t i = 0; i < m_view->modelCount(); ++i)
    {
        const auto* model = dynamic_cast<const orv::ug::UnstructGridModel*>(m_view->model(i));
        HitItem hit;
        if (model && model->rayIntersect(ray, &hit)) point = hit.intersectionPoint();
    }

    // The zoom is played as a complete vertical drag of delta pixels from the cursor, so it
    // follows the input handler's own navigation rules.
    inputHandler->startNavigation(m_useZoomNavigation ? orv::vis::CameraInputHandler::ZOOM : orv::vis::CameraInputHandler::WALK, x, y);
    inputHandler->updateNavigation(x, y + delta);
    inputHandler->endNavigation();

    const bool zoomsIn = delta > 0 || (inputHandler->reverseZoom() && delta < 0);
    if (m_useZoomNavigation && zoomsIn && point.x() < 1e308)
    {
        // The drag has moved the camera, so the ray under the cursor must be taken again.
        const orv::Ray moved = camera->rayFromWindowCoordinates(x, y);
        const orv::Vec3d origin = moved.origin();
        const orv::Vec3d direction = moved.direction();
        const double directionLength2 = direction * direction;
        // Foot of the perpendicular from the hit point to the new ray. With origin (0,0,0),
        // direction (0,0,-2) and point (3,0,-10), the factor is 20 / 4 = 5, the foot (0,0,-10) and
        // the offset 3. A direction of zero length would divide by zero, so the origin stands in.
        const orv::Vec3d foot =
            directionLength2 > 0.0 ? origin + direction * (((point - origin) * direction) / directionLength2) : origin;
        const double offset = (point - foot).length();

        orv::Vec3d eye, up;
        camera->toLookAt(&eye, nullptr, &up);
        // The viewing direction itself: the look-at's point one unit ahead is lost in the coordinates of a
        // model far from the origin, and so would be a turned point told from the eye by its coordinates.
        orv::Vec3d n = camera->direction();
        n.normalize();
        // The double cross product keeps the part of the vector that is perpendicular to n: for n
        // = (0,0,-1) and (3,0,-10) it gives (3,0,0). Scaled to the offset, it turns the view
        // towards the point's side.
        orv::Vec3d w = orv::Vec3d::cross(orv::Vec3d::cross(n, point - origin), n);
        if (w.normalize() && std::isfinite(offset))
            w *= offset;
        else
            w = orv::Vec3d(0, 0, 0);
        // A turn the coordinates give no view matrix for (a point at the eye, or out of range) leaves the
        // camera as the zoom left it.
        camera->setFromLookDirection(eye, n * (point - eye).length() + w, up);
    }
    requestRedraw();
}

bool View::setMeasureDistanceStart(const orv::Ray& ray)
{
    if (m_assignedCase.isNull() || !m_assignedCase->model()) return false;
    HitItem hit;
    if (!measureHit(m_assignedCase.get(), m_superImposedCase.get(), ray, &hit)) return false;
    m_measureStartPoint = hit.intersectionPoint();
    m_assignedCase->distanceMeasureModel()->addPart(measureSphere(m_measureStartPoint).get());
    return true;
}

bool View::setMeasureDistanceEnd(const orv::Ray& ray)
{
    if (m_assignedCase.isNull() || !m_assignedCase->model()) return false;
    HitItem hit;
    orv::ug::UnstructGridModel* modelUsedForMeasure = measureHit(m_assignedCase.get(), m_superImposedCase.get(), ray, &hit);
    if (!modelUsedForMeasure) return false;
    const int stateIdUsedForMeasure = hit.stateId();
    // Checked before any markup is added, so a hit without a state leaves no end sphere or line
    // behind.
    CMX_REQUIRE(stateIdUsedForMeasure != -1, false);

    const orv::Vec3d endPoint = hit.intersectionPoint();
    orv::vis::MarkupModel* markup = m_assignedCase->distanceMeasureModel();
    markup->addPart(measureSphere(endPoint).get());
    markup->addPart(orv::vis::MarkupPartLines::create(m_measureStartPoint, endPoint, measureLineColor, 1.4f, true, 0.0f).get());

    orv::Vec3d a = endPoint;
    orv::Vec3d b = m_measureStartPoint;
    const orv::ug::DataSource* dataSource = modelUsedForMeasure->dataSource();
    if (modelUsedForMeasure->modelSpec().transformationResult() && dataSource)
    {
        const size_t stateIndex = dataSource->stateIndex(stateIdUsedForMeasure);
        const orv::ug::DataState* state = stateIndex != orv::UNDEFINED_SIZE_T ? dataSource->state(stateIndex) : nullptr;
        // Each lookup in this chain yields null when the one before it did, so any gap ends in no
        // transformation and the points stay as hit.
        const orv::ug::DataGeometry* geometry =
            state && hit.geometryIndex() < state->geometryCount() ? state->geometry(hit.geometryIndex()) : nullptr;
        const orv::ug::DataResultGroup* results = geometry ? state->results(geometry) : nullptr;
        const orv::ug::DataResultTransformation* transformation = results ? results->transformation() : nullptr;
        // A part the transformation result has no matrix for keeps the points as hit, as the highlight does.
        if (transformation && hit.itemIndex() < transformation->partCount())
        {
            // The matrix is found by the item's index, unlike pick(), which identifies a part by
            // its item id.
            const orv::Mat4d matrix = transformation->part(hit.itemIndex());
            // Both points go through the matrix of the part hit at the end, so the distance and
            // its components are expressed in one frame. The line above was already drawn between
            // the untransformed points.
            a.transformPoint(matrix);
            b.transformPoint(matrix);
        }
    }

    // The difference runs from start to end: (1,2,3) to (4,6,3) gives (3,4,0), and the label shows
    // the length 5 followed by those signed components.
    const orv::Vec3d d = a - b;
    const orv::Str text = orv::Str::number(d.length()) + "<x: " + orv::Str::number(d.x()) + ", " + orv::Str::number(d.y()) + ", " +
                          orv::Str::number(d.z()) + ">";
    // Subtracting half the difference from a gives the midpoint of a and b, (2.5,4,3) in that
    // example.
    markup->addPart(orv::vis::MarkupPartLabels::create(a - d / 2.0, text, orv::vis::MarkupPartLabels::OVERLAY).get());
    return true;
}

// Takes away the spheres, line and label together. The stored start point is not reset, so a new
// measurement begins with setMeasureDistanceStart().
void View::removeMeasureDistance()
{
    if (m_assignedCase.isNull() || !m_assignedCase->distanceMeasureModel()) return;
    m_assignedCase->distanceMeasureModel()->removeAllParts();
}

} // namespace cmx
