#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataSet.h"

namespace orv {
namespace ug {

class DataElementSet;
class DataElementSetItem;

// Private part of DataElementSet: the data library's set.
class DataElementSetPrivate
{
public:
    explicit DataElementSetPrivate(int setId);

    XQDataSet* xqSet() { return m_xqSet.p(); }
    const XQDataSet* xqSet() const { return m_xqSet.p(); }
    void setXQSet(XQDataSet* xqSet) { m_xqSet = xqSet; }

    static DataElementSetPrivate* get(DataElementSet* set);
    static const DataElementSetPrivate* get(const DataElementSet* set);

    // The data-model item through a part item; false for an element index that an int cannot hold.
    static bool toXQItem(const DataElementSetItem& item, XQDataSetItem* xqItem);

private:
    zrf::ref<XQDataSet> m_xqSet;
};

} // namespace ug
} // namespace orv
