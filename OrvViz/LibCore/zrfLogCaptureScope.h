#pragma once

#include "LibCore/zrfLogDestinationCapture.h"
#include "LibCore/zrfString.h"

#include <map>
#include <utility>
#include <vector>

namespace zrf {

class LogManager;

// For its lifetime, routes a logger sub-tree of the process-wide log manager to a capture
// destination (optionally at another level) and restores every logger's level and destination
// afterwards. The default base "" captures all loggers, including those created meanwhile.
class LogCaptureScope
{
public:
    // baseName: root of the sub-tree (created when missing); level: new level, or -1 to keep.
    explicit LogCaptureScope(const String& baseName = String(), int level = -1);
    ~LogCaptureScope();
    LogCaptureScope(const LogCaptureScope&) = delete;
    LogCaptureScope& operator=(const LogCaptureScope&) = delete;

    // The capture destination.
    LogDestinationCapture* capture() { return m_capture.p(); }
    // Console text of the captured events ("warn:  message", ...).
    std::vector<String> lines() { return m_capture->lines(); }
    // Messages of the captured events.
    std::vector<String> messages() { return m_capture->messages(); }

private:
    String m_baseName;
    ref<LogDestinationCapture> m_capture;
    ref<LogManager> m_manager;
    std::map<String, std::pair<int, ref<LogDestination>>> m_saved;
};

} // namespace zrf
