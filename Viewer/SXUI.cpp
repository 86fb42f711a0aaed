#include "SXUI.h"

SXUI* SXUI::instance()
{
    // Created on first use, whichever hint registers first, and never destroyed: hints of other
    // translation units may still be registered after this unit's statics.
    static SXUI* const registry = new SXUI();
    return registry;
}

void SXUI::registerMediaHint(int number, const SXUIMediaHint* hint)
{
    m_mediaHints[number] = hint;
}

const SXUIMediaHint* SXUI::activeMediaHint() const
{
    const auto it = m_mediaHints.find(ACTIVE_MEDIA_HINT_ID);
    return it == m_mediaHints.end() ? nullptr : it->second;
}

const std::map<int, const SXUIMediaHint*>& SXUI::mediaHints() const
{
    return m_mediaHints;
}
