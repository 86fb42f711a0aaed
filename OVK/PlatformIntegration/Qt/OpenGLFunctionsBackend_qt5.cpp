/*
 * Forwards OpenGL calls to Qt's function objects for the context in use. A slot generated at the
 * end of the code enters serveCall, which makes sure the right context is bound and then passes
 * the call to the object chosen for that name at compile time. bindContext caches the function
 * objects of one context, and the context's own signals clear that cache. The announced context is
 * shared by the backends of the process and spares a query to Qt per call. initializeBackend must
 * run first in a current context, because it alone works out the availability bits that the
 * optional calls test.
 */
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include "OrvVisualization/OpenGLBackendInfo.h"

#include "OrvCore/CoreComponent.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLFunctions_3_2_Core>
#include <QOpenGLVersionProfile>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <algorithm>
#include <string_view>

namespace orv {
namespace qt {

namespace {

// Which function object serves a call.
enum QtSlotServer : int
{
    QT_SERVED_BY_BASIC = 0,
    QT_SERVED_ADJUSTED = 1,        // the basic functions, with a changed argument or call
    QT_SERVED_BY_2_1 = 2,          // desktop OpenGL 2.1 functions, when present
    QT_SERVED_BY_3_2_CORE = 3,     // desktop OpenGL 3.2 core functions, when present
    QT_SERVED_BY_EXTRA = 4,        // extra functions, when the availability bit is set
    QT_SERVED_RANGE_ELEMENTS = 5   // extra functions when available, else the adjusted glDrawElements
};

// Evaluated at compile time as a template argument, so the string comparisons cost nothing in a
// call. A name not listed goes to the basic functions, and the slot does not compile if
// QOpenGLFunctions lacks it.
constexpr int qtSlotServer(std::string_view name)
{
    if (name == "glClearDepth" || name == "glBindFramebuffer" || name == "glShaderSource") return QT_SERVED_ADJUSTED;
    if (name == "glDrawBuffer" || name == "glPointSize" || name == "glPointParameteri" || name == "glPolygonMode") return QT_SERVED_BY_2_1;
    if (name == "glTexImage2DMultisample") return QT_SERVED_BY_3_2_CORE;
    if (name == "glDrawRangeElements") return QT_SERVED_RANGE_ELEMENTS;
    if (name == "glDrawBuffers" || name == "glRenderbufferStorageMultisample" || name == "glBlitFramebuffer" || name == "glVertexAttribIPointer")
        return QT_SERVED_BY_EXTRA;
    return QT_SERVED_BY_BASIC;
}

// A name served by the extra functions needs its bit here: with 0 the test of the flags fails
// whatever the context offers, and the call is logged instead of made.
constexpr int qtSlotAvailabilityBit(std::string_view name)
{
    if (name == "glDrawBuffers") return OpenGLFunctionsBackend_qt5::AVAILABLE_DRAW_BUFFERS;
    if (name == "glDrawRangeElements") return OpenGLFunctionsBackend_qt5::AVAILABLE_DRAW_RANGE_ELEMENTS;
    if (name == "glRenderbufferStorageMultisample") return OpenGLFunctionsBackend_qt5::AVAILABLE_RENDERBUFFER_STORAGE_MULTISAMPLE;
    if (name == "glBlitFramebuffer") return OpenGLFunctionsBackend_qt5::AVAILABLE_BLIT_FRAMEBUFFER;
    if (name == "glVertexAttribIPointer") return OpenGLFunctionsBackend_qt5::AVAILABLE_VERTEX_ATTRIB_I_POINTER;
    return 0;
}

// The calls the basic functions serve with a changed argument or under another name.
class QtAdjustedFunctions
{
public:
    QtAdjustedFunctions(QOpenGLFunctions* functions, QOpenGLContext* context) : m_functions(functions), m_context(context) {}

