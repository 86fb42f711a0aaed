#pragma once

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "OrvCore/PtrRef.h"

#include <vector>

namespace orv {
namespace ug {

// Helpers shared by the result privates, which keep one part wrapper per data-library result part.
// PartPrivate is the wrapper's private class: static get(Part*), xqPart() and setXQPart().

// The entry of parts wrapping xqPart (by identity), or null.
template <class PartPrivate, class Part, class XqPart>
Part* findPartWrapper(const std::vector<PtrRef<Part>>& parts, const XqPart* xqPart)
{
    for (const PtrRef<Part>& part : parts)
    {
        if (!part.isNull() && PartPrivate::get(part.get())->xqPart() == xqPart) return part.get();
    }
    return nullptr;
}

// Rebuilds parts from xqResult (null: no parts), keeping the wrappers of unchanged parts; a null result
// part gives a null entry. prepare(xqPart) runs on each part that gets a new wrapper, before it is adopted.
template <class PartPrivate, class Part, class XqResult, class Prepare>
void rebuildPartWrappers(std::vector<PtrRef<Part>>& parts, XqResult* xqResult, Prepare prepare)
{
    std::vector<PtrRef<Part>> rebuilt;
    const int partCount = xqResult ? xqResult->GetNumParts() : 0;
    rebuilt.reserve(static_cast<size_t>(partCount));
    for (int i = 0; i < partCount; ++i)
    {
        auto* xqPart = xqResult->GetPart(i);
        if (!xqPart)
        {
            rebuilt.emplace_back(nullptr);
            continue;
        }
        PtrRef<Part> part = findPartWrapper<PartPrivate>(parts, xqPart);
        if (part.isNull())
        {
            part = new Part;
            prepare(xqPart);
            PartPrivate::get(part.get())->setXQPart(xqPart);
        }
        rebuilt.push_back(part);
    }
    parts.swap(rebuilt);
}

template <class PartPrivate, class Part, class XqResult>
void rebuildPartWrappers(std::vector<PtrRef<Part>>& parts, XqResult* xqResult)
{
    rebuildPartWrappers<PartPrivate>(parts, xqResult, [](auto*) {});
}

// Refills derived with one OutputPart per source part (a null entry for a null source). For a non-empty
// source, fill(partIndex, source, output, count) sizes and computes the output; it returns false when it
// could not, which makes the result false.
template <class OutputPart, class SourcePart, class DerivedResult, class Fill>
bool derivePartwise(const std::vector<PtrRef<SourcePart>>& parts, DerivedResult* derived, Fill fill)
{
    bool complete = true;
    derived->removeAllParts();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const SourcePart* source = parts[i].get();
        if (!source)
        {
            derived->addPart(nullptr);
            continue;
        }
        PtrRef<OutputPart> output = new OutputPart;
        derived->addPart(output.get());
        const size_t count = source->count();
        if (count == 0) continue;
        if (!fill(i, *source, *output, count)) complete = false;
    }
    return complete;
}

// Averages each part's values onto the nodes of the matching geometry part; parts with no wrapper or no
// geometry part are skipped. The caller checks that the part counts match.
template <class PartPrivate, class Part>
void computePartNodeAverages(const std::vector<PtrRef<Part>>& parts, const DataGeometry& geometry)
{
    for (size_t i = 0; i < parts.size(); ++i)
    {
        DataPart* geoPart = const_cast<DataPart*>(geometry.part(i));
        if (parts[i].isNull() || !geoPart) continue;
        PartPrivate::get(parts[i].get())->xqPart()->ComputeNodeAverage(DataPartPrivate::get(geoPart)->xqPart());
    }
}

} // namespace ug
} // namespace orv
