#pragma once

namespace orv {
namespace vis {

// How a view renders transparent parts, with the number of passes for depth peeling.
class TransparencyMode
{
public:
    enum Mode : int
    {
        AUTO = 0,
        DEPTH_PEELING = 1,        // dual depth peeling
        DEPTH_PEELING_FRONT = 2,  // front-to-back depth peeling
        WEIGHTED_AVERAGE = 3,     // weighted-average blending
        SIMPLE = 4                // simple blending
    };

    // SIMPLE with 5 passes.
    TransparencyMode();
    TransparencyMode(const TransparencyMode& other);
    TransparencyMode& operator=(const TransparencyMode& other);
    bool operator==(const TransparencyMode& other) const;
    bool operator!=(const TransparencyMode& other) const;

    Mode mode() const;
    unsigned int depthPeelingNumberOfPasses() const;

    // The modes without a pass count store 5 passes; the depth peeling ones take any count, 0 included.
    static TransparencyMode createAuto();
    static TransparencyMode createDepthPeeling(unsigned int numberOfPasses);
    static TransparencyMode createDepthPeelingFront(unsigned int numberOfPasses);
    static TransparencyMode createWeightedAverage();
    static TransparencyMode createSimple();

private:
    TransparencyMode(Mode mode, unsigned int numberOfPasses);

    Mode m_mode;
    unsigned int m_depthPeelingNumberOfPasses;
};

} // namespace vis
} // namespace orv
