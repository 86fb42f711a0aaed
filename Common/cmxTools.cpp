/*
 * Turns element types into names, icon files and highlight markup, and reads part and result names
 * out of a data source's directory. The type lookups run on two constant tables. The highlight
 * functions add markup parts to the caller's model from large to small, so that the smaller shape
 * in one colour shows inside the larger one in the other; an element's face positions are gathered
 * once, then used for the fill and after it for the borders. The name functions pass the directory
 * a callback that picks or collects names while they are read.
 */
#include "cmxTools.h"

#include "cmxShownText.h"

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/PartInfo.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/MarkupPartPoints.h"
#include "OrvVisualization/MarkupPartTriangles.h"

#include "OrvCore/PtrRef.h"

#include <map>
#include <utility>

namespace orv {

// An infinite value counts as undefined too. NaN does not, since the comparison is false for it,
// and neither does the negative of the largest double.
bool isUndefined(double value)
{
    return value > 1e308;
}

} // namespace orv

namespace {

using orv::ug::Element;

struct ElementTypeNameEntry
{
    Element::Type type;
    const char* name;
};

// Searched from the top by elementTypeToString(). Polyhedrons have no row, so their name comes out
// empty, while the invalid type has the visible name "NULL".
const ElementTypeNameEntry elementTypeNameData[] = {
    {Element::POINTS, "Point"},
    {Element::BEAMS, "Beam"},
    {Element::BEAMS_3, "Beam_3"},
    {Element::TRIANGLES, "Triangle"},
    {Element::TRIANGLES_6, "Triangle_6"},
    {Element::QUADS, "Quad"},
    {Element::QUADS_8, "Quad_8"},
    {Element::QUADS_9, "Quad_9"},
    {Element::TETRAHEDRONS, "Tetrahedron"},
    {Element::TETRAHEDRONS_10, "Tetrahedron_10"},
    {Element::PYRAMIDS, "Pyramid"},
    {Element::PYRAMIDS_13, "Pyramid_13"},
    {Element::PENTAHEDRONS, "Pentahedron"},
    {Element::PENTAHEDRONS_15, "Pentahedron_15"},
    {Element::HEXAHEDRONS, "Hexahedron"},
    {Element::HEXAHEDRONS_20, "Hexahedron_20"},
    {Element::INVALID_ELEMENT_TYPE, "NULL"},
};

// Held as pairs so that the map in elementIconFileName() can be built straight from the range.
const std::pair<Element::Type, const wchar_t*> elementIconFileNameData[] = {
    {Element::POINTS, L"Point.png"},
    {Element::BEAMS, L"Beam.png"},
    {Element::BEAMS_3, L"Beam_3.png"},
    {Element::TRIANGLES, L"Triangle.png"},
    {Element::TRIANGLES_6, L"Triangle_6.png"},
    {Element::QUADS, L"Quad.png"},
    {Element::QUADS_8, L"Quad_8.png"},
    {Element::QUADS_9, L"Quad_9.png"},
    {Element::TETRAHEDRONS, L"Tetrahedron.png"},
    {Element::TETRAHEDRONS_10, L"Tetrahedron_10.png"},
    {Element::PYRAMIDS, L"Pyramid.png"},
    {Element::PYRAMIDS_13, L"Pyramid_13.png"},
    {Element::PENTAHEDRONS, L"Pentahedron.png"},
    {Element::PENTAHEDRONS_15, L"Pentahedron_15.png"},
    {Element::HEXAHEDRONS, L"Hexahedron.png"},
    {Element::HEXAHEDRONS_20, L"Hexahedron_20.png"},
    {Element::INVALID_ELEMENT_TYPE, L"NullElement.png"},
};

// The icon file names by element type, filled from the table on first use; a type asked for without an
// entry gets an empty one.
std::map<Element::Type, std::wstring>& elementIconFileName()
{
    // Built once, at the first call. The reference handed out is not const because the lookup with
    // [] may insert an entry.
    static std::map<Element::Type, std::wstring> names(std::begin(elementIconFileNameData), std::end(elementIconFileNameData));
    return names;
}

// Triangulations of second-order faces, as positions in the face's node list.
const unsigned int sixNodeFaceTriangles[] = {0, 1, 5, 1, 2, 3, 3, 4, 5, 5, 1, 3};
// Corners are at the even positions and mid-side nodes at the odd ones. Four triangles cut off the
// corners, such as 0-1-7, and the last two fill the inner quad 1-3-5-7 along its diagonal 1-5.
const unsigned int eightNodeFaceTriangles[] = {0, 1, 7, 1, 2, 3, 3, 4, 5, 5, 6, 7, 1, 5, 7, 1, 3, 5};
// Serves two face sizes: a triangle uses the first three entries, a quad all six, split along the
// diagonal 0-2.
const unsigned int linearFaceTriangles[] = {0, 1, 2, 0, 2, 3};

// The outer width must stay above the inner one: with 4 and 2, a rim of 1 in the second colour is
// left on both sides of the inner line.
const float highlightLineWidthOuter = 4.0f;
const float highlightLineWidthInner = 2.0f;
const float highlightOutlineWidth = 2.0f;
const float highlightNodePointOuter = 3.0f;
const float highlightNodePointInner = 1.0f;

void addHighlightPoint(orv::vis::MarkupModel* model, const orv::Vec3d& position, const orv::Color3f& color, float size)
{
    // The temporary reference from create() keeps the part alive until addPart() has returned; the
    // lines and labels are handed over in the same way.
    model->addPart(orv::vis::MarkupPartPoints::create(position, color, size, true, 0.0f).get());
}

void addHighlightLine(orv::vis::MarkupModel* model, const orv::Vec3d& start, const orv::Vec3d& end, const orv::Color3f& color,
                      float width)
{
    model->addPart(orv::vis::MarkupPartLines::create(start, end, color, width, true, 0.0f).get());
}

void addHighlightLabel(orv::vis::MarkupModel* model, const orv::Vec3d& position, const std::wstring& label, orv::vis::Font* font)
{
    // Without this an empty label would still add a label part.
    if (label.empty()) return;
    orv::PtrRef<orv::vis::MarkupPartLabels> labels =
        orv::vis::MarkupPartLabels::create(position, orv::Str(label), orv::vis::MarkupPartLabels::OVERLAY);
    labels->setFont(font);
    model->addPart(labels.get());
}

// The volume-element node markers: a point of size 3 in the second colour under one of size 1 in the first.
void addHighlightNodeMarkers(orv::vis::MarkupModel* model, const orv::Vec3d& position, const orv::Color3f& firstColor,
                             const orv::Color3f& secondColor)
{
    // The larger point is added first; in the other order it would cover the smaller one.
    addHighlightPoint(model, position, secondColor, highlightNodePointOuter);
    addHighlightPoint(model, position, firstColor, highlightNodePointInner);
}

// The face's triangles, three positions each, from the triangulation that fits its node count; empty for
// any other count.
std::vector<orv::Vec3d> highlightFaceTriangles(const std::vector<orv::Vec3d>& facePositions)
{
    const unsigned int* table = nullptr;
    size_t tableSize = 0;
    switch (facePositions.size())
    {
        // A three-node face stops after the first triangle of the shared table; reading further
        // would ask for position 3, which it does not have.
        case 3: table = linearFaceTriangles; tableSize = 3; break;
        case 4: table = linearFaceTriangles; tableSize = 6; break;
        case 6: table = sixNodeFaceTriangles; tableSize = std::size(sixNodeFaceTriangles); break;
        case 8: table = eightNodeFaceTriangles; tableSize = std::size(eightNodeFaceTriangles); break;
        // Also reached by the empty lists that stand for incomplete faces, which is how those get
        // no fill.
        default: return {};
    }
    std::vector<orv::Vec3d> vertices;
    vertices.reserve(tableSize);
    // Nodes are repeated rather than indexed: a quad gives the six vertices 0, 1, 2, 0, 2, 3.
    // Every table entry is below the node count of its case, so the access stays in range.
    for (size_t i = 0; i < tableSize; ++i) vertices.push_back(facePositions[table[i]]);
    return vertices;
}

} // namespace

