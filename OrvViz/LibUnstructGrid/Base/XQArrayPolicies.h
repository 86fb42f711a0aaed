#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"

#include <type_traits>
#include <utility>

// Element and parent policies of the pointer arrays (XQAEX and its descendants).

/// Element policy: reference-counted elements. Storing takes a reference, releasing gives it back
/// (deleting the element at count 0). Null elements are allowed.
template <class TYPE>
struct XQARC
{
    /// A slot holds one reference, so one element may fill several slots.
    static constexpr bool kSharesElements = true;
    static void AddRef(TYPE e) { XQRefCountClass::SafeAddRef(e); }
    static void Release(TYPE e) { XQRefCountClass::SafeRelease(e); }
};

/// Element policy: elements owned by the array without reference count. Storing does nothing,
/// releasing deletes the element (null elements are skipped).
template <class TYPE>
struct XQANRC
{
    /// Each slot owns its element outright: one element must not fill two slots.
    static constexpr bool kSharesElements = false;
    static void AddRef(TYPE) {}
    static void Release(TYPE e) { delete e; }
};

/// Dummy parent type of arrays without a parent.
struct XQADP
{
};

namespace XQDetail {
template <class E, class P, class = void>
struct HasSetParent : std::false_type
{
};
template <class E, class P>
struct HasSetParent<E, P, std::void_t<decltype(std::declval<E>()->SetParent(std::declval<P>()))>> : std::true_type
{
};
template <class E, class P, class = void>
struct HasSetOwner : std::false_type
{
};
template <class E, class P>
struct HasSetOwner<E, P, std::void_t<decltype(std::declval<E>()->SetOwner(std::declval<P>()))>> : std::true_type
{
};
} // namespace XQDetail

/// Parent policy: each element added to the array gets the array's parent as its parent (owner),
/// through the element's SetParent(PARENT) or, lacking that, SetOwner(PARENT).
template <class TYPE, class PARENT>
struct XQAP
{
    static void SetParent(TYPE e, PARENT parent)
    {
        if (!e) {
            return;
        }
        if constexpr (XQDetail::HasSetParent<TYPE, PARENT>::value) {
            e->SetParent(parent);
        } else {
            static_assert(XQDetail::HasSetOwner<TYPE, PARENT>::value,
                          "XQAP elements need SetParent(PARENT) or SetOwner(PARENT)");
            e->SetOwner(parent);
        }
    }
};

/// Parent policy: no parent (used with XQADP*).
template <class TYPE, class PARENT>
struct XQANP
{
    static void SetParent(TYPE, PARENT) {}
};
