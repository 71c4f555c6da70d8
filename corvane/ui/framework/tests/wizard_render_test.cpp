// The test wizard painted: the exterior page with its watermark, an interior page under
// the header band with its title, subtitle and picture.
#include <QColor>
#include <QImage>

#include "tools/sim_render/sim_render.h"
#include "ui/framework/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

using WizardRenderTest = WizardFixture;

QImage Paint(win::sim::Ui &ui, const std::string &path) {
  std::string error;
  EXPECT_TRUE(corvane_render::RenderWindowToPng(ui.Dump(), 0, path, &error)) << error;
  return QImage(QString::fromStdString(path));
}

TEST_F(WizardRenderTest, ExteriorPageShowsTheWatermarkAndInteriorPageTheHeaderBand) {
  Run();
  ASSERT_TRUE(WaitFor([&] { return Shows(1100); }));
  QImage exterior = Paint(*ui_, PicturePath("wizard_exterior.png"));
  ASSERT_FALSE(exterior.isNull());
  // The client area starts under the 3 px frame and the 23 px caption.
  const QPoint client(3, 26);
  // The watermark at the page's left: its top is the darkest blue of the picture, the
  // page right of it white.
  QColor top = exterior.pixelColor(client + QPoint(5, 5));
  EXPECT_LT(top.red(), 40);
  EXPECT_GT(top.blue(), 120);
  EXPECT_EQ(exterior.pixelColor(client + QPoint(300, 100)), QColor(Qt::white));
  EXPECT_EQ(exterior.width(), 476 + 6);

  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(1200); }));
  QImage interior = Paint(*ui_, PicturePath("wizard_interior.png"));
  ASSERT_FALSE(interior.isNull());
  // The band is white, with the header picture's blue disc at its right, and the page
  // below has the dialog face.
  EXPECT_EQ(interior.pixelColor(client + QPoint(10, 5)), QColor(Qt::white));
  const QPoint disc = client + QPoint(476 - 8 - 49 + 24, (58 - 49) / 2 + 24);
  EXPECT_EQ(interior.pixelColor(disc), QColor(30, 90, 170));
  EXPECT_EQ(interior.pixelColor(client + QPoint(400, 150)), QColor(0xF0, 0xF0, 0xF0));
  // The title is painted in the band: some dark pixels where it stands.
  int dark = 0;
  for (int x = 22; x < 150; ++x) {
    for (int y = 10; y < 24; ++y) {
      dark += interior.pixelColor(client + QPoint(x, y)).lightness() < 100;
    }
  }
  EXPECT_GT(dark, 20);
  auto title = Dumped(0x3030);
  EXPECT_EQ(title["text"], "Passed over");
  EXPECT_EQ(title["bold"], true);
  EXPECT_EQ(Dumped(0x3031)["text"], "A page that passes itself over when asked to.");
}

}  // namespace
}  // namespace wizard_test
