#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"

class XQDataFEMElements;

// Turns an element block into the index arrays the renderer draws: triangles of the visible surfaces of
// surface and volume elements, line segments of beams without expansion, and points of point elements,
// each optionally with the element (and surface) every primitive comes from. Index values are node indices
// of the part. The block must outlive the extractor; its neighbour information is computed on demand.
class XQDataFEMSurfaceExtractor
{
public:
    // No element filter, inner surfaces removed, full (higher-order) surfaces, every surface shown.
    explicit XQDataFEMSurfaceExtractor(XQDataFEMElements const& elements);

    // Element filter: an element passes when flags is null or (flags[e] & mask) == value. The flag bytes
    // (one per element) are not copied and must outlive the extraction.
    void setElementFlagsFilter(unsigned char const* flags, unsigned char mask, unsigned char value);
    // Leaves out the surfaces shared with a drawn neighbour when true (default).
    void setRemoveInnerSurfaces(bool remove) { m_removeInnerSurfaces = remove; }
    // Draws higher-order elements by their corner nodes when true (default false).
    void setUseFirstOrderSurfaces(bool useFirstOrder) { m_useFirstOrderSurfaces = useFirstOrder; }
    // Copies per-element surface masks: bit k of masks[e] shows surface k (surfaces from 8 on are hidden
    // while masks are set). An empty array shows every surface.
    void setElementSurfaceVisibilityMasks(XQUbyteArray const& masks) { m_surfaceMasks = masks; }
    // Whether bit surface of masks[e] is set (false for surfaces from 8 on).
    bool elementSurfaceVisible(int e, int surface) const;

    // Triangle corner node indices, three per triangle. Each given array is replaced by one entry per
    // triangle: its element index, its block-wide surface index, its surface number within the element.
    zrf::ref<zrf::Array<unsigned int>> generateTriangles(zrf::Array<unsigned int>* sourceElements,
                                                         zrf::Array<unsigned int>* sourceSurfaces,
                                                         zrf::Array<unsigned char>* localSurfaces) const;
    // Line segment node indices of the beams without expansion, two per segment; sourceElements (when
    // given) receives one element index per segment.
    zrf::ref<zrf::Array<unsigned int>> generateLines(zrf::Array<unsigned int>* sourceElements) const;
    // The node index of every point element; sourceElements (when given) receives its element index.
    zrf::ref<zrf::Array<unsigned int>> generatePoints(zrf::Array<unsigned int>* sourceElements) const;

private:
    bool Passes(int e) const { return !m_flags || (m_flags[e] & m_mask) == m_value; }

    XQDataFEMElements const& m_elements;
    unsigned char const* m_flags = nullptr;
    unsigned char m_mask = 0;
    unsigned char m_value = 0;
    bool m_removeInnerSurfaces = true;
    bool m_useFirstOrderSurfaces = false;
    XQUbyteArray m_surfaceMasks;
};
