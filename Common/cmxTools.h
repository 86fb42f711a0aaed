#pragma once

#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace ug {
class DataSourceDirectory;
}
namespace vis {
class Font;
class MarkupModel;
} // namespace vis

// True exactly when the value is above 1e308: the data libraries store the largest double for a value
// that is missing.
bool isUndefined(double value);

} // namespace orv

// Names, icons and highlight markup of element types, shared by the selection highlight and the selection
// report. Every markup part is made always visible without eye lift (points and lines), opaque with a
// polygon offset of -1 (triangles), and labels are drawn over the scene.
class SXElementTools
{
public:
    // "Point" to "Hexahedron_20" for types 0 to 15, "NULL" for 17; empty for polyhedrons and any other
    // value.
    static orv::Str elementTypeToString(orv::ug::Element::Type type);
    // The icon file name of the type ("Point.png" ... "Hexahedron_20.png", "NullElement.png"); empty for a
    // type without one.
    static orv::Str elementTypeIconFileName(orv::ug::Element::Type type);

    // Four point markers at the position (sizes 10, 8, 5 and 3, alternating the second and the first
    // colour) and, when the label is not empty, a label with the font. The model must be given.
    static void createPointHighlight(orv::vis::MarkupModel* model, const orv::Vec3d& position, const orv::Color3f& firstColor,
                                     const orv::Color3f& secondColor, const std::wstring& label, orv::vis::Font* font);

    // The highlight of one element from its type and node positions in element order: each face filled in
    // the first colour; shells outlined and volume elements' face nodes marked in the second colour; a point
    // as a point marker; a beam as its first-to-last segment. A polyhedron, which has no fixed face list, is
    // shown by markers at its nodes. The label, when not empty, stands at the mean of the nodes. Faces
    // naming a node the list does not hold are left out. The model must be given.
    static void createElementHighlight(orv::ug::Element::Type type, const std::vector<orv::Vec3d>& nodes,
                                       orv::vis::MarkupModel* model, const orv::Color3f& firstColor,
                                       const orv::Color3f& secondColor, const std::wstring& label, orv::vis::Font* font);

private:
    SXElementTools() = delete;
};

// Part names from a data source's directory.
class SXLKTools
{
public:
    // The name of the part at partIndex in the part list of the geometry index; empty without a directory
    // or for an index at or past the geometry or part count.
    static orv::Str partName(const orv::ug::DataSourceDirectory* directory, size_t geometryIndex, size_t partIndex);
    // The same name as views, panels and reports show it: its first line (ShownText::firstLine), read in place;
    // the directory keeps the whole name, and an export writes that.
    static orv::Str shownPartName(const orv::ug::DataSourceDirectory* directory, size_t geometryIndex, size_t partIndex);
    // Each part of the geometry index, in part-list order, with its id and its name as shown (shownPartName);
    // empty without a directory or for an index at or past the geometry count.
    static std::vector<std::pair<int, orv::Str>> shownPartNames(const orv::ug::DataSourceDirectory* directory,
                                                               size_t geometryIndex);
    // Each result of the type, in the directory's order, with its id and its name as shown: its first line, read
    // in place (the directory keeps the whole name). Empty without a directory.
    static std::vector<std::pair<int, orv::Str>> shownResultNames(const orv::ug::DataSourceDirectory* directory,
                                                                 orv::ug::ResultType type);
    // The shown name of the result of the type and id; empty without a directory or such a result.
    static orv::Str shownResultName(const orv::ug::DataSourceDirectory* directory, orv::ug::ResultType type, int resultId);

private:
    SXLKTools() = delete;
};