orv::Str SXElementTools::elementTypeToString(orv::ug::Element::Type type)
{
    for (const ElementTypeNameEntry& entry : elementTypeNameData)
    {
        if (entry.type == type) return orv::Str(entry.name);
    }
    return orv::Str();
}

orv::Str SXElementTools::elementTypeIconFileName(orv::ug::Element::Type type)
{
    // The [] lookup leaves an empty entry in the shared map for a type without an icon, so asking
    // again finds that entry.
    return orv::Str(elementIconFileName()[type]);
}

void SXElementTools::createPointHighlight(orv::vis::MarkupModel* model, const orv::Vec3d& position, const orv::Color3f& firstColor,
                                          const orv::Color3f& secondColor, const std::wstring& label, orv::vis::Font* font)
{
    // Four concentric markers from the largest to the smallest, so that they show as rings: the
    // order of the calls carries the effect, not only the sizes.
    addHighlightPoint(model, position, secondColor, 10.0f);
    addHighlightPoint(model, position, firstColor, 8.0f);
    addHighlightPoint(model, position, secondColor, 5.0f);
    addHighlightPoint(model, position, firstColor, 3.0f);
    addHighlightLabel(model, position, label, font);
}

void SXElementTools::createElementHighlight(orv::ug::Element::Type type, const std::vector<orv::Vec3d>& nodes,
                                            orv::vis::MarkupModel* model, const orv::Color3f& firstColor,
                                            const orv::Color3f& secondColor, const std::wstring& label, orv::vis::Font* font)
{
    if (type == Element::POLYHEDRONS)
    {
        // No fixed face list: the element's own nodes are marked, each once.
        for (const orv::Vec3d& node : nodes) addHighlightNodeMarkers(model, node, firstColor, secondColor);
    }
    else
    {
        // The count also tells the kinds apart below: 0 means a point or beam, 1 a shell that gets
        // an outline, more a volume whose face nodes get markers.
        const size_t faceCount = Element::surfacesPerElement(type);
        // The faces' node positions, gathered once for the fill and the borders.
        std::vector<std::vector<orv::Vec3d>> faces;
        for (size_t f = 0; f < faceCount; ++f)
        {
            std::vector<orv::Vec3d> facePositions;
            bool complete = true;
            for (unsigned int local : Element::elementSurface(type, f))
            {
                // Guards against a node list shorter than the type asks for. With 7 positions for
                // a hexahedron, a face naming index 7 is dropped whole, while the others are still
                // drawn.
                if (local >= nodes.size())
                {
                    complete = false;
                    break;
                }
                facePositions.push_back(nodes[local]);
            }
            // An incomplete face keeps its place as an empty list; both loops below skip it by its
            // size.
            faces.push_back(complete ? facePositions : std::vector<orv::Vec3d>());
        }

        for (const std::vector<orv::Vec3d>& face : faces)
        {
            const std::vector<orv::Vec3d> triangles = highlightFaceTriangles(face);
            if (triangles.empty()) continue;
            // The negative polygon offset draws the fill slightly nearer to the eye than the
            // element's own surface in the same plane, which avoids flicker between the two.
            model->addPart(orv::vis::MarkupPartTriangles::create(triangles, firstColor, 1.0f, -1.0f, 0.0f).get());
        }

        if (faceCount == 0)
        {
            if (nodes.size() == 1)
            {
                // The label is passed as empty because the end of this function adds it for all
                // types; passing it here would show it twice.
                createPointHighlight(model, nodes[0], firstColor, secondColor, std::wstring(), font);
            }
            else if (nodes.size() == 2 || nodes.size() == 3)
            {
                // A thin line in the first colour inside a thick one in the second, each drawn both ways.
                const orv::Vec3d& first = nodes.front();
                // For a three-node beam the node between the first and the last is not used, so
                // the highlight is one straight segment.
                const orv::Vec3d& last = nodes.back();
                addHighlightLine(model, first, last, secondColor, highlightLineWidthOuter);
                addHighlightLine(model, last, first, secondColor, highlightLineWidthOuter);
                addHighlightLine(model, first, last, firstColor, highlightLineWidthInner);
                addHighlightLine(model, last, first, firstColor, highlightLineWidthInner);
            }
        }

        for (const std::vector<orv::Vec3d>& face : faces)
        {
            if (face.size() <= 2) continue;
            // Tests the type's face count, not how many faces were complete, so a volume element
            // with dropped faces is still marked by points and not outlined.
            if (faceCount == 1)
            {
                for (size_t i = 0; i < face.size(); ++i)
                {
                    // The modulo closes the loop: in a face of 4 nodes, i = 3 joins node 3 to node
                    // 0.
                    addHighlightLine(model, face[i], face[(i + 1) % face.size()], secondColor, highlightOutlineWidth);
                }
            }
            else
            {
                // Goes face by face, so a node shared by several faces gets its markers once for
                // each of them, at the same position.
                for (const orv::Vec3d& position : face) addHighlightNodeMarkers(model, position, firstColor, secondColor);
            }
        }
    }

    orv::Vec3d centre;
    for (const orv::Vec3d& node : nodes) centre = centre + node;
    // Skipped for an empty list, which would divide by zero; the label then stands at the default
    // vector. Nodes (0,0,0) and (2,0,0) give (1,0,0).
    if (!nodes.empty()) centre = centre / static_cast<double>(nodes.size());
    addHighlightLabel(model, centre, label, font);
}

