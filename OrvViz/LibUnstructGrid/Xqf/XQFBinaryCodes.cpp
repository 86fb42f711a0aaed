#include "LibUnstructGrid/Xqf/XQFBinaryCodes.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"

namespace
{

// Binary ID of each element type 0..20.
constexpr int BINARY_IDS[XQFEM_UNKNOWN] = {
    1,  // Beam
    2,  // Beam_3
    3,  // Triangle
    4,  // Triangle_6
    5,  // Quad
    6,  // Quad_8
    19, // Quad_9
    7,  // Tetrahedron
    8,  // Tetrahedron_10
    9,  // Hexahedron
    10, // Hexahedron_20
    11, // Pentahedron
    12, // Pentahedron_15
    13, // Brick
    14, // Thick shell
    15, // Shell
    16, // Rigid shell
    18, // Point
    20, // Pyramid
    21, // Pyramid_13
    22, // Polyhedron
};

constexpr int UNKNOWN_BINARY_ID = 999;

} // namespace

XQFEMElementType XQFGetElementTypeFromBinaryID(int binaryID)
{
    if (binaryID == 17)
    {
        return XQFEM_BEAMS;
    }
    for (int type = 0; type < XQFEM_UNKNOWN; ++type)
    {
        if (BINARY_IDS[type] == binaryID)
        {
            return static_cast<XQFEMElementType>(type);
        }
    }
    return XQFEM_UNKNOWN;
}

int XQFGetBinaryIDFromElementType(XQFEMElementType type)
{
    int const value = static_cast<int>(type);
    return value >= 0 && value < XQFEM_UNKNOWN ? BINARY_IDS[value] : UNKNOWN_BINARY_ID;
}

int XQFGetCrossSectionTypeFromBinaryID(int binaryID)
{
    if ((binaryID >= 0 && binaryID <= 8) || binaryID == XQF_NO_CROSS_SECTION)
    {
        return binaryID;
    }
    // The code comes from a file: bad data are logged, not asserted.
    ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf"),
                  zrf::String("Unhandled cross section binary id: %1").arg(binaryID));
    return XQF_NO_CROSS_SECTION;
}

int XQFGetBinaryIDFromCrossSectionType(int crossSectionType)
{
    if ((crossSectionType >= 0 && crossSectionType <= 8) || crossSectionType == XQF_NO_CROSS_SECTION)
    {
        return crossSectionType;
    }
    ZRF_FAIL_MSG("Unhandled cross section type");
    return XQF_NO_CROSS_SECTION;
}
