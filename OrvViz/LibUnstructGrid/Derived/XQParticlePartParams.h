#pragma once

#include "LibUnstructGrid/Base/XQPartInstanceID.h"

#include <cstdint>

class XQDataFEMElements;
class XQDataState;
class XQNodes;
class XQPart;
class XQVector;

// What one part offers to the steps of a particle trace, filled by the display part for one part's loop.
// No pointer is owned; the arrays hold one entry per node of the part.
struct XQParticlePartParams
{
    // Everything null or zero, no part instance.
    XQParticlePartParams() { Clear(); }

    // Sets every field to null or zero; the part instance ID keeps its value.
    void Clear();
    // True when the display part, data state, elements, nodes, node positions and node velocities are set.
    bool IsValid() const;

    XQPart* m_part;
    XQPartInstanceID m_partInstanceID;
    XQDataState* m_dataState;
    XQDataFEMElements const* m_elements;
    // The part's nodes (the displaced nodes when the part is shown deformed).
    XQNodes const* m_nodes;
    XQVector const* m_nodePositions;
    // The velocity field: the vector result per node.
    XQVector const* m_nodeVelocities;
    // The mapped scalar per node; null without a map result.
    double const* m_nodeMapScalars;
    // A mapped vector per node; null when absent.
    XQVector const* m_nodeMapVectors;
    // Room for per-part data of a method (UpdateAdditionalPartParams).
    std::uint64_t m_additionalData[2][10];
};