    // The basic functions have just the float form of this call. The range is cut to 0..1 first,
    // so 1.5 becomes 1.0f.
    void glClearDepth(double depth) { m_functions->glClearDepthf(static_cast<float>(std::clamp(depth, 0.0, 1.0))); }
    // Framebuffer 0 stands for the context's default framebuffer (a widget's is not 0).
    void glBindFramebuffer(GLenum target, GLuint framebuffer)
    {
        // The context Qt has current: the widget whose framebuffer stands for the window.
        QOpenGLContext* current = QOpenGLContext::currentContext();
        // Without a context current in Qt, the bound one stands in; it is not null here, because
        // serveCall gets this far only with a bound context.
        if (!current) current = m_context;
        // The default framebuffer is asked for at each bind instead of being kept, since it
        // differs between widgets and can be replaced, for example on a resize.
        m_functions->glBindFramebuffer(target, framebuffer != 0 ? framebuffer : current->defaultFramebufferObject());
    }
    void glShaderSource(GLuint shader, GLsizei count, const char* const* string, const GLint* length)
    {
        // Qt 5 declares the parameter without the inner const; the cast adapts the type, and the
        // source strings are not changed.
        m_functions->glShaderSource(shader, count, const_cast<const char**>(string), length);
    }
    void glDrawRangeElements(GLenum mode, GLuint /*start*/, GLuint /*end*/, GLsizei count, GLenum type, const void* indices)
    {
        // start and end merely promise the range of the indices to the driver, so dropping them
        // draws the same elements.
        m_functions->glDrawElements(mode, count, type, indices);
    }

private:
    QOpenGLFunctions* m_functions;
    QOpenGLContext* m_context;
};

const char* qtRenderableTypeName(int type)
{
    // The cases are the numeric values of QSurfaceFormat::RenderableType, which are single bits;
    // hence 4 follows 2.
    switch (type)
    {
    case 0: return "DefaultRenderableType";
    case 1: return "OpenGL";
    case 2: return "OpenGLES";
    case 4: return "OpenVG";
    default: return "UNKNOWN";
    }
}

const char* qtProfileName(int profile)
{
    switch (profile)
    {
    case 0: return "NoProfile";
    case 1: return "CoreProfile";
    case 2: return "CompatibilityProfile";
    default: return "UNKNOWN";
    }
}

const char* qtModuleTypeName(int moduleType)
{
    switch (moduleType)
    {
    case 0: return "LibGL";
    case 1: return "LibGLES";
    default: return "UNKNOWN";
    }
}

bool qtVersionAtLeast(int major, int minor, int requiredMajor, int requiredMinor)
{
    // The minor number counts only when the major ones are equal: 4.0 satisfies a required 3.1
    // although 0 is less than 1.
    return major > requiredMajor || (major == requiredMajor && minor >= requiredMinor);
}

Str qtGLString(QOpenGLFunctions* functions, GLenum name)
{
    // glGetString returns null on an error, for instance for a name the context does not know; the
    // result is then an empty string.
    const GLubyte* text = functions->glGetString(name);
    return Str(text ? reinterpret_cast<const char*>(text) : "");
}

// Stands for "no context announced": never the address of a context, and never equal to a bound
// context (null when none is bound), so that a call without an announcement takes the slow path.
char sl_noAnnouncementTag;
// A plain null would not do as the tag: with no context bound both pointers would be equal, and
// serveCall would go on to a null function object. The tag is compared, not dereferenced.
QOpenGLContext* const kNoAnnouncedContext = reinterpret_cast<QOpenGLContext*>(&sl_noAnnouncementTag);
QOpenGLContext* sl_announcedContext = kNoAnnouncedContext;

} // namespace

void OpenGLFunctionsBackend_qt5::announceCurrentContext(QOpenGLContext* context)
{
    // Null withdraws the announcement, after which calls ask Qt for the current context again. The
    // caller must announce anew when it makes another context current, because an announced
    // context takes precedence over Qt's answer.
    sl_announcedContext = context ? context : kNoAnnouncedContext;
}

OpenGLFunctionsBackend_qt5::OpenGLFunctionsBackend_qt5()
    : m_boundContext(nullptr),
      m_functions(nullptr),
      m_extraFunctions(nullptr),
      m_availabilityFlags(0),
      m_functions_2_1(nullptr),
      m_functions_3_2_Core(nullptr),
      m_loggerName("orv.comp.qt"),
      m_logManager(CoreComponent::logManager())
{
}

// The connected lambdas capture this backend. A context that outlives it would otherwise call into
// a destroyed object when it goes away.
OpenGLFunctionsBackend_qt5::~OpenGLFunctionsBackend_qt5()
{
    QObject::disconnect(m_boundContextDestroyedConnection);
    QObject::disconnect(m_boundContextGoneConnection);
}

// Replaces the cached context and its function objects; null just clears them. The availability
// bits are left alone, so they remain those of the context seen by initializeBackend, also after a
// change to another context.
void OpenGLFunctionsBackend_qt5::bindContext(QOpenGLContext* context)
{
    // The old connections go before new ones are stored: there is one handle per signal, and an
    // overwritten handle could no longer be disconnected by the destructor.
    QObject::disconnect(m_boundContextDestroyedConnection);
    QObject::disconnect(m_boundContextGoneConnection);
    m_boundContext = context;
    // Cleared before the null check, so that without a context m_functions is null, which
    // bindCurrentContext reports as failure.
    m_functions = nullptr;
    m_extraFunctions = nullptr;
    m_functions_2_1 = nullptr;
    m_functions_3_2_Core = nullptr;
    if (!context) return;

    m_functions = context->functions();
    m_extraFunctions = context->extraFunctions();
    if (context->format().renderableType() == QSurfaceFormat::OpenGL)
    {
        // versionFunctions returns null where the context cannot supply that version, for example
        // 2.1 functions in a core profile. The calls served by such an object are then logged and
        // dropped.
        m_functions_2_1 = context->versionFunctions<QOpenGLFunctions_2_1>();
        m_functions_3_2_Core = context->versionFunctions<QOpenGLFunctions_3_2_Core>();
    }
    // The function objects die with their context: forget them then, so that a later context at
    // the same address is taken anew. Calls made while the context is about to be destroyed (the
    // group's cleanup) bind it again; its QObject destruction, after the last of them, lets it go.
    auto forget = [this, context]() {
        // The announcement is withdrawn apart from the binding, as the announced context need not
        // be the bound one. Left in place, it would send the next call to a dead context.
        if (sl_announcedContext == context) sl_announcedContext = kNoAnnouncedContext;
        if (m_boundContext == context) bindContext(nullptr);
    };
    m_boundContextDestroyedConnection = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, forget);
    m_boundContextGoneConnection = QObject::connect(context, &QObject::destroyed, forget);
}

// Binds the announced context, or else the one Qt has current, and returns whether there is a
// function object to call. Rebinding happens only on a change, since it looks up the functions and
// reconnects the signals.
bool OpenGLFunctionsBackend_qt5::bindCurrentContext()
{
    QOpenGLContext* current = sl_announcedContext != kNoAnnouncedContext ? sl_announcedContext : QOpenGLContext::currentContext();
    if (current != m_boundContext) bindContext(current);
    return m_functions != nullptr;
}

void OpenGLFunctionsBackend_qt5::logUnavailable(const char* callName) const
{
    m_logManager->logDebug(m_loggerName, Str("OpenGL function not available: ") + callName);
}

// Serves one call: binds if needed, then compiles in just the branch for Server. The generic
// lambda is therefore instantiated only for function objects that have the call. Without any
// context nothing is called and R() is returned, such as 0 for glGetError.
template <typename R, int Server, int AvailabilityBit, typename Call>
inline R OpenGLFunctionsBackend_qt5::serveCall(const char* callName, Call call)
{
    // One pointer test while the announced context stays bound.
    if (Q_UNLIKELY(m_boundContext != sl_announcedContext) && !bindCurrentContext()) return R();

    if constexpr (Server == QT_SERVED_BY_BASIC)
    {
        static_cast<void>(callName);
        return call(m_functions);
    }
    else if constexpr (Server == QT_SERVED_ADJUSTED)
    {
        static_cast<void>(callName);
        QtAdjustedFunctions adjusted(m_functions, m_boundContext);
        return call(&adjusted);
    }
    else if constexpr (Server == QT_SERVED_RANGE_ELEMENTS)
    {
        static_cast<void>(callName);
        // Without the bit the call still draws, through glDrawElements, so nothing is logged here.
        if (m_availabilityFlags & AvailabilityBit) return call(m_extraFunctions);
        QtAdjustedFunctions adjusted(m_functions, m_boundContext);
        return call(&adjusted);
    }
    else
    {
        // An optional call that is unavailable ends after the log line without a return statement,
        // which is valid only for void.
        static_assert(std::is_void_v<R>, "optional calls return nothing");
        if constexpr (Server == QT_SERVED_BY_2_1)
        {
            if (m_functions_2_1) return call(m_functions_2_1);
        }
        else if constexpr (Server == QT_SERVED_BY_3_2_CORE)
        {
            if (m_functions_3_2_Core) return call(m_functions_3_2_Core);
        }
        else
        {
            if (m_availabilityFlags & AvailabilityBit) return call(m_extraFunctions);
        }
        logUnavailable(callName);
    }
}

// Binds the context Qt has current, whatever is announced, derives the availability bits and fills
// info. info must not be null; on a false return it has not been written to.
bool OpenGLFunctionsBackend_qt5::initializeBackend(vis::OpenGLBackendInfo* info)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
    {
        m_logManager->logError(m_loggerName, "No current OpenGL context");
        return false;
    }
    const QSurfaceFormat format = context->format();
    const int renderableType = static_cast<int>(format.renderableType());
    const int profile = static_cast<int>(format.profile());
    const int major = format.majorVersion();
    const int minor = format.minorVersion();
    const bool isDesktop = renderableType == QSurfaceFormat::OpenGL;
    const bool isES = renderableType == QSurfaceFormat::OpenGLES;

