#include "LibCore/zrfCLocale.h"

#include <cstring>
#include <langinfo.h>
#include <string>

namespace zrf {

namespace {

// "C" numbers with the character handling of the global locale; made per thread and kept while the
// global LC_CTYPE stays the same.
struct CNumericLocale
{
    std::string ctype;
    locale_t locale = static_cast<locale_t>(nullptr);

    ~CNumericLocale()
    {
        if (locale) freelocale(locale);
    }

    locale_t get()
    {
        const char* name = setlocale(LC_CTYPE, nullptr);
        const std::string current = name ? name : "C";
        if (locale && current == ctype) return locale;
        if (locale) freelocale(locale);
        locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (locale)
        {
            const locale_t withCtype = newlocale(LC_CTYPE_MASK, current.c_str(), locale);
            if (withCtype) locale = withCtype; // on failure the plain "C" locale stays
        }
        ctype = current;
        return locale;
    }
};

bool decimalPointIsDot()
{
    const char* radix = nl_langinfo(RADIXCHAR);
    return radix && std::strcmp(radix, ".") == 0;
}

} // namespace

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

CLocaleScope::CLocaleScope()
    : m_previous(static_cast<locale_t>(nullptr))
{
    if (decimalPointIsDot()) return;
    thread_local CNumericLocale numeric;
    const locale_t locale = numeric.get();
    if (locale) m_previous = uselocale(locale);
}

CLocaleScope::~CLocaleScope()
{
    if (m_previous) uselocale(m_previous);
}

} // namespace zrf
