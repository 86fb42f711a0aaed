#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <map>

/// Metadata record of one result: ID, identifying text, name, kind, mapping, sections, models, derivation
/// and named attributes. A plain value record with public members; copies copy every member.
class XQDataResultInfo
{
public:
    /// ID -1, scalar, mapping unknown (99), scale factor 1, loaded with the state.
    XQDataResultInfo() = default;

    /// The result ID (for the ID lookups of the record lists).
    int GetID() const { return m_id; }

    /// Sets the identifying text.
    void SetIDString(const XQString& idString) { m_idString = idString; }
    /// The identifying text; when it is blank, the default ID string of the name and mapping.
    XQString GetIDString() const;
    /// The name in upper case with blanks turned into "_", followed by the mapping's suffix ("_N", "_E",
    /// "_EL", "_ES", "_UN"; none for other codes).
    static XQString CreateDefaultIDString(const XQString& name, XQFEMResultMappingType mapping);

    /// Components of the result type: 1 scalar, 3 vector and displacement, 6 tensor, 0 otherwise. A
    /// position result (6) is a failed assertion "Unhandled result type" and gives 0.
    int GetDimension() const;
    /// Label of the derive operation ("X", "All", "vonMises", "2nd Principal", ...); empty for none.
    XQString GetDerivedResultLabel() const;
    /// The name becomes the label, a space and the base name, without leading white space.
    void SetDerivedName(const XQString& baseName);
    /// The ID string becomes the base ID string, "." and the label (when not empty), upper-cased with
    /// blanks turned into "_".
    void SetDerivedIDString(const XQString& baseIDString);
    /// Result type 1 for operations 1 to 14, 2 for 15 to 18; unchanged otherwise.
    void SetDerivedResultType();

    /// Inserts the pair when the name is not there yet; an existing value stays.
    void SetAttribute(const XQString& name, const XQString& value);
    /// The stored value, or a shared empty string when the name is absent.
    const XQString& GetAttributeValue(const XQString& name) const;
    /// All names in map order.
    XQStringArray GetAttributeNames() const;
    /// Removes every attribute.
    void DeleteAllAttributes() { m_attributes.clear(); }

    int m_id = -1;                                               ///< result ID
    XQString m_idString;                                         ///< identifying text; blank: default
    XQString m_name;                                             ///< display name
    XQString m_text2;                                            ///< free text, copied only
    XQFEMResultType m_resultType = XQ_RESTYPE_SCALAR;            ///< kind of the result
    XQFEMStrainType m_strainType = XQ_STRAIN_NONE;               ///< kind of strain
    XQFEMResultMappingType m_resultMapping = XQFEM_RESMAPPING_UNKNOWN;  ///< where the values live
    XQIntArray m_sectionIDs;                                     ///< sections with values; empty: none
    XQIntArray m_femModelIDs;                                    ///< models with this result; empty: all
    float m_defaultScaleFactor = 1.0f;                           ///< default displacement scale
    XQString m_text3;                                            ///< free text, copied only
    int m_baseResultID = -1;                                     ///< base of a derived result
    XQFEMResultType m_baseResultType = XQ_RESTYPE_NONE;          ///< kind of the base result
    XQFEMResultDeriveOperation m_deriveOperation = XQ_DERIVE_NONE; ///< how the result is derived
    XQString m_calculatorID;                                     ///< providing result calculator; empty: file
    XQString m_nature;                                           ///< physical nature
    bool m_isDefaultDisplacement = false;                        ///< displacement applied by default
    int m_int3 = -1;                                             ///< free number, copied only
    bool m_loadWithState = true;                                 ///< false: loading a state skips it
    std::map<XQString, XQString> m_attributes;                   ///< named result data
};