    m_logManager->logDebug(m_loggerName, "Using OpenGLFunctionsBackend_qt5");
    m_logManager->logDebug(m_loggerName, Str("  qt.OpenGL version ") + Str::number(major) + "." + Str::number(minor));
    m_logManager->logDebug(m_loggerName, Str("  qt.RenderableType: ") + qtRenderableTypeName(renderableType));
    m_logManager->logDebug(m_loggerName, Str("  qt.Profile: ") + qtProfileName(profile));
    m_logManager->logDebug(m_loggerName, Str("  qt.OpenGLModuleType: ") + qtModuleTypeName(static_cast<int>(QOpenGLContext::openGLModuleType())));

    // Cleared first, so a repeated initialisation in a lesser context keeps no bits of the former
    // one.
    m_availabilityFlags = 0;
    bindContext(context);
    if (!m_functions) return false;

    if (m_extraFunctions)
    {
        // OpenGL ES 3.0 gets this bit but not the next, which needs 3.1; glDrawRangeElements then
        // takes its fallback. Desktop contexts get both at any version.
        if (isDesktop || (isES && qtVersionAtLeast(major, minor, 3, 0))) m_availabilityFlags |= AVAILABLE_DRAW_BUFFERS;
        if (isDesktop || (isES && qtVersionAtLeast(major, minor, 3, 1))) m_availabilityFlags |= AVAILABLE_DRAW_RANGE_ELEMENTS;
        if (major >= 3)
        {
            m_availabilityFlags |= AVAILABLE_RENDERBUFFER_STORAGE_MULTISAMPLE | AVAILABLE_BLIT_FRAMEBUFFER | AVAILABLE_VERTEX_ATTRIB_I_POINTER;
        }
        // Extensions add what the version did not grant: a 2.1 context with
        // GL_EXT_framebuffer_blit can still blit.
        if (context->hasExtension("GL_EXT_framebuffer_multisample")) m_availabilityFlags |= AVAILABLE_RENDERBUFFER_STORAGE_MULTISAMPLE;
        if (context->hasExtension("GL_EXT_framebuffer_blit")) m_availabilityFlags |= AVAILABLE_BLIT_FRAMEBUFFER;
        if (context->hasExtension("GL_ARB_shader_storage_buffer_object")) m_availabilityFlags |= AVAILABLE_VERTEX_ATTRIB_I_POINTER;
    }

