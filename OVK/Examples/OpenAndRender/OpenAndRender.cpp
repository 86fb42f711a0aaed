// OpenAndRender: opens a block result file and a protected container, lists their parts and results, reads
// a state's values, then shows the container's model with fringes and the look its case stored in a view and
// writes the picture as PNG.
//
//   OpenAndRender <file.xqf> <file.xqfx> <password> <picture.png>
//
// It uses the component SDK through its public headers only. Numbers are printed in the "C" form.

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include <iostream>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int STATE_ID = 1;
const char* const SCALAR_NAME = "S";
const unsigned int PICTURE_WIDTH = 320;
const unsigned int PICTURE_HEIGHT = 240;

// A number in the "C" form, whatever the process locale (QApplication sets the user's).
std::string number(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(9);
    text << value;
    return text.str();
}

const char* kindName(orv::ug::ResultType type)
{
    switch (type)
    {
    case orv::ug::SCALAR: return "scalar";
    case orv::ug::VECTOR: return "vector";
    case orv::ug::DISPLACEMENT: return "displacement";
    case orv::ug::SYMMETRIC_TENSOR: return "symmetric tensor";
    default: return "other";
    }
}

const char* mappingName(orv::ug::ResultMapping mapping)
{
    switch (mapping)
    {
    case orv::ug::PER_NODE: return "per node";
    case orv::ug::PER_ELEMENT: return "per element";
    case orv::ug::PER_ELEMENT_NODE: return "per element node";
    case orv::ug::PER_ELEMENT_SURFACE: return "per element surface";
    default: return "undefined";
    }
}

void printDirectory(const char* title, const orv::ug::DataSource& source)
{
    std::cout << title << "\n";
    const orv::ug::DataSourceDirectory* directory = source.directory();
    for (size_t geometry = 0; geometry < source.geometryCountPerState(); ++geometry)
    {
        for (const orv::ug::PartInfo& part : directory->partInfos(geometry))
        {
            std::cout << "  part: geometry " << geometry << ", id " << part.id() << ", \"" << part.name().toUtf8() << "\"\n";
        }
    }
    for (orv::ug::ResultType type : {orv::ug::SCALAR, orv::ug::VECTOR, orv::ug::DISPLACEMENT, orv::ug::SYMMETRIC_TENSOR})
    {
        for (const orv::ug::ResultInfo& result : directory->resultInfos(type))
        {
            std::cout << "  result: " << kindName(result.type()) << ", id " << result.id() << ", \"" << result.name().toUtf8()
                      << "\", " << mappingName(result.resultMapping()) << "\n";
        }
    }
}

// The id of the scalar result named s, or -1.
int scalarResultId(const orv::ug::DataSource& source)
{
    for (const orv::ug::ResultInfo& result : source.directory()->scalarResultInfos())
    {
        if (result.name() == orv::Str(SCALAR_NAME)) return result.id();
    }
    return -1;
}

// Loads the state with scalar s and prints its first five values on part 0 and its range. False on failure.
bool printStateValues(const char* title, orv::ug::DataSourceInterface* source)
{
    const int resultId = scalarResultId(*source);
    if (resultId < 0)
    {
        std::cerr << title << ": no scalar result \"" << SCALAR_NAME << "\"\n";
        return false;
    }
    orv::ug::DataStateSpec spec;
    spec.setScalarResultIds({resultId});
    orv::ug::Error error;
    if (!source->loadState(STATE_ID, spec, &error))
    {
        std::cerr << title << ": state " << STATE_ID << " could not be loaded (code " << error.errorCode() << ")\n";
        return false;
    }
    const size_t stateIndex = source->stateIndex(STATE_ID);
    const orv::ug::DataState* state = source->state(stateIndex);
    const orv::ug::DataResultGroup* results = state ? state->resultsFirstGeometry() : nullptr;
    const size_t scalarIndex = results ? results->scalarIndex(resultId) : 0;
    const orv::ug::DataResultScalar* scalar = results ? results->scalar(scalarIndex) : nullptr;
    const orv::ug::DataPartScalar* values = scalar ? scalar->part(0) : nullptr;
    if (!values)
    {
        std::cerr << title << ": no values of \"" << SCALAR_NAME << "\" on part 0\n";
        return false;
    }
    std::cout << title << " state " << STATE_ID << ", \"" << SCALAR_NAME << "\" on part 0:";
    for (size_t i = 0; i < 5 && i < values->count(); ++i) std::cout << " " << number(values->value(i));
    std::cout << "\n";
    double min = 0;
    double max = 0;
    if (!source->scalarRange(STATE_ID, resultId, &min, &max))
    {
        std::cerr << title << ": no range of \"" << SCALAR_NAME << "\"\n";
        return false;
    }
    std::cout << title << " range: " << number(min) << " " << number(max) << "\n";
    return true;
}

