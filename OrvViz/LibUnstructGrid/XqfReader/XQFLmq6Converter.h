#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"

#include <initializer_list>
#include <memory>

class XQBox;
class XQDataResultInfoINPArray;
class XQDataXQFSwiftelInterface;
class XQFItemsBlock;
class XQFParser;
class XQFPartAttributesBlock;
class XQFSettingsBlock;
class XQFSwiftelParser;
class XQImageCollection;
class XQLegacyPropertyGroupAPI;

/// Colours of the levels of a legend.
using XQLegendLevelColorsArray = XQOArray<XQByteColor, XQByteColor&>;

/// Turns the settings blocks of the older viewer generation (*SETTINGS, *ITEMS, *PARTATTRIBUTES, which the
/// parser keeps as unknown blocks) into a tree of legacy property groups, and sets the default-displacement
/// mark and scale of the displacement results from them.
///
/// Every group created takes the next value of a counter that is never reset, so group IDs keep rising over
/// repeated conversions by the same converter; the model box used for distances relative to the model
/// extent is computed once and kept. Blocks are cloned from the unknown blocks for one call and destroyed
/// before it returns. The converter logs nothing itself except skipped seed boxes (too large, or beyond the
/// seeds of one conversion); the blocks log their own failures. Groups added before a failure stay in the root.
class XQFLmq6Converter
{
public:
    /// Converter for a reader and its parser (neither owned).
    XQFLmq6Converter(XQDataXQFSwiftelInterface* reader, XQFSwiftelParser* parser);
    ~XQFLmq6Converter();
    XQFLmq6Converter(XQFLmq6Converter const&) = delete;
    XQFLmq6Converter& operator=(XQFLmq6Converter const&) = delete;

    /// Replaces the content of root by the converted groups (root: class type 100, ID 1). False when the
    /// file has no unknown block or a conversion step fails; true for a file without settings block.
    bool GetLumarq6xProperties(XQLegacyPropertyGroupAPI* root, XQImageCollection* images);
    /// Sets every displacement info's default-displacement mark (and, when set, its default scale factor)
    /// from the first part-attribute record and the first vector-settings record. False when a block
    /// cannot be read.
    bool GetDisplacementInfo(XQDataResultInfoINPArray* infos);

    /// One part-attributes group per record (the Lumarq record, when the settings block has one, adds
    /// the shading and size properties).
    bool ConvertPartAttributes(XQFPartAttributesBlock* block, XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root);
    /// Iso surfaces, cut planes (with their part attributes and clipping planes) and particle-trace seeds.
    bool ConvertItems(XQFItemsBlock* items, XQLegacyPropertyGroupAPI* root, XQFSettingsBlock* settings);
    /// Scalar settings and the scalar legend (custom level colours when there are any).
    bool ConvertScalarSettingsAndLegend(XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root);
    /// Vector settings.
    bool ConvertVectorSettings(XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root);
    /// View, background, animation, navigation, frame-set, mirror and frame-generator settings, the logo
    /// and the extra group of class type 501.
    bool ConvertLumarq6Settings(XQFSettingsBlock* settings, XQLegacyPropertyGroupAPI* root, XQImageCollection* images);

    /// The custom legend colours (consecutive repeats merged); false when a colour is undefined or all 16
    /// equal the default legend.
    bool GetCustomTFLegend(XQFSettingsBlock* settings, XQLegendLevelColorsArray* colours);
    /// The largest extent of the model box (from the "boundingbox" string, else the geometry); FLT_MAX when
    /// it cannot be found.
    float GetModelExtent();

    /// 1, 2, 3, 4 stay; anything else gives 0.
    static int GetMoveAsType(int value);
    static int GetBackgroundType(int value);
    static int GetTexturePlane(int value);
    /// 1..4 stay, 5 gives 6, anything else 0.
    static int GetDrawStyle(int value);

    /// Largest number of seeds one particle-trace record may produce; larger records are skipped.
    static constexpr long long MAX_PARTICLE_TRACE_SEEDS = 100000;
    /// Default largest number of seeds of all particle-trace records of one conversion; a record that would
    /// go beyond it is skipped.
    static constexpr long long MAX_CONVERSION_PARTICLE_TRACE_SEEDS = 1000000;
    /// Sets the largest number of seeds of one conversion.
    void SetMaxConversionSeeds(long long maxSeeds) { m_maxConversionSeeds = maxSeeds; }

private:
    // A new group of the class type with the context integers and the next ID, added to the root; null
    // when the root refuses it.
    XQLegacyPropertyGroupAPI* AddNewGroup(XQLegacyPropertyGroupAPI* root, int classType, std::initializer_list<int> context);

    int m_nextGroupID;
    long long m_maxConversionSeeds = MAX_CONVERSION_PARTICLE_TRACE_SEEDS;
    std::unique_ptr<XQBox> m_modelBox;
    XQFParser* m_parser;
    XQDataXQFSwiftelInterface* m_reader;
};
