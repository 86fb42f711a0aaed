#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

namespace orv {
namespace ug {

class DisplacementSettingsPrivate;

// The factor by which a grid model scales the displacements of one displacement result in the deformed
// shape. The factor is kept by the model's results database, so new settings of the same result report
// a factor set earlier. Only settings handed out by a model are usable.
class DisplacementSettings : public RefCountedObject
{
public:
    // Unbound.
    DisplacementSettings();
    ~DisplacementSettings() override;

    // 1.0 until a factor is set.
    double scaleFactor() const;
    // Scales the displacements of every state. Negative factors are taken; 0 (within 1e-60) and factors
    // that are not finite or above 1e308 are ignored.
    void setScaleFactor(double factor);

    DisplacementSettingsPrivate* internal_private();
    const DisplacementSettingsPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<DisplacementSettingsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
