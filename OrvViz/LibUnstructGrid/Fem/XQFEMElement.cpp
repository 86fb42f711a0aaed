/*
 * Answers questions about element types from the rows of the constant element-type table and turns
 * element surfaces into triangles. Lookups by type go through XQFEMGetElementDescription, which
 * swaps a type outside the table for the empty XQFEM_NULL row, so the functions built on it need
 * no range check for the type. The two text searches scan the rows themselves. The surface queries
 * rely on a face index meaning the same face in the polygon, face and first-order face tables.
 */
#include "LibUnstructGrid/Fem/XQFEMElement.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"

namespace
{
// Exact comparison of a string with an ASCII table text; a null string equals no table text.
bool EqualsTableText(XQString const& text, char const* tableText)
{
    // A text shorter than the table text cannot be overrun: its terminator differs from the next
    // table character, which is not zero, and that ends the loop.
    wchar_t const* s = ~text;
    for (; *tableText; ++s, ++tableText)
    {
        // The step through unsigned char keeps a character above 127 from being sign-extended
        // where char is signed.
        if (*s != static_cast<wchar_t>(static_cast<unsigned char>(*tableText)))
            return false;
    }
    // Rejects a text that only starts with the table text, so "Beam_3" does not match the row
    // "Beam".
    return *s == 0;
}

// First face of the type's first-order face table, or null when it has none.
XQFEMElementFace const* FirstOrderFace(XQFEMElementDescription const& desc, int surface)
{
    if (!desc.m_firstOrderFaces)
        return nullptr;
    // Tested after the null table, so beams and points give null without an assertion, whatever
    // the surface.
    ZRF_ASSERT_RETURN_VALUE(surface >= 0 && surface < desc.m_numFaces, nullptr);
    return &desc.m_firstOrderFaces[surface];
}
} // namespace

XQFEMElementDescription const& XQFEMGetElementDescription(XQFEMElementType type)
{
    ZRF_ASSERT_RETURN_VALUE(XQFEMIsValidElementType(type), XQFEM_ELEMENT_DESCRIPTIONS[XQFEM_NULL]);
    return XQFEM_ELEMENT_DESCRIPTIONS[type];
}

XQString XQFEMGetElementName(XQFEMElementType type)
{
    return XQString(XQFEMGetElementDescription(type).m_name);
}

XQFEMElementType XQFEMGetElementTypeFromName(XQString const& name)
{
    for (int type = 0; type < XQFEM_NUM_ELEMENT_TYPES; ++type)
    {
        if (EqualsTableText(name, XQFEM_ELEMENT_DESCRIPTIONS[type].m_name))
            return static_cast<XQFEMElementType>(type);
    }
    // The text "Unknown" gives the same value through its own row, so the result alone does not
    // tell a failed search from that name.
    return XQFEM_UNKNOWN;
}

XQString XQFEMGetElementXQFToken(XQFEMElementType type)
{
    return XQString(XQFEMGetElementDescription(type).m_xqfToken);
}

XQFEMElementType XQFEMGetElementTypeFromXQFToken(XQString const& token)
{
    for (int type = 0; type < XQFEM_NUM_ELEMENT_TYPES; ++type)
    {
        if (EqualsTableText(token, XQFEM_ELEMENT_DESCRIPTIONS[type].m_xqfToken))
            return static_cast<XQFEMElementType>(type);
    }
    return XQFEM_NULL;
}

int XQFEMGetNumElementNodes(XQFEMElementType type)
{
    return XQFEMGetElementDescription(type).m_numNodes;
}

int XQFEMGetNumElementCornerNodes(XQFEMElementType type)
{
    return XQFEMGetElementDescription(type).m_numCornerNodes;
}

int XQFEMGetNumElementFaces(XQFEMElementType type)
{
    return XQFEMGetElementDescription(type).m_numFaces;
}

int XQFEMGetNumElementEdges(XQFEMElementType type)
{
    return XQFEMGetElementDescription(type).m_numEdges;
}

bool XQFEMIsVolumeElement(XQFEMElementType type)
{
    // Also true for Polyhedron, whose node and face counts are 0, so true does not promise any
    // face data.
    return XQFEMGetElementDescription(type).m_volume != 0;
}

int XQFEMGetNumElementSurfaceNodes(XQFEMElementType type)
{
    // A node counts once per face it lies on: a hexahedron gives 24, its 8 corners times 3 faces
    // each.
    return XQFEMGetElementDescription(type).m_numFaceNodes;
}

int XQFEMGetNumElementConnectsInSurface(XQFEMElementType type, unsigned char surface)
{
    XQFEMElementDescription const& desc = XQFEMGetElementDescription(type);
    if (!desc.m_faces)
        return 0;
    // The index is unsigned, so only the upper bound needs a test; a -1 passed in arrives as 255
    // and fails it.
    ZRF_ASSERT_RETURN_VALUE(surface < desc.m_numFaces, 0);
    return desc.m_faces[surface].m_numNodes;
}

