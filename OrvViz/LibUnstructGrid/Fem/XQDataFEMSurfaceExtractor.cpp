#include "LibUnstructGrid/Fem/XQDataFEMSurfaceExtractor.h"

#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"

#include <vector>

namespace
{

zrf::ref<zrf::Array<unsigned int>> MakeArray(std::vector<unsigned int> const& values)
{
    zrf::ref<zrf::Array<unsigned int>> array = new zrf::Array<unsigned int>;
    array->assign(values);
    return array;
}

} // namespace

XQDataFEMSurfaceExtractor::XQDataFEMSurfaceExtractor(XQDataFEMElements const& elements) : m_elements(elements)
{
}

void XQDataFEMSurfaceExtractor::setElementFlagsFilter(unsigned char const* flags, unsigned char mask,
                                                      unsigned char value)
{
    m_flags = flags;
    m_mask = mask;
    m_value = value;
}

bool XQDataFEMSurfaceExtractor::elementSurfaceVisible(int e, int surface) const
{
    if (e < 0 || e >= m_surfaceMasks.GetNumItems())
        return m_surfaceMasks.GetNumItems() == 0;
    return surface >= 0 && surface < 8 && (m_surfaceMasks[e] & (1u << surface)) != 0;
}

zrf::ref<zrf::Array<unsigned int>> XQDataFEMSurfaceExtractor::generateTriangles(
    zrf::Array<unsigned int>* sourceElements, zrf::Array<unsigned int>* sourceSurfaces,
    zrf::Array<unsigned char>* localSurfaces) const
{
    // The display normally computes the neighbour information first; a block that has none gets it here.
    m_elements.ComputeNeighbourInformation();

    const int n = m_elements.GetNumElements();
    const bool noNeighbours = m_elements.HasNoNeighbours();
    XQIntArray const* neighbourArray = m_elements.GetNeighbourArray();
    int const* neighbours = neighbourArray && neighbourArray->GetNumItems() > 0 ? neighbourArray->GetData() : nullptr;
    const bool useMasks = m_surfaceMasks.GetNumItems() > 0;
    const bool firstOrder = m_useFirstOrderSurfaces;

    std::vector<unsigned int> triangles;
    std::vector<unsigned int> elementsOut;
    std::vector<unsigned int> surfacesOut;
    std::vector<unsigned char> localOut;

    // The face count of every table type, looked up once; polyhedra ask the block.
    int typeFaces[XQFEM_NUM_ELEMENT_TYPES];
    for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t)
        typeFaces[t] = XQFEMGetElementDescription(static_cast<XQFEMElementType>(t)).m_numFaces;
    XQFEMElementType const* types = m_elements.GetElementTypes();
    const XQFEMElementType singleType = m_elements.GetSingleElementType();
    const bool removeInner = m_removeInnerSurfaces && !noNeighbours && neighbours;
    // Without a filter or masks, an element all of whose surfaces have a neighbour adds nothing: most elements
    // of a volume mesh, passed over by one look at their neighbour entries.
    const bool skipInner = removeInner && !m_flags && !useMasks;

    // Adds the surfaces to show of element e, of the given type and surface count, whose first surface is s.
    auto addSurfaces = [&](int e, XQFEMElementType type, int numSurfaces, int s) {
        int const* nodes = m_elements.GetElementNodes(e);
        for (int k = 0; k < numSurfaces; ++k, ++s)
        {
            if (useMasks && !elementSurfaceVisible(e, k))
                continue;
            if (removeInner)
            {
                const int other = neighbours[s];
                if (other >= 0 && !(m_flags && (m_flags[other] & m_mask) != m_value))
                    continue;
            }
            const int added = type == XQFEM_POLYHEDRONS
                                  ? m_elements.AddTrianglesFromPolyhedronSurface(&triangles, nodes, e, k)
                                  : XQAddTrianglesFromElementSurface(&triangles, type, nodes, k, firstOrder);
            if (sourceElements)
                elementsOut.insert(elementsOut.end(), static_cast<size_t>(added), static_cast<unsigned int>(e));
            if (sourceSurfaces)
                surfacesOut.insert(surfacesOut.end(), static_cast<size_t>(added), static_cast<unsigned int>(s));
            if (localSurfaces)
                localOut.insert(localOut.end(), static_cast<size_t>(added), static_cast<unsigned char>(k));
        }
    };
    auto surfaceCount = [&](int e, XQFEMElementType type) {
        return type == XQFEM_POLYHEDRONS ? m_elements.GetNumElementSurfaces(e, type)
                                         : typeFaces[XQFEMIsValidElementType(type) ? type : XQFEM_NULL];
    };

    if (skipInner)
    {
        // The elements with a surface to show are listed a chunk at a time and added in a second pass. Where the
        // numbering is scattered they lie anywhere in the block, and their start and connectivity would each be
        // a cache miss: the starts are asked for as they are listed, the connectivity a few elements ahead.
        constexpr int CHUNK = 4096;
        constexpr size_t AHEAD = 8;
        int const* starts = m_elements.GetElementStartArray().GetData();
        int const* connects = m_elements.GetElementNodeArray().GetData();
        struct Listed
        {
            int element;
            XQFEMElementType type;
            int firstSurface;
            int numSurfaces;
        };
        // A chunk, or the elements when fewer: a part of a few elements over a model of many parts takes no more.
        std::vector<Listed> listed;
        listed.reserve(static_cast<size_t>(n < CHUNK ? n : CHUNK));
        int s = 0;
        for (int first = 0; first < n; first += CHUNK)
        {
            listed.clear();
            const int last = n - first < CHUNK ? n : first + CHUNK;
            for (int e = first; e < last; ++e)
            {
                const XQFEMElementType type = types ? types[e] : singleType;
                const int numSurfaces = surfaceCount(e, type);
                if (numSurfaces == 0)
                    continue;
                // The entries are read in order; asked for well ahead, as the array is far larger than the caches.
                XQPrefetch(neighbours + s + 256);
                bool inner = true;
                for (int k = 0; k < numSurfaces; ++k)
                    inner &= neighbours[s + k] >= 0;
                if (!inner)
                {
                    XQPrefetch(starts + e);
                    listed.push_back(Listed{e, type, s, numSurfaces});
                }
                s += numSurfaces;
            }
            for (size_t i = 0; i < listed.size(); ++i)
            {
                if (i + AHEAD < listed.size())
                    XQPrefetch(connects + starts[listed[i + AHEAD].element]);
                Listed const& element = listed[i];
                addSurfaces(element.element, element.type, element.numSurfaces, element.firstSurface);
            }
        }
    }
    else
    {
        int s = 0;
        for (int e = 0; e < n; ++e)
        {
            const XQFEMElementType type = types ? types[e] : singleType;
            const int numSurfaces = surfaceCount(e, type);
            if (numSurfaces == 0)
                continue;
            if (Passes(e))
                addSurfaces(e, type, numSurfaces, s);
            s += numSurfaces;
        }
    }
    // The given arrays are replaced only once everything else is made: where memory runs out, each is left
    // as it was or, where replacing it is what fails, empty, and never partly written.
    zrf::ref<zrf::Array<unsigned int>> made = MakeArray(triangles);
    if (sourceElements)
        sourceElements->assign(elementsOut);
    if (sourceSurfaces)
        sourceSurfaces->assign(surfacesOut);
    if (localSurfaces)
        localSurfaces->assign(localOut);
    return made;
}

