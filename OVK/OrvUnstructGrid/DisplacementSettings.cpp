/*
 * Forwards the public displacement scale calls to the private object created with each instance,
 * which does the work against the results database; internal_private() hands out a pointer that
 * this object keeps owning.
 */
#include "OrvUnstructGrid/DisplacementSettings.h"

#include "OrvUnstructGrid/DisplacementSettings_p.h"

namespace orv {
namespace ug {

DisplacementSettings::DisplacementSettings() : m_pimpl(new DisplacementSettingsPrivate)
{
}

DisplacementSettings::~DisplacementSettings()
{
}

double DisplacementSettings::scaleFactor() const
{
    return m_pimpl->scaleFactor();
}

void DisplacementSettings::setScaleFactor(double factor)
{
    m_pimpl->setScaleFactor(factor);
}

DisplacementSettingsPrivate* DisplacementSettings::internal_private()
{
    return m_pimpl.get();
}

const DisplacementSettingsPrivate* DisplacementSettings::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
