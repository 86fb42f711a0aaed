#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class Plane;

namespace ug {

class MirrorSettingsPrivate;

// Mirroring of a whole grid model about up to two planes, with a number of passes and an optional master
// plane. The values live in the model's display model and go back to the defaults when the model's data
// source is set or replaced. Only the settings a model owns are usable.
class MirrorSettings
{
public:
    // Not bound to a model.
    MirrorSettings();
    virtual ~MirrorSettings();
    MirrorSettings(const MirrorSettings&) = delete;
    MirrorSettings& operator=(const MirrorSettings&) = delete;

    // Off by default.
    bool isMirrorEnabled() const;
    void enableMirroring(bool enable);
    // 0 by default.
    unsigned int numberOfMirrorPasses() const;
    void setNumberOfMirrorPasses(unsigned int passes);
    // The passes that fill a full turn between the planes; 3 for the default planes.
    unsigned int maximumNumberOfMirrorPasses() const;
    // The YZ plane (1, 0, 0, 0), the XY plane (0, 0, 1, 0) and no master plane (0, 0, 0, 0) by default.
    Plane firstPlane() const;
    void setFirstPlane(const Plane& plane);
    Plane secondPlane() const;
    void setSecondPlane(const Plane& plane);
    Plane masterPlane() const;
    void setMasterPlane(const Plane& plane);
    // Copies alternate reflections and rotations (true, the default) or are pure rotations.
    bool isReflective() const;
    void setReflective(bool reflective);

    MirrorSettingsPrivate* internal_private();
    const MirrorSettingsPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<MirrorSettingsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