orv::Str SXLKTools::partName(const orv::ug::DataSourceDirectory* directory, size_t geometryIndex, size_t partIndex)
{
    if (!directory || geometryIndex >= directory->geometryCountPerState()) return orv::Str();
    // The one name asked for is copied, read in place; the others are not.
    orv::Str name;
    size_t index = 0;
    directory->readPartNames(geometryIndex, [&](int, const wchar_t* chars, size_t size) {
        // Counts the callbacks to find the position in the list, as the id passed in is not the
        // index. For partIndex 2 the first two calls only count and the third copies. An index
        // past the end never matches, and the name stays empty.
        if (index++ == partIndex) name = orv::Str(std::wstring(chars, size));
    });
    return name;
}

orv::Str SXLKTools::shownPartName(const orv::ug::DataSourceDirectory* directory, size_t geometryIndex, size_t partIndex)
{
    orv::Str shown;
    if (!directory || geometryIndex >= directory->geometryCountPerState()) return shown;
    size_t index = 0;
    directory->readPartNames(geometryIndex, [&](int, const wchar_t* name, size_t size) {
        // The cut happens inside the callback, on the characters as they are read, so the whole
        // name is not copied first as in partName().
        if (index++ == partIndex) shown = cmx::ShownText::firstLine(name, size);
    });
    return shown;
}

