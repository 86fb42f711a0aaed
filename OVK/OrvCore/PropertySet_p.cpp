#include "OrvCore/PropertySet_p.h"

namespace orv {

PropertySetPrivate::PropertySetPrivate(const Str& classType) : m_classType(classType)
{
}

} // namespace orv
