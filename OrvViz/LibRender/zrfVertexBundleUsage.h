#pragma once

#include <cstddef>
#include <vector>

namespace zrf {

// What one use of a vertex bundle enabled, kept until the matching finish.
class VertexBundleUsage
{
public:
    VertexBundleUsage() : m_fixedFunction(false) {}

    void setFixedFunction(bool fixedFunction) { m_fixedFunction = fixedFunction; }
    bool fixedFunction() const { return m_fixedFunction; }
    void registerUsedGenAttrib(int location) { m_usedGenAttribs.push_back(location); }
    size_t usedGenAttribCount() const { return m_usedGenAttribs.size(); }
    int usedGenAttrib(size_t index) const { return m_usedGenAttribs[index]; }

private:
    std::vector<int> m_usedGenAttribs;
    bool m_fixedFunction;
};

} // namespace zrf
