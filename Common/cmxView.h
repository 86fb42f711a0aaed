#pragma once

#include "OrvVisualization/OverlayItem.h"
#include "OrvVisualization/OverlayNavigationCube.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <ctime>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv {
class Image;
class Ray;
namespace ug {
class Progress;
class UnstructGridModel;
} // namespace ug
namespace vis {
class Background;
class OverlayImage;
class OverlayTextBox;
class View;
} // namespace vis
namespace plt {
class OverlayPlot;
}
} // namespace orv

namespace cmx {

class Case;
class ViewManager;

// One 3D view of the case layer: a wrapped visualization view with the case shown in it (and an optional
// second case drawn into it), the camera presets, the background, the overlay items (title, state info,
// info box, navigation cube, logo and 2D plots), the navigation kind and the transparency mode; picking,
// the rotation point, wheel zoom and distance measuring work on rays through it. Made by the view manager.
class View : public orv::RefCountedObject
{
public:
    enum TransparencyMode : int
    {
        TRANSPARENCY_AUTO = 0,
        TRANSPARENCY_FRONT_PEELING_3 = 1,
        TRANSPARENCY_FRONT_PEELING_5 = 2,
        TRANSPARENCY_FRONT_PEELING_10 = 3,
        TRANSPARENCY_PEELING_3 = 4,
        TRANSPARENCY_PEELING_6 = 5,
        TRANSPARENCY_PEELING_10 = 6,
        TRANSPARENCY_WEIGHTED_AVERAGE = 7,
        TRANSPARENCY_SIMPLE = 8
    };

    explicit View(ViewManager* viewManager);
    ~View() override;

    void setId(size_t id);
    size_t id() const;
    orv::vis::View* view();
    const orv::vis::View* view() const;
    ViewManager* viewManager() const;
    void requestRedraw();

    // Shows the case. With resetView the model gets a full update and the camera the case's default; with
    // setNearDistance the camera's near plane is limited by the size of the model. Always true.
    bool assignCase(Case* caseObj, bool resetView, bool setNearDistance, orv::ug::Progress* progress);
    Case* assignedCase();
    const Case* assignedCase() const;
    // Adds (add true) or removes a second case drawn into the view.
    void superImposeCase(Case* superImposedObject, bool add, orv::ug::Progress* progress);
    Case* superImposedCase();
    // Forgets the assigned case, removes every model and clipping plane and restores the defaults.
    void clear();
    // Navigation, background, overlay items and projection back to their defaults.
    void setDefault();

    // Camera presets: fit along the axis; redraw when asked.
    void resetXPlus(bool redraw);
    void resetXMinus(bool redraw);
    void resetYPlus(bool redraw);
    void resetYMinus(bool redraw);
    void resetZPlus(bool redraw);
    void resetZMinus(bool redraw);
    // The case's default camera (a fit from +Z without one).
    void reset(bool redraw);
    // Animated fit of the models, keeping the viewing direction; returns when the animation has ended.
    void fit();
    // Keeps the projection kind and sets its default size.
    void setDefaultProjection();

    void setBackgroundColor(const orv::Color3f& color, bool redraw);
    void setBackgroundColor(const orv::Color3f& topColor, const orv::Color3f& bottomColor, bool redraw);
    void setDefaultBackgroundColor();

    // The switches store the flag only; the overlay follows on the next updateFromCase().
    void showTitleText(bool show);
    bool isTitleTextVisible() const;
    void showNavigationCube(bool show);
    bool isNavigationCubeVisible() const;
    void showInfoBox(bool show);
    bool isInfoBoxVisible() const;
    void showPlots(bool show);
    bool isPlotsVisible() const;

    // Rebuilds the overlay items from the assigned case and sets the legend text colour.
    void updateFromCase();
    // Replaces the state info text after a frame or state change.
    void updateFromCurrentFrame();
    // Gives the existing overlay items the manager's current fonts and sizes.
    void updateOverlayItems();
    orv::vis::OverlayNavigationCube* navigationCube();

    void addOverlayPlot(orv::plt::OverlayPlot* plot);
    void clearOverlayPlots();
    bool hasOverlayPlots() const;
    void setLogoOverlayImage(orv::vis::OverlayImage* image, orv::vis::OverlayItem::LayoutCorner corner,
                             orv::vis::OverlayItem::LayoutDirection direction);

