#pragma once

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfRef.h"

namespace orv {

class CodeLocation;
class Str;

// Private part of orv::LogManager: the wrapped framework manager.
class LogManagerPrivate
{
public:
    explicit LogManagerPrivate(zrf::LogManager* logManager);

    // The framework logger of a public name (8-bit name), created when missing.
    zrf::Logger* logger(const Str& loggerName);
    // The framework form of a public location.
    static zrf::CodeLocation toZrfLocation(const CodeLocation& location);

    zrf::ref<zrf::LogManager> m_logManager;
};

} // namespace orv
