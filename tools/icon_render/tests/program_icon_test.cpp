// SPDX-License-Identifier: MIT

// The programs' icons as the programs show them, on a screen of the pixel ratio QT_SCALE_FACTOR
// gives (ctest runs these at 1, 1.5 and 2): the about box's icon and the main dialog's window
// icon are the program's SVG drawing rendered at the device size the ratio needs, pixel for
// pixel, and above ratio 1 not the 32-pixel rendering enlarged.

#include <gtest/gtest.h>
#include <sceneview/platform/draw/pixel_buffer.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/testing/widget_of.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "boxview/boxview_resources.h"
#include "boxview/demo_dialog.h"
#include "shell/tests/dialog_harness.h"
#include "tools/icon_render/render_icon.h"
#include "wavegrid/demo_dialog.h"
#include "wavegrid/wavegrid_resources.h"

using namespace sceneview;

namespace {

struct Program {
    const char* name;  // as its SVG file is named
    const ResourceSet* resources;
    std::function<std::unique_ptr<Dialog>()> makeMainDialog;
};

void PrintTo(const Program& program, std::ostream* os) {
    *os << program.name;
}

const Program kPrograms[] = {
    {"boxview", &boxview::kResources, [] { return std::make_unique<boxview::DemoDialog>(); }},
    {"wavegrid", &wavegrid::kResources, [] { return std::make_unique<wavegrid::DemoDialog>(); }},
};

// The drawing rendered at `size` pixels, as the build renders it, without its alpha: the art is
// opaque, and what a widget shows has no alpha either.
QImage Rendering(const Program& program, int size) {
    const QString svg = QString(ICON_SOURCE_DIR "/%1/%1.svg").arg(program.name);
    return icon_render::RenderIcon(svg, size).convertToFormat(QImage::Format_RGB32);
}

// A logical size in device pixels at the application's ratio.
int DevicePixels(int logical) {
    return int(std::lround(logical * qApp->devicePixelRatio()));
}

// The image as 32-bit RGB at a ratio of 1, so that pixels alone are compared.
QImage Plain(QImage image) {
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB32);
}

class ProgramIcon : public testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        // The ratio asked for is the one the tests run at.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            ASSERT_EQ(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        }
        SetResources(GetParam().resources);
        dialog = GetParam().makeMainDialog();
        ASSERT_EQ(dialog->Create(), TRUE);
    }
    void TearDown() override {
        dialog->DestroyWindow();
        SetResources(nullptr);
    }

    std::unique_ptr<Dialog> dialog;
};

// The icon resource's images are the drawing rendered at every size the theme installs, each
// pixel drawn: the art is opaque, so the classic one-bit mask loses none of it.
TEST_P(ProgramIcon, ResourceImagesAreTheDrawingRenderedAtEachSize) {
    const Icon* icon = LoadIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    std::vector<int> sizes;
    for (int i = 0; i < icon->ImageCount(); ++i) {
        const Icon::Image& image = icon->GetImage(i);
        const int size = image.pixels.Width();
        sizes.push_back(size);
        const QImage rendering = Rendering(GetParam(), size);
        ASSERT_EQ(rendering.size(), QSize(image.pixels.Width(), image.pixels.Height()));
        int differing = 0, undrawn = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (image.opaque[std::size_t(y) * std::size_t(size) + std::size_t(x)] == 0)
                    ++undrawn;
                if (PixelBuffer::ToStored(image.pixels.GetPixel(x, y)) != rendering.pixel(x, y))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "the " << size << "-pixel image";
        EXPECT_EQ(undrawn, 0) << "the " << size << "-pixel image";
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
}

TEST_P(ProgramIcon, AboutBoxShowsTheRenderingForTheRatio) {
    const int devicePixels = DevicePixels(kLargeIconSize);
    QImage shown;
    bool found = false;
    harness::After(200, [&] {
        QWidget* about = QApplication::activeModalWidget();
        if (about == nullptr) return;
        // The icon control is the about box's one child of the icon's size.
        int icons = 0;
        for (QWidget* child : about->findChildren<QWidget*>()) {
            if (child->size() != QSize(kLargeIconSize, kLargeIconSize)) continue;
            ++icons;
            shown = Plain(child->grab().toImage());
        }
        found = icons == 1;
        QTest::keyClick(about, Qt::Key_Escape);
    });
    dialog->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX);
    ASSERT_TRUE(found) << "no about box with one icon control";
    ASSERT_EQ(shown.size(), QSize(devicePixels, devicePixels));
    EXPECT_EQ(shown, Rendering(GetParam(), devicePixels))
        << "not the drawing rendered at " << devicePixels << " pixels";
    if (devicePixels > kLargeIconSize) {
        const QImage enlarged =
            Rendering(GetParam(), kLargeIconSize)
                .scaled(devicePixels, devicePixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_NE(shown, enlarged) << "the 32-pixel rendering enlarged";
    }
}

// Each of the window icon's slots, the title bar's 16 and the task switcher's 32 logical pixels,
// has the rendering made for its device size where the build renders that size.
TEST_P(ProgramIcon, WindowIconHasTheRenderingForEachSlot) {
    const QIcon icon = WidgetOf(dialog.get())->windowIcon();
    int compared = 0;
    for (const int slot : {kSmallIconSize, kLargeIconSize}) {
        const int devicePixels = DevicePixels(slot);
        const Icon* loaded = LoadIcon(IDR_MAINFRAME);
        ASSERT_NE(loaded, nullptr);
        if (loaded->FindImage(devicePixels, devicePixels) == nullptr) continue;
        const QImage shown =
            Plain(icon.pixmap(QSize(slot, slot), qApp->devicePixelRatio()).toImage());
        EXPECT_EQ(shown, Rendering(GetParam(), devicePixels)) << "the " << slot << "-pixel slot";
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramIcon, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

int main(int argc, char** argv) {
    return harness::RunTests(argc, argv, nullptr);
}