    info->isOpenGLES = isES;
    info->majorVersion = major;
    info->minorVersion = minor;

    int capabilities = 0;
    if (m_functions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)) capabilities |= vis::OpenGLBackendInfo::CAP_FRAMEBUFFER_OBJECT;
    if (isDesktop || (isES && major >= 3))
    {
        // Taken from the version without asking for extensions; older ES contexts have to list
        // them by name below.
        capabilities |= vis::OpenGLBackendInfo::CAP_TEXTURE_FLOAT | vis::OpenGLBackendInfo::CAP_TEXTURE_RG;
    }
    else
    {
        if (context->hasExtension("GL_ARB_texture_float")) capabilities |= vis::OpenGLBackendInfo::CAP_TEXTURE_FLOAT;
        if (context->hasExtension("GL_ARB_texture_rg")) capabilities |= vis::OpenGLBackendInfo::CAP_TEXTURE_RG;
    }
    // Desktop contexts have rectangle textures from 3.1 on; a 3.0 or an ES context gets the
    // capability through the extension alone.
    if ((isDesktop && qtVersionAtLeast(major, minor, 3, 1)) || context->hasExtension("GL_ARB_texture_rectangle"))
    {
        capabilities |= vis::OpenGLBackendInfo::CAP_TEXTURE_RECTANGLE;
    }
    if ((isDesktop && major >= 3) || context->hasExtension("GL_EXT_gpu_shader4")) capabilities |= vis::OpenGLBackendInfo::CAP_GPU_SHADER4;
    // Derived from the availability bit and not from the version again, so that the capability is
    // reported exactly when glBlitFramebuffer is forwarded.
    if (m_availabilityFlags & AVAILABLE_BLIT_FRAMEBUFFER) capabilities |= vis::OpenGLBackendInfo::CAP_FRAMEBUFFER_BLIT;
    info->capabilityFlags = capabilities;

    const Str version = qtGLString(m_functions, GL_VERSION);
    const Str vendor = qtGLString(m_functions, GL_VENDOR);
    const Str renderer = qtGLString(m_functions, GL_RENDERER);
    const Str shadingLanguageVersion = qtGLString(m_functions, GL_SHADING_LANGUAGE_VERSION);
    m_logManager->logDebug(m_loggerName, Str("  GL_VENDOR: ") + vendor);
    m_logManager->logDebug(m_loggerName, Str("  GL_RENDERER: ") + renderer);
    m_logManager->logDebug(m_loggerName, Str("  GL_VERSION: ") + version);
    m_logManager->logDebug(m_loggerName, Str("  GL_SHADING_LANGUAGE_VERSION: ") + shadingLanguageVersion);

    info->version = version;
    info->renderer = renderer;
    info->vendor = vendor;
    // A desktop core context gives "Qt backed, OpenGL, CoreProfile, orvqt_5 (Qt ver: ...)".
    // QT_VERSION_STR is the version compiled against, which can differ from the library loaded at
    // run time.
    info->backendDetails = Str("Qt backed, ") + qtRenderableTypeName(renderableType) + ", " + qtProfileName(profile) +
                           ", orvqt_5 (Qt ver: " + QT_VERSION_STR + ")";
    return true;
}

