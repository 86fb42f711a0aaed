#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct KeptMemoryStores
{
    std::mutex mutex;
    std::vector<XQKeptMemoryStore*> stores;
    // The owners of a model's data alive, and whether the last one has gone since one was made.
    std::mutex ownersMutex;
    int owners = 0;
    std::atomic<bool> allGone{false};
};

// Never destroyed: the stores of threads end after the statics of the process.
KeptMemoryStores& Stores()
{
    static KeptMemoryStores* stores = new KeptMemoryStores;
    return *stores;
}

} // namespace

void XQKeptMemoryStore::Enlist()
{
    KeptMemoryStores& all = Stores();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.stores.push_back(this);
}

void XQKeptMemoryStore::Withdraw()
{
    KeptMemoryStores& all = Stores();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.stores.erase(std::remove(all.stores.begin(), all.stores.end(), this), all.stores.end());
}

void XQKeptMemoryStore::ReturnAllKept()
{
    // The list stays locked while the stores are emptied: a store withdrawing meanwhile waits, whole.
    KeptMemoryStores& all = Stores();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (XQKeptMemoryStore* store : all.stores) {
        store->ReturnKept();
    }
}

size_t XQKeptMemoryStore::AllKeptBytes()
{
    KeptMemoryStores& all = Stores();
    std::lock_guard<std::mutex> lock(all.mutex);
    size_t bytes = 0;
    for (XQKeptMemoryStore const* store : all.stores) {
        bytes += store->KeptBytes();
    }
    return bytes;
}

void XQKeptMemoryStore::OwnerMade()
{
    KeptMemoryStores& all = Stores();
    std::lock_guard<std::mutex> lock(all.ownersMutex);
    ++all.owners;
    all.allGone.store(false, std::memory_order_relaxed);
}

void XQKeptMemoryStore::OwnerGone()
{
    KeptMemoryStores& all = Stores();
    std::lock_guard<std::mutex> lock(all.ownersMutex);
    if (all.owners > 0 && --all.owners == 0) {
        all.allGone.store(true, std::memory_order_relaxed);
    }
}

bool XQKeptMemoryStore::KeepingWanted()
{
    return !Stores().allGone.load(std::memory_order_relaxed);
}
