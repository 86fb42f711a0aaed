#pragma once

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfString.h"

#include <string>

// True when one captured message contains text.
inline bool ugLogged(zrf::LogCaptureScope& capture, const char* text)
{
    for (const zrf::String& message : capture.messages())
    {
        if (message.toStdString().find(text) != std::string::npos) return true;
    }
    return false;
}

// True when one captured line is an error whose message contains text.
inline bool ugErrorLogged(zrf::LogCaptureScope& capture, const char* text)
{
    for (const zrf::String& line : capture.lines())
    {
        const std::string s = line.toStdString();
        if (s.rfind("ERROR", 0) == 0 && s.find(text) != std::string::npos) return true;
    }
    return false;
}
