#pragma once

#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"

namespace zrf {
class Part;
}

/// Creates and changes the source-info records of render parts.
class XQZrfPartSourceInfoWriter
{
public:
    XQZrfPartSourceInfoWriter() = delete;

    /// Gives the part a record (keeping an existing one with its added fields) and sets its core fields.
    static void writeCoreInfo(zrf::Part* part, XQEntityType type, int entityId, int femModelId,
                              int masterPartFrameSetIndex);
    /// Sets the clipping exemption of the part's record; the record must exist.
    static void addInfoDisableClippingAgainstPlaneIndex(zrf::Part* part, int planeIndex);
    /// Sets the splitting-artefact flag of the part's record; the record must exist.
    static void addInfoIsPartOptimizerSplittingArtifact(zrf::Part* part, bool isArtifact);
};
