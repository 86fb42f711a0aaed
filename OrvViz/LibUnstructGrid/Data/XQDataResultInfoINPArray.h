#pragma once

#include "LibUnstructGrid/Base/XQTemplateArrays.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"

/// Owned list of result records (deletes its records), with lookups by identifying text.
class XQDataResultInfoINPArray : public XQTemplateINPArray_NRP<XQDataResultInfo*>
{
public:
    /// Index of the first record whose GetIDString() equals the text: in list order, or, with candidates,
    /// among the listed positions in their order (positions outside the list are skipped); -1 when none.
    int FindIDString(const XQString& idString, const XQIntArray* candidates = nullptr) const;
    /// The record FindIDString finds, or null.
    XQDataResultInfo* GetByIDString(const XQString& idString, const XQIntArray* candidates = nullptr);
    /// Const twin of GetByIDString.
    const XQDataResultInfo* GetByIDString(const XQString& idString, const XQIntArray* candidates = nullptr) const;
};
