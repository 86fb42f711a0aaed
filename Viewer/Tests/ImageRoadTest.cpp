// Pictures a file holds, and the picture the user asks for, taken through the application a user runs with
// 2 GiB of address space for what the program does from the open on: a raw case snapshot of 16,384 x 16,384
// pixels, the same picture as the legacy properties' logo, a JPEG snapshot whose header states 16,384 x 16,384,
// each on the main window's road (the small valid control container with the picture added by hand, small on
// disk); and Save As Image at the largest size the dialog offers. No step crashes or lets an exception out, the
// file's case shows, the picture is refused with its reason, and no step holds more than the control's same step
// and the container's one allowance together.
//
// The address space is limited from the process's own size at the start of the road: under the address sanitizer
// the process has reserved terabytes of shadow memory before any test runs, so a fixed limit would refuse the
// sanitizer itself; what the program may take from there on is what a 2 GiB machine gives it.

#include "ApplicationRoadSteps.h"
#include "RoadChecks.h"
#include "RoadHeapMeter.h"
#include "ViewerTestSupport.h"
#include "ViewerWidgetTestSupport.h"

#include "PlateTestFile.h"
#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXSaveAsImageDialog.h"

#include "cmxViewManager.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructXQFx/Tests/XQFxJpegTestStreams.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

const int IMAGE_SIDE = 16384;
const uint64_t ADDRESS_SPACE_BYTES = uint64_t(2) << 30;

