#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

// Two unit hexahedra side by side along x, sharing the face of nodes 1, 4, 7 and 10, plus node 12 that no
// element uses. Node (i, j, k) of the 3 x 2 x 2 grid has index i + 3 j + 6 k.
//   hexahedron 0: 0 1 4 3 6 7 10 9
//   hexahedron 1: 1 2 5 4 7 8 11 10
struct XQDataTwoHexFixture
{
    XQDataTwoHexFixture()
    {
        nodes = new XQNodes;
        for (int k = 0; k < 2; ++k)
        {
            for (int j = 0; j < 2; ++j)
            {
                for (int i = 0; i < 3; ++i)
                {
                    nodes->AddGrow(XQVector(i, j, k));
                }
            }
        }
        nodes->AddGrow(XQVector(5, 5, 5));
        elements = new XQDataFEMElements;
        const int hex0[8] = {0, 1, 4, 3, 6, 7, 10, 9};
        const int hex1[8] = {1, 2, 5, 4, 7, 8, 11, 10};
        elements->AddElement(XQFEM_HEXAHEDRONS, hex0, 8);
        elements->AddElement(XQFEM_HEXAHEDRONS, hex1, 8);
        part = new XQDataFEMPart;
        part->SetID(1);
        part->SetNodes(nodes.p());
        part->SetElements(elements.p());
        geometry = new XQDataFEMGeometry;
        geometry->SetID(3);
        geometry->AddPart(part.p());
    }

    static constexpr int kNumNodes = 13;

    zrf::ref<XQNodes> nodes;
    zrf::ref<XQDataFEMElements> elements;
    zrf::ref<XQDataFEMPart> part;
    zrf::ref<XQDataFEMGeometry> geometry;
};
