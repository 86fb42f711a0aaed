#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvVisualization/OverlayItem.h"

namespace orv {

class Color3f;
class Image;
class Str;
class Vec3d;

namespace vis {

class Camera;
class Font;
class OverlayNavigationCubePrivate;
class View;

// A small cube that turns with the view's camera, with axis arrows and labels and optional face
// images. Clicking a face, edge or corner (or a button) asks for a new view direction and up
// vector, which the owner applies to the camera. 120 x 120 pixels and priority 20 by default.
class OverlayNavigationCube : public OverlayItem
{
public:
    enum NavCubeFace : int
    {
        POS_X = 0,
        NEG_X = 1,
        POS_Y = 2,
        NEG_Y = 3,
        POS_Z = 4,
        NEG_Z = 5
    };

    // Keeps both (not null): the camera of the view the cube is shown in and the font of the axis
    // labels ("x", "y", "z" by default).
    OverlayNavigationCube(Camera* camera, Font* font);
    ~OverlayNavigationCube() override;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zrf::OverlayItem* internal_zrfOverlayItem() override;

    // The font of the axis labels; the font given at construction stays referenced.
    void setFont(Font* font);
    // The colour of the axis labels; it must lie in 0 to 1.
    void setTextColor(const Color3f& color);
    Color3f textColor() const;
    void setAxisLabels(const Str& xLabel, const Str& yLabel, const Str& zLabel);
    // Not range-tested.
    void setAxisArrowColors(const Color3f& xColor, const Color3f& yColor, const Color3f& zColor);
    // The view direction and up vector the home button gives.
    void setHome(const Vec3d& direction, const Vec3d& up);
    // An image on a face (rows bottom first). An empty image leaves the face unchanged and logs a
    // warning; a face value outside the enumeration is taken as POS_X.
    void setFaceTexture(NavCubeFace face, const Image& image);

    // Highlights the element under the window position (origin at the lower left) in the
    // rectangle the view's overlay gives the cube; true when the highlight changed.
    bool updateHighlight(int x, int y, const View& view);
    // The view direction and up vector that a click at the window position asks for; both
    // outputs (not null) are always written, with undefined vectors when nothing was hit, which
    // returns false.
    bool processSelection(int x, int y, const View& view, Vec3d* direction, Vec3d* up);

private:
    internal::PimplPointerHolder<OverlayNavigationCubePrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