zrf::ref<zrf::Array<unsigned int>> XQDataFEMSurfaceExtractor::generateLines(
    zrf::Array<unsigned int>* sourceElements) const
{
    const int n = m_elements.GetNumElements();
    XQElementExpansionManager const* expansions = m_elements.GetExpansionManager();
    std::vector<unsigned int> lines;
    std::vector<unsigned int> elementsOut;
    for (int e = 0; e < n; ++e)
    {
        const XQFEMElementType type = m_elements.GetElementType(e);
        if (type != XQFEM_BEAMS && type != XQFEM_BEAMS_3)
            continue;
        if ((expansions && expansions->GetElementExpansion(e)) || !Passes(e))
            continue;
        int const* nodes = m_elements.GetElementNodes(e);
        const int segments = type == XQFEM_BEAMS ? 1 : 2;
        for (int k = 0; k < segments; ++k)
        {
            lines.push_back(static_cast<unsigned int>(nodes[k]));
            lines.push_back(static_cast<unsigned int>(nodes[k + 1]));
            if (sourceElements)
                elementsOut.push_back(static_cast<unsigned int>(e));
        }
    }
    if (sourceElements)
        sourceElements->assign(elementsOut);
    return MakeArray(lines);
}

zrf::ref<zrf::Array<unsigned int>> XQDataFEMSurfaceExtractor::generatePoints(
    zrf::Array<unsigned int>* sourceElements) const
{
    const int n = m_elements.GetNumElements();
    std::vector<unsigned int> points;
    std::vector<unsigned int> elementsOut;
    for (int e = 0; e < n; ++e)
    {
        if (m_elements.GetElementType(e) != XQFEM_POINT || !Passes(e))
            continue;
        points.push_back(static_cast<unsigned int>(m_elements.GetElementNodes(e)[0]));
        if (sourceElements)
            elementsOut.push_back(static_cast<unsigned int>(e));
    }
    if (sourceElements)
        sourceElements->assign(elementsOut);
    return MakeArray(points);
}
