#pragma once

#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"

namespace orv {
namespace ug {

// Gives the memory kept for reuse back to the system once the last owner of a model's data is gone (a grid
// model, a data source): the memory arrays leave to the stores of the data libraries (XQReturnFreedMemory) is
// wanted again by any model still open, whose next state or cut finds it in place, and by none once no model
// is. The owner holds one of these as its first member, so that it goes after every other, and arms it when
// its destruction starts; an owner destroyed within the destruction of another (a data source let go by its
// grid model) leaves the return to the outer one. Once no owner is left, the stores keep nothing until the
// next is made (XQKeptMemoryStore::OwnerGone).
class FreedMemoryReturn
{
public:
    FreedMemoryReturn() { XQKeptMemoryStore::OwnerMade(); }
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;
    ~FreedMemoryReturn()
    {
        XQKeptMemoryStore::OwnerGone();
        // Another model still open keeps what it may take again.
        if (m_armed && --depth() == 0 && !XQKeptMemoryStore::KeepingWanted()) XQReturnFreedMemory();
    }
    // Called first thing in the owner's destructor.
    void arm()
    {
        if (m_armed) return;
        m_armed = true;
        ++depth();
    }

private:
    // The owners being destroyed on this thread.
    static int& depth()
    {
        thread_local int owners = 0;
        return owners;
    }
    bool m_armed = false;
};

} // namespace ug
} // namespace orv
