/*
 * Generates an HTML page from the static definition tables of the property classes. A constant
 * table gathers the addresses of each class's texts and definitions; createDocumentation walks it
 * in order and hands each row to writeGroupDoc. All output passes through writeLine into the
 * single stream m_file, so the other write methods need createDocumentation to have opened the
 * file first. The clock is asked once, after the last class, for the closing lines.
 */
#include "LibUnstructXQFx/Properties/PropertyDocumenter.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Background.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"
#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"
#include "LibUnstructXQFx/Properties/XQFxPC_MirrorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"

#include <utility>

namespace
{

// Holds addresses only, so that the table needs no dynamic initialisation.
struct DocumentedClassEntry
{
    // Address of the class's static pointer, not the text itself: the pointer's value is defined
    // in another source file and is no constant expression here, while its address is.
    // createDocumentation dereferences it at run time.
    char const* const* classTypeString;
    char const* const* classDescription;
    XQFxPropDef const* const* definitions;
    // Carried separately because the definitions array has decayed to a pointer and no longer
    // knows its length.
    size_t count;
};

// T must offer all four static members, otherwise the table below does not compile. For
// XQFxPC_Background the result holds a count of 3. A new property class appears in the document
// once it has a line in that table.
template <typename T>
constexpr DocumentedClassEntry DocumentedClass()
{
    return {&T::sm_classTypeString, &T::sm_classDescription, T::sm_propDefsArr, T::sm_propDefsCount};
}

// Classes in the order of the document.
DocumentedClassEntry const DOCUMENTED_CLASSES[] = {
    DocumentedClass<XQFxPC_Background>(),
    DocumentedClass<XQFxPC_OverlayImage>(),
    DocumentedClass<XQFxPC_Camera>(),
    DocumentedClass<XQFxPC_ResultSelection>(),
    DocumentedClass<XQFxPC_StateSelection>(),
    DocumentedClass<XQFxPC_ColorMapperFilledContoursUniform>(),
    DocumentedClass<XQFxPC_ColorMapperFilledContours>(),
    DocumentedClass<XQFxPC_ColorMapperContinuous>(),
    DocumentedClass<XQFxPC_OverlayColorLegend>(),
    DocumentedClass<XQFxPC_ScalarSettings>(),
    DocumentedClass<XQFxPC_VectorSettings>(),
    DocumentedClass<XQFxPC_PartSettings>(),
    DocumentedClass<XQFxPC_CuttingPlane>(),
    DocumentedClass<XQFxPC_Isosurface>(),
    DocumentedClass<XQFxPC_Isovolume>(),
    DocumentedClass<XQFxPC_ParticleTraceGroup>(),
    DocumentedClass<XQFxPC_MirrorSettings>(),
    DocumentedClass<XQFxPC_ViewerProperties>(),
};

// One element per output line, without line ends of their own, since writeLine adds them.
char const* const DOCUMENT_STYLE_LINES[] = {
    "  <style type=\"text/css\">",
    "    body, table, div, p, dl {",
    "      color : black;",
    "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;",
    "      font-size: 12px;",
    "    }",
    "    tr.tableHeader {",
    "      background-color: #e8eef2;",
    "      font-weight: bold;",
    "      border: 1px solid #CCCCCC;",
    "      margin: 2px 0px 2px 0;",
    "      padding: 2px 10px;",
    "    }",
    "    td.indexkey {",
    "      background-color: #e8eef2;",
    "      font-weight: bold;",
    "      border: 1px solid #CCCCCC;",
    "      margin: 2px 0px 2px 0;",
    "      padding: 2px 10px;",
    "    }",
    "    td.indexvalue {",
    "      background-color: #e8eef2;",
    "      border: 1px solid #CCCCCC;",
    "      padding: 2px 10px;",
    "      margin: 2px 0px;",
    "    }",
    "    a::link {",
    "      color: #153788;",
    "      font-weight: normal;",
    "      text-decoration: none;",
    "    }",
    "    a.el {",
    "      color: #153788;",
    "      text-decoration: none;",
    "      font-weight: bold;",
    "    }",
    "    a.elRef {",
    "    }",
    "  </style>",
    "  <br>",
};

XQSystemTime CurrentLocalTime()
{
    // Value-initialised, so no field is indeterminate before the call fills it in.
    XQSystemTime time{};
    XQGetSystemTime(&time, true);
    return time;
}

} // namespace

PropertyDocumenter::PropertyDocumenter() : m_clock(&CurrentLocalTime) {}

// The test on clock is evaluated before the move, so the moved-from object is not consulted.
// Replacing an empty function here matters because calling one in createDocumentation would throw
// std::bad_function_call.
PropertyDocumenter::PropertyDocumenter(Clock clock) : m_clock(clock ? std::move(clock) : Clock(&CurrentLocalTime)) {}

PropertyDocumenter::~PropertyDocumenter() = default;

