/*
 * Holds the process-wide observer pointer; the release store pairs with the readers' acquire load.
 */
#include "LibIo/zrfXmlReadObserver.h"

namespace zrf {

namespace xmlread {
std::atomic<XmlReadObserver*> g_observer{nullptr};
}

void setXmlReadObserver(XmlReadObserver* observer)
{
    xmlread::g_observer.store(observer, std::memory_order_release);
}

} // namespace zrf
