/*
 * Serves a generated cube grid through the DataReader interface, with no file behind it: open
 * ignores its path and succeeds. The constructor computes the coordinates once, and readGeometry
 * wraps them with fresh connectivity into a part for the geometry it is given.
 */
#pragma once

// A reader of one geometry of one part (ID 1) of the cube of cubeGridCoordinates(cells) as unit hexahedra,
// reading no results; the benchmarks' readers name their states and results and read them.

#include "CubeGridBench.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/Element.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <vector>

namespace ugbench {

class CubeGridBenchReader : public orv::ug::DataReader
{
public:
    // Both members come from the same cells value, which keeps every index generated later within
    // the stored nodes.
    explicit CubeGridBenchReader(unsigned int cells) : m_cells(cells), m_nodes(cubeGridCoordinates(cells)) {}

    size_t nodeCount() const { return m_nodes.size() / 3; }

    bool open(const orv::Str&, orv::ug::Error*) override { return true; }
    void close() override {}
    size_t geometryCount() override { return 1; }
    // The geometry is the same for every state, as readGeometry ignores the state and geometry
    // arguments.
    bool isTransientGeometry(size_t) override { return false; }
    bool readGeometry(int, size_t, orv::ug::DataGeometry* geometry, orv::ug::Error*) override
    {
        orv::PtrRef<orv::ug::DataNodes> nodes = new orv::ug::DataNodes(false);
        nodes->setNodes(m_nodes.data(), nodeCount());
        // Rebuilt on each call and dropped on return, so only the coordinates stay in memory
        // between calls.
        const std::vector<unsigned int> connectivity = cubeGridHexahedra(m_cells);
        orv::PtrRef<orv::ug::DataElements> elements = new orv::ug::DataElements(false, 0);
        // Eight indices make one hexahedron, so 100 cells per edge give 8,000,000 / 8 = 1,000,000
        // elements.
        elements->addElements(orv::ug::Element::HEXAHEDRONS, connectivity.size() / 8, connectivity);
        orv::PtrRef<orv::ug::DataPart> part = new orv::ug::DataPart(1);
        part->setNodes(nodes.get());
        part->setElements(elements.get());
        geometry->addPart(part.get());
        return true;
    }
    // False reports that no result was read; a derived reader overrides the kinds it provides.
    bool readScalarResult(int, size_t, int, orv::ug::DataResultScalar*, orv::ug::Error*) override { return false; }
    bool readVectorResult(int, size_t, int, orv::ug::DataResultVector*, orv::ug::Error*) override { return false; }
    bool readDisplacementResult(int, size_t, int, orv::ug::DataResultDisplacement*, orv::ug::Error*) override { return false; }
    bool readSymmetricTensorResult(int, size_t, int, orv::ug::DataResultSymmetricTensor*, orv::ug::Error*) override { return false; }
    bool readTransformationResult(int, size_t, orv::ug::DataResultTransformation*, orv::ug::Error*) override { return false; }

protected:
    // The node coordinates, x, y, z per node.
    const std::vector<double>& nodeCoordinates() const { return m_nodes; }

private:
    unsigned int m_cells;
    std::vector<double> m_nodes;
};

} // namespace ugbench