bool PropertyDocumenter::createDocumentation(zrf::String fileName)
{
    // The stream stays open after a successful run, and opening a stream that is already open
    // fails. Closing it lets one documenter write several documents in turn.
    if (m_file.is_open())
    {
        m_file.close();
    }
    // Follows close(), which can itself set the fail bit, so that no error state from an earlier
    // run carries over into the new document.
    m_file.clear();
    // The UTF-8 path, so that a name with non-ASCII letters is written under that very name.
    m_file.open(fileName.toUtf8String(), std::ios::out | std::ios::trunc);
    // A missing folder also ends here, because std::ofstream creates the file but not its
    // directories.
    if (!m_file.is_open())
    {
        ZRF_LOG_WARNING(ZRF_LOGGER("orv.zrf.unstruct.xqfx"),
                        zrf::String("Cannot open '%1' for writing").arg(fileName));
        return false;
    }

    writeLine("<HTML>");
    writeLine("<HEAD>");
    writeLine("<TITLE>Orvane XQFx File Format - Properties Documentation</TITLE>");
    writeStyleSheet();
    writeLine("</HEAD>");
    // The line end in the text and the one from writeLine together leave a blank line after the
    // tag.
    writeLine("<BODY>\n");
    writeLine("<div class=\"contents\">");
    writeLine("<h1>Orvane XQFx File Format - Properties Documentation</h1>");
    writeLine("  <p>This file contains a detailed description of each property available in the XQFx format.");
    writeLine("     This documentation is a part of the Orvane Export documentation and describes the contents of the "
              "PropertySetCollection specified in orv::xqfx::Case::setProperties()</p>");
    writeLine("  <hr>");
    writeLine("</div>");

    for (DocumentedClassEntry const& entry : DOCUMENTED_CLASSES)
    {
        writeGroupDoc(*entry.classTypeString, *entry.classDescription, entry.definitions, entry.count);
    }

    XQSystemTime const now = m_clock();
    writeLine(zrf::String("<hr><p>File updated: %1-%2-%3 %4:%5:%6<br>")
                  .arg(now.year)
                  .arg(now.month)
                  .arg(now.day)
                  .arg(now.hour)
                  .arg(now.minute)
                  .arg(now.second));
    writeLine(zrf::String("Copyright &copy; %1 Orvane. All rights reserved.</p>").arg(now.year));
    writeLine("</BODY>");
    writeLine("</HTML>");
    return true;
}

void PropertyDocumenter::writeLine(zrf::String text)
{
    // Kept in a named variable because ptr() refers to its storage during the write. The length is
    // passed explicitly, so the write does not depend on a terminator.
    zrf::CharArray const bytes = text.toAscii();
    m_file.write(bytes.ptr(), static_cast<std::streamsize>(bytes.size()));
    m_file << '\n';
    // createDocumentation returns with the stream still open; flushing each line lets others read
    // the complete document before the documenter is destroyed.
    m_file.flush();
}

void PropertyDocumenter::writeStyleSheet()
{
    for (char const* line : DOCUMENT_STYLE_LINES)
    {
        writeLine(line);
    }
}

// The heading and the table header are written in any case, so a class without printable
// definitions yields a table with just its header row. A null definitions pointer has the same
// effect, whatever the count.
void PropertyDocumenter::writeGroupDoc(char const* classTypeString, char const* classDescription,
                                       XQFxPropDef const* const* definitions, size_t count)
{
    writeLine(zrf::String("<h2>Class type='") + zrf::String(classTypeString) + zrf::String("'</h2>"));
    writeLine(zrf::String("<p>%1</p>").arg(zrf::String(classDescription)));
    // The five columns and their widths must match the cells of the row written in the loop.
    writeLine("<table width='100%'><tr class='tableHeader'><td width='220'>Property name</td><td width='80'>Type</td>"
              "<td width='70'>Default Value</td><td width='200'>Legal Values</td><td>Description</td></tr>");
    for (size_t i = 0; i < count; ++i)
    {
        XQFxPropDef const* definition = definitions ? definitions[i] : nullptr;
        // The null test comes first, so internal() is not called through a null pointer. Skipped
        // definitions leave no gap, as a row carries no number.
        if (!definition || definition->internal())
        {
            continue;
        }
        // For the camera's projection_type the row shows the default "perspective" and the legal
        // values "perspective, ortho"; a definition with empty strings there gets blank cells.
        writeLine(zrf::String("<tr><td width='220'>%1</td><td width='80'>%2</td><td width='70'>%3</td>"
                              "<td width='200'>%4</td><td>%5</td></tr>")
                      .arg(zrf::String(definition->keyword()))
                      .arg(zrf::Variant::typeName(definition->valueType()))
                      .arg(zrf::String(definition->defaultString()))
                      .arg(zrf::String(definition->legalValues()))
                      .arg(zrf::String(definition->description())));
    }
    writeLine("</table>");
}
