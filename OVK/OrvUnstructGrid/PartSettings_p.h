#pragma once

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"

namespace orv {
namespace ug {

class PartSettingsTexture;

// Private part of PartSettings: the display record it reads and writes, and its texture settings (bound
// to the same record).
class PartSettingsPrivate
{
public:
    // A record of its own with the defaults of part index -1.
    PartSettingsPrivate();
    ~PartSettingsPrivate();
    PartSettingsPrivate(const PartSettingsPrivate&) = delete;
    PartSettingsPrivate& operator=(const PartSettingsPrivate&) = delete;

    // Holds record (not null) in place of the previous one, the texture settings with it.
    void bind(XQFrameSetPartAttributes* record);
    XQFrameSetPartAttributes* record() const { return m_record.p(); }

    zrf::ref<XQFrameSetPartAttributes> m_record;
    PtrRef<PartSettingsTexture> m_texture;
};

} // namespace ug
} // namespace orv
