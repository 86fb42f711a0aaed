#pragma once

#include "OrvVisualization/OpenGLFunctionsBackend.h"

#include "OrvCore/LogManager.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <QMetaObject>

class QOpenGLContext;
class QOpenGLExtraFunctions;
class QOpenGLFunctions;
class QOpenGLFunctions_2_1;
class QOpenGLFunctions_3_2_Core;

namespace orv {
namespace qt {

// The OpenGL functions backend over Qt 5's function objects. Every call uses the function objects of
// the Qt context current at the call (taken again when another context becomes current, and dropped
// when their context is destroyed); which optional calls may be served and the capabilities are
// decided when the group initialises. A call that the current context cannot serve logs
// "OpenGL function not available: <name>()" at debug level and does nothing.
//
// Which context is current is told by whoever makes one current (announceCurrentContext(), as the
// viewer widget does in its OpenGL hooks and whenever it makes its context current): a call then costs
// one pointer test before Qt's function. Without an announcement each call asks Qt for the current
// context, which is correct but slower.
class OpenGLFunctionsBackend_qt5 : public vis::OpenGLFunctionsBackend
{
public:
    // Bits of availabilityFlags(): optional calls served by the extra functions.
    enum AvailabilityFlag : int
    {
        AVAILABLE_DRAW_BUFFERS = 1,
        AVAILABLE_DRAW_RANGE_ELEMENTS = 2,
        AVAILABLE_RENDERBUFFER_STORAGE_MULTISAMPLE = 4,
        AVAILABLE_BLIT_FRAMEBUFFER = 8,
        AVAILABLE_VERTEX_ATTRIB_I_POINTER = 16
    };

    OpenGLFunctionsBackend_qt5();
    ~OpenGLFunctionsBackend_qt5() override;

    // With a Qt context current. False when the context has no basic functions.
    bool initializeBackend(vis::OpenGLBackendInfo* info) override;

    // The Qt context just made current by the caller, for every backend of the process; null when the
    // caller does not know (calls then ask Qt). An announced context that is destroyed is forgotten.
    static void announceCurrentContext(QOpenGLContext* context);

    int availabilityFlags() const;
    // The function objects of the context last seen current (null when it has none).
    QOpenGLFunctions* basicFunctions() const;
    QOpenGLExtraFunctions* extraFunctions() const;
    QOpenGLFunctions_2_1* functions_2_1() const;
    QOpenGLFunctions_3_2_Core* functions_3_2_Core() const;

    ZRF_OGL_FUNCTION_SLOTS(ZRF_OGL_DECLARE_OVERRIDE_SLOT)

private:
    // Takes the function objects of context (may be null) and watches for its destruction.
    void bindContext(QOpenGLContext* context);
    // The slow path of a call: binds the announced context, or else Qt's current one; false when there
    // is no context to call into.
    bool bindCurrentContext();
    void logUnavailable(const char* callName) const;
    template <typename R, int Server, int AvailabilityBit, typename Call>
    R serveCall(const char* callName, Call call);

    QOpenGLContext* m_boundContext;
    QMetaObject::Connection m_boundContextDestroyedConnection;
    QMetaObject::Connection m_boundContextGoneConnection;
    QOpenGLFunctions* m_functions;
    QOpenGLExtraFunctions* m_extraFunctions;
    int m_availabilityFlags;
    QOpenGLFunctions_2_1* m_functions_2_1;
    QOpenGLFunctions_3_2_Core* m_functions_3_2_Core;
    Str m_loggerName;
    PtrRef<LogManager> m_logManager;
};

} // namespace qt
} // namespace orv
