#pragma once

class XQFloatArray;
class XQStringArray;

// Kinds of element expansion.
enum XQElementExpansionType : int
{
    XQ_EXPANSION_BEAM_CROSS_SECTION = 0  // a beam cross-section swept along a beam element
};

// Shapes of beam cross-sections. In files and in the export XQ_CROSSSECTION_EMPTY marks an empty slot.
enum XQCrossectionType : int
{
    XQ_CROSSSECTION_IORH = 0,
    XQ_CROSSSECTION_PIPE = 1,
    XQ_CROSSSECTION_BOX = 2,
    XQ_CROSSSECTION_CYLINDER = 3,
    XQ_CROSSSECTION_L = 4,
    XQ_CROSSSECTION_CHANNEL = 5,
    XQ_CROSSSECTION_BAR = 6,
    XQ_CROSSSECTION_UNSYMMETRIC_I = 7,
    XQ_CROSSSECTION_CONE = 8,
    XQ_CROSSSECTION_EMPTY = -999
};

// Abstract root of element expansions: what gives a line element a body. Its parameters travel through
// a flat float array with names (GetParametersAndNames / SetParameterValues).
class XQElementExpansion
{
public:
    // The expansion type and the cross-section type.
    XQElementExpansion(XQElementExpansionType expansionType, XQCrossectionType crossSectionType)
        : m_expansionType(expansionType), m_crossSectionType(crossSectionType)
    {
    }
    // Virtual so that an owner can delete any expansion.
    virtual ~XQElementExpansion();

    // The shape's own parameters (without the offsets) in their fixed order.
    virtual XQFloatArray GetParameters() const = 0;
    // Appends (without clearing) all parameter names and values, offsets first.
    virtual void GetParametersAndNames(XQStringArray& names, XQFloatArray& values) const = 0;
    // Reads values in the order GetParametersAndNames writes them. False, nothing changed, when the array
    // holds fewer than GetNumParameterValues() values.
    virtual bool SetParameterValues(XQFloatArray const& values) = 0;
    // Multiplies every length by the factor.
    virtual void Scale(float factor) = 0;
    // Number of values GetParametersAndNames writes and SetParameterValues needs.
    virtual int GetNumParameterValues() const = 0;

    // The expansion type.
    XQElementExpansionType GetExpansionType() const { return m_expansionType; }
    // The cross-section type.
    XQCrossectionType GetCrossSectionType() const { return m_crossSectionType; }

protected:
    XQElementExpansion(XQElementExpansion const&) = default;
    XQElementExpansion& operator=(XQElementExpansion const&) = default;

private:
    XQElementExpansionType m_expansionType;
    XQCrossectionType m_crossSectionType;
};
