#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/MouseEvent.h"

namespace orv {
namespace vis {

class Camera;
class CameraInputHandlerPrivate;
class WheelEvent;

// Turns mouse and wheel input into navigation of one camera: pan, walk, zoom, rotate and roll. A
// framework trackball moves a private navigation camera; before every trackball step the handler
// copies the camera's viewport, projection and look-at into it, and afterwards the projection and
// look-at back. The handler never redraws: the host repaints when mouseMoveEvent() reports a change
// and after every wheel event.
//
// The handler refers to its camera by a plain pointer, set by Camera::setInputHandler() and cleared
// when the camera replaces the handler or is destroyed. A handler without a camera ignores events.
class CameraInputHandler : public RefCountedObject
{
public:
    // The numbers are the trackball's.
    enum NavigationType : int
    {
        NONE = 0,
        PAN = 1,
        WALK = 2,
        ZOOM = 3,
        ROTATE = 4,
        ROLL = 5
    };

    CameraInputHandler();
    ~CameraInputHandler() override;

    // The navigation of the event's button state starts at the event's position (NONE ends any).
    // The button argument is not used: the state comes from the event.
    virtual void mousePressEvent(MouseButton button, const MouseEvent& event);
    // Switches to the navigation of the event's button state when it differs from the active one,
    // then steps it; true when the camera changed.
    virtual bool mouseMoveEvent(const MouseEvent& event);
    // Ends the navigation when the remaining buttons map to the active one, otherwise switches to
    // the navigation of the remaining buttons.
    virtual void mouseReleaseEvent(MouseButton button, const MouseEvent& event);
    // One step of wheelNavigationType(): a fifth of the viewport height, a fiftieth with Control,
    // whatever the size of the delta. Nothing for a delta of 0 or a wheel navigation of NONE.
    virtual void wheelEvent(const WheelEvent& event);
    // The base calls wheelEvent(event); the zoom and walk handlers also turn the camera towards
    // zoomPoint (a point of largest doubles stands for none).
    virtual void wheelEvent(const WheelEvent& event, const Vec3d& zoomPoint);
    // The point that rotations turn about; also given to the trackball.
    virtual void setRotationPoint(const Vec3d& point);
    // The navigation a button state (an or of MouseButton values) and modifiers start.
    virtual NavigationType navigationTypeFromInputState(int buttons, int modifiers) const = 0;
    // True swaps the zoom directions of mouse and wheel. The base returns false.
    virtual bool reverseZoom() const;
    // What the wheel does. The base returns NONE.
    virtual NavigationType wheelNavigationType() const;

    // The camera navigated, null while unbound.
    Camera* camera();
    const Camera* camera() const;
    Vec3d rotationPoint() const;

    // Trackball settings: sensitivities 1 and minimum walk target distance 1 by default.
    double rotationSensitivity() const;
    void setRotationSensitivity(double sensitivity);
    double rollSensitivity() const;
    void setRollSensitivity(double sensitivity);
    double walkSensitivity() const;
    void setWalkSensitivity(double sensitivity);
    void setMinimumWalkTargetDistance(double distance);

    NavigationType activeNavigation() const;
    // Starts a navigation at window position (x, y); starting the active one again is ignored.
    void startNavigation(NavigationType type, int x, int y);
    // Steps the active navigation to (x, y); true when the camera changed (false without an active
    // navigation, at the last position, or without a camera).
    bool updateNavigation(int x, int y);
    void endNavigation();

    // Binds the handler to a camera (null unbinds); called by the camera only.
    void internal_setCamera(Camera* camera);

private:
    internal::PimplPointerHolder<CameraInputHandlerPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