// The process's address space now (its mappings, the sanitizer's reservations included).
uint64_t imageRoadAddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Leaves the process bytes of address space more than it has now.
bool imageRoadLimitAddressSpace(uint64_t bytes)
{
    const rlimit limit = {imageRoadAddressSpace() + bytes, imageRoadAddressSpace() + bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// A raw image entry of width x height black pixels, produced as libzip compresses it, never held whole.
struct RawImageSource
{
    int32_t size[2];
    uint64_t total;
    uint64_t offset;
};

zip_int64_t imageRoadRawSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    RawImageSource* source = static_cast<RawImageSource*>(state);
    switch (command)
    {
        case ZIP_SOURCE_OPEN: source->offset = 0; return 0;
        case ZIP_SOURCE_READ:
        {
            const uint64_t n = std::min<uint64_t>(length, source->total - source->offset);
            unsigned char* out = static_cast<unsigned char*>(data);
            for (uint64_t i = 0; i < n; ++i)
            {
                const uint64_t at = source->offset + i;
                out[i] = at < sizeof(source->size) ? reinterpret_cast<unsigned char const*>(source->size)[at] : 0;
            }
            source->offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT:
        {
            zip_stat_t* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = source->total;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default: return -1;
    }
}

enum class ImageKind
{
    RAW_SNAPSHOT,
    RAW_LOGO,
    JPEG_SNAPSHOT,
};

struct ImageFile
{
    const char* name;
    ImageKind kind;
};

const ImageFile IMAGE_FILES[] = {{"snapshot-raw-16384.xqfx", ImageKind::RAW_SNAPSHOT},
                                 {"logo-raw-16384.xqfx", ImageKind::RAW_LOGO},
                                 {"snapshot-jpeg-stating-16384.xqfx", ImageKind::JPEG_SNAPSHOT}};

bool imageRoadAdd(zip_t* archive, const char* name, zip_source_t* source)
{
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    if (index < 0)
    {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) == 0;
}

bool imageRoadAddText(zip_t* archive, const char* name, const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size()));
    if (!copy) return false;
    std::memcpy(copy, text.data(), text.size());
    return imageRoadAdd(archive, name, zip_source_buffer(archive, copy, text.size(), 1));
}

// The control container with the kind's picture added, by hand: its case document names it.
bool writeImageFile(const ImageFile& file, const QString& path)
{
    const QString control = approad::roadDataFile(QString::fromLatin1(approad::ROAD_CONTROL_FILE));
    if (control.isEmpty() || !QFile::copy(control, path)) return false;
    int error = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), 0, &error);
    if (!archive) return false;
    static RawImageSource raw;
    raw.size[0] = IMAGE_SIDE;
    raw.size[1] = IMAGE_SIDE;
    raw.total = sizeof(raw.size) + uint64_t(IMAGE_SIDE) * IMAGE_SIDE * 3;
    static std::vector<unsigned char> jpeg;
    const std::string caseStart =
        "<Case xmlns=\"urn:xqfx:container\" ID=\"1\" Name=\"hostile\" DatabaseID=\"1\" Folder=\"Case001\"";
    bool written = false;
    switch (file.kind)
    {
        case ImageKind::RAW_SNAPSHOT:
            written = imageRoadAddText(archive, "Case001/Case.xml",
                                       caseStart + ">\n\t<Description>Description.html</Description>\n\t<Snapshot>Snapshot.raw</Snapshot>\n</Case>\n") &&
                      imageRoadAdd(archive, "Case001/Snapshot.raw", zip_source_function(archive, imageRoadRawSource, &raw));
            break;
        case ImageKind::RAW_LOGO:
            written = imageRoadAddText(archive, "Case001/Case.xml",
                                       caseStart + " Properties=\"Properties.xml\">\n\t<Description>Description.html</Description>\n"
                                                   "\t<Logo ImageFilename=\"Case001\\Logo.raw\"/>\n</Case>\n") &&
                      imageRoadAddText(archive, "Case001/Properties.xml",
                                       "<XQPropertyGroupAPICollection xmlns=\"urn:xqfx:container\"/>\n") &&
                      imageRoadAdd(archive, "Case001/Logo.raw", zip_source_function(archive, imageRoadRawSource, &raw));
            break;
        case ImageKind::JPEG_SNAPSHOT:
            jpeg = xqfxtest::JpegWithStatedSize(xqfxtest::EncodeJpeg(16, 16, 3, xqfxtest::JpegCoding::Sequential, false),
                                                IMAGE_SIDE, IMAGE_SIDE);
            written = imageRoadAddText(archive, "Case001/Case.xml",
                                       caseStart + ">\n\t<Description>Description.html</Description>\n\t<Snapshot>Snapshot.jpg</Snapshot>\n</Case>\n") &&
                      imageRoadAddText(archive, "Case001/Snapshot.jpg", std::string(jpeg.begin(), jpeg.end()));
            break;
    }
    if (!written)
    {
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

// The text without its white space (a box wraps its lines where it likes).
QString imageRoadBare(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

class ImageRoadTest : public testing::TestWithParam<ImageFile>
{
};

TEST_P(ImageRoadTest, IsRefusedWithItsReasonWithinTheAccountAndTheCaseShows)
{
    const ImageFile& file = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(file.name));
    ASSERT_TRUE(writeImageFile(file, path)) << file.name;
    // Small on disk: the picture compresses to almost nothing.
    EXPECT_LT(QFileInfo(path).size(), 4 << 20);
    // ORV_SWEEP_OUTPUT_DIR, when set, keeps the file there for the real program.
    const QString keep = qEnvironmentVariable("ORV_SWEEP_OUTPUT_DIR");
    if (!keep.isEmpty()) QFile::copy(path, QDir(keep).filePath(QString::fromLatin1(file.name)));

    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    viewer_test::makeViewerApplication({path.toStdString()});
    const orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    // The control's road first: what any model's road costs on its own.
    const QString control = approad::roadDataFile(QString::fromLatin1(approad::ROAD_CONTROL_FILE));
    approad::setCommandLineFile(control);
    const approad::RoadOutcome controlOutcome = approad::takeApplicationRoad(group.get(), approad::roadHeapMeter());
    ASSERT_TRUE(controlOutcome.opened);

    // The container's one allowance, as its reader's account sizes it from the bytes its entries hold.
    int64_t allowance = 0;
    {
        XQFxAccess account;
        ASSERT_TRUE(account.Open(XQString(path.toStdWString().c_str()), XQ_ZIP_READ_ONLY)) << file.name;
        allowance = static_cast<int64_t>(account.GetTextAllowance());
        account.Close();
    }
    ASSERT_GT(allowance, 0);

    approad::setCommandLineFile(path);
    ASSERT_TRUE(imageRoadLimitAddressSpace(ADDRESS_SPACE_BYTES));
    const approad::RoadOutcome outcome = approad::takeApplicationRoad(group.get(), approad::roadHeapMeter());
    const rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &unlimited);

    for (const QString& fault : approad::roadFaults(outcome)) ADD_FAILURE() << fault.toStdString();
    EXPECT_TRUE(outcome.opened) << file.name;
    // Refused with its reason, which the box of a file read with errors shows the user.
    const approad::RoadDialog* warning = outcome.dialog(QStringLiteral("File Read Warning"));
    ASSERT_NE(nullptr, warning) << file.name;
    EXPECT_TRUE(imageRoadBare(warning->text).contains(imageRoadBare(QStringLiteral("bytes decoded and converted for drawing) needs more than the"))))
        << warning->text.toStdString();
    // The container's texts and images, and the pictures on their way to the screen, together take no more than
    // its one allowance, beside what the control's same step holds.
    for (const approad::RoadStep& step : outcome.steps)
    {
        const approad::RoadStep* same = controlOutcome.step(step.name);
        if (!same || !outcome.costed) continue;
        EXPECT_LE(step.peakBytes, same->peakBytes + allowance) << file.name << ": " << step.name.toStdString();
    }
    std::cout << "[ road     ] " << file.name << "; " << approad::roadCostLine(outcome).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(PicturesOfAFile, ImageRoadTest, testing::ValuesIn(IMAGE_FILES),
                         [](const testing::TestParamInfo<ImageFile>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

namespace {

// Answers every message box that shows with OK, keeping its text.
class ImageRoadBoxes : public QObject
{
public:
    ImageRoadBoxes()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
            {
                QMessageBox* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible()) continue;
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Runs the test of that name again in a program of its own whose allocator returns null when memory runs out, as
// the system's does, rather than ending the program (the address sanitizer's default); true when it passed there.
// In that program itself, false: the test's body runs.
bool imageRoadRunAsChild(const char* test)
{
    if (std::getenv("ORV_IMAGE_ROAD_CHILD")) return false;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORV_IMAGE_ROAD_CHILD", "1");
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":allocator_may_return_null=1:detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    EXPECT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(QProcess::NormalExit, child.exitStatus()) << output.toStdString();
    EXPECT_EQ(0, child.exitCode()) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    for (const QString& line : output.split(QLatin1Char('\n')))
    {
        if (line.startsWith(QStringLiteral("[ save"))) std::cout << line.toStdString() << std::endl;
    }
    return true;
}

} // namespace

// Save As Image at the largest size the dialog offers, with 2 GiB of address space from there on: the picture is
// saved at that size, or, when it cannot be had (the software renderer's multisampled buffers of that size alone
// pass 2 GiB), nothing is written and the user is told why. No picture of another size is saved in its place.
TEST(ImageRoadSaveTest, TheLargestPictureIsSavedOrRefusedWithItsReason)
{
    if (imageRoadRunAsChild("ImageRoadSaveTest.TheLargestPictureIsSavedOrRefusedWithItsReason")) return;
    viewer_test::ensureViewerApplication();
    viewerwidget_test::ViewerWidgetScene scene{1, 160, 120};
    ASSERT_TRUE(scene.valid());
    ASSERT_TRUE(scene.attachAndShow());
    ASSERT_TRUE(scene.open(QString::fromStdString(platefile::plateFile())));
    QTemporaryDir folder;
    SXApplication::instance()->persistentSettings()->setLastSaveImageFolder(folder.path());
    const QString fileName = folder.filePath(QStringLiteral("largest.png"));

    SXSaveAsImageDialog dialog(SXApplication::instance()->viewManager());
    dialog.findChild<QLineEdit*>("m_fileLineEdit")->setText(fileName);
    dialog.findChild<QCheckBox*>("m_keepAspectRatioCheck")->setChecked(false);
    QSpinBox* width = dialog.findChild<QSpinBox*>("m_widthSpinbox");
    QSpinBox* height = dialog.findChild<QSpinBox*>("m_heightSpinbox");
    width->setValue(width->maximum());
    height->setValue(height->maximum());
    ASSERT_EQ(8192, width->value());
    ASSERT_EQ(8192, height->value());
    dialog.show();
    ImageRoadBoxes boxes;
    ASSERT_TRUE(imageRoadLimitAddressSpace(ADDRESS_SPACE_BYTES));
    dialog.findChild<QDialogButtonBox*>("m_dialogButtons")->button(QDialogButtonBox::Ok)->click();
    const rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &unlimited);
    EXPECT_FALSE(dialog.isVisible());
    if (QFileInfo::exists(fileName))
    {
        EXPECT_EQ(QSize(8192, 8192), QImageReader(fileName).size());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
    }
    else
    {
        ASSERT_EQ(1, boxes.texts.size());
        EXPECT_TRUE(boxes.texts[0] == SXSaveAsImageDialog::noMemoryText(8192, 8192) ||
                    boxes.texts[0] == SXSaveAsImageDialog::notDrawnText(8192, 8192))
            << boxes.texts[0].toStdString();
    }
    std::cout << "[ save     ] " << (QFileInfo::exists(fileName) ? "saved" : boxes.texts.join(' ').toStdString()) << std::endl;
}

// A picture there is no memory for is a refusal: converting a view's image of 4096 x 4096 pixels with 16 MiB of
// address space left gives a null QImage and logs why, and writes nothing.
TEST(ImageRoadSaveTest, APictureWithoutMemoryIsANullImageWithItsReason)
{
    if (imageRoadRunAsChild("ImageRoadSaveTest.APictureWithoutMemoryIsANullImageWithItsReason")) return;
    viewer_test::ensureViewerApplication();
    std::vector<unsigned char> rgba(size_t(4096) * 4096 * 4, 200);
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(rgba.data(), 4096, 4096);
    rgba = std::vector<unsigned char>();
    ASSERT_EQ(4096u, image->width());
    zrf::LogCaptureScope capture;
    ASSERT_TRUE(imageRoadLimitAddressSpace(uint64_t(16) << 20));
    const QImage picture = SXSaveAsImageDialog::toQImage(*image);
    const rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &unlimited);
    EXPECT_TRUE(picture.isNull());
    bool logged = false;
    for (const zrf::String& line : capture.lines())
        logged = logged || line.toUtf8String().find(SXSaveAsImageDialog::noMemoryText(4096, 4096).toStdString()) != std::string::npos;
    EXPECT_TRUE(logged);
}
