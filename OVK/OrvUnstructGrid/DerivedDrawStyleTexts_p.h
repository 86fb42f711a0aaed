#pragma once

// For use inside the SDK only: the texts under which the property sets of cutting planes, isosurfaces and
// isovolumes store a draw style (the values 0 to 4 of each object's DrawStyle).

#include "OrvCore/Str.h"

#include <array>
#include <cstddef>

namespace orv {
namespace ug {

class DerivedDrawStyleTexts
{
public:
    static constexpr int COUNT = 5;

    // The texts, by value.
    static const std::array<Str, COUNT>& texts()
    {
        static const std::array<Str, COUNT> styleTexts = {Str("surface"), Str("surface_mesh"),
                                                          Str("surface_outline_mesh"), Str("line"), Str("outline")};
        return styleTexts;
    }

    // The value whose text equals text lower-cased; -1 when none does.
    static int valueOf(const Str& text)
    {
        const Str lower = text.toLower();
        for (size_t i = 0; i < texts().size(); ++i)
        {
            if (lower == texts()[i]) return static_cast<int>(i);
        }
        return -1;
    }

    // True for a value that has a text.
    static bool hasText(int value) { return value >= 0 && value < COUNT; }

private:
    DerivedDrawStyleTexts() = delete;
};

} // namespace ug
} // namespace orv
