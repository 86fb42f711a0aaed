#pragma once

#include "LibCore/zrfValueArray.h"
#include "LibCore/zrfVector3.h"

class XQNodes;

// Presents a node array to the rendering framework as a read-only array of single-precision 3-vectors.
// Holds a reference to the node array for its whole life, so the nodes cannot go away underneath it:
// the node array must be heap-allocated and reference-counted (a count of 0 before wrapping is fine).
class XQNodesValueArray : public zrf::ValueArray<zrf::Vector3<float>>
{
public:
    // Wraps the node array and takes a reference to it.
    explicit XQNodesValueArray(XQNodes const& nodes);
    // Releases the reference.
    ~XQNodesValueArray() override;

    XQNodesValueArray(XQNodesValueArray const&) = delete;
    XQNodesValueArray& operator=(XQNodesValueArray const&) = delete;

    // Node i's coordinates narrowed to float (unchecked index).
    zrf::Vector3<float> val(size_t index) const override;
    // The node count.
    size_t size() const override;

private:
    XQNodes const* m_nodes;
};