    // Texts of the current overlay items (empty while there is none).
    orv::Str stateInfoText() const;
    orv::Str infoBoxText() const;
    orv::vis::OverlayTextBox* titleTextBox();
    orv::vis::OverlayTextBox* stateInfoTextBox();
    orv::vis::OverlayTextBox* infoBox();

    // Class-wide: the first text of every info box, and the face images of navigation cubes made later.
    static void setInfoBoxTitle(const orv::Str& title);
    static orv::Str infoBoxTitle();
    static void setNavigationCubeTexture(const orv::Image* image, orv::vis::OverlayNavigationCube::NavCubeFace face);
    // The text colour readable at a corner of the background: black on light, white on dark.
    static orv::Color3f overlayColor(const orv::vis::Background& background, orv::vis::OverlayItem::LayoutCorner corner);
    // The info box text of a model for a given date.
    static orv::Str infoBoxTextForModel(const orv::ug::UnstructGridModel* model, const std::tm& date);
    // The state info text of a model's current frame: the frame, the first line of the state's name
    // (ShownText::firstLine) and its reference value.
    static orv::Str stateInfoTextForModel(const orv::ug::UnstructGridModel* model);

    void setUseZoomNavigation(bool zoom);
    bool useZoomNavigation() const;
    // Values outside 0 to 8 leave the mode as it was.
    void setTransparencyMode(TransparencyMode mode);

    // The scalar result ids the model maps to colours, ascending, each once (-1 may be among them).
    static std::vector<int> getLoadedScalarsForModel(orv::ug::UnstructGridModel* model);

    // Picking at a window position into the assigned case's selection; true when the model was hit.
    bool pick(int x, int y, bool add);
    void setRotationPoint(const orv::Vec3d& point);
    orv::Vec3d rotationPoint() const;
    // Takes the point under the position as rotation point, if there is one.
    void rotationStart(int x, int y);
    // One wheel step: zooms, and turns the camera towards the point under the cursor when zooming in.
    void zoomToPosition(int x, int y, int delta);
    bool setMeasureDistanceStart(const orv::Ray& ray);
    bool setMeasureDistanceEnd(const orv::Ray& ray);
    void removeMeasureDistance();

private:
    void createOverlayItemsFromModel();
    void releaseOverlayItems();
    void fitAlong(const orv::Vec3d& direction, const orv::Vec3d& up, bool redraw);
    void giveInputHandler();
    // A new text box of the font and text, without background or border, sized to the text, which takes the
    // text's measure from the previous box when that one measured the same text in the same font.
    orv::PtrRef<orv::vis::OverlayTextBox> createTextBox(orv::vis::Font* font, const orv::Str& text,
                                                        const orv::vis::OverlayTextBox* previous) const;
    // The state info text of the assigned model's current frame, its state's name and value taken from m_shownStates.
    orv::Str currentStateInfoText(const orv::ug::UnstructGridModel* model);
    double devicePixelRatio() const;

    size_t m_id;
    orv::PtrRef<orv::vis::View> m_view;
    orv::PtrRef<ViewManager> m_viewManager;
    orv::PtrRef<Case> m_assignedCase;
    orv::PtrRef<Case> m_superImposedCase;
    orv::Vec3d m_rotationPoint;
    bool m_useZoomNavigation;
    orv::Vec3d m_measureStartPoint;
    orv::PtrRef<orv::vis::OverlayTextBox> m_title;
    orv::PtrRef<orv::vis::OverlayTextBox> m_stateInfo;
    orv::PtrRef<orv::vis::OverlayTextBox> m_infoBox;
    orv::PtrRef<orv::vis::OverlayNavigationCube> m_navigationCube;
    // The face images the navigation cube was made with: while they are the ones to show, an update of the
    // overlay keeps the cube (its geometry and shader programs) rather than making it again.
    orv::PtrRef<orv::Image> m_navigationCubeFaces[6];
    orv::PtrRef<orv::vis::OverlayImage> m_logoImage;
    std::vector<orv::PtrRef<orv::plt::OverlayPlot>> m_overlayPlots;
    // The first lines of the assigned model's state names and their reference values by state id, each read
    // once when first shown after the overlay items were made, rather than on every frame.
    std::unordered_map<int, std::pair<orv::Str, double>> m_shownStates;
    orv::vis::OverlayItem::LayoutCorner m_logoCorner;
    orv::vis::OverlayItem::LayoutDirection m_logoDirection;
    bool m_infoBoxVisible;
    bool m_titleTextVisible;
    bool m_navigationCubeVisible;
    bool m_plotsVisible;
};

} // namespace cmx
