/*
 * Carries the scalar and vector results of a finite element part over to the points of a surface.
 * The work runs in two stages: an element index is found for the surface points, by the part's
 * search tree or by one batch search, and then the values of that element are turned into a value
 * at the point. The stages meet in a list of element indices, where a negative entry stands for a
 * point without an element. An optional matrix is applied to copies of the points.
 */
#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

namespace {

// Whether every node of the element lies within the coordinates and the value array.
bool NodesInRange(int const* elementNodes, int count, int numCoordinates, int numValues)
{
    // The same node index reads both the coordinates and the values, so it must fit the shorter of
    // the two: with 8 coordinates and 6 values, node 6 fails. An element with no nodes passes.
    for (int k = 0; k < count; ++k) {
        if (elementNodes[k] < 0 || elementNodes[k] >= numCoordinates || elementNodes[k] >= numValues) {
            return false;
        }
    }
    return true;
}

} // namespace

// Scalars and vectors are each optional and a null pointer skips that half, but a requested half
// needs its target result to exist already. False comes only from the checks at the top, before
// anything is written; points outside the part do not make the call fail.
bool XQFEMPartExtractor::ResampleResults(XQCutSurfaceResult* result, XQMatrix4 const* matrix,
                                         XQDataPartScalarResult const* scalars, XQDataPartVectorResult const* vectors,
                                         XQNodes const* nodes) const
{
    if (!result || !result->m_nodes || (scalars && !result->m_scalarResult) || (vectors && !result->m_vectorResult)) {
        return false;
    }
    XQDataFEMElements const* elements = m_part.GetElements();
    if (!elements) {
        return false;
    }
    // Nodes given by the caller replace the part's positions in both the search and the weighting,
    // while the element connectivity still comes from the part.
    XQNodes const* partNodes = nodes ? nodes : m_part.GetNodes();
    if (!partNodes) {
        return false;
    }
    XQVectorArray const& surface = *result->m_nodes->GetNodeArray();
    const int n = surface.GetNumItems();
    if (scalars && result->m_scalarResult->GetNumResults() != n) {
        result->m_scalarResult->SetNumResults(n);
    }
    if (vectors && result->m_vectorResult->GetNumVectors() != n) {
        result->m_vectorResult->SetNumVectors(n);
    }

    // The part's tree serves its own nodes only; other (e.g. deformed) coordinates are searched in one batch.
    XQIntArray found;
    XQAABBFEMPartElementsTree const* tree = m_part.GetSearchTree();
    const bool useTree = tree && (!nodes || nodes == m_part.GetNodes());
    if (useTree) {
        found.Alloc(n, -1, true);
        for (int i = 0; i < n; ++i) {
            XQVector p = surface[i];
            if (matrix) {
                p.TransformPoint(*matrix);
            }
            int e = -1;
            if (!tree->FindElement(p, &e, 1e-12)) {
                // Resets the index on a miss, so that nothing left in it by the search can be
                // taken for a hit.
                e = -1;
            }
            found[i] = e;
        }
    } else {
        elements->FindElementsFromPoints(&surface, matrix, partNodes, &found);
    }
    // Stands after the sizing above, so an empty surface leaves empty results and still counts as
    // success.
    if (n == 0) {
        return true;
    }

    XQVectorArray const& coordinates = *partNodes->GetNodeArray();
    const int numCoordinates = coordinates.GetNumItems();
    const int numElements = elements->GetNumElements();
    for (int i = 0; i < n && i < found.GetNumItems(); ++i) {
        const int e = found[i];
        if (e < 0 || e >= numElements) {
            // A point without a usable element gets no SetValue or SetVector call, so its entries
            // stay as they were before this loop.
            continue;
        }
        XQVector p = surface[i];
        if (matrix) {
            p.TransformPoint(*matrix);
        }
        int const* elementNodes = elements->GetElementNodes(e);
        const int count = elements->GetNumElementNodes(e);
        if (scalars) {
            double value = XQ_UNDEFINED_REAL;
            XQRealArray const* values = scalars->GetResults();
            if (scalars->GetResultMapping() == XQFEM_RESMAPPING_NODES) {
                if (NodesInRange(elementNodes, count, numCoordinates, values->GetNumItems())) {
                    bool defined = true;
                    for (int k = 0; k < count; ++k) {
                        // One undefined node makes the whole point undefined, because the
                        // undefined marker is itself a number and would be blended into the
                        // weighted value.
                        defined = defined && !XQIsUndefined((*values)[elementNodes[k]]);
                    }
                    if (defined) {
                        XQShepard3D(coordinates.GetData(), elementNodes, count, values->GetData(), nullptr, 1, &p,
                                    &value, nullptr);
                    }
                }
            } else if (scalars->GetResultMapping() == XQFEM_RESMAPPING_ELEMENT) {
                // The element's single value applies to all points inside it, with no
                // interpolation. Under mappings other than these two the value stays undefined and
                // is stored as such.
                value = scalars->GetValue(e);
            }
            result->m_scalarResult->SetValue(i, value);
        }
        if (vectors) {
            XQVector vector = XQ_UNDEFINED_VECTOR;
            XQVectorArray const* values = vectors->GetVectors();
            if (vectors->GetResultMapping() == XQFEM_RESMAPPING_NODES) {
                // Vectors follow the scalar rules: the node indices are checked before the array
                // is read, and a failed check stores the undefined vector.
                if (values && NodesInRange(elementNodes, count, numCoordinates, values->GetNumItems())) {
                    bool defined = true;
                    for (int k = 0; k < count; ++k) {
                        defined = defined && !(*values)[elementNodes[k]].IsUndefined();
                    }
                    if (defined) {
                        XQShepard3D(coordinates.GetData(), elementNodes, count, nullptr, values->GetData(), 1, &p,
                                    nullptr, &vector);
                    }
                }
            } else if (vectors->GetResultMapping() == XQFEM_RESMAPPING_ELEMENT) {
                vector = vectors->GetVector(e);
            }
            result->m_vectorResult->SetVector(i, vector);
        }
    }
    return true;
}
