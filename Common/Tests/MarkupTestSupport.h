/*
 * Sorts a markup model's parts by their dynamic type in one pass, so that a test can check each
 * kind on its own, and gives it two predicates to compare colours and points. The lists hold plain
 * pointers that own nothing, so the model must outlive them.
 */
#pragma once

// The parts of a markup model sorted by kind, in the order they were added, for the highlight tests.

#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/MarkupPartPoints.h"
#include "OrvVisualization/MarkupPartTriangles.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Vec3d.h"

#include <string>
#include <vector>

namespace cmxtest {

struct MarkupParts
{
    std::vector<const orv::vis::MarkupPartTriangles*> triangles;
    std::vector<const orv::vis::MarkupPartLines*> lines;
    std::vector<const orv::vis::MarkupPartPoints*> points;
    std::vector<const orv::vis::MarkupPartLabels*> labels;
    // Parts of no type listed above, counted so that a test can notice one it did not expect.
    size_t others = 0;

    // The text of the first label of each labels part.
    std::vector<std::wstring> labelTexts() const
    {
        std::vector<std::wstring> texts;
        // Index 0 is read unconditionally, so each labels part must hold at least one label.
        for (const orv::vis::MarkupPartLabels* part : labels) texts.push_back(part->text(0).toStdWString());
        return texts;
    }
};

inline MarkupParts markupParts(const orv::vis::MarkupModel& model)
{
    MarkupParts parts;
    for (size_t i = 0; i < model.partCount(); ++i)
    {
        const orv::vis::MarkupPart* part = model.part(i);
        // The first cast that succeeds takes the part, so it lands in one list only; a null part
        // fails them all and counts under others.
        if (auto triangles = dynamic_cast<const orv::vis::MarkupPartTriangles*>(part))
            parts.triangles.push_back(triangles);
        else if (auto lines = dynamic_cast<const orv::vis::MarkupPartLines*>(part))
            parts.lines.push_back(lines);
        else if (auto points = dynamic_cast<const orv::vis::MarkupPartPoints*>(part))
            parts.points.push_back(points);
        else if (auto labels = dynamic_cast<const orv::vis::MarkupPartLabels*>(part))
            parts.labels.push_back(labels);
        else
            ++parts.others;
    }
    return parts;
}

inline bool sameColor(const orv::Color3f& a, const orv::Color3f& b)
{
    // Exact comparison, without a tolerance for rounding.
    return a.r() == b.r() && a.g() == b.g() && a.b() == b.b();
}

inline bool nearPoint(const orv::Vec3d& a, const orv::Vec3d& b, double tolerance = 1e-9)
{
    return (a - b).length() <= tolerance;
}

} // namespace cmxtest
