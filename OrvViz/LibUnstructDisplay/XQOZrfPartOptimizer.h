#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"

class XQFrameSet;

namespace zrf {
class ModelBasicList;
}

/// Batches of primitives recorded by a part optimizer's first split, reused by later frames.
/// Placeholder: holds no batches.
class XQZrfPartOptimizerSplitBatches : public XQRefCountClass
{
};

/// Combines and splits the render parts of one frame. Placeholder: keeps its settings and optimises nothing.
class XQZrfPartOptimizer
{
public:
    XQZrfPartOptimizer() = default;
    virtual ~XQZrfPartOptimizer() = default;

    void SetFrameSet(XQFrameSet* frameSet) { m_frameSet = frameSet; }
    XQFrameSet* GetFrameSet() const { return m_frameSet; }
    void SetPrimitivesPerOutputGeo(int count) { m_primitivesPerOutputGeo = count; }
    int GetPrimitivesPerOutputGeo() const { return m_primitivesPerOutputGeo; }
    void Clear() {}
    bool OptimizeParts(XQZrfPartOptimizerSplitBatches*) { return false; }
    void AppendPartsToModel(zrf::ModelBasicList*) const {}

private:
    XQFrameSet* m_frameSet = nullptr;
    int m_primitivesPerOutputGeo = 0;
};
