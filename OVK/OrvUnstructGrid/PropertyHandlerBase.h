#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

// The operations every property handler offers over its set. Keys holds the handler's key enumeration
// PropertyKey, so the enumerators read as the handler's own (Handler::PropertyKey, Handler::KEY);
// HandlerPrivate is the handler's private part. The members are defined inside the SDK and instantiated
// in each handler's source file; the handler's header declares that instantiation extern, so that no other
// source (nor a batch of sources compiled as one) instantiates them without the private part.
template <class Keys, class HandlerPrivate>
class PropertyHandlerBase : public Keys
{
public:
    using PropertyKey = typename Keys::PropertyKey;

    ~PropertyHandlerBase();
    PropertyHandlerBase(const PropertyHandlerBase&) = delete;
    PropertyHandlerBase& operator=(const PropertyHandlerBase&) = delete;

    // The class type of the handler's sets.
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

protected:
    // Takes ownership of privatePart (not null).
    explicit PropertyHandlerBase(HandlerPrivate* privatePart);

    internal::PimplPointerHolder<HandlerPrivate> m_pimpl;
};

// A handler whose set is bound to one result by the int key CONTEXT_RESULT_ID of Keys.
template <class Keys, class HandlerPrivate>
class ResultPropertyHandlerBase : public PropertyHandlerBase<Keys, HandlerPrivate>
{
public:
    // The result id of "context_result_id" into *resultId (not null, asserted); false, with *resultId
    // kept, when the key is absent or not an int.
    bool decodeContext(int* resultId) const;
    void encodeContext(int resultId);

protected:
    using PropertyHandlerBase<Keys, HandlerPrivate>::PropertyHandlerBase;
};

} // namespace ug
} // namespace orv
