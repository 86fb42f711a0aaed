#pragma once

#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>
#include <fstream>
#include <functional>

/// Writer of the HTML documentation of the container property classes. Holds one output file, opened by
/// createDocumentation and closed when the documenter is destroyed.
class PropertyDocumenter
{
public:
    /// Source of the date and time printed at the end of the document.
    using Clock = std::function<XQSystemTime()>;

    /// Uses the current local time.
    PropertyDocumenter();
    /// Uses the given clock (tests inject a fixed time); an empty clock means the current local time.
    explicit PropertyDocumenter(Clock clock);
    ~PropertyDocumenter();

    PropertyDocumenter(PropertyDocumenter const&) = delete;
    PropertyDocumenter& operator=(PropertyDocumenter const&) = delete;

    /// Opens the file by its UTF-8 path (truncating it) and writes the whole document. False when the file
    /// cannot be opened, and nothing is written; write errors after opening are not reported.
    bool createDocumentation(zrf::String fileName);
    /// Writes the text as 8-bit (units above 255 become '?') and a line end, then flushes.
    void writeLine(zrf::String text);
    /// Writes the style block of the document head (40 lines).
    void writeStyleSheet();
    /// Writes the section of one class: heading, description and one table row per definition that is not
    /// internal. Texts are inserted as they stand (no HTML escaping).
    void writeGroupDoc(char const* classTypeString, char const* classDescription,
                       XQFxPropDef const* const* definitions, size_t count);

private:
    std::ofstream m_file;
    Clock m_clock;
};
