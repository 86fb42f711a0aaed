/*
 * Ties a case to a visualization view: it adds the case's models, sets the camera and lays title,
 * state info, navigation cube, info box, logo and plots over the scene. assignCase() brings in the
 * models, and updateFromCase() then builds the overlay items anew from the case and the visibility
 * flags; during play updateFromCurrentFrame() changes only the state text. The show and set
 * functions for overlay items store values that the next updateFromCase() uses. The info box title
 * and the cube's face images are shared by all views, while the shown state names are cached per
 * view until the items are released.
 */
#include "cmxView.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxShownText.h"
#include "cmxViewManager.h"

#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettings.h"

#include "OrvPlot2d/OverlayPlot.h"

#include "OrvCore/Mat4d.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraAnimation.h"
#include "OrvVisualization/CameraInputHandlerWalk.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/OverlayTextBox.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Constants.h"
#include "OrvCore/Image.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace cmx {

namespace {

const orv::Color3f viewDefaultBackground(0.69f, 0.77f, 0.87f);
// Passed to each camera fit here, so that the resets along the axes, the default reset and fit()
// frame the model alike.
const double viewFitCoverage = 0.9;
// In degrees; used where a case gives no usable angle, and as the target of fit().
const double viewDefaultFieldOfView = 40.0;

orv::Str sm_infoBoxTitleText("Lumarq Viewer Components");
// Indexed by cube face, null for a face without a texture. A view remembers which images its cube
// was built with and compares them with these to see whether the cube can stay.
orv::PtrRef<orv::Image> sm_navCubeImages[6];

// The side of the navigation cube in pixels for a device pixel ratio, the fraction dropped.
unsigned int viewNavigationCubeSize(double ratio)
{
    const double side = ratio * 100.0;
    // Written as a negated test so that NaN also ends here, along with zero and negative ratios.
    if (!(side > 0.0)) return 0;
    // The limit is tested before the cast because converting a double too large for unsigned int
    // is undefined. A ratio of 1.5 gives 150, 1.255 gives 125.
    return side < 1.0e6 ? static_cast<unsigned int>(side) : 1000000u;
}

// A wide text stream writing numbers the same way whatever the process locale.
struct ViewTextStream
{
    // A new stream takes the global locale, which could write 1234.5 with a decimal comma or digit
    // grouping; the classic locale writes 1234.5.
    ViewTextStream() { stream.imbue(std::locale::classic()); }
    std::wostringstream stream;
};

// A value of the overlay texts: "Undefined" for the undefined value (or its negative, or no number at all),
// never the largest double as a number.
struct ViewValue
{
    // Wrapped in a type of its own so that the operator below is chosen only where a text asks for
    // it; plain numbers keep the standard output.
    double value;
};

std::wostream& operator<<(std::wostream& stream, ViewValue shown)
{
    // The negated comparison also catches NaN, for which any comparison is false. 1e308 itself is
    // still written as a number; the largest double, about 1.8e308, is not.
    if (!(std::fabs(shown.value) <= 1e308)) return stream << L"Undefined";
    return stream << shown.value;
}

// A result's name as the info box shows it: its first line (a name from a file may be long).
orv::Str viewResultName(const orv::ug::ResultInfo& info)
{
    return ShownText::firstLine(info.name());
}

// The state info text: the frame when there are several, the state's shown name and its reference value.
orv::Str viewStateInfoText(const orv::ug::UnstructGridModel& model, const orv::Str& shownName, double referenceValue)
{
    ViewTextStream text;
    // The frame index counts from 0 and the text from 1: index 0 of 5 frames reads "Frame 1/5".
    if (model.frameCount() > 1) text.stream << L"Frame " << (model.currentFrameIndex() + 1) << L"/" << model.frameCount();
    if (!shownName.isEmpty())
    {
        text.stream << L"\n";
        // Written by length and not as a terminated string, so the text's own size decides where
        // it ends.
        text.stream.write(shownName.c_str(), static_cast<std::streamsize>(shownName.size()));
    }
    text.stream << L"\nRef. value: " << ViewValue{referenceValue};
    return orv::Str(text.stream.str());
}

// What a view shows of a state: its name's first line, read in place (a name from a file may be long), and its
// reference value; an empty name and 0 for a state the directory does not list.
std::pair<orv::Str, double> viewShownState(const orv::ug::DataSourceDirectory& directory, int stateId)
{
    // These values remain when the directory does not call back for the state id.
    std::pair<orv::Str, double> shown(orv::Str(), 0.0);
    directory.readStateInfo(stateId, [&shown](const wchar_t* name, size_t size, double referenceValue) {
        shown.first = ShownText::firstLine(name, size);
        shown.second = referenceValue;
    });
    return shown;
}

} // namespace

