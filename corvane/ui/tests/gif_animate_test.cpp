// The animated picture control: the picture comes from the program file's own
// "BINARYDATA" resources, its longest frame delay, and one frame further per painting.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_ui.h"
#include "ui/framework/dialog.h"
#include "ui/wizard/gif_animate_ctrl.h"

namespace app_test {
namespace {

constexpr int kPictureWindow = 401;

class PictureDialog : public CDialog {
 public:
  PictureDialog() : CDialog(400) {}
  CGifAnimateCtrl picture;

 protected:
  win::BOOL OnInitDialog() override {
    BindControl(kPictureWindow, picture);
    return win::TRUE;
  }
};

class GifAnimateTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (!*corvane_test::TestPictureLibrary()) {
      GTEST_SKIP() << "no resource compiler for the test pictures in this build";
    }
    const std::string folder = HostPath(kProgramFolder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(corvane_test::TestPictureLibrary(), folder + "/Corvane.rsrc.dll",
                               std::filesystem::copy_options::overwrite_existing);
    ui_ = std::make_unique<win::sim::Ui>(system());
    ASSERT_TRUE(dialog_.Create(nullptr));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    ui_.reset();
    AppFixture::TearDown();
  }
  // The frame the picture window last drew, -1 when it drew none.
  int DrawnFrame() {
    const auto dump = nlohmann::json::parse(ui_->Dump());
    std::function<int(const nlohmann::json &)> find = [&](const nlohmann::json &w) -> int {
      if (w.value("id", 0) == kPictureWindow) {
        return w.contains("picture") ? w["picture"].value("frame", -1) : -1;
      }
      for (const auto &child : w.value("children", nlohmann::json::array())) {
        if (int frame = find(child); frame != -2) {
          return frame;
        }
      }
      return -2;
    };
    for (const auto &w : dump["windows"]) {
      if (int frame = find(w); frame != -2) {
        return frame;
      }
    }
    return -2;
  }

  std::unique_ptr<win::sim::Ui> ui_;
  PictureDialog dialog_;
};

TEST_F(GifAnimateTest, LoadsOnlyTheProgramsOwnPictures) {
  struct Case {
    const char *name;
    int number;
    bool loaded;
    bool image;
    int longestDelay;
  };
  const Case cases[] = {
      // Six frames of 150 ms and one of 400 ms.
      {"the animation", 205, true, true, 400},
      {"one frame", 206, true, true, -1},
      {"no picture in the resource", 207, true, false, -1},
      {"no such resource", 208, false, false, -1},
      {"a dialog, not BINARYDATA", 400, false, false, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.loaded, dialog_.picture.Load(c.number));
    EXPECT_EQ(c.image, dialog_.picture.HasImage());
    EXPECT_EQ(c.longestDelay, dialog_.picture.GetLongestFrameDelay());
  }
  // Without a picture nothing is drawn.
  dialog_.picture.Invalidate();
  EXPECT_EQ(-1, DrawnFrame());
}

TEST_F(GifAnimateTest, EachPaintingShowsTheNextFrameAfterTheFirstTwo) {
  ASSERT_TRUE(dialog_.picture.Load(205));
  std::vector<int> shown;
  for (int i = 0; i < 8; ++i) {
    dialog_.picture.Invalidate();
    shown.push_back(DrawnFrame());
  }
  // The frame made active at one painting is shown at the next; after the sixth it
  // starts again.
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 3, 4, 5, 0}), shown);
}

TEST_F(GifAnimateTest, APictureOfOneFrameIsNeverAdvanced) {
  ASSERT_TRUE(dialog_.picture.Load(206));
  for (int i = 0; i < 3; ++i) {
    dialog_.picture.Invalidate();
    EXPECT_EQ(0, DrawnFrame());
  }
  EXPECT_EQ(0u, dialog_.picture.GetNextFrame());
}

}  // namespace
}  // namespace app_test
