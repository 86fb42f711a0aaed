#pragma once

class XQDataPartScalarResult;
class XQDataPartVectorResult;
class XQIFS;
class XQNodes;

// What a display part hands to a FEM part when it resamples results onto a cutting surface. Owns
// nothing: the face set and nodes come from the cutting-surface parameters, the two results belong to the
// feature-extraction result that shows the surface.
class XQCutSurfaceResult
{
public:
    // The surface's face set.
    XQIFS* m_ifs = nullptr;
    // The surface's nodes (the sample points).
    XQNodes* m_nodes = nullptr;
    // Receives one resampled value per surface node.
    XQDataPartScalarResult* m_scalarResult = nullptr;
    // Receives one resampled vector per surface node.
    XQDataPartVectorResult* m_vectorResult = nullptr;
};