// Steps 4 to 7: a grid model over the container with the settings its case stored and fringes s, shown in a
// view in the viewer widget, updated (after the view gave it the viewer's capabilities), rendered into an image
// and written as PNG. False on failure.
bool renderModel(orv::ug::DataSourceXQFx* source, const std::string& picturePath)
{
    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    std::unique_ptr<QWidget> window(new QWidget);
    QVBoxLayout* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    orv::qt::ViewerOpenGLWidget* widget = new orv::qt::ViewerOpenGLWidget(group.get(), window.get());
    widget->setFixedSize(static_cast<int>(PICTURE_WIDTH), static_cast<int>(PICTURE_HEIGHT));
    layout->addWidget(widget);
    window->show();
    // The viewer is ready once the widget has made its context.
    widget->grabFramebuffer();
    if (!widget->isViewerInitialized())
    {
        std::cerr << "The viewer widget has no OpenGL context\n";
        return false;
    }

    orv::PtrRef<orv::ug::UnstructGridModel> model = new orv::ug::UnstructGridModel;
    model->setDataSource(source);
    // The case's stored look first (here: the shell hidden, undefined values in green), then the program's own
    // choices.
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    source->caseProperties(properties.get(), images.get());
    std::cout << "case properties: " << properties->count() << " set(s)\n";
    orv::ug::PropertyApplierXQFx applier(properties.get(), images.get());
    applier.applyToModel(model.get());
    model->modelSpec().setStateId(STATE_ID);
    const int fringesId = scalarResultId(*source);
    model->modelSpec().setFringesResultId(fringesId);
    // The colour legend in dark ink on the white background.
    if (orv::ug::ScalarSettings* fringes = model->scalarSettings(fringesId))
    {
        fringes->setLegendTextColor(orv::Color3f(0.0f, 0.0f, 0.0f));
        fringes->setLegendLineColor(orv::Color3f(0.0f, 0.0f, 0.0f));
    }
    // The first part (the block) is shown unlit, so that its fringes show their exact colours.
    const std::vector<orv::ug::PartInfo> parts = source->directory()->partInfos(0);
    if (orv::ug::PartSettings* block = parts.empty() ? nullptr : model->partSettings(0, parts[0].id()))
    {
        block->setVisible(true);
        block->setLighting(false);
    }

    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    view->setBackground(orv::vis::Background::createSingleColor(orv::Color3f(1.0f, 1.0f, 1.0f)));
    view->addModel(model.get());
    applier.applyToView(view.get());
    // The legend stands in the picture's left margin, no higher than the picture.
    view->overlay()->setModelItemsLayout(orv::vis::OverlayItem::TOP_LEFT, orv::vis::OverlayItem::VERTICAL);
    view->overlay()->setAutomaticLayoutOfModelItems(true);
    widget->setView(view.get());

    orv::ug::Error error;
    if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, &error))
    {
        std::cerr << "The update of the visualization failed (code " << error.errorCode() << ")\n";
        widget->setView(nullptr);
        return false;
    }
    std::cout << "model: " << model->frameCount() << " frame(s)\n";

    // The model from above, three quarters of the picture's height, moved right of the legend's margin by a
    // quarter of the picture's height.
    orv::vis::Camera* camera = view->camera();
    camera->setProjectionAsOrtho(1.0, 0.1, 1000.0);
    camera->fitViewOrtho(model->boundingBox(), 50.0, orv::Vec3d(0, 0, -1), orv::Vec3d(0, 1, 0), 0.75);
    const double height = camera->frontPlaneFrustumHeight();
    camera->setProjectionAsOrtho(height, 0.1, 1000.0);
    const orv::Vec3d shown = model->boundingBox().center() - orv::Vec3d(0.25 * height, 0, 0);
    camera->setFromLookAt(shown + orv::Vec3d(0, 0, 50), shown, orv::Vec3d(0, 1, 0));

    orv::PtrRef<orv::Image> image = new orv::Image;
    const bool rendered = view->renderToImage(PICTURE_WIDTH, PICTURE_HEIGHT, image.get());
    widget->setView(nullptr);
    if (!rendered)
    {
        std::cerr << "The view could not be rendered into an image\n";
        return false;
    }
    // The image's rows run from the bottom up; QImage's from the top down.
    QImage picture(image->rawPointer(), static_cast<int>(image->width()), static_cast<int>(image->height()),
                   static_cast<int>(image->width() * 4), QImage::Format_RGBA8888);
    if (!picture.mirrored().save(QString::fromStdString(picturePath), "PNG"))
    {
        std::cerr << "The picture could not be written\n";
        return false;
    }
    std::cout << "picture: " << image->width() << " x " << image->height() << std::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The application lives until the process ends, as in the project's widget tests: destroying it unloads
    // the platform plugin and the OpenGL driver, whose own allocations the leak checker then can no longer
    // attribute to them.
    new QApplication(argc, argv);
    if (argc != 5)
    {
        std::cerr << "Usage: OpenAndRender <file.xqf> <file.xqfx> <password> <picture.png>\n";
        return 2;
    }
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    if (!orv::vis::VisualizationComponent::initialize(instance.get()) || !orv::ug::UnstructGridComponent::initialize(instance.get()))
    {
        std::cerr << "The components could not be initialized\n";
        return 1;
    }

    // 1. Both files through their data sources.
    orv::PtrRef<orv::ug::DataSourceXQF> file = new orv::ug::DataSourceXQF(1);
    orv::ug::Error error;
    if (!file->open(orv::Str(argv[1]), &error))
    {
        std::cerr << "The block file could not be opened (code " << error.errorCode() << ")\n";
        return 1;
    }
    orv::PtrRef<orv::ug::DataSourceXQFx> container = new orv::ug::DataSourceXQFx(2);
    container->setPassword(orv::Str(argv[3]));
    if (!container->open(orv::Str(argv[2]), &error))
    {
        std::cerr << "The container could not be opened (code " << error.errorCode() << ")\n";
        return 1;
    }

    // 2. Their parts and results.
    printDirectory("block file", *file);
    printDirectory("container", *container);

    // 3. Values of a state.
    if (!printStateValues("block file", file.get()) || !printStateValues("container", container.get())) return 1;

    // 4 to 7. The container's model on screen, written as PNG.
    const bool rendered = renderModel(container.get(), argv[4]);
    std::cout.flush();
    return rendered ? 0 : 1;
}
