/*
 * Holds a transparency setting as a small value: a mode together with a pass count. The create
 * functions choose the pair through the private constructor, and after that it changes by
 * assignment alone, so callers switch modes by replacing the whole value.
 */
#include "OrvVisualization/TransparencyMode.h"

namespace orv {
namespace vis {

namespace {
const unsigned int TRANSPARENCY_DEFAULT_PASSES = 5;
} // namespace

// Same pair as createSimple() gives, so a default object compares equal to it.
TransparencyMode::TransparencyMode() : m_mode(SIMPLE), m_depthPeelingNumberOfPasses(TRANSPARENCY_DEFAULT_PASSES)
{
}

TransparencyMode::TransparencyMode(Mode mode, unsigned int numberOfPasses) : m_mode(mode), m_depthPeelingNumberOfPasses(numberOfPasses)
{
}

TransparencyMode::TransparencyMode(const TransparencyMode& other) = default;

TransparencyMode& TransparencyMode::operator=(const TransparencyMode& other) = default;

bool TransparencyMode::operator==(const TransparencyMode& other) const
{
    // The count takes part for every mode. Two createAuto() values are equal because both store 5,
    // while createDepthPeeling(3) and createDepthPeeling(5) differ.
    return m_mode == other.m_mode && m_depthPeelingNumberOfPasses == other.m_depthPeelingNumberOfPasses;
}

bool TransparencyMode::operator!=(const TransparencyMode& other) const
{
    return !(*this == other);
}

TransparencyMode::Mode TransparencyMode::mode() const
{
    return m_mode;
}

unsigned int TransparencyMode::depthPeelingNumberOfPasses() const
{
    return m_depthPeelingNumberOfPasses;
}

TransparencyMode TransparencyMode::createAuto()
{
    return TransparencyMode(AUTO, TRANSPARENCY_DEFAULT_PASSES);
}

TransparencyMode TransparencyMode::createDepthPeeling(unsigned int numberOfPasses)
{
    return TransparencyMode(DEPTH_PEELING, numberOfPasses);
}

TransparencyMode TransparencyMode::createDepthPeelingFront(unsigned int numberOfPasses)
{
    return TransparencyMode(DEPTH_PEELING_FRONT, numberOfPasses);
}

TransparencyMode TransparencyMode::createWeightedAverage()
{
    return TransparencyMode(WEIGHTED_AVERAGE, TRANSPARENCY_DEFAULT_PASSES);
}

TransparencyMode TransparencyMode::createSimple()
{
    return TransparencyMode(SIMPLE, TRANSPARENCY_DEFAULT_PASSES);
}

} // namespace vis
} // namespace orv
