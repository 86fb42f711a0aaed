/*
 * Derives faces from a primitive type and a list of indices, where a face is a point, a line or a
 * triangle depending on the type. faceCount() gives the range of face numbers, and
 * getFaceIndices() turns one of them into vertex numbers. Both go through the virtual indexCount()
 * and index(), so they work the same for indexed and consecutive vertices.
 */
#include "LibRender/zrfPrimitiveSet.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"

namespace zrf {

unsigned int PrimitiveSet::primitiveTypeOpenGL() const
{
    switch (m_primitiveType)
    {
        case PT_POINTS: return 0x0000;
        case PT_LINES: return 0x0001;
        case PT_LINE_LOOP: return 0x0002;
        case PT_LINE_STRIP: return 0x0003;
        case PT_TRIANGLES: return 0x0004;
        case PT_TRIANGLE_STRIP: return 0x0005;
        case PT_TRIANGLE_FAN: return 0x0006;
    }
    ZRF_FAIL_MSG("Unhandled primitive type");
    return 0xFFFFFFFF;
}

size_t PrimitiveSet::faceCount() const
{
    const size_t count = indexCount();
    switch (m_primitiveType)
    {
        case PT_POINTS: return count;
        case PT_LINES: return count / 2;
        // The closing line counts too: 4 indices make 4 lines here, but 3 in a strip.
        case PT_LINE_LOOP: return count;
        // Strips and fans shorter than one face have none.
        case PT_LINE_STRIP: return count >= 1 ? count - 1 : 0;
        case PT_TRIANGLES: ZRF_ASSERT(indexCount() % 3 == 0); return count / 3;
        case PT_TRIANGLE_STRIP:
        // The test keeps the unsigned subtraction from wrapping: 5 indices give 3 triangles, 1
        // gives 0.
        case PT_TRIANGLE_FAN: return count >= 2 ? count - 2 : 0;
    }
    ZRF_FAIL_MSG("Unhandled primitive type");
    return 0;
}

size_t PrimitiveSet::triangleCount() const
{
    // Strips and fans give 0 here although they consist of triangles; faceCount() counts those.
    if (m_primitiveType != PT_TRIANGLES) return 0;
    ZRF_ASSERT(indexCount() % 3 == 0);
    return indexCount() / 3;
}

// The face number must be below faceCount(), which is not checked here. Earlier contents of the
// array are dropped, so one array can serve for many faces.
void PrimitiveSet::getFaceIndices(size_t f, Array<unsigned int>* indices) const
{
    ZRF_ASSERT_RETURN(indices);
    indices->resize(0);
    switch (m_primitiveType)
    {
        case PT_POINTS:
            indices->reserve(1);
            indices->add(index(f));
            break;
        case PT_LINES:
            indices->reserve(2);
            indices->add(index(2 * f));
            indices->add(index(2 * f + 1));
            break;
        case PT_LINE_LOOP:
            indices->reserve(2);
            indices->add(index(f));
            // The last line leads back to the start: with 4 indices, face 3 joins index(3) and
            // index(0).
            indices->add(f + 1 == faceCount() ? index(0) : index(f + 1));
            break;
        case PT_LINE_STRIP:
            indices->reserve(2);
            indices->add(index(f));
            indices->add(index(f + 1));
            break;
        case PT_TRIANGLES:
            indices->reserve(3);
            indices->add(index(3 * f));
            indices->add(index(3 * f + 1));
            indices->add(index(3 * f + 2));
            break;
        case PT_TRIANGLE_STRIP:
            indices->reserve(3);
            // Odd triangles of a strip run the other way round, so their first two indices are
            // swapped to keep one orientation: face 0 takes positions 0, 1, 2 and face 1 takes 2,
            // 1, 3.
            if (f % 2 == 0)
            {
                indices->add(index(f));
                indices->add(index(f + 1));
            }
            else
            {
                indices->add(index(f + 1));
                indices->add(index(f));
            }
            indices->add(index(f + 2));
            break;
        case PT_TRIANGLE_FAN:
            indices->reserve(3);
            indices->add(index(0));
            indices->add(index(f + 1));
            indices->add(index(f + 2));
            break;
        default:
            ZRF_FAIL_MSG("Not implemented");
            break;
    }
}

} // namespace zrf