View::View(ViewManager* viewManager)
    : m_id(orv::UNDEFINED_SIZE_T),
      m_view(new orv::vis::View),
      m_viewManager(viewManager),
      m_useZoomNavigation(true),
      m_logoCorner(orv::vis::OverlayItem::TOP_RIGHT),
      m_logoDirection(orv::vis::OverlayItem::VERTICAL),
      m_infoBoxVisible(true),
      m_titleTextVisible(true),
      m_navigationCubeVisible(true),
      m_plotsVisible(true)
{
    CMX_REQUIRE(viewManager);
    m_view->overlay()->setAutomaticLayoutOfModelItems(true);
    // Must come last: it reads m_useZoomNavigation and works on the view's camera and overlay,
    // which have to exist by now.
    setDefault();
}

View::~View() {}

void View::setId(size_t id)
{
    m_id = id;
}

size_t View::id() const
{
    return m_id;
}

orv::vis::View* View::view()
{
    return m_view.get();
}

const orv::vis::View* View::view() const
{
    return m_view.get();
}

ViewManager* View::viewManager() const
{
    CMX_REQUIRE(m_viewManager, nullptr);
    return m_viewManager.get();
}

void View::requestRedraw()
{
    m_view->requestRedraw();
}

double View::devicePixelRatio() const
{
    CMX_REQUIRE(m_viewManager, 1.0);
    return m_viewManager->devicePixelRatio();
}

// Replaces what the view shows by the case's models. A full update must precede both reset() and
// the near-distance limit, since both read the bounding box. The overlay texts are not made here:
// updateFromCase() has to follow, and it also empties the cache of state names left from the case
// before.
bool View::assignCase(Case* caseObj, bool resetView, bool setNearDistance, orv::ug::Progress* progress)
{
    CMX_REQUIRE(caseObj, true);
    // Takes out the superimposed case's model as well, which is why its reference can simply be
    // dropped further down.
    m_view->removeAllModels();

    orv::ug::UnstructGridModel* model = caseObj->model();
    // Shown before reset() so that the bounding box and the default camera see the new case.
    m_assignedCase = caseObj;
    if (model)
    {
        m_view->addModel(model);
        m_view->addModel(caseObj->selectionMarkupModel());
        m_view->addModel(caseObj->distanceMeasureModel());
    }

    // Remembers that the full update has run, so that asking for both a reset and a near distance
    // does not do the work twice.
    bool updated = false;
    if (resetView && model)
    {
        model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, nullptr);
        updated = true;
    }
    // Runs for a case without a model too, and requests the redraw.
    if (resetView) reset(true);

    if (model && setNearDistance)
    {
        if (!updated) model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, nullptr);
        // A case that draws nothing has no size to limit the near plane by; it is shown all the same.
        const orv::BoundingBox box = m_view->boundingBox();
        // The limit follows the model's size but has a floor: a radius of 10 gives 0.002, while a
        // radius of 0.1 would give 0.00002 and is raised to 0.0001.
        if (box.isValid()) m_view->camera()->enableAutoClipMinimumNearDistance(std::max(0.0001, box.radius() / 5000.0));
    }

    m_superImposedCase = nullptr;
    if (m_viewManager.notNull()) caseObj->setDevicePixelRatio(m_viewManager->devicePixelRatio());
    return true;
}

Case* View::assignedCase()
{
    return m_assignedCase.get();
}

const Case* View::assignedCase() const
{
    return m_assignedCase.get();
}

// Shows a second case's model in the same view, or takes it out again. At most one superimposed
// case is held: adding another first removes the model of the one before. The assigned case and
// its overlay items are left as they are.
void View::superImposeCase(Case* superImposedObject, bool add, orv::ug::Progress* progress)
{
    CMX_REQUIRE(superImposedObject);
    orv::ug::UnstructGridModel* model = superImposedObject->model();
    if (model)
    {
        if (add)
        {
            // The held case may have no model by now, so that is checked before the removal.
            if (m_superImposedCase.notNull() && m_superImposedCase->model()) m_view->removeModel(m_superImposedCase->model());
            m_view->addModel(model);
            m_superImposedCase = superImposedObject;
        }
        else
        {
            // Removes the model of the case passed in, not of the one held, so the caller must
            // pass the case that was added.
            m_view->removeModel(model);
            m_superImposedCase = nullptr;
        }
        model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, nullptr);
    }
    requestRedraw();
}

Case* View::superImposedCase()
{
    return m_superImposedCase.get();
}

// The models go before setDefault(), because the default projection takes an orthographic height
// from the bounding box of what is still in the view. The navigation mode and visibility flags are
// kept.
void View::clear()
{
    m_assignedCase = nullptr;
    m_view->removeAllModels();
    m_view->clipping()->removeAllPlanes();
    setDefault();
}

// Gives the camera a new handler for the mode in m_useZoomNavigation, so that flag must be set
// before the call.
void View::giveInputHandler()
{
    if (m_useZoomNavigation)
        m_view->camera()->setInputHandler(new orv::vis::CameraInputHandlerZoom(true));
    else
        m_view->camera()->setInputHandler(new orv::vis::CameraInputHandlerWalk());
}

