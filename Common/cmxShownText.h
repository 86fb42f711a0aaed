#pragma once

#include "OrvCore/ShownText.h"

namespace cmx {

// What the case layer hands on of a text from a file: the system's one bound and cut (orv::ShownText). The case
// layer cuts such a text once, where it takes it from the reader or the property set, and hands on that part
// only; the whole text stays where the file keeps it.
using ShownText = orv::ShownText;

} // namespace cmx
