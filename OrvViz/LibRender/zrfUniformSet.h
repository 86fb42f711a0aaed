#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibRender/zrfUniform.h"

#include <cstddef>

namespace zrf {

// Ordered uniforms, at most one per name.
class UniformSet : public Object
{
public:
    UniformSet() = default;

    size_t count() const { return m_uniforms.size(); }
    Uniform* uniform(size_t index) { return m_uniforms[index].p(); }
    const Uniform* uniform(size_t index) const { return m_uniforms[index].p(); }
    Uniform* uniformByName(const char* name);
    const Uniform* uniformByName(const char* name) const;

    // Adds, or replaces the uniform of the same name in place.
    void setUniform(Uniform* uniform);
    void removeUniform(const Uniform* uniform);
    void setUniformsFromUniformSet(UniformSet* other);

private:
    Collection<Uniform> m_uniforms;
};

} // namespace zrf
