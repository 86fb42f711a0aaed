/*
 * Keeps the visibility flags of one part in the byte array of a data-library object, with count()
 * taken from that array. Writers store exactly 1 or 0, because reading treats 1 alone as visible.
 * The bulk setters replace the whole array, while resize() keeps the leading flags and clears the
 * added ones.
 */
#include "OrvUnstructGrid/DataPartVisibility.h"

#include "OrvUnstructGrid/DataPartVisibility_p.h"
#include "OrvUnstructGrid/ResultCountLimit.h"

#include "LibUnstructGrid/Base/XQUbyteArray.h"

#include <algorithm>

namespace orv {
namespace ug {

DataPartVisibility::DataPartVisibility() : m_pimpl(new DataPartVisibilityPrivate)
{
}

DataPartVisibility::~DataPartVisibility()
{
}

size_t DataPartVisibility::count() const
{
    // A missing part or array counts as 0 elements after the failed assertion, so value() and
    // setValue() ignore every index then.
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqPart(), 0);
    ZRF_ASSERT_RETURN_VALUE(m_pimpl->xqPart()->GetVisibility(), 0);
    return static_cast<size_t>(m_pimpl->xqPart()->GetVisibility()->GetNumItems());
}

bool DataPartVisibility::value(size_t index) const
{
    if (!resultIndexInRange(index, count())) return false;
    return m_pimpl->xqPart()->IsElementVisible(static_cast<int>(index));
}

const unsigned char* DataPartVisibility::rawValuePointer() const
{
    const XQDataPartVisibilityResult* xqPart = m_pimpl->xqPart();
    return xqPart && xqPart->GetVisibility() ? xqPart->GetVisibility()->GetData() : nullptr;
}

unsigned char* DataPartVisibility::rawValuePointer()
{
    XQDataPartVisibilityResult* xqPart = m_pimpl->xqPart();
    return xqPart && xqPart->GetVisibility() ? xqPart->GetVisibility()->GetData() : nullptr;
}

void DataPartVisibility::resize(size_t count)
{
    if (!ORV_UG_COUNT_FITS(count)) return;
    // Read before Realloc() changes the array's size, since the fill below needs the old end;
    // this-> is required because the parameter hides the method.
    const size_t oldCount = this->count();
    XQDataPartVisibilityResult* xqPart = m_pimpl->xqPart();
    if (!xqPart || !xqPart->GetVisibility()) return;
    XQUbyteArray* flags = xqPart->GetVisibility();
    if (count == 0)
    {
        flags->Free();
        return;
    }
    flags->Realloc(static_cast<int>(count), -1, true);
    // Growing from 3 to 5 flags clears bytes 3 and 4; shrinking has nothing to fill.
    if (count > oldCount) std::fill(flags->GetData() + oldCount, flags->GetData() + count, static_cast<unsigned char>(0));
}

void DataPartVisibility::setValue(size_t index, bool visible)
{
    if (!resultIndexInRange(index, count())) return;
    (*m_pimpl->xqPart()->GetVisibility())[static_cast<int>(index)] = visible ? 1 : 0;
}

void DataPartVisibility::setValues(const std::vector<bool>& flags)
{
    const size_t elementCount = flags.size();
    if (!ORV_UG_COUNT_FITS(elementCount)) return;
    if (!m_pimpl->xqPart() || !m_pimpl->xqPart()->GetVisibility()) return;
    XQUbyteArray* storage = m_pimpl->xqPart()->GetVisibility();
    if (elementCount == 0)
    {
        storage->Free();
        return;
    }
    storage->AllocForOverwrite(static_cast<int>(elementCount));
    unsigned char* out = storage->GetData();
    // std::vector<bool> packs its flags and offers no bool array to copy from, so each one is
    // converted to a byte.
    for (size_t i = 0; i < elementCount; ++i) out[i] = flags[i] ? 1 : 0;
}

void DataPartVisibility::setValues(const bool* flags, size_t elementCount)
{
    if (!ORV_UG_COUNT_FITS(elementCount)) return;
    if (!m_pimpl->xqPart() || !m_pimpl->xqPart()->GetVisibility()) return;
    XQUbyteArray* storage = m_pimpl->xqPart()->GetVisibility();
    // Null flags empty the part whatever elementCount says.
    if (elementCount == 0 || !flags)
    {
        storage->Free();
        return;
    }
    storage->AllocForOverwrite(static_cast<int>(elementCount));
    unsigned char* out = storage->GetData();
    for (size_t i = 0; i < elementCount; ++i) out[i] = flags[i] ? 1 : 0;
}

} // namespace ug
} // namespace orv
