#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"

#include <memory>
#include <vector>

// Expansion data of one element block: the distinct expansions (slots, possibly empty) and, per element,
// the slot it uses, its orientation vector and its eccentricity vectors (the k-th is the offset of the
// beam's k-th node). Owned by the element block. Element and slot indices are not validated except the
// mapping read back by GetElementExpansion, which may come from a damaged file.
class XQElementExpansionManager
{
public:
    // Empty; numEccentricitiesPerElement vectors per element (0: no eccentricity array). The bool (whether
    // the file had eccentricities) is not kept.
    XQElementExpansionManager(bool withEccentricities, int numEccentricitiesPerElement);
    // Deletes the expansions and the eccentricity array.
    ~XQElementExpansionManager();
    XQElementExpansionManager(XQElementExpansionManager const&) = delete;
    XQElementExpansionManager& operator=(XQElementExpansionManager const&) = delete;

    // Gives mapping and directions numElements entries (directions zero), a new zero eccentricity array
    // when the count per element is above 0, and with resetMapping every mapping entry -1. Returns true.
    bool SetNumItems(int numElements, bool resetMapping);
    // Appends a slot holding the expansion (null: an empty slot), takes ownership, returns the slot index.
    int AddExpansion(XQElementExpansion* expansion);
    // The slot count with includeEmpty, else the number of non-null slots.
    int GetNumExpansions(bool includeEmpty) const;
    // The expansion in a slot (may be null); the index must be below the slot count.
    XQElementExpansion* GetExpansion(int index);
    // The expansion in a slot (may be null); the index must be below the slot count.
    XQElementExpansion const* GetExpansion(int index) const;
    // The element's expansion: slot 0 with map-all set, else its mapped slot; null for a mapping that
    // names no slot.
    XQElementExpansion* GetElementExpansion(int element);
    // The element's expansion (see above).
    XQElementExpansion const* GetElementExpansion(int element) const;

    // Stores the element's slot.
    void SetMapping(int element, int slot) { m_mapping[element] = slot; }
    // Stores the element's orientation vector.
    void SetDirection(int element, XQVector const& direction) { m_directions[element] = direction; }
    // The element's orientation vector.
    XQVector const& GetDirection(int element) const { return m_directions[element]; }
    // Stores the k-th eccentricity of the element; needs the eccentricity array.
    void SetEccentricity(int element, int k, XQVector const& eccentricity);
    // The k-th eccentricity of the element; (0, 0, 0) when k is not below the count per element.
    XQVector GetEccentricity(int element, int k) const;
    // Eccentricity vectors per element.
    int GetNumEccentricitiesPerElement() const { return m_numEccentricitiesPerElement; }
    // The eccentricity array (element-major), or null.
    XQVectorArray* GetEccentricities() { return m_eccentricities.get(); }
    // The eccentricity array (element-major), or null.
    XQVectorArray const* GetEccentricities() const { return m_eccentricities.get(); }
    // The element-to-slot mapping.
    XQIntArray const& GetElementToExpansionMapping() const { return m_mapping; }
    // The orientation vectors.
    XQVectorArray const& GetDirections() const { return m_directions; }

    // Every element uses slot 0.
    void SetMapAllElementsToSingleExpansion(bool mapAll) { m_mapAllToSingle = mapAll; }
    // The map-all flag.
    bool GetMapAllElementsToSingleExpansion() const { return m_mapAllToSingle; }
    // Stored flag, default false.
    void SetUseLOD(bool useLOD) { m_useLOD = useLOD; }
    // The use-LOD flag.
    bool GetUseLOD() const { return m_useLOD; }
    // Stored flag, default false.
    void SetDrawTesselatedMesh(bool draw) { m_drawTesselatedMesh = draw; }
    // The draw-tessellated-mesh flag.
    bool GetDrawTesselatedMesh() const { return m_drawTesselatedMesh; }

    // A new cross-section of the type (0..8) filled from values (OffsetY, OffsetZ, then the shape's
    // parameters); the caller owns it. Null for any other type and for values too short for the shape
    // (an empty slot).
    static XQElementExpansion* ElementExpansionFactory(int type, XQFloatArray const& values);

private:
    std::vector<std::unique_ptr<XQElementExpansion>> m_expansions;
    XQIntArray m_mapping;
    XQVectorArray m_directions;
    std::unique_ptr<XQVectorArray> m_eccentricities;
    int m_numEccentricitiesPerElement;
    bool m_mapAllToSingle = false;
    bool m_useLOD = false;
    bool m_drawTesselatedMesh = false;
};
