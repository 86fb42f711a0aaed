#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFCrossectionData.h"

#include <vector>

/// Binary header record of the cross-section block (12 bytes).
struct XQFCrossectionsHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 12;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Number of sections.
    int m_numSections = 0;
};

/// Binary header of one section inside the data section (20 bytes).
struct XQFCrossectionSubHeader
{
    /// Size of the sub-header in bytes; 12 or less: no eccentricity count and offsets flag.
    int m_size = 20;
    /// Binary shape ID (0..8, -999 for none).
    int m_type = 0;
    /// Number of float parameters.
    int m_numParameters = 0;
    /// Eccentricity count (0..3); above 0: all three vectors follow the parameters.
    int m_numEccentricities = 0;
    /// Above 0: the y and z offsets follow.
    int m_hasOffsets = 0;
};

/// "*CROSSECTIONS" (type 27): a list of beam cross sections. An element group names the block with
/// "%CROSSECTIONS #<id>"; section i belongs to element i of the group (one section: to all of them).
///
/// Text form, per section: "%TYPE <shape>", a line of shape parameters, optionally "%ECCENTRICITIES" with
/// a line of up to nine numbers and "%CENTER_YZ" with a line of two. Binary form: XQFCrossectionsHeader,
/// then a data section of one XQFCrossectionSubHeader and its values per section.
class XQFCrossections : public XQFBlock
{
public:
    /// Block with the given ID and no sections.
    XQFCrossections(XQFParser* parser, int id);
    ~XQFCrossections() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of sections found while parsing.
    int GetSize() override { return m_numSections; }
    /// Clears the loaded flag; the sections stay.
    void FreeBlock() override;

    /// Number of sections in the list.
    int GetNumSections() const { return static_cast<int>(m_sections.size()); }
    /// Section i, or null outside the list.
    XQFCrossectionData const* GetSection(int section) const;
    /// Eccentricity vector k (0..2) of a section; zero outside the list.
    XQVector GetEccentricity(int k, int section) const;
    /// Offset y of a section; 0 outside the list.
    float GetOffsetY(int section) const;
    /// Offset z of a section; 0 outside the list.
    float GetOffsetZ(int section) const;

    /// Resizes the section list to n (new sections get the defaults; the parsed count stays).
    void SetNumSections(int n);
    /// Sets a section's shape (nothing outside the list).
    void SetSectionType(XQCrossectionType type, int section);
    /// Sets a section's parameters (nothing outside the list).
    void SetParameters(XQFloatArray const& parameters, int section);
    /// Sets a section's three eccentricity vectors (nothing outside the list).
    void SetEccentricities(XQVector const& e1, XQVector const& e2, XQVector const& e3, int section);
    /// Sets a section's offsets (nothing outside the list).
    void SetYZOffsets(float y, float z, int section);

    /// Shape of a type word of the text form (trimmed, any letter case); false for an unknown word.
    static bool GetSectionTypeFromWord(XQString const& word, XQCrossectionType* type);
    /// Type word of a shape ("IORH", ..., "NONE"); null for a value outside the table.
    static wchar_t const* GetSectionTypeWord(int type);
    /// Number of values the parameter line of a shape holds; -1 for NONE and values outside the table.
    static int GetNumParameters(int type);

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    // Reads the line that belongs to a directive; false on a read error. *line is empty when the block
    // ended instead (a keyword line is left pending).
    bool ReadDirectiveLine(XQString* line);

    int m_numSections;
    std::vector<XQFCrossectionData> m_sections;
};