std::vector<std::pair<int, orv::Str>> SXLKTools::shownPartNames(const orv::ug::DataSourceDirectory* directory,
                                                                size_t geometryIndex)
{
    std::vector<std::pair<int, orv::Str>> names;
    if (!directory || geometryIndex >= directory->geometryCountPerState()) return names;
    directory->readPartNames(geometryIndex, [&names](int partId, const wchar_t* name, size_t size) {
        // Names are paired with the part id, not the list index; the position in the returned
        // vector is the index that shownPartName() takes.
        names.emplace_back(partId, cmx::ShownText::firstLine(name, size));
    });
    return names;
}

std::vector<std::pair<int, orv::Str>> SXLKTools::shownResultNames(const orv::ug::DataSourceDirectory* directory,
                                                                  orv::ug::ResultType type)
{
    std::vector<std::pair<int, orv::Str>> names;
    if (!directory) return names;
    directory->readResultNames(type, [&names](int resultId, const wchar_t* name, size_t size) {
        names.emplace_back(resultId, cmx::ShownText::firstLine(name, size));
    });
    return names;
}

orv::Str SXLKTools::shownResultName(const orv::ug::DataSourceDirectory* directory, orv::ug::ResultType type, int resultId)
{
    orv::Str shown;
    bool found = false;
    if (!directory) return shown;
    directory->readResultNames(type, [&](int id, const wchar_t* name, size_t size) {
        // The first match wins. A flag is needed because a result may have an empty name, so an
        // empty text cannot tell whether the id was already found.
        if (found || id != resultId) return;
        shown = cmx::ShownText::firstLine(name, size);
        found = true;
    });
    return shown;
}
