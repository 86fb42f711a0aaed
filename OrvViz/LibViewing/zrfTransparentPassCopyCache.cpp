/*
 * Fills a pass model with copies of transparent parts and reuses a copy as long as nothing it was
 * made from has changed. Each fill looks a source part up in a map, checks its entry against the
 * present state of the source, and makes a new copy and effect only if that check fails. Shared
 * objects are compared by pointer, since edits inside them reach the copy anyway, while copied
 * values are compared by content. A fill counter stamped on the entries in use lets the end of the
 * fill drop the others.
 */
#include "LibViewing/zrfTransparentPassCopyCache.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniform.h"
#include "LibRender/zrfUniformSet.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <cstring>

namespace zrf {

namespace {

// Both null, or both present with the same bits in their first count floats.
bool tpcSameValues(const Uniform* source, const Uniform* copied, size_t count)
{
    // A uniform on one side only counts as a change, as when a textured source gains or loses its
    // optional "u_color".
    if (!source || !copied) return !source && !copied;
    // Compares bits, not numbers: a NaN equals itself and does not force a new copy at each fill,
    // while 0.0 against -0.0 merely costs one remake. Both uniforms must hold at least count
    // floats.
    return std::memcmp(source->floatPtr(), copied->floatPtr(), count * sizeof(float)) == 0;
}

// Compares the source with the copy itself, not with saved fields, so a copy whose fields were
// altered after the fill is remade as well.
bool tpcSamePartFields(const Part* source, const Part* copy)
{
    if (source->id() != copy->id() || !(source->name() == copy->name())) return false;
    if (source->enableMask() != copy->enableMask() || source->priority() != copy->priority()) return false;
    if (source->transform() != copy->transform() || source->visualHintFlags() != copy->visualHintFlags()) return false;
    if (source->sourceInfo() != copy->sourceInfo()) return false;
    for (unsigned int level = 0; level < Part::MAX_NUM_LOD_LEVELS; ++level)
    {
        // Drawables are compared by pointer: replacing one calls for a new copy.
        if (source->drawable(level) != copy->drawable(level)) return false;
        // Level 0 holds the pass effect; the others are shared as shallowCopy shares them.
        if (level > 0 && source->effect(level) != copy->effect(level)) return false;
    }
    return true;
}

// The states and uniforms the copy's effect shares with the source's effect are those the source has now:
// polygon offset, clipping and mode shape for every copy, front face and ambient intensity for pass copies.
bool tpcSharesWhatTheSourceHas(const TransparentPassUtils::SourcePart& source, Effect* copyEffect, bool passEffect)
{
    // Identity is enough for a shared state, and null on both sides passes. These checks mirror
    // what addSharedReferences and createDepthPeelingInitEffect put into the effect; a reference
    // added there needs its check here, or a replaced object would go unnoticed.
    if (source.effect->renderStateOfType(RenderState::POLYGON_OFFSET) != copyEffect->renderStateOfType(RenderState::POLYGON_OFFSET))
    {
        return false;
    }
    for (const char* name : EffectUtils::CLIPPING_UNIFORM_NAMES)
    {
        // The source lookup allows defaults because the references were added that way. A stricter
        // lookup would give null where the copy holds a uniform and remake the copy at each fill.
        const Uniform* shared = source.options.clipping ? EffectUtils::findUniformAllowDefault(source.effect, name) : nullptr;
        if (EffectUtils::findUniform(copyEffect, name) != shared) return false;
    }
    const Uniform* modeShape = source.options.shaderModeShape ? EffectUtils::findUniform(source.effect, "u_modeShapeFactor") : nullptr;
    if (EffectUtils::findUniform(copyEffect, "u_modeShapeFactor") != modeShape) return false;
    // The init effect is given neither a front face state nor an ambient intensity, so comparing
    // them would wrongly reject its copies.
    if (!passEffect) return true;

    if (source.effect->renderStateOfType(RenderState::FRONT_FACE) != copyEffect->renderStateOfType(RenderState::FRONT_FACE)) return false;
    const Uniform* ambient = EffectUtils::findUniformAllowDefault(source.effect, "u_ambientIntensity");
    return EffectUtils::findUniform(copyEffect, "u_ambientIntensity") == ambient;
}

} // namespace

// The counter starts at 0 and is raised before use, so the first fill is number 1.
TransparentPassCopyCache::TransparentPassCopyCache(CopyEffect copyEffect) : m_copyEffect(copyEffect), m_fillCount(0) {}

TransparentPassCopyCache::~TransparentPassCopyCache() = default;

// Leaves pass models filled earlier as they are; the next fill makes its copies anew.
void TransparentPassCopyCache::clear()
{
    m_entries.clear();
}

bool TransparentPassCopyCache::copyIsCurrent(const Entry& entry, const TransparentPassUtils::SourcePart& source,
                                             const TransparentPassUtils::PassStates& states) const
{
    // The entry holds references to both objects, so their addresses cannot be taken over by new
    // objects while it exists, and equal pointers mean the same part and effect.
    if (entry.source.p() != source.part || entry.sourceEffect.p() != source.effect) return false;
    if (entry.options.clipping != source.options.clipping || entry.options.shaderModeShape != source.options.shaderModeShape)
    {
        return false;
    }
    if (entry.states.blending != states.blending || entry.states.passBindings != states.passBindings || entry.states.depth != states.depth)
    {
        return false;
    }
    Effect* copyEffect = entry.copy->effect();
    if (!copyEffect || !tpcSamePartFields(source.part, entry.copy.p())) return false;
    // Must come before the program checks: init sources may come from collectAllPartsWithEffect,
    // which sets neither program nor group, and the code below dereferences the program.
    if (m_copyEffect == DEPTH_PEELING_INIT_EFFECT) return tpcSharesWhatTheSourceHas(source, copyEffect, false);

    if (entry.sourceProgram.p() != source.program || entry.group != source.group) return false;
    // Checked besides the program pointer because mappedProgram chooses the variant by name.
    if (!(entry.programName == source.program->programName())) return false;

    // The values copied at the last fill.
    const UniformSet* copied = copyEffect->uniformSet();
    if (!copied) return false;
    if (source.group == TransparentPassUtils::TEXTURED_PROGRAM)
    {
        // A textured copy has its own bindings object, into which the source's bindings were
        // appended, so it does not follow later additions to the source.
        if (entry.sourceBindings.p() != source.textureBindings || !source.textureBindings) return false;
        // Bindings are only ever appended: the same count is the same bindings.
        if (source.textureBindings->bindingCount() != entry.sourceBindingCount) return false;
        // Alpha and colours were copied into new uniforms, so a value edited in place at the
        // source shows only in a comparison of values.
        if (!tpcSameValues(source.alpha, copied->uniformByName("u_alpha"), 1)) return false;
        if (!tpcSameValues(source.color, copied->uniformByName("u_color"), 4)) return false;
    }
    else
    {
        if (!tpcSameValues(source.color, copied->uniformByName("u_color"), 4)) return false;
        // Outside the two-sided group no "u_backColor" is copied, so null is the expected
        // counterpart of its absence.
        const Uniform* backColor = source.group == TransparentPassUtils::TWO_SIDED_PROGRAM ? source.backColor : nullptr;
        if (!tpcSameValues(backColor, copied->uniformByName("u_backColor"), 4)) return false;
    }
    return tpcSharesWhatTheSourceHas(source, copyEffect, true);
}

void TransparentPassCopyCache::fill(ModelBasicList* passModel, const std::vector<TransparentPassUtils::SourcePart>& sources,
                                    TransparentCachingShaderFactory* factory, const TransparentPassUtils::PassStates& states)
{
    ZRF_ASSERT_RETURN(passModel);
    ZRF_ASSERT_RETURN(factory);
    ++m_fillCount;
    // Emptying the model does not lose the copies, since the entries hold references to them.
    passModel->removeAllParts();
    for (const TransparentPassUtils::SourcePart& source : sources)
    {
        auto found = m_entries.find(source.part);
        if (found == m_entries.end() || !copyIsCurrent(found->second, source, states))
        {
            // Completed as a local first and moved into the map at the end, so the map never holds
            // a half-filled entry.
            Entry entry;
            entry.source = source.part;
            entry.sourceEffect = source.effect;
            entry.sourceProgram = source.program;
            // Sources for init copies may come without a program; the name then stays empty.
            if (source.program) entry.programName = source.program->programName();
            entry.sourceBindings = source.textureBindings;
            entry.sourceBindingCount = source.textureBindings ? source.textureBindings->bindingCount() : 0;
            entry.group = source.group;
            entry.options = source.options;
            entry.states = states;
            entry.copy = source.part->shallowCopy();
            const ref<Effect> effect = m_copyEffect == DEPTH_PEELING_INIT_EFFECT
                                           ? TransparentPassUtils::createDepthPeelingInitEffect(source, factory, states)
                                           : TransparentPassUtils::createPassEffect(source, factory, states);
            // Replaces the effect of level 0 on the copy; the source part keeps its own.
            entry.copy->setEffect(effect.p());
            // Both branches leave found at the entry just stored, which the lines below use for a
            // new and a kept copy alike. The assignment releases the outdated copy.
            if (found == m_entries.end())
                found = m_entries.emplace(source.part, std::move(entry)).first;
            else
                found->second = std::move(entry);
        }
        found->second.lastFill = m_fillCount;
        passModel->addPart(found->second.copy.p());
    }
    // Drops entries not stamped in this fill. If A and B were filled in fill 4 and only A in fill
    // 5, B still carries 4 and goes. The iterator advances either by ++ or by the result of erase,
    // as erasing invalidates the iterator to that element.
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        if (it->second.lastFill == m_fillCount)
            ++it;
        else
            it = m_entries.erase(it);
    }
    // Done after the last addPart, so that the boxes cover the parts of this fill.
    passModel->updateBoundingBoxesRecursive();
}

} // namespace zrf