// Drops the items built from the case. The logo and the plots leave the overlay as well, but their
// members keep them, and createOverlayItemsFromModel() adds them again.
void View::releaseOverlayItems()
{
    m_title = nullptr;
    m_stateInfo = nullptr;
    // The cache is keyed by state id alone, and another case can use the same ids; kept beyond
    // this point, it could show the names of the case before.
    m_shownStates.clear();
    m_infoBox = nullptr;
    m_navigationCube = nullptr;
    m_view->overlay()->removeAllItems();
}

void View::setDefault()
{
    giveInputHandler();
    m_view->setBackground(orv::vis::Background::createSingleColor(viewDefaultBackground));
    releaseOverlayItems();
    setDefaultProjection();
}

// The direction points from the eye into the scene, so a view from the +X side passes (-1, 0, 0).
void View::fitAlong(const orv::Vec3d& direction, const orv::Vec3d& up, bool redraw)
{
    m_view->camera()->fitView(m_view->boundingBox(), direction, up, viewFitCoverage);
    if (redraw) requestRedraw();
}

void View::resetXPlus(bool redraw)
{
    fitAlong(orv::Vec3d(-1, 0, 0), orv::Vec3d(0, 0, 1), redraw);
}

void View::resetXMinus(bool redraw)
{
    fitAlong(orv::Vec3d(1, 0, 0), orv::Vec3d(0, 0, 1), redraw);
}

void View::resetYPlus(bool redraw)
{
    fitAlong(orv::Vec3d(0, -1, 0), orv::Vec3d(0, 0, 1), redraw);
}

void View::resetYMinus(bool redraw)
{
    fitAlong(orv::Vec3d(0, 1, 0), orv::Vec3d(0, 0, 1), redraw);
}

// Looking along Z, the up vector has to be Y: the Z axis used by the X and Y views would be
// parallel to the viewing direction.
void View::resetZPlus(bool redraw)
{
    fitAlong(orv::Vec3d(0, 0, -1), orv::Vec3d(0, 1, 0), redraw);
}

void View::resetZMinus(bool redraw)
{
    fitAlong(orv::Vec3d(0, 0, 1), orv::Vec3d(0, 1, 0), redraw);
}

// Puts the camera at the case's stored default or, without a usable one, at a fit seen from +Z.
// Does nothing without an assigned case. The box covers all models in the view, so they must be up
// to date before the call.
void View::reset(bool redraw)
{
    if (m_assignedCase.isNull()) return;
    const CameraSettings& settings = m_assignedCase->info()->defaultCameraSettings();
    orv::vis::Camera* camera = m_view->camera();
    const orv::BoundingBox box = m_view->boundingBox();

    // A default camera without a view matrix shows nothing: the model's default camera takes its place (the
    // case manager refuses such a stored camera already; settings can come from elsewhere).
    const bool usable = settings.isDefined() &&
                        orv::ug::CameraPropertyHandler::checkLookAt(settings.eye(), settings.viewReferencePoint(),
                                                                    settings.up()) ==
                            orv::ug::CameraPropertyHandler::LOOK_AT_USABLE;
    if (!usable)
    {
        camera->fitView(box, orv::Vec3d(0, 0, -1), orv::Vec3d(0, 1, 0), viewFitCoverage);
        setRotationPoint(box.center());
        // Keeps the camera's present kind of projection; only a usable stored camera can switch
        // between perspective and orthographic here.
        setDefaultProjection();
    }
    else
    {
        camera->setFromLookAt(settings.eye(), settings.viewReferencePoint(), settings.up());
        if (settings.projection() == CameraSettings::ORTHOGRAPHIC)
        {
            // The largest double means not given; a height that is no number above 0 counts as not given too.
            const double stored = settings.orthoHeight();
            // The fallback height is the box diagonal: an extent of 3 by 4 by 0 gives 5.
            const double height = stored > 1e308 || !orv::ug::CameraPropertyHandler::isUsableOrthoHeight(stored)
                                      ? box.extent().length()
                                      : stored;
            camera->setProjectionAsOrtho(height, camera->nearPlane(), camera->farPlane());
        }
        else
        {
            const double stored = settings.fieldOfViewYDegrees();
            const double fov = orv::ug::CameraPropertyHandler::isUsableFieldOfView(stored) ? stored : viewDefaultFieldOfView;
            camera->setProjectionAsPerspective(fov, camera->nearPlane(), camera->farPlane());
        }
        // Both branches turn the model about the middle of the box, not about the stored reference
        // point, which may lie anywhere along the line of sight.
        setRotationPoint(box.center());
    }
    if (redraw) requestRedraw();
}

