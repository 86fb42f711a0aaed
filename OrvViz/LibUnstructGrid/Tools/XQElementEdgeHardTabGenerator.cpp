#include "LibUnstructGrid/Tools/XQElementEdgeHardTabGenerator.h"

#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

#include <cstdio>

namespace
{
// True when the nodes of the group (bit set in groupBits) are connected along the element's edges.
bool IsConnected(XQFEMElementDescription const& desc, unsigned groupBits)
{
    if (groupBits == 0)
        return false;
    unsigned reached = groupBits & (~groupBits + 1); // lowest node of the group
    for (bool grown = true; grown;)
    {
        grown = false;
        for (int e = 0; e < desc.m_numEdges; ++e)
        {
            unsigned const a = 1u << desc.m_edges[e].m_nodes[0];
            unsigned const b = 1u << desc.m_edges[e].m_nodes[1];
            if ((groupBits & a) && (groupBits & b) && (!(reached & a) != !(reached & b)))
            {
                reached |= a | b;
                grown = true;
            }
        }
    }
    return reached == groupBits;
}

std::string TypeText(XQFEMElementDescription const& desc)
{
    return desc.m_name;
}

// Orders the cut edges of one division; false with a reason when they do not form one closed polygon.
bool OrderCut(XQFEMElementDescription const& desc, unsigned groupBits, std::vector<int>* order,
              std::string* error)
{
    int edgeOf[8][8];
    for (auto& row : edgeOf)
        for (int& e : row)
            e = -1;
    for (int e = 0; e < desc.m_numEdges; ++e)
    {
        int const a = desc.m_edges[e].m_nodes[0];
        int const b = desc.m_edges[e].m_nodes[1];
        edgeOf[a][b] = edgeOf[b][a] = e;
    }
    auto isCut = [&](int e) {
        return ((groupBits >> desc.m_edges[e].m_nodes[0]) & 1u) != ((groupBits >> desc.m_edges[e].m_nodes[1]) & 1u);
    };

    // Face neighbours of every cut edge: a face crossed by the cut holds exactly two cut edges.
    std::vector<std::vector<int>> neighbours(desc.m_numEdges);
    for (int f = 0; f < desc.m_numFaces; ++f)
    {
        XQFEMElementFace const& face = desc.m_firstOrderFaces[f];
        std::vector<int> cutOnFace;
        for (int k = 0; k < face.m_numNodes; ++k)
        {
            int const e = edgeOf[face.m_nodes[k]][face.m_nodes[(k + 1) % face.m_numNodes]];
            if (e < 0)
            {
                *error = TypeText(desc) + ": a face side is not an element edge";
                return false;
            }
            if (isCut(e))
                cutOnFace.push_back(e);
        }
        if (cutOnFace.empty())
            continue;
        if (cutOnFace.size() != 2)
        {
            *error = TypeText(desc) + ": a face is crossed more than once by a cut";
            return false;
        }
        neighbours[cutOnFace[0]].push_back(cutOnFace[1]);
        neighbours[cutOnFace[1]].push_back(cutOnFace[0]);
    }

    std::vector<int> cut;
    for (int e = 0; e < desc.m_numEdges; ++e)
        if (isCut(e))
            cut.push_back(e);

    order->clear();
    if (desc.m_numFaces == 1) // a 2-D element: the cut is a segment between its two cut edges
    {
        if (cut.size() != 2)
        {
            *error = TypeText(desc) + ": a cut does not cross exactly two edges";
            return false;
        }
        *order = cut;
        return true;
    }

    for (int e : cut)
    {
        if (neighbours[e].size() != 2 || neighbours[e][0] == neighbours[e][1])
        {
            *error = TypeText(desc) + ": a cut edge does not have two face neighbours";
            return false;
        }
    }
    int previous = -1;
    int current = cut.front();
    do
    {
        order->push_back(current);
        std::vector<int> const& n = neighbours[current];
        int next;
        if (previous < 0)
            next = n[0] < n[1] ? n[0] : n[1];
        else
            next = n[0] == previous ? n[1] : n[0];
        previous = current;
        current = next;
    } while (current != cut.front() && order->size() <= cut.size());

    if (order->size() != cut.size())
    {
        *error = TypeText(desc) + ": the cut edges do not form one closed polygon";
        return false;
    }
    return true;
}
} // namespace

