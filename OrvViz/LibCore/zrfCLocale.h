#pragma once

#include <locale.h>

namespace zrf {

// Numbers in files, XML and stored text are written and read in the "C" form ('.' as the decimal
// point, no grouping), whatever LC_NUMERIC the process has set.

// The "C" locale, created once; for the *_l functions (strtod_l, wcstod_l, wcstof_l, ...).
locale_t cLocale();

// While it lives, the calling thread formats and scans numbers in the "C" form (printf and scanf
// families); character conversion keeps the LC_CTYPE of the global locale. Nothing changes when
// the decimal point already is '.'. Restores the previous thread locale at the end; other threads
// are not affected.
class CLocaleScope
{
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace zrf
