#pragma once

// Block identifiers of the result file a FEM part was made from. The readers fill it when they create a
// part and look result, set and transformation blocks up by it. Every field is -1 when unset.
struct XQPartInterfaceInfo
{
    // The ID of the element block the part was made from.
    int m_elementBlockID = -1;
    // The ID of the indexed-face-set block the part was made from.
    int m_ifsBlockID = -1;
    // The ID of the node block the part's nodes come from.
    int m_nodeBlockID = -1;
    // A further identifier, kept for readers that need one.
    int m_reserved1 = -1;
    // A further identifier, kept for readers that need one.
    int m_reserved2 = -1;
};
