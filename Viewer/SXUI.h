#pragma once

#include <map>

class SXUIMediaHint;

// Registry of the viewer's editions. Every edition hint registers itself during static initialisation,
// so the registry is complete when main starts; the edition the program presents is the one under
// ACTIVE_MEDIA_HINT_ID.
class SXUI
{
public:
    // Number of the edition the program presents.
    static constexpr int ACTIVE_MEDIA_HINT_ID = 1002;

    // The registry, created on first use and never destroyed.
    static SXUI* instance();

    // Enters the hint under the number, replacing an earlier entry of that number. The hint is not owned.
    void registerMediaHint(int number, const SXUIMediaHint* hint);
    // The hint registered under ACTIVE_MEDIA_HINT_ID, or null when there is none.
    const SXUIMediaHint* activeMediaHint() const;
    // Every registered hint by number.
    const std::map<int, const SXUIMediaHint*>& mediaHints() const;

private:
    SXUI() = default;

    std::map<int, const SXUIMediaHint*> m_mediaHints;
};
