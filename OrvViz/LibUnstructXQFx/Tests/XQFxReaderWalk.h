#pragma once

// The road a viewer takes through the current case of a container reader, read through the results database:
// metadata, the geometry and every result of every kind (derived ones included), transformations, visibility
// and sets of every state; value queries with and without geometry, result ranges, 2D plots, case properties
// with their images, legacy properties and particle traces; the precomputed cutting planes, isosurfaces and
// isovolumes registered with the frame set's managers and every one of them (and every precomputed cut surface)
// read in every state its block lists. Shared by the reader's fuzz target and its sweeps.

#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

class XQCutPlaneGrid;
class XQDataXQFxInterface;
class XQDatabase;

namespace xqfxtest {

/// Bounds that keep one walk's work small: the states, and the IDs of one kind, taken at most.
inline constexpr int kWalkMaxStates = 8;
inline constexpr int kWalkMaxIDs = 16;

/// The results of one request for a precomputed item, deleted with the holder.
struct FeatureResults
{
    FeatureResults() = default;
    ~FeatureResults();
    FeatureResults(FeatureResults const&) = delete;
    FeatureResults& operator=(FeatureResults const&) = delete;

    XQFeatureExtractionResultPtrArray array;
    XQCutPlaneGrid* grid = nullptr;
};

/// Walks the reader's current case through the database over it; failures are left to the reader's log.
void WalkCase(XQDataXQFxInterface* reader, XQDatabase* database);

} // namespace xqfxtest
