/*
 * Checks requests in size_t and hands them on, narrowed to int, to the library's element block
 * held by the private object. Reads by element index compare it with elementCount() first and
 * answer with a neutral value when it is out of range. Appends pass through a chain of tests, node
 * count against type, totals against the int range and null node arrays, before the private
 * appendElements() does the work. Counts are read from the library block on each call, so a block
 * exchanged in the private object shows up at once.
 */
#include "OrvUnstructGrid/DataElements.h"

#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/ElementTypeMapping.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQIntArray.h"

#include <limits>

namespace orv {
namespace ug {

namespace {

// The library counts in int, while the public interface uses size_t. The limit tests compare with
// >=, so 2147483647 itself is already refused where int has 32 bits.
const size_t ELEMENTS_MAX_COUNT = static_cast<size_t>(std::numeric_limits<int>::max());
// Condition text for the assertion handler, needed because the limits are tested with plain ifs
// and then reported by hand.
const char* const ELEMENT_COUNT_LIMIT_TEXT = "elementCount < static_cast<unsigned int>(std::numeric_limits<int>::max())";
const char* const ELEMENT_NODE_COUNT_LIMIT_TEXT =
    "elementNodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max())";

// Takes the file and line from the caller, so that a report points at the test that failed and not
// at this helper.
void elementsReportCountLimit(const char* fileName, int lineNumber, const char* conditionText)
{
    zrf::Assert::handleFailedAssert(fileName, lineNumber, conditionText, nullptr);
}

// The expected node count of one element of a type; false (assertion reported) when count does not
// match it, which every POLYHEDRONS request does.
bool elementNodeCountMatches(Element::Type elementType, size_t elementNodeCount)
{
    const size_t expectedNumElementNodes = Element::nodesPerElement(elementType);
    if (elementNodeCount != expectedNumElementNodes)
    {
        // The condition is known to be false here, so the macro serves as the report; the refusal
        // itself is the return below.
        ZRF_ASSERT_MSG(elementNodeCount == expectedNumElementNodes,
                       "Specified number of element nodes does not match element type");
        return false;
    }
    return true;
}

// Compares a total with elementCount times the type's node count, without forming a product that
// leaves the int range. For 8 nodes per element and a 32-bit int, 2147483647 / 8 gives 268435455:
// that many elements pass the range test, and one more is refused. Types with no fixed node count,
// marked by UNDEFINED_SIZE_T, are refused as well.
bool totalElementNodeCountMatches(Element::Type elementType, size_t elementCount, size_t totalElementNodeCount)
{
    const size_t nodesPerElement = Element::nodesPerElement(elementType);
    // The test for more than 0 nodes protects the division; a type of 0 nodes then expects a total
    // of 0 for whatever element count.
    const bool overflows = nodesPerElement == UNDEFINED_SIZE_T ||
                           (nodesPerElement > 0 && elementCount > ELEMENTS_MAX_COUNT / nodesPerElement);
    const size_t expectedTotalNumElementNodes = overflows ? UNDEFINED_SIZE_T : elementCount * nodesPerElement;
    // overflows is tested by itself because the expected total is then UNDEFINED_SIZE_T, and a
    // caller passing that same value would otherwise match.
    if (overflows || totalElementNodeCount != expectedTotalNumElementNodes)
    {
        ZRF_ASSERT_MSG(totalElementNodeCount == expectedTotalNumElementNodes && !overflows,
                       "Specified number of element nodes does not match element type and number of elements");
        return false;
    }
    return true;
}

// Appends one element of elementNodeCount node indices; its index, or UNDEFINED_SIZE_T when refused.
template <typename IndexType>
size_t appendSingleElement(const DataElements& elements, DataElementsPrivate* d, Element::Type elementType,
                           const IndexType* elementNodes, size_t elementNodeCount)
{
    if (!elementNodeCountMatches(elementType, elementNodeCount)) return UNDEFINED_SIZE_T;
    // Tests the counts as they will be after the append, since the library block could not express
    // a larger total in its int counters.
    if (elements.elementCount() + 1 >= ELEMENTS_MAX_COUNT ||
        elementNodeCount + elements.elementNodeCount() >= ELEMENTS_MAX_COUNT)
    {
        elementsReportCountLimit(__FILE__, __LINE__, ELEMENT_COUNT_LIMIT_TEXT);
        return UNDEFINED_SIZE_T;
    }
    // A null array is accepted for a type of 0 nodes. For a positive count it is refused without a
    // report, before appendElements() would treat it as an element without nodes.
    if (elementNodeCount > 0 && !elementNodes) return UNDEFINED_SIZE_T;
    d->appendElements(elementType, 1, elementNodeCount, elementNodes);
    // The new element is the last one, so its index follows from the grown count: with 6 elements
    // after the append it is 5.
    return elements.elementCount() - 1;
}

} // namespace

// The property count is cut to 3 in the initializer, because the block is built before the
// assertion in the body runs. A request for 5 columns therefore yields a block made with 3 and a
// reported assertion.
DataElements::DataElements(bool withElementIds, size_t userPropertyCount)
    : m_pimpl(new DataElementsPrivate(withElementIds, userPropertyCount <= 3 ? static_cast<int>(userPropertyCount) : 3))
{
    ZRF_ASSERT_MSG(userPropertyCount <= 3, "Maximum number of user properties is 3");
}

DataElements::~DataElements()
{
}

size_t DataElements::elementCount() const
{
    return static_cast<size_t>(m_pimpl->xqElements()->GetNumElements());
}

Element::Type DataElements::elementType(size_t index) const
{
    if (index >= elementCount()) return Element::INVALID_ELEMENT_TYPE;
    return ElementTypeMapping::toElementType(m_pimpl->xqElements()->GetElementType(static_cast<int>(index)));
}

Element::Type DataElements::singleElementType() const
{
    const XQDataFEMElements* xqElements = m_pimpl->xqElements();
    // An existing per-element type array counts as mixed without a look at its entries, so a block
    // whose stored types all agree also yields INVALID_ELEMENT_TYPE when it has that array.
    if (xqElements->GetNumElements() == 0 || xqElements->GetElementTypes()) return Element::INVALID_ELEMENT_TYPE;
    return ElementTypeMapping::toElementType(xqElements->GetSingleElementType());
}

std::vector<unsigned int> DataElements::elementNodes(size_t index) const
{
    std::vector<unsigned int> nodes;
    if (index >= elementCount()) return nodes;
    const XQDataFEMElements* xqElements = m_pimpl->xqElements();
    const int e = static_cast<int>(index);
    const int count = xqElements->GetNumElementNodes(e);
    // Leaves before the node pointer is fetched, as an element without connectivity has nothing to
    // copy.
    if (count <= 0) return nodes;
    const int* elementNodes = xqElements->GetElementNodes(e);
    // Copies the indices, so the result stays valid when the block later grows or is emptied.
    nodes.assign(elementNodes, elementNodes + count);
    return nodes;
}

size_t DataElements::elementNodeCount() const
{
    // An element index of -1 asks the library for the total over the whole block, here and in
    // elementSurfaceCount().
    return static_cast<size_t>(m_pimpl->xqElements()->GetNumElementNodes(-1));
}

size_t DataElements::elementSurfaceCount() const
{
    return static_cast<size_t>(m_pimpl->xqElements()->GetNumElementSurfaces(-1));
}

// Polyhedra differ in node count from element to element, so they are asked for one by one in the
// library; the other types are answered from the type alone.
size_t DataElements::nodesPerElement(size_t index) const
{
    if (index >= elementCount()) return 0;
    const Element::Type type = elementType(index);
    if (type == Element::POLYHEDRONS)
        return static_cast<size_t>(m_pimpl->xqElements()->GetNumElementNodes(static_cast<int>(index)));
    return Element::nodesPerElement(type);
}

size_t DataElements::surfacesPerElement(size_t index) const
{
    if (index >= elementCount()) return 0;
    return static_cast<size_t>(m_pimpl->xqElements()->GetNumElementSurfaces(static_cast<int>(index)));
}

size_t DataElements::edgesPerElement(size_t index) const
{
    if (index >= elementCount()) return 0;
    return static_cast<size_t>(m_pimpl->xqElements()->GetNumElementEdges(static_cast<int>(index)));
}

// Both arguments are totals for the whole block, not additions to it. A caller about to append
// must add the present counts first, as reserveForAppend() does. Each limit is tested before the
// narrowing casts, and a refused call reserves nothing.
void DataElements::reserve(size_t elementCount, size_t elementNodeCount)
{
    if (elementCount >= ELEMENTS_MAX_COUNT)
    {
        elementsReportCountLimit(__FILE__, __LINE__, ELEMENT_COUNT_LIMIT_TEXT);
        return;
    }
    if (elementNodeCount >= ELEMENTS_MAX_COUNT)
    {
        elementsReportCountLimit(__FILE__, __LINE__, ELEMENT_NODE_COUNT_LIMIT_TEXT);
        return;
    }
    m_pimpl->xqElements()->Reserve(static_cast<int>(elementCount), static_cast<int>(elementNodeCount));
}

size_t DataElements::addElement(Element::Type elementType, const std::vector<unsigned int>& elementNodes)
{
    // An element of INVALID_ELEMENT_TYPE takes up an index but is stored without nodes, and nodes
    // passed along with it are ignored. The pointer overload has no such branch: there the type
    // goes through the node count test like the others.
    if (elementType == Element::INVALID_ELEMENT_TYPE)
    {
        if (elementCount() + 1 >= ELEMENTS_MAX_COUNT) return UNDEFINED_SIZE_T;
        // The index type is spelled out because it cannot be deduced from nullptr.
        m_pimpl->appendElements<unsigned int>(elementType, 1, 0, nullptr);
        return elementCount() - 1;
    }
    return addElement(elementType, elementNodes.data(), elementNodes.size());
}

// Shares its template with addElementInt(), so signed and unsigned indices obey the same refusals.
size_t DataElements::addElement(Element::Type elementType, const unsigned int* elementNodes, size_t elementNodeCount)
{
    return appendSingleElement(*this, m_pimpl.get(), elementType, elementNodes, elementNodeCount);
}

size_t DataElements::addElementInt(Element::Type elementType, const int* elementNodes, size_t elementNodeCount)
{
    return appendSingleElement(*this, m_pimpl.get(), elementType, elementNodes, elementNodeCount);
}

void DataElements::addElements(Element::Type elementType, size_t elementCount, const std::vector<unsigned int>& elementNodes)
{
    if (elementType == Element::INVALID_ELEMENT_TYPE)
    {
        // The added count is tested by itself first, so the sum on the right is formed from two
        // values in the int range and cannot wrap.
        if (elementCount >= ELEMENTS_MAX_COUNT || this->elementCount() + elementCount >= ELEMENTS_MAX_COUNT)
        {
            elementsReportCountLimit(__FILE__, __LINE__, ELEMENT_COUNT_LIMIT_TEXT);
            return;
        }
        // The node total stays as it is, since these elements bring no nodes; the extra element
        // slot has the same reason as in reserveForAppend().
        reserve(this->elementCount() + elementCount + 1, elementNodeCount());
        m_pimpl->appendElements<unsigned int>(elementType, elementCount, 0, nullptr);
        return;
    }
    addElements(elementType, elementCount, elementNodes.data(), elementNodes.size());
}

namespace {

// Reserves the totals after adding; false (assertion reported) when they reach the int limit.
bool reserveForAppend(DataElements* elements, size_t elementCount, size_t totalElementNodeCount)
{
    // These sums may wrap for huge arguments, which is well defined for size_t. The tests below
    // look at each argument by itself as well, so a wrapped and therefore small sum does not get
    // through.
    const size_t newElementCount = elements->elementCount() + elementCount;
    const size_t newElementNodeCount = elements->elementNodeCount() + totalElementNodeCount;
    // The + 1 accounts for the spare slot requested below; without it, reserve() could refuse a
    // total that was accepted here.
    if (elementCount >= ELEMENTS_MAX_COUNT || newElementCount + 1 >= ELEMENTS_MAX_COUNT)
    {
        elementsReportCountLimit(__FILE__, __LINE__, ELEMENT_COUNT_LIMIT_TEXT);
        return false;
    }
    if (totalElementNodeCount >= ELEMENTS_MAX_COUNT || newElementNodeCount >= ELEMENTS_MAX_COUNT)
    {
        elementsReportCountLimit(__FILE__, __LINE__, ELEMENT_NODE_COUNT_LIMIT_TEXT);
        return false;
    }
    // One slot beyond the total: the block grows when an append fills its last slot.
    elements->reserve(newElementCount + 1, newElementNodeCount);
    return true;
}

} // namespace

void DataElements::addElements(Element::Type elementType, size_t elementCount, const unsigned int* elementNodes,
                               size_t totalElementNodeCount)
{
    // Comes before the test for zero elements, so 0 elements with a nonzero total are reported as
    // a mismatch, while 0 with 0 ends quietly on the next line.
    if (!totalElementNodeCountMatches(elementType, elementCount, totalElementNodeCount)) return;
    // Zero elements must leave here, because the count is the divisor in the append call below.
    if (elementCount == 0 || (totalElementNodeCount > 0 && !elementNodes)) return;
    if (!reserveForAppend(this, elementCount, totalElementNodeCount)) return;
    // The division leaves no remainder, as the total has been matched to the type: 24 indices for
    // 3 elements give runs of 8.
    m_pimpl->appendElements(elementType, elementCount, totalElementNodeCount / elementCount, elementNodes);
}

void DataElements::addElementsInt(Element::Type elementType, size_t elementCount, const int* elementNodes,
                                  size_t totalElementNodeCount)
{
    // Same order of tests as in the unsigned overload, and for the same reasons: match, zero
    // count, null array, reservation.
    if (!totalElementNodeCountMatches(elementType, elementCount, totalElementNodeCount)) return;
    if (elementCount == 0 || (totalElementNodeCount > 0 && !elementNodes)) return;
    if (!reserveForAppend(this, elementCount, totalElementNodeCount)) return;
    m_pimpl->appendElements(elementType, elementCount, totalElementNodeCount / elementCount, elementNodes);
}

void DataElements::removeAllElements()
{
    // Empties the library block in place and does not exchange it, so other holders of the same
    // block see it emptied too.
    m_pimpl->xqElements()->Deallocate();
}

bool DataElements::hasElementIds() const
{
    return m_pimpl->xqElements()->GetElementIDArray() != nullptr;
}

int DataElements::elementId(size_t index) const
{
    if (index >= elementCount()) return -1;
    return m_pimpl->xqElements()->GetElementID(static_cast<int>(index));
}

void DataElements::setElementId(size_t index, int elementId)
{
    // The id array is dereferenced below, so a block without one is reported and left alone. An
    // index out of range is ignored without a report.
    ZRF_ASSERT_RETURN(hasElementIds());
    if (index >= elementCount()) return;
    (*m_pimpl->xqElements()->GetElementIDArray())[static_cast<int>(index)] = elementId;
}

// Finds the index for an id. Without an id array, -1 is answered with the first element and other
// ids with UNDEFINED_SIZE_T; an empty block has no match in either case.
size_t DataElements::elementIndex(int elementId) const
{
    if (elementCount() == 0) return UNDEFINED_SIZE_T;
    if (!hasElementIds()) return elementId == -1 ? 0 : UNDEFINED_SIZE_T;
    const int index = m_pimpl->xqElements()->Find(elementId);
    // A negative result means not found and must not be cast, as it would turn into a huge index.
    return index >= 0 ? static_cast<size_t>(index) : UNDEFINED_SIZE_T;
}

size_t DataElements::userPropertyCount() const
{
    return static_cast<size_t>(m_pimpl->xqElements()->GetNumUserProperties());
}

void DataElements::setUserProperty(size_t elementIndex, size_t propertyIndex, int value)
{
    if (elementIndex >= elementCount() || propertyIndex >= 3) return;
    // An index below 3 does not mean that the column exists: a block made with one column has no
    // array for index 1 or 2, and the value is then dropped.
    if (!m_pimpl->xqElements()->GetUserPropertiesArray(static_cast<int>(propertyIndex))) return;
    m_pimpl->xqElements()->SetUserProperty(static_cast<int>(propertyIndex), static_cast<int>(elementIndex), value);
}

// Returns -1 for a missing column as well as for an index out of range, so a stored -1 cannot be
// told apart from either.
int DataElements::userProperty(size_t elementIndex, size_t propertyIndex) const
{
    if (elementIndex >= elementCount() || propertyIndex >= 3) return -1;
    if (!m_pimpl->xqElements()->GetUserPropertiesArray(static_cast<int>(propertyIndex))) return -1;
    return m_pimpl->xqElements()->GetUserProperty(static_cast<int>(propertyIndex), static_cast<int>(elementIndex));
}

} // namespace ug
} // namespace orv
