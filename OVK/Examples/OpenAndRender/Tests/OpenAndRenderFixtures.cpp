// Writes the example's inputs with the project's own writers:
//   OpenAndRenderFixtures <file.xqf> <file.xqfx> <password>
// the first picture's block file (binary), and the full element model container exported from it (states 1
// and 2, fringes of the node scalar, the vector and the displacement) protected by the password. The
// container's case stores a look: the shell hidden and undefined values of the node scalar in green.

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4)
    {
        std::fprintf(stderr, "Usage: OpenAndRenderFixtures <file.xqf> <file.xqfx> <password>\n");
        return 2;
    }
    if (!first_picture::WriteModel(argv[1], XqfTestFiles::BINARY))
    {
        std::fprintf(stderr, "The block file could not be written\n");
        return 1;
    }
    // The case hides the shell and shows undefined values of the fringes in green.
    zrf::ref<zrf::PropertySet> shell = new zrf::PropertySet("part_settings");
    shell->setValue("context_geometry_index", zrf::Variant(0u));
    shell->setValue("context_part_id", zrf::Variant(first_picture::SHELL_PART));
    shell->setValue("visible", zrf::Variant(false));
    zrf::ref<zrf::PropertySet> mapper = new zrf::PropertySet("color_mapper_filled_contours_uniform");
    mapper->setValue("context_result_id", zrf::Variant(first_picture::NODE_SCALAR));
    mapper->setValue("undefined_color", zrf::Variant(zrf::Color3f(0.0f, 0.5f, 0.0f)));
    zrf::ref<zrf::PropertySetCollection> properties = new zrf::PropertySetCollection;
    properties->addPropertySet(shell.p());
    properties->addPropertySet(mapper.p());
    first_picture::ContainerCase stored;
    stored.properties = properties.p();
    if (!first_picture::WriteContainerCases(argv[1], argv[2], argv[3], {stored}))
    {
        std::fprintf(stderr, "The container could not be written\n");
        return 1;
    }
    return 0;
}