// Moves the camera, with an animation, to where the whole model fits, keeping the viewing
// direction and the up vector.
void View::fit()
{
    orv::vis::Camera* camera = m_view->camera();
    const orv::BoundingBox box = m_view->boundingBox();
    orv::Vec3d eye, viewReferencePoint, up;
    // Only the up vector is used from this; the direction is taken from the matrix below.
    camera->toLookAt(&eye, &viewReferencePoint, &up);
    // The viewing direction from the view matrix's third row: the look-at's point one unit ahead of the eye is
    // lost in coordinates far from the origin.
    const orv::Mat4d view = camera->viewMatrix();
    // The third row of a view matrix is the axis pointing back towards the eye, so its negative is
    // the direction of sight.
    const orv::Vec3d direction(-view(2, 0), -view(2, 1), -view(2, 2));
    // Without a direction there is nothing to fit along; the negated test stops on NaN as well as
    // on zero.
    if (!(direction.length() > 0.0)) return;
    const orv::Vec3d fittedEye = camera->computeFitViewEyePosition(box, direction, up, viewFitCoverage, viewDefaultFieldOfView);

    orv::vis::CameraAnimation animation(camera, fittedEye, direction, up);
    // A box without extent (one point) keeps the orthographic height: no camera shows a height of 0.
    if (box.radius() > 0.0 && std::isfinite(box.radius())) animation.setTargetOrthoHeight(2.0 * box.radius());
    animation.setTargetFieldOfViewYDegrees(viewDefaultFieldOfView);
    // The loop that follows runs inside this call and draws at once after each step, so fit()
    // returns only when updateCamera() reports the end.
    animation.setDuration(0.4);
    while (animation.updateCamera()) m_view->requestImmediateRedraw();
    requestRedraw();
}

// Keeps the kind of projection and the near and far planes, and resets only the angle or the
// height.
void View::setDefaultProjection()
{
    orv::vis::Camera* camera = m_view->camera();
    if (camera->projection() == orv::vis::Camera::PERSPECTIVE)
    {
        camera->setProjectionAsPerspective(viewDefaultFieldOfView, camera->nearPlane(), camera->farPlane());
    }
    else
    {
        const orv::BoundingBox box = m_view->boundingBox();
        // Twice the radius is the height of the sphere around the model, so a radius of 5 gives
        // 10. An empty or one-point box gets 1, since a height of 0 shows nothing.
        const double height = box.isValid() && box.radius() > 0.0 ? 2.0 * box.radius() : 1.0;
        camera->setProjectionAsOrtho(height, camera->nearPlane(), camera->farPlane());
    }
}

// Changes a copy of the present background and sets it back. The overlay's text colours were
// chosen for the old background and follow only at the next updateFromCase().
void View::setBackgroundColor(const orv::Color3f& color, bool redraw)
{
    orv::vis::Background background = m_view->background();
    background.setSingleColor(color);
    m_view->setBackground(background);
    if (redraw) requestRedraw();
}

void View::setBackgroundColor(const orv::Color3f& topColor, const orv::Color3f& bottomColor, bool redraw)
{
    orv::vis::Background background = m_view->background();
    background.setTopAndBottomColor(topColor, bottomColor);
    m_view->setBackground(background);
    if (redraw) requestRedraw();
}

void View::setDefaultBackgroundColor()
{
    // No redraw is requested, so the caller has to ask for one.
    setBackgroundColor(viewDefaultBackground, false);
}

// Governs both the title and the state info. After switching it on, updateFromCase() must run
// before updateFromCurrentFrame(), which needs the state info box to exist.
void View::showTitleText(bool show)
{
    m_titleTextVisible = show;
}

bool View::isTitleTextVisible() const
{
    return m_titleTextVisible;
}

// Only stores the choice, as the functions for the info box and the plots do; the overlay changes
// when the items are next built.
void View::showNavigationCube(bool show)
{
    m_navigationCubeVisible = show;
}

bool View::isNavigationCubeVisible() const
{
    return m_navigationCubeVisible;
}

void View::showInfoBox(bool show)
{
    m_infoBoxVisible = show;
}

bool View::isInfoBoxVisible() const
{
    return m_infoBoxVisible;
}

void View::showPlots(bool show)
{
    m_plotsVisible = show;
}

bool View::isPlotsVisible() const
{
    return m_plotsVisible;
}

// The order matters: text and font come first, then the measure taken over from the previous box,
// and only then the size, which needs that measure. The previous pointer is null when no such box
// existed.
orv::PtrRef<orv::vis::OverlayTextBox> View::createTextBox(orv::vis::Font* font, const orv::Str& text,
                                                           const orv::vis::OverlayTextBox* previous) const
{
    orv::PtrRef<orv::vis::OverlayTextBox> box = new orv::vis::OverlayTextBox(font);
    box->setText(text);
    // The same text in the same font as the box of the view's last update: measured then, not again.
    box->takeTextMeasureFrom(previous);
    box->setSizeToFitText();
    box->setDrawBackground(false);
    box->setDrawBorder(false);
    return box;
}

