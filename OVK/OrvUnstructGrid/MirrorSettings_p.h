#pragma once

class XQFrameSet;
class XQMirrorHandler;

namespace orv {
namespace ug {

// Private part of MirrorSettings: the frame set of the owning model, whose mirror handler holds the
// values.
class MirrorSettingsPrivate
{
public:
    // The frame set's mirror handler; null, after the failed assertion, without a frame set.
    XQMirrorHandler* handler() const;

    XQFrameSet* m_frameSet = nullptr;
};

} // namespace ug
} // namespace orv