void XQFEMGetPolygonInfoFromElement(XQFEMElementType type, int surface, int* numPolygons, int* numConnects,
                                    bool firstOrder)
{
    // Both results are cleared before any branch, so a type or surface with nothing to add reports
    // 0 and 0.
    XQFEMElementDescription const& desc = XQFEMGetElementDescription(type);
    *numPolygons = 0;
    *numConnects = 0;
    if (firstOrder)
    {
        // One polygon, exactly as XQCreateIFSFromElement adds it with firstOrder.
        if (surface >= 0)
        {
            // A four-node face counts as one polygon with 4 corners here, whereas
            // XQAddTrianglesFromElementSurface splits it into two triangles.
            if (XQFEMElementFace const* face = FirstOrderFace(desc, surface))
            {
                *numPolygons = 1;
                *numConnects = face->m_numNodes;
            }
        }
        else if (type == XQFEM_BEAMS_3)
        {
            *numPolygons = 1;
            *numConnects = 2;
        }
        else if (desc.m_numPolygons > 0)
        {
            *numPolygons = 1;
            *numConnects = desc.m_polygons[0].m_numVertices;
        }
        return;
    }
    for (int p = 0; p < desc.m_numPolygons; ++p)
    {
        XQFEMElementPolygon const& polygon = desc.m_polygons[p];
        // For a hexahedron, surface 0 matches 2 triangles with 6 corners, and -1 matches all 12
        // with 36.
        if (surface < 0 || polygon.m_face == surface)
        {
            ++*numPolygons;
            *numConnects += polygon.m_numVertices;
        }
    }
}

bool XQFEMGetElementSurfaceStart(XQFEMElementType type, XQIntArray* starts)
{
    XQFEMElementDescription const& desc = XQFEMGetElementDescription(type);
    if (desc.m_numFaces == 0)
        return false;
    starts->Alloc(desc.m_numFaces, -1, true);
    int start = 0;
    for (int f = 0; f < desc.m_numFaces; ++f)
    {
        (*starts)[f] = start;
        // A pentahedron has faces of 3, 3, 4, 4 and 4 nodes, which gives the starts 0, 3, 6, 10,
        // 14.
        start += desc.m_faces[f].m_numNodes;
    }
    return true;
}

int XQFEMGetMaxNumElementNodes()
{
    int maxNodes = 0;
    for (XQFEMElementDescription const& desc : XQFEM_ELEMENT_DESCRIPTIONS)
        maxNodes = desc.m_numNodes > maxNodes ? desc.m_numNodes : maxNodes;
    return maxNodes;
}

int XQAddTrianglesFromElementSurface(std::vector<unsigned int>* triangles, XQFEMElementType type,
                                     int const* elementNodes, int surface, bool firstOrder)
{
    XQFEMElementDescription const& desc = XQFEMGetElementDescription(type);
    if (type == XQFEM_UNKNOWN)
        return 0;
    if (!firstOrder)
    {
        int added = 0;
        for (int p = 0; p < desc.m_numPolygons; ++p)
        {
            XQFEMElementPolygon const& polygon = desc.m_polygons[p];
            // Face numbers in the table are not negative, so surface -1 matches nothing here,
            // unlike in XQFEMGetPolygonInfoFromElement.
            if (polygon.m_face != surface)
                continue;
            // Polygons that carry a real face index have three vertices, so the count is fixed.
            for (int k = 0; k < 3; ++k)
                triangles->push_back(static_cast<unsigned int>(elementNodes[polygon.m_nodes[k]]));
            ++added;
        }
        return added;
    }
    // Returns before FirstOrderFace, which would raise an assertion for a negative surface of a
    // type with faces.
    if (surface < 0)
        return 0;
    XQFEMElementFace const* face = FirstOrderFace(desc, surface);
    if (!face)
        return 0;
    unsigned char const* f = face->m_nodes;
    triangles->insert(triangles->end(), {static_cast<unsigned int>(elementNodes[f[0]]),
                                         static_cast<unsigned int>(elementNodes[f[1]]),
                                         static_cast<unsigned int>(elementNodes[f[2]])});
    // First-order faces have three or four nodes, so anything but four is already complete with
    // one triangle.
    if (face->m_numNodes != 4)
        return 1;
    triangles->insert(triangles->end(), {static_cast<unsigned int>(elementNodes[f[0]]),
                                         static_cast<unsigned int>(elementNodes[f[2]]),
                                         static_cast<unsigned int>(elementNodes[f[3]])});
    return 2;
}