// Builds the overlay anew from the case, the visibility flags, the logo and the plots. Without a
// model only the logo and the plots are added.
void View::createOverlayItemsFromModel()
{
    // The title and the state info are made again at every update of the case (each state, each choice of the
    // case, the end of Play): a text that stays takes its measure from the box before, and is measured once.
    const orv::PtrRef<orv::vis::OverlayTextBox> previousTitle = m_title;
    const orv::PtrRef<orv::vis::OverlayTextBox> previousStateInfo = m_stateInfo;
    // The navigation cube is kept across updates with the faces it shows: a new one builds its geometry and
    // compiles its shader programs again at its first draw, at every state shown.
    const orv::PtrRef<orv::vis::OverlayNavigationCube> previousCube = m_navigationCube;
    // Must come after the three references above are taken: it clears the members, and without
    // those references the old boxes and the cube could be destroyed before they are used again.
    releaseOverlayItems();
    orv::vis::Overlay* overlay = m_view->overlay();
    const orv::vis::Background background = m_view->background();
    orv::ug::UnstructGridModel* model = m_assignedCase.notNull() ? m_assignedCase->model() : nullptr;
    if (model && m_viewManager.notNull())
    {
        const CaseInfo* info = m_assignedCase->info();
        if (m_titleTextVisible)
        {
            // The case's name on one row, as every list and panel shows a name (a name from a file may be long
            // and of many lines); a custom title as it is kept, of the lines it was written with.
            const orv::Str title = info->customTitle().isEmpty() ? ShownText::firstLine(info->shownName()) : info->customTitle();
            m_title = createTextBox(m_viewManager->largeFont(), title, previousTitle.get());
            m_title->setTextColor(overlayColor(background, orv::vis::OverlayItem::TOP_LEFT));
            overlay->addItem(m_title.get(), orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
        }
        if (m_navigationCubeVisible)
        {
            bool sameFaces = previousCube.notNull();
            // Compares which image objects are held, not their pixels. setNavigationCubeTexture()
            // makes a new copy each time, so setting the same picture again also leads to a new
            // cube.
            for (int face = 0; face < 6; ++face) sameFaces = sameFaces && m_navigationCubeFaces[face] == sm_navCubeImages[face];
            if (sameFaces)
            {
                // The kept cube retains its textures; font, size, text colour and home are set
                // again because they may differ by now.
                m_navigationCube = previousCube;
                m_navigationCube->setFont(m_viewManager->normalFont());
            }
            else
            {
                m_navigationCube = new orv::vis::OverlayNavigationCube(m_view->camera(), m_viewManager->normalFont());
                for (int face = 0; face < 6; ++face)
                {
                    // Null images are remembered too, so that a face that later gains a texture
                    // counts as changed.
                    m_navigationCubeFaces[face] = sm_navCubeImages[face];
                    if (sm_navCubeImages[face].notNull())
                        m_navigationCube->setFaceTexture(static_cast<orv::vis::OverlayNavigationCube::NavCubeFace>(face),
                                                         *sm_navCubeImages[face]);
                }
            }
            const unsigned int side = viewNavigationCubeSize(devicePixelRatio());
            m_navigationCube->setSize(side, side);
            m_navigationCube->setTextColor(overlayColor(background, orv::vis::OverlayItem::BOTTOM_LEFT));
            // Without a stored camera the case is first seen from +Z, which is then its home.
            const CameraSettings& camera = info->defaultCameraSettings();
            orv::Vec3d home(0, 0, -1);
            orv::Vec3d homeUp(0, 1, 0);
            if (camera.isDefined())
            {
                orv::Vec3d direction = camera.viewReferencePoint() - camera.eye();
                // When the stored eye and reference point give no direction, the default home from
                // +Z stays, together with its own up vector.
                if (direction.normalize())
                {
                    home = direction;
                    homeUp = camera.up();
                }
            }
            m_navigationCube->setHome(home, homeUp);
            overlay->addItem(m_navigationCube.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::HORIZONTAL);
        }
        if (m_titleTextVisible)
        {
            m_stateInfo = createTextBox(m_viewManager->normalFont(), currentStateInfoText(model), previousStateInfo.get());
            m_stateInfo->setTextColor(overlayColor(background, orv::vis::OverlayItem::BOTTOM_LEFT));
            // Shares the bottom left corner and the horizontal direction with the cube, which was
            // added before it.
            overlay->addItem(m_stateInfo.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::HORIZONTAL);
        }
        if (m_infoBoxVisible)
        {
            m_infoBox = new orv::vis::OverlayTextBox(m_viewManager->normalFont());
            m_infoBox->setSize(250, 200);
            m_infoBox->setDrawBackground(true);
            m_infoBox->setBackgroundColor(orv::Color3f(0.0f, 0.0f, 0.78f));
            m_infoBox->setBackgroundOpacity(0.67f);
            m_infoBox->setDrawBorder(true);
            m_infoBox->setBorderColor(orv::Color3f(0.2f, 0.78f, 1.0f));
            m_infoBox->setBorderWidth(1.0f);
            m_infoBox->setTextColor(orv::Color3f(0.9f, 0.9f, 0.9f));
            const std::time_t now = std::time(nullptr);
            std::tm today{};
            // Fills the local struct, where plain localtime() would return a buffer shared across
            // the process.
            localtime_r(&now, &today);
            m_infoBox->setText(infoBoxTextForModel(model, today));
            // Has to follow setText(): it replaces the size set above by one that fits the text.
            m_infoBox->setSizeToFitText();
            overlay->addItem(m_infoBox.get(), orv::vis::OverlayItem::BOTTOM_RIGHT, orv::vis::OverlayItem::VERTICAL);
        }
    }
    // Outside the model check, so the logo also shows in a view without a case.
    if (m_logoImage.notNull()) overlay->addItem(m_logoImage.get(), m_logoCorner, m_logoDirection);
    if (m_plotsVisible)
    {
        for (const orv::PtrRef<orv::plt::OverlayPlot>& plot : m_overlayPlots)
            overlay->addItem(plot.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::HORIZONTAL);
    }
}

// Call it after the case, its state or the visibility choices change. It rebuilds the overlay,
// then fits the colour legend's text to the background.
void View::updateFromCase()
{
    createOverlayItemsFromModel();
    orv::ug::UnstructGridModel* model = m_assignedCase.notNull() ? m_assignedCase->model() : nullptr;
    if (!model) return;
    const int fringes = model->modelSpec().fringesResultId();
    // An id of -1 means that no fringes result is chosen, so there is no legend to colour.
    if (fringes == -1) return;
    orv::ug::ScalarSettings* settings = model->scalarSettings(fringes);
    if (settings) settings->setLegendTextColor(overlayColor(m_view->background(), orv::vis::OverlayItem::TOP_LEFT));
    // Comes after the colour is set, so that this update works with the new value.
    model->updateVisualization(orv::ug::UnstructGridModel::QUICK_NO_RESULT_LEGEND_TEXTS, nullptr, nullptr);
}

// The light path for play: it changes the text in the existing state info box and leaves the other
// items alone. It neither creates the box nor requests a redraw.
void View::updateFromCurrentFrame()
{
    const orv::ug::UnstructGridModel* model = m_assignedCase.notNull() ? m_assignedCase->model() : nullptr;
    if (!m_titleTextVisible) return;
    const orv::Str text = currentStateInfoText(model);
    CMX_REQUIRE(m_stateInfo);
    m_stateInfo->setText(text);
    // The size is fitted to the text, so it must be set again when the text changes.
    m_stateInfo->setSizeToFitText();
}

// Brings fonts and sizes in line with the manager's present font and pixel ratio, without building
// the items anew.
void View::updateOverlayItems()
{
    CMX_REQUIRE(m_viewManager);
    const double ratio = m_viewManager->devicePixelRatio();
    if (m_assignedCase.notNull() && m_assignedCase->model())
    {
        orv::vis::Font* font = m_viewManager->normalFont();
        for (orv::vis::OverlayTextBox* box : {m_title.get(), m_stateInfo.get(), m_infoBox.get()})
        {
            // Any of the three boxes may be missing, depending on the visibility flags.
            if (!box) continue;
            box->setFont(font);
            box->setSizeToFitText();
        }
        if (m_navigationCube.notNull())
        {
            m_navigationCube->setFont(font);
            const unsigned int side = viewNavigationCubeSize(ratio);
            m_navigationCube->setSize(side, side);
        }
        // The limit steps at a ratio of 2: 1.5 still gives 600, 2.0 gives 1200.
        m_view->overlay()->setMaximumHeightAutomaticLayout(ratio >= 2.0 ? 1200u : 600u);
    }
    if (m_plotsVisible)
    {
        // Outside the case check, since plots are shown without a case too.
        for (const orv::PtrRef<orv::plt::OverlayPlot>& plot : m_overlayPlots) plot->setFont(m_viewManager->normalFont());
    }
}

orv::vis::OverlayNavigationCube* View::navigationCube()
{
    return m_navigationCube.get();
}

void View::addOverlayPlot(orv::plt::OverlayPlot* plot)
{
    // A null plot is ignored, so the loops over the list need no check. The plot appears when the
    // overlay items are next built.
    if (plot) m_overlayPlots.emplace_back(plot);
}

void View::clearOverlayPlots()
{
    // Drops this view's references only; the overlay lets go of its items in
    // releaseOverlayItems().
    m_overlayPlots.clear();
}

bool View::hasOverlayPlots() const
{
    return !m_overlayPlots.empty();
}

// Stores the image and its place for the next build of the overlay. A null image means no logo
// from then on.
void View::setLogoOverlayImage(orv::vis::OverlayImage* image, orv::vis::OverlayItem::LayoutCorner corner,
                               orv::vis::OverlayItem::LayoutDirection direction)
{
    m_logoImage = image;
    m_logoCorner = corner;
    m_logoDirection = direction;
}

orv::Str View::stateInfoText() const
{
    return m_stateInfo.notNull() ? m_stateInfo->text() : orv::Str();
}

orv::Str View::infoBoxText() const
{
    return m_infoBox.notNull() ? m_infoBox->text() : orv::Str();
}

orv::vis::OverlayTextBox* View::titleTextBox()
{
    return m_title.get();
}

orv::vis::OverlayTextBox* View::stateInfoTextBox()
{
    return m_stateInfo.get();
}

orv::vis::OverlayTextBox* View::infoBox()
{
    return m_infoBox.get();
}

void View::setInfoBoxTitle(const orv::Str& title)
{
    // Shared by all views; an info box already built keeps its old title until it is made again.
    sm_infoBoxTitleText = title;
}

orv::Str View::infoBoxTitle()
{
    return sm_infoBoxTitleText;
}

void View::setNavigationCubeTexture(const orv::Image* image, orv::vis::OverlayNavigationCube::NavCubeFace face)
{
    const int faceIndex = static_cast<int>(face);
    // The face is used as an index into an array of six, so a value outside 0 to 5 is refused
    // before the access.
    if (faceIndex < 0 || faceIndex > 5)
    {
        Error::refuse("Invalid navcube face", __func__, __FILE__, __LINE__);
        return;
    }
    // Holds a copy, so the caller may change or free its image afterwards; null removes the
    // texture. Views pick up the change at their next updateFromCase().
    sm_navCubeImages[faceIndex] = image ? new orv::Image(*image) : nullptr;
}

// Chooses black or white text by the brightness of the background at the item's corner.
orv::Color3f View::overlayColor(const orv::vis::Background& background, orv::vis::OverlayItem::LayoutCorner corner)
{
    const bool bottom = corner == orv::vis::OverlayItem::BOTTOM_LEFT || corner == orv::vis::OverlayItem::BOTTOM_RIGHT;
    const orv::Color3f color = bottom ? background.bottomColor() : background.topColor();
    // Green weighs most and blue least, and the weights add up to 1. The default background gives
    // about 0.76 and so black text; pure blue gives 0.0721 and white. Exactly 0.5 gives white.
    const double luminance = 0.2125 * color.r() + 0.7154 * color.g() + 0.0721 * color.b();
    return luminance > 0.5 ? orv::Color3f(0, 0, 0) : orv::Color3f(1, 1, 1);
}

orv::Str View::stateInfoTextForModel(const orv::ug::UnstructGridModel* model)
{
    if (!model || !model->dataSource() || !model->dataSource()->directory()) return orv::Str();
    // Reads the state from the directory on each call, without the cache that
    // currentStateInfoText() uses.
    const std::pair<orv::Str, double> state = viewShownState(*model->dataSource()->directory(), model->currentStateId());
    return viewStateInfoText(*model, state.first, state.second);
}

// Gives the text of stateInfoTextForModel(), but reads each state's name and reference value only
// once until the overlay items are released. That helps play, which returns to the same states
// again and again.
orv::Str View::currentStateInfoText(const orv::ug::UnstructGridModel* model)
{
    const orv::ug::DataSourceDirectory* directory =
        model && model->dataSource() ? model->dataSource()->directory() : nullptr;
    if (!directory) return orv::Str();
    const int stateId = model->currentStateId();
    auto shown = m_shownStates.find(stateId);
    if (shown == m_shownStates.end())
    {
        // A state the directory does not list is cached as well, with an empty name and 0.
        shown = m_shownStates.emplace(stateId, viewShownState(*directory, stateId)).first;
    }
    // The frame number is not part of the cache: it is taken from the model on each call, so it
    // stays right when frames share a state.
    return viewStateInfoText(*model, shown->second.first, shown->second.second);
}

// The date comes from the caller, so the text depends only on the arguments, the model and the
// shared title.
orv::Str View::infoBoxTextForModel(const orv::ug::UnstructGridModel* model, const std::tm& date)
{
    ViewTextStream text;
    // Years in std::tm count from 1900 and months from 0, and nothing is padded: year 100, month
    // 0, day 5 reads 2000-1-5.
    text.stream << sm_infoBoxTitleText.toStdWString() << L"   " << (date.tm_year + 1900) << L"-" << (date.tm_mon + 1) << L"-"
                << date.tm_mday << L"\n\n";
    const orv::ug::DataSourceDirectory* directory = model && model->dataSource() ? model->dataSource()->directory() : nullptr;
    if (directory)
    {
        const orv::ug::ModelSpec& spec = model->modelSpec();
        const int fringes = spec.fringesResultId();
        // A block is written only when the model already has settings for the result; the vector
        // and displacement blocks follow the same rule.
        if (const orv::ug::ScalarSettings* scalar = model->existingScalarSettings(fringes))
        {
            text.stream << L"\nScl: " << viewResultName(directory->findScalarResultInfo(fringes)).toStdWString() << L"\n     Min: "
                        << ViewValue{scalar->rangeMinimum()} << L" Max: " << ViewValue{scalar->rangeMaximum()};
        }
        for (int vectorId : spec.vectorResultIds())
        {
            // Skips this vector result alone; the others in the list are still written.
            if (!model->existingVectorSettings(vectorId)) continue;
            double minimum = 0.0;
            double maximum = 0.0;
            model->vectorRange(vectorId, &minimum, &maximum);
            text.stream << L"\nVec: " << viewResultName(directory->findVectorResultInfo(vectorId)).toStdWString() << L"\n     Min: "
                        << ViewValue{minimum} << L" Max: " << ViewValue{maximum};
        }
        const int displacement = spec.displacementResultId();
        if (const orv::ug::DisplacementSettings* settings = model->existingDisplacementSettings(displacement))
        {
            double minimum = 0.0;
            double maximum = 0.0;
            model->displacementRange(&minimum, &maximum);
            text.stream << L"\nDisp: " << viewResultName(directory->findDisplacementResultInfo(displacement)).toStdWString()
                        << L"\n     Min: " << ViewValue{minimum} << L" Max: " << ViewValue{maximum} << L"\n     Abs. scaling: "
                        << ViewValue{settings->scaleFactor()};
        }
    }
    return orv::Str(text.stream.str());
}

void View::setUseZoomNavigation(bool zoom)
{
    // The flag is set first because giveInputHandler() reads it.
    m_useZoomNavigation = zoom;
    giveInputHandler();
}

bool View::useZoomNavigation() const
{
    return m_useZoomNavigation;
}

// Maps the choice to a mode object; the number in a peeling name is the count passed on.
void View::setTransparencyMode(TransparencyMode mode)
{
    using Mode = orv::vis::TransparencyMode;
    switch (mode)
    {
    case TRANSPARENCY_AUTO: m_view->setTransparencyMode(Mode::createAuto()); break;
    case TRANSPARENCY_FRONT_PEELING_3: m_view->setTransparencyMode(Mode::createDepthPeelingFront(3)); break;
    case TRANSPARENCY_FRONT_PEELING_5: m_view->setTransparencyMode(Mode::createDepthPeelingFront(5)); break;
    case TRANSPARENCY_FRONT_PEELING_10: m_view->setTransparencyMode(Mode::createDepthPeelingFront(10)); break;
    case TRANSPARENCY_PEELING_3: m_view->setTransparencyMode(Mode::createDepthPeeling(3)); break;
    case TRANSPARENCY_PEELING_6: m_view->setTransparencyMode(Mode::createDepthPeeling(6)); break;
    case TRANSPARENCY_PEELING_10: m_view->setTransparencyMode(Mode::createDepthPeeling(10)); break;
    case TRANSPARENCY_WEIGHTED_AVERAGE: m_view->setTransparencyMode(Mode::createWeightedAverage()); break;
    case TRANSPARENCY_SIMPLE: m_view->setTransparencyMode(Mode::createSimple()); break;
    // An unknown value leaves the present mode in place, though the redraw below is still
    // requested.
    default: break;
    }
    requestRedraw();
}

// Collects the scalar results the model uses for fringes, contour lines, planes, surfaces, volumes
// and traces, each id once and ascending. Empty without a model.
std::vector<int> View::getLoadedScalarsForModel(orv::ug::UnstructGridModel* model)
{
    std::vector<int> ids;
    if (!model) return ids;
    ids.push_back(model->modelSpec().fringesResultId());
    ids.push_back(model->modelSpec().contourLinesResultId());
    for (size_t i = 0; i < model->cuttingPlaneCount(); ++i) ids.push_back(model->cuttingPlane(i)->mapScalarResultId());
    for (size_t i = 0; i < model->isosurfaceCount(); ++i) ids.push_back(model->isosurface(i)->mapScalarResultId());
    for (size_t i = 0; i < model->isovolumeCount(); ++i) ids.push_back(model->isovolume(i)->mapScalarResultId());
    for (size_t i = 0; i < model->particleTraceGroupCount(); ++i) ids.push_back(model->particleTraceGroup(i)->mapScalarResultId());
    // unique() removes only neighbouring repeats, so the sort must come first: 7, -1, 7, 3 becomes
    // -1, 3, 7. The -1 of an unset fringes result is not filtered out, so callers have to expect
    // it.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace cmx
