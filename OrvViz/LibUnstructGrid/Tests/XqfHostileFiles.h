#pragma once

// Text block files that damaged or hostile writers could produce, for the reader tests and benchmarks.

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"

#include <string>

namespace XqfHostileFiles
{

// A strip of numQuads quads (nodes 1 .. 2 (numQuads + 1), bottom row first) in one element block, with its
// geometry step numbered geometryStep, followed by extra blocks.
inline std::string Strip(int numQuads, int geometryStep, std::string const& extra)
{
    std::string text = "*XQF-1.00\n\n*NODES 1\n%WITH_ID\n";
    for (int row = 0; row < 2; ++row)
    {
        for (int i = 0; i <= numQuads; ++i)
        {
            text += std::to_string(row * (numQuads + 1) + i + 1) + " " + std::to_string(i) + " " +
                    std::to_string(row) + " 0\n";
        }
    }
    text += "\n*ELEMENTS 1\n%NODES #1\n%NO_ID\n%MAP_NODE_IDS\n%QUADS\n";
    for (int e = 0; e < numQuads; ++e)
    {
        int const a = e + 1;
        int const d = numQuads + 1 + e + 1;
        text += std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(d + 1) + " " +
                std::to_string(d) + "\n";
    }
    text += "\n*LUMARQGEOMETRY 1\n%STEP " + std::to_string(geometryStep) + "\n%ELEMENTS\n1\n\n";
    return text + extra;
}

// "id, id, ..." with the ID count times.
inline std::string Repeated(int id, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
    {
        list += (i > 0 ? ", " : "") + std::to_string(id);
    }
    return list + "\n";
}

// A strip of n quads with per-element scalars 0.5 e (block 1), per-element vectors (e, 0, 0) (block 2) and
// per-node displacements (0, 0, 1) (block 3), each listed `references` times by the one step of its result.
inline std::string RepeatedReferencesFile(int n, int references)
{
    std::string extra = "*RESULTS 1\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #1\n";
    for (int e = 0; e < n; ++e)
    {
        extra += std::to_string(e) + ".5\n";
    }
    extra += "\n*RESULTS 2\n%NO_ID\n%DIMENSION 3\n%PER_ELEMENT #1\n";
    for (int e = 0; e < n; ++e)
    {
        extra += std::to_string(e) + " 0 0\n";
    }
    extra += "\n*RESULTS 3\n%NO_ID\n%DIMENSION 3\n%PER_NODE #1\n";
    for (int i = 0; i < 2 * (n + 1); ++i)
    {
        extra += "0 0 1\n";
    }
    extra += "\n*LUMARQSCALAR 1\n%NAME \"Heat\"\n%STEP 1\n" + Repeated(1, references);
    extra += "\n*LUMARQVECTOR 1\n%NAME \"Flow\"\n%STEP 1\n" + Repeated(2, references);
    extra += "\n*LUMARQDISPLACEMENT 1\n%NAME \"Moved\"\n%RELATIVE\n%STEP 1\n" + Repeated(3, references) + "\n";
    return Strip(n, 1, extra);
}

// The request that loads the one step of RepeatedReferencesFile: scalar, vector and displacement result 1.
struct RepeatedReferencesRequest
{
    RepeatedReferencesRequest()
    {
        m_scalars.AddGrow(XQResultID(1, -1));
        m_vectors.AddGrow(XQResultID(1, -1));
        m_displacements.AddGrow(1);
        m_spec.m_pScalarResultIDs = &m_scalars;
        m_spec.m_pVectorResultIDs = &m_vectors;
        m_spec.m_pDisplacementResultIDs = &m_displacements;
    }
    RepeatedReferencesRequest(RepeatedReferencesRequest const&) = delete;
    RepeatedReferencesRequest& operator=(RepeatedReferencesRequest const&) = delete;

    XQResultIDArray m_scalars;
    XQResultIDArray m_vectors;
    XQIntArray m_displacements;
    XQStateSpec m_spec;
};

} // namespace XqfHostileFiles