bool XQGenerateElementEdgeHardTab(std::vector<int>* rows, std::string* error)
{
    rows->assign(XQ_HARDTAB_NUM_ROWS * XQ_HARDTAB_NUM_SLOTS, -1);
    for (int mask = 0; mask < XQ_HARDTAB_NUM_ROWS; ++mask)
    {
        int slot = 0;
        for (int e = 0; e < XQ_HARDTAB_NUM_SLOTS; ++e)
            if (mask & (1 << e))
                (*rows)[mask * XQ_HARDTAB_NUM_SLOTS + slot++] = e;
    }

    // Which type set a row first, so that a second type asking for another order is caught.
    std::vector<int> setBy(XQ_HARDTAB_NUM_ROWS, -1);
    static XQFEMElementType const types[] = {XQFEM_TRIANGLES,    XQFEM_QUADS,       XQFEM_TETRAHEDRONS,
                                             XQFEM_PENTAHEDRONS, XQFEM_HEXAHEDRONS, XQFEM_PYRAMIDS};
    std::vector<int> order;
    for (XQFEMElementType type : types)
    {
        XQFEMElementDescription const& desc = XQFEM_ELEMENT_DESCRIPTIONS[type];
        unsigned const all = (1u << desc.m_numCornerNodes) - 1u;
        // Node 0 always in the first group: each division is visited once.
        for (unsigned group = 1; group < all; group += 2)
        {
            if (!IsConnected(desc, group) || !IsConnected(desc, all & ~group))
                continue;
            if (!OrderCut(desc, group, &order, error))
                return false;
            int mask = 0;
            for (int e : order)
                mask |= 1 << e;
            int* row = &(*rows)[mask * XQ_HARDTAB_NUM_SLOTS];
            if (setBy[mask] >= 0)
            {
                for (size_t k = 0; k < order.size(); ++k)
                {
                    if (row[k] != order[k])
                    {
                        *error = "mask " + std::to_string(mask) + ": " + TypeText(desc) + " needs another order than " +
                                 TypeText(XQFEM_ELEMENT_DESCRIPTIONS[setBy[mask]]);
                        return false;
                    }
                }
                continue;
            }
            setBy[mask] = type;
            for (size_t k = 0; k < order.size(); ++k)
                row[k] = order[k];
        }
    }
    return true;
}

bool XQWriteElementEdgeHardTabSource(std::vector<int> const& rows, char const* path)
{
    if (rows.size() != size_t(XQ_HARDTAB_NUM_ROWS * XQ_HARDTAB_NUM_SLOTS))
        return false;
    FILE* file = std::fopen(path, "w");
    if (!file)
        return false;
    std::fputs("// Generated by Tools/XQElementEdgeHardTabGen from the element-type table; do not edit.\n"
               "// Row: cut-edge mask (bit e = edge e of the element's edge table is cut); entries: the cut\n"
               "// edges in cut-polygon order, -1 after the last.\n"
               "#include \"LibUnstructGrid/Fem/XQElementEdgeHardTab.h\"\n\n"
               "int const sg_piHardTab[XQ_HARDTAB_ROWS][XQ_HARDTAB_SLOTS] = {\n",
               file);
    for (int mask = 0; mask < XQ_HARDTAB_NUM_ROWS; ++mask)
    {
        std::fprintf(file, "    /* %4d */ {", mask);
        for (int k = 0; k < XQ_HARDTAB_NUM_SLOTS; ++k)
            std::fprintf(file, k ? ", %d" : "%d", rows[mask * XQ_HARDTAB_NUM_SLOTS + k]);
        std::fputs("},\n", file);
    }
    std::fputs("};\n", file);
    return std::fclose(file) == 0;
}
