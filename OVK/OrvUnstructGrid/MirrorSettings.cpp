/*
 * Gives access to a model's mirror settings without storing any of them: the methods ask the
 * private part for the frame set's mirror handler and pass the value on. Without a handler the
 * getters answer a default and the setters do nothing. Planes are converted on the way in and out,
 * and pass counts are moved between the handler's int and the unsigned type used here.
 */
#include "OrvUnstructGrid/MirrorSettings.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/MirrorSettings_p.h"

#include "OrvCore/Plane.h"

#include "LibUnstructDisplay/XQOMirrorHandler.h"

namespace orv {
namespace ug {

MirrorSettings::MirrorSettings() : m_pimpl(new MirrorSettingsPrivate)
{
}

MirrorSettings::~MirrorSettings()
{
}

bool MirrorSettings::isMirrorEnabled() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    return handler ? handler->GetMirrorDrawing() : false;
}

void MirrorSettings::enableMirroring(bool enable)
{
    if (XQMirrorHandler* handler = m_pimpl->handler()) handler->SetMirrorDrawing(enable);
}

unsigned int MirrorSettings::numberOfMirrorPasses() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    const int passes = handler ? handler->GetNumRepeats() : 0;
    // A negative count would wrap to a huge unsigned number; -1 is therefore reported as 0.
    return passes < 0 ? 0u : static_cast<unsigned int>(passes);
}

void MirrorSettings::setNumberOfMirrorPasses(unsigned int passes)
{
    if (XQMirrorHandler* handler = m_pimpl->handler())
    {
        // Counts above the largest 32-bit int are capped before the cast: 3000000000 is stored as
        // 2147483647, not as a negative number that the getter would report as 0.
        handler->SetNumRepeats(passes > 2147483647u ? 2147483647 : static_cast<int>(passes));
    }
}

unsigned int MirrorSettings::maximumNumberOfMirrorPasses() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    const int passes = handler ? handler->GetMaxNumRepeatsFromPlanes() : 0;
    // Same guard as for the current count: a negative answer becomes 0.
    return passes < 0 ? 0u : static_cast<unsigned int>(passes);
}

Plane MirrorSettings::firstPlane() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    // The handler numbers its planes from 1, so 1 is the first plane and 2 the second.
    return handler ? Convert::toPlane(handler->GetPlane(1)) : Plane();
}

void MirrorSettings::setFirstPlane(const Plane& plane)
{
    if (XQMirrorHandler* handler = m_pimpl->handler()) handler->SetPlane(1, Convert::toXQPlane(plane));
}

Plane MirrorSettings::secondPlane() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    return handler ? Convert::toPlane(handler->GetPlane(2)) : Plane();
}

void MirrorSettings::setSecondPlane(const Plane& plane)
{
    if (XQMirrorHandler* handler = m_pimpl->handler()) handler->SetPlane(2, Convert::toXQPlane(plane));
}

Plane MirrorSettings::masterPlane() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    // The master plane has its own accessors in the handler and no plane number.
    return handler ? Convert::toPlane(handler->GetMasterPlane()) : Plane();
}

void MirrorSettings::setMasterPlane(const Plane& plane)
{
    if (XQMirrorHandler* handler = m_pimpl->handler()) handler->SetMasterPlane(Convert::toXQPlane(plane));
}

bool MirrorSettings::isReflective() const
{
    const XQMirrorHandler* handler = m_pimpl->handler();
    // The fallback is true, the default of this setting, unlike the false of isMirrorEnabled.
    return handler ? handler->GetReflectionSymmetry() : true;
}

void MirrorSettings::setReflective(bool reflective)
{
    if (XQMirrorHandler* handler = m_pimpl->handler()) handler->SetReflectionSymmetry(reflective);
}

MirrorSettingsPrivate* MirrorSettings::internal_private()
{
    return m_pimpl.get();
}

const MirrorSettingsPrivate* MirrorSettings::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
