#pragma once

// The optional ID entry that node and face set blocks store beside their data.

#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <memory>

/// Reads the ID entry named idsName (when withId and the name is given) into *ids, created when missing;
/// logs errorText and returns false when the entry cannot be read.
inline bool XQFxReadBlockIds(XQFxDatabase* database, zrf::ref<zrf::Logger> const& logger, bool withId, XQString const& idsName,
                             int count, std::unique_ptr<XQIntArray>* ids, char const* errorText)
{
    if (!withId || idsName.IsBlank()) return true;
    if (!*ids) *ids = std::make_unique<XQIntArray>();
    if (database->ReadDataInt(idsName, ids->get(), count)) return true;
    ZRF_LOG_ERROR(logger, errorText);
    return false;
}
