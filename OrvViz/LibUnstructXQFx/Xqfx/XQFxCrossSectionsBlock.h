#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// One beam cross-section definition: shape type (-999 unknown) and named parameters.
class XQFxCrossSectionData
{
public:
    int m_type = XQ_CROSSSECTION_EMPTY;
    XQFloatArray m_parameterValues;
    XQStringArray m_parameterNames;
};

/// Beam cross-section definitions referred to by element blocks ("CrossSections" block).
class XQFxCrossSectionsBlock : public XQFxBlock
{
public:
    XQFxCrossSectionsBlock(XQFxDatabase* database, int id);
    ~XQFxCrossSectionsBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    /// Appends and owns the definition; returns its position.
    int Add(XQFxCrossSectionData* data);
    int GetNumCrossSections() const { return m_crossSections.GetSize(); }
    XQFxCrossSectionData* GetCrossSection(int index) const { return m_crossSections[index]; }

    /// "IORH" ... "CONE"; "UNKNOWN" for -999 and (logged) any other value.
    static XQString GetCrossSectionNameFromType(XQCrossectionType type);
    /// Trimmed, upper-case match; -999 for "UNKNOWN" and (logged) any other name.
    static XQCrossectionType GetCrossSectionTypeFromName(XQString const& name);
    /// Appends the element's attributes after "Type" as parameter names and values.
    bool ReadParameters(XQFxCrossSectionData* data, zrf::XmlElement* element);
    /// One float attribute per parameter pair.
    bool SetParameters(XQFxCrossSectionData const* data, zrf::XmlElement* element);

private:
    void DeleteCrossSections();

    XQOArray<XQFxCrossSectionData*, XQFxCrossSectionData*> m_crossSections;
};
