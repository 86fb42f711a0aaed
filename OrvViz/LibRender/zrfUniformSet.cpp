/*
 * Keeps a list of shared uniforms in which the name is the key; lookups scan it from the front and
 * compare names as text.
 */
#include "LibRender/zrfUniformSet.h"

#include "LibCore/zrfAssert.h"

#include <cstring>

namespace zrf {

Uniform* UniformSet::uniformByName(const char* name)
{
    for (ref<Uniform>& u : m_uniforms)
        if (std::strcmp(u->name(), name) == 0) return u.p();
    return nullptr;
}

const Uniform* UniformSet::uniformByName(const char* name) const
{
    for (const ref<Uniform>& u : m_uniforms)
        if (std::strcmp(u->name(), name) == 0) return u.p();
    return nullptr;
}

void UniformSet::setUniform(Uniform* uniform)
{
    ZRF_ASSERT_MSG(uniform, "uniform");
    if (!uniform) return;
    // Held from the start: a uniform handed over fresh from new is released, not lost, when the list cannot grow.
    const ref<Uniform> held(uniform);
    for (ref<Uniform>& u : m_uniforms)
    {
        if (std::strcmp(u->name(), uniform->name()) == 0)
        {
            // Assigning to the existing slot keeps the position, so the indices of the other
            // uniforms do not move.
            if (u.p() != uniform) u = uniform;
            return;
        }
    }
    m_uniforms.push_back(uniform);
}

void UniformSet::removeUniform(const Uniform* uniform)
{
    m_uniforms.erase(uniform);
}

void UniformSet::setUniformsFromUniformSet(UniformSet* other)
{
    ZRF_ASSERT_RETURN(other);
    // Passes on the uniform objects themselves, not copies, so both sets then share them; on equal
    // names the one from other wins.
    for (size_t i = 0; i < other->count(); ++i) setUniform(other->uniform(i));
}

} // namespace zrf
