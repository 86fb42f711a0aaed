/*
 * Builds what the instance tests run on: a scene of one viewer instance with two views, each
 * attached to a test viewer, and container files exported on the spot with chosen contents. A test
 * makes the scene, asserts valid(), and then opens files through instance() and draws with
 * render(). The container builder needs no scene, as it opens its model through a file collection
 * of its own. Failures come back as false, an empty path or a count no image can reach, so the
 * caller has to check them.
 */
#include "InstanceTestSupport.h"

#include "CaseFileTestFiles.h"
#include "CommonTestSupport.h"
#include "ViewTestSupport.h"

#include "cmxFileCollection.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Str.h"
#include "OrvExport/ExportComponent.h"
#include "OrvExport/ExportXQFx.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <cstdlib>

namespace cmxtest {

namespace {

orv::PtrRef<orv::Image> instanceTestStripes()
{
    std::vector<unsigned char> rgb;
    for (unsigned int y = 0; y < 16; ++y)
    {
        for (unsigned int x = 0; x < 16; ++x)
        {
            // Columns 0 to 3 get 0 and are red, columns 4 to 7 get 255 and are white, and so on:
            // vertical stripes four pixels wide.
            const unsigned char other = (x / 4) % 2 ? 255 : 0;
            rgb.insert(rgb.end(), {255, other, other});
        }
    }
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgb(rgb.data(), 16, 16);
    return image;
}

} // namespace

InstanceScene::InstanceScene() : m_instance(nullptr)
{
    // The components are started before the instance and its views are made.
    startComponents();
    m_instance = new cmx::ViewerInstance;
    for (size_t id = 1; id <= 2; ++id)
    {
        // One context group: the second viewer shares the first one's context objects.
        orv::vis::test::TestViewer* shareWith = m_viewers.empty() ? nullptr : m_viewers.front().get();
        m_viewers.emplace_back(
            new orv::vis::test::TestViewer(testContextGroup(), INSTANCE_TEST_SIZE, INSTANCE_TEST_SIZE, false, shareWith));
        cmx::View* created = m_instance->viewManager()->createView(id);
        attachToTestViewer(created, m_viewers.back().get(), INSTANCE_TEST_SIZE);
    }
}

// The views leave their viewers first, then the instance is let go, both while the viewers still
// exist: m_viewers is destroyed only after this body has run.
InstanceScene::~InstanceScene()
{
    for (size_t id = 1; id <= 2; ++id)
    {
        if (cmx::View* existing = m_instance->viewManager()->viewbyId(id)) existing->view()->detachFromViewer();
    }
    m_instance = nullptr;
}

// The constructor reports nothing, so this is where a view that was not created or not attached
// shows up.
bool InstanceScene::valid() const
{
    for (size_t id = 1; id <= 2; ++id)
    {
        cmx::View* existing = m_instance->viewManager()->viewbyId(id);
        if (!existing || !existing->view()->attachedViewer()) return false;
    }
    return true;
}

cmx::ViewerInstance& InstanceScene::instance()
{
    return *m_instance;
}

cmx::View* InstanceScene::view(size_t id)
{
    return m_instance->viewManager()->viewbyId(id);
}

orv::PtrRef<orv::Image> InstanceScene::render(size_t id)
{
    return renderTestView(view(id));
}

orv::PtrRef<orv::PropertySet> instanceTestSet(const char* classType, const InstanceTestValues& values)
{
    orv::PtrRef<orv::PropertySet> set = new orv::PropertySet(orv::Str(classType));
    for (const auto& value : values) set->setValue(orv::Str(value.first), value.second);
    return set;
}

// Opens the model file, sets up what the model shows, updates it and exports it with the extras
// asked for. The result is the path of the written file, which is left for the caller to remove,
// or an empty string as soon as one step fails.
std::string instanceTestContainer(const std::string& name, const InstanceContainerContent& content)
{
    startComponents();
    if (!orv::exp::ExportComponent::initialize(componentsInstance())) return std::string();

    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t fileId = 0;
    const std::string& modelFile = content.modelFile.empty() ? casefiles::blockFile() : content.modelFile;
    if (!files->open(orv::Str(modelFile), orv::Str(), nullptr, &fileId)) return std::string();
    orv::PtrRef<orv::ug::UnstructGridModel> model = files->caseModel(0, fileId);
    if (model.isNull()) return std::string();
    if (content.modelFile.empty())
    {
        // These ids belong to the first picture's block file, so they are set only when that file
        // is used. A file of the caller's is shown in state 1, with no result chosen here.
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        model->modelSpec().setDisplacementResultId(first_picture::DISPLACEMENT);
    }
    else
    {
        model->modelSpec().setStateIds({1});
    }
    if (content.cuttingPlane)
    {
        orv::PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
        plane->setPoint(orv::Vec3d(1.0, 2.0, 0.5));
        model->addCuttingPlane(plane.get());
    }
    // Has to follow the state ids, result ids and cutting plane set above, so that the exported
    // model is built with them.
    if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return std::string();

    orv::PtrRef<orv::PropertySetCollection> collection = new orv::PropertySetCollection;
    for (const orv::PtrRef<orv::PropertySet>& set : content.sets) collection->addPropertySet(set.get());
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    // Declared before the exporter, as are the two collections, so they outlive it; it is given a
    // bare pointer to the logo.
    orv::PtrRef<orv::Image> logo = instanceTestStripes();

    orv::exp::ExportXQFx exporter(orv::exp::ExportXQFx::FULL_ELEMENT_MODEL, model.get());
    exporter.addProperties(*collection);
    exporter.addResources(*images);
    if (content.logoBottomLeft) exporter.setCustomLogo(logo.get(), orv::exp::ExportXQFx::BOTTOM_LEFT);
    // One row of values for each title, in the same order: Time takes 0, 0.5 and 1, Force takes 0,
    // 8 and 20.
    if (content.plotData)
        exporter.addPlotData(orv::Str("Forces"), {orv::Str("Time"), orv::Str("Force")}, {{0.0, 0.5, 1.0}, {0.0, 8.0, 20.0}});
    const std::string path = XqfTestFiles::TempPath(name, ".xqfx");
    return exporter.saveCase(orv::Str(path)) ? path : std::string();
}

size_t instanceDifferentPixels(const orv::Image& a, const orv::Image& b, int tolerance)
{
    // Images of different sizes give the largest size_t, so a test for few differences fails, but
    // a test for at least some passes.
    if (a.width() != b.width() || a.height() != b.height()) return static_cast<size_t>(-1);
    size_t count = 0;
    const size_t pixels = static_cast<size_t>(a.width()) * a.height();
    for (size_t i = 0; i < pixels; ++i)
    {
        // A pixel takes four values, of which the fourth is not compared.
        for (size_t c = 0; c < 3; ++c)
        {
            // The tolerance itself still counts as equal: 10 against 14 is the same at a tolerance
            // of 4 and different at 3.
            if (std::abs(a.rawPointer()[i * 4 + c] - b.rawPointer()[i * 4 + c]) > tolerance)
            {
                ++count;
                // Leaves the pixel at its first differing channel, so that it is counted once.
                break;
            }
        }
    }
    return count;
}

} // namespace cmxtest