int OpenGLFunctionsBackend_qt5::availabilityFlags() const
{
    return m_availabilityFlags;
}

// Like the three getters after it, returns what the last binding left, without looking at the
// current context; null while none is bound.
QOpenGLFunctions* OpenGLFunctionsBackend_qt5::basicFunctions() const
{
    return m_functions;
}

QOpenGLExtraFunctions* OpenGLFunctionsBackend_qt5::extraFunctions() const
{
    return m_extraFunctions;
}

QOpenGLFunctions_2_1* OpenGLFunctionsBackend_qt5::functions_2_1() const
{
    return m_functions_2_1;
}

QOpenGLFunctions_3_2_Core* OpenGLFunctionsBackend_qt5::functions_3_2_Core() const
{
    return m_functions_3_2_Core;
}

// Every call: the function object that serves it in the current context, arguments passed on.
#define ORV_QT_DEFINE_FORWARDING_SLOT(ret, name, params, args) \
    ret OpenGLFunctionsBackend_qt5::name params \
    { \
        return serveCall<ret, qtSlotServer(#name), qtSlotAvailabilityBit(#name)>(#name "()", [&](auto* functions) -> ret { \
            return functions->name args; \
        }); \
    }

// Defines one member function per entry of the list. glClearDepth, for instance, becomes
// serveCall<void, QT_SERVED_ADJUSTED, 0>, whose lambda calls glClearDepth on a
// QtAdjustedFunctions. The name is also the text matched by the two lookup functions, so their
// spelling must agree with the list.
ZRF_OGL_FUNCTION_SLOTS(ORV_QT_DEFINE_FORWARDING_SLOT)

#undef ORV_QT_DEFINE_FORWARDING_SLOT

} // namespace qt
} // namespace orv
