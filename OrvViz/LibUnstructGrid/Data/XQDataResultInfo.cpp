/*
 * Builds the identifying text, label and type of a result record and looks up its attributes. For
 * a derived result, m_deriveOperation drives SetDerivedName, SetDerivedIDString and
 * SetDerivedResultType, so it must be set before they are called. The ID string is computed on
 * request while the stored one is blank, and so follows later changes of name and mapping; a
 * stored one no longer does.
 */
#include "LibUnstructGrid/Data/XQDataResultInfo.h"

#include "LibCore/zrfAssert.h"

namespace {

// Upper case with spaces and tabs turned into underscores.
void MakeIdentifier(XQString* text)
{
    text->ToUpper();
    text->Replace(L' ', L'_');
    text->Replace(L'\t', L'_');
}

} // namespace

XQString XQDataResultInfo::GetIDString() const
{
    return m_idString.IsBlank() ? CreateDefaultIDString(m_name, m_resultMapping) : m_idString;
}

// The suffix keeps results of the same name but different mapping apart: "Wall Shear" becomes
// "WALL_SHEAR_N" on nodes and "WALL_SHEAR_E" on elements.
XQString XQDataResultInfo::CreateDefaultIDString(const XQString& name, XQFEMResultMappingType mapping)
{
    XQString id(~name);
    MakeIdentifier(&id);
    switch (mapping) {
    case XQFEM_RESMAPPING_NODES:
        id += L"_N";
        break;
    case XQFEM_RESMAPPING_ELEMENT:
        id += L"_E";
        break;
    case XQFEM_RESMAPPING_ELEMENT_NODES:
        id += L"_EL";
        break;
    case XQFEM_RESMAPPING_ELEMENT_FACE:
        id += L"_ES";
        break;
    case XQFEM_RESMAPPING_UNKNOWN:
        id += L"_UN";
        break;
    default:
        break;
    }
    return id;
}

int XQDataResultInfo::GetDimension() const
{
    switch (m_resultType) {
    case XQ_RESTYPE_SCALAR:
        return 1;
    case XQ_RESTYPE_VECTOR:
    case XQ_RESTYPE_DISPLACEMENT:
        return 3;
    case XQ_RESTYPE_TENSOR:
        return 6;
    case XQ_RESTYPE_ELEMENT:
        ZRF_FAIL_MSG("Unhandled result type");
        return 0;
    default:
        return 0;
    }
}

XQString XQDataResultInfo::GetDerivedResultLabel() const
{
    static const wchar_t* const kLabels[] = {L"",    L"X",  L"Y",  L"Z",  L"All", L"XX",       L"YY",
                                             L"ZZ",  L"XY", L"YZ", L"ZX", L"vonMises",
                                             L"1st Principal", L"2nd Principal", L"3rd Principal",
                                             L"1st Principal", L"2nd Principal", L"3rd Principal"};
    // The range check guards the table, whose last index is 17. Operation 18 therefore has no
    // label, although SetDerivedResultType accepts it.
    const int op = static_cast<int>(m_deriveOperation);
    return XQString(op >= 0 && op <= 17 ? kLabels[op] : L"");
}

void XQDataResultInfo::SetDerivedName(const XQString& baseName)
{
    XQString name = GetDerivedResultLabel();
    name += L" ";
    name += baseName;
    // An empty label leaves just the separating space in front of the base name, which is removed
    // here.
    name.TrimLeft();
    m_name = name;
}

void XQDataResultInfo::SetDerivedIDString(const XQString& baseIDString)
{
    XQString id(~baseIDString);
    const XQString label = GetDerivedResultLabel();
    if (!label.IsEmpty()) {
        id += L".";
        id += label;
    }
    // Runs after the label is added so that its blanks and case are converted too: "Stress_N" with
    // operation 13 gives "STRESS_N.2ND_PRINCIPAL".
    MakeIdentifier(&id);
    m_idString = id;
}

void XQDataResultInfo::SetDerivedResultType()
{
    const int op = static_cast<int>(m_deriveOperation);
    // The principal labels occur twice in the table: 12 to 14 are scalars, 15 to 17 vectors.
    if (op >= 1 && op <= 14) {
        m_resultType = XQ_RESTYPE_SCALAR;
    } else if (op >= 15 && op <= 18) {
        m_resultType = XQ_RESTYPE_VECTOR;
    }
}

void XQDataResultInfo::SetAttribute(const XQString& name, const XQString& value)
{
    // emplace does not overwrite an existing name.
    m_attributes.emplace(name, value);
}

const XQString& XQDataResultInfo::GetAttributeValue(const XQString& name) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const XQString kEmpty(L"");
    const auto it = m_attributes.find(name);
    return it == m_attributes.end() ? kEmpty : it->second;
}

XQStringArray XQDataResultInfo::GetAttributeNames() const
{
    XQStringArray names;
    names.Alloc(static_cast<int>(m_attributes.size()));
    for (const auto& attribute : m_attributes) {
        names.Add(attribute.first);
    }
    return names;
}
