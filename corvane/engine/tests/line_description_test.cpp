#include <gtest/gtest.h>

#include "engine/line_description.h"
#include "engine/script_engine.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

// Every character is 10 pixels wide.
class FixedWidthMeasure : public TextMeasure {
 public:
  int TextWidth(const OString &text) const override { return 10 * text.GetLength(); }
};

class LineDescriptionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    InstallProgramStrings();
  }
};

TEST_F(LineDescriptionTest, TextsComeFromTheStringTableByCommandAndState) {
  const struct {
    const char16_t *line;
    int state;
    bool withName;
    const char *text;
  } cases[] = {
      {u"install /name:\"ZT410\" /model:\"ZT410\" /port:\"USB001\"", 1, true, "Installed printer 'ZT410'."},
      {u"install /name:\"ZT410\" /model:\"ZT410\"", 0, false, "Installing printer ..."},
      {u"install /name:\"ZT410\"", 2, true, "Failed to install printer 'ZT410'."},
      // Without /name the printer is made under its model's name.
      {u"install /model:\"ZT420\" /port:\"LPT1\"", 1, true, "Installed printer 'ZT420'."},
      {u"upgrade /name:\"Office\"", 0, true, "Upgrading driver 'Office'..."},
      {u"upgradepnp /printer:\"Office\" /hardwareID:\"USBPRINT\\ZantorZT410A1\"", 1, true,
       "Upgraded driver 'Office'."},
      {u"remove /printer:\"Office\"", 2, true, "Failed to remove printer 'Office'."},
      {u"remove /driver:\"ZDesigner\"", 1, true, "Removed driver 'ZDesigner'."},
      {u"remove /monitor:\"Tavrine Scientific Port\"", 0, true,
       "Removing component 'Tavrine Scientific Port'..."},
      {u"remove /statusmonitor:\"TvStatus\"", 1, true, "Removed component 'TvStatus'."},
      {u"remove /component:\"Devmode: Office\"", 0, true,
       "Removing component 'Printing Preferences: Office'..."},
      {u"remove /directory:\"C:\\Tavrine\"", 2, true, "Failed to remove component 'C:\\Tavrine'."},
      {u"remove /port:\"IP_10.0.0.5\"", 2, true, "Failed to remove port 'IP_10.0.0.5'."},
      {u"remove /port:\"IP_10.0.0.5\"", 1, true, "Removed port 'IP_10.0.0.5'."},
      // The first switch with a value chooses the text.
      {u"remove /printer:\"\" /driver:\"D\"", 0, true, "Removing driver 'D'..."},
      {u"createtavrinetcpipport /name:\"\" /ipaddress:\"10.0.0.5\"", 2, true,
       "Failed to create Tavrine TCP/IP port ''."},
      {u"createtavrinetcpipport /name:\"P\"", 1, true, "Created Tavrine TCP/IP port 'P'."},
      {u"createtcpport /name:\"P\"", 1, true, ""},
      {u"configtls /name:\"P\"", 0, true, ""},
      {u"remove /mname:\"X\"", 0, true, ""},
      {u"nothing here", 0, true, ""},
  };
  ScriptEngine engine;
  for (const auto &c : cases) {
    EXPECT_EQ(c.text, Narrow(engine.GetLineDescription(OString(c.line), nullptr, 0, c.state, c.withName)))
        << Narrow(OString(c.line)) << " state " << c.state;
  }
}

TEST_F(LineDescriptionTest, FilePathsAreShortenedToTheWidthLeftBesideTheText) {
  FixedWidthMeasure measure;
  ScriptEngine engine;
  OString line(u"remove /file:\"C:\\aaaaa\\bbbbb\\ccccc\\file.txt\"");
  // "Removing file '%1'..." takes 210 pixels; the path 290, without its last folder
  // 270, without two 210, without all three 150.
  const char *whole = "Removing file 'C:\\aaaaa\\bbbbb\\ccccc\\file.txt'...";
  const struct {
    int width;
    const char *text;
  } cases[] = {
      {0, whole},
      {500, whole},
      {499, "Removing file 'C:\\aaaaa\\bbbbb\\...\\file.txt'..."},
      {480, "Removing file 'C:\\aaaaa\\bbbbb\\...\\file.txt'..."},
      {479, "Removing file 'C:\\aaaaa\\...\\file.txt'..."},
      {419, "Removing file 'C:\\...\\file.txt'..."},
      {360, "Removing file 'C:\\...\\file.txt'..."},
      // Nothing fits: the path stays whole.
      {359, whole},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.text, Narrow(engine.GetLineDescription(line, &measure, c.width, 0, true))) << c.width;
  }
  EXPECT_EQ(whole, Narrow(engine.GetLineDescription(line, nullptr, 100, 0, true)));
}

TEST(CompactPathTest, FoldersGiveWayFromTheLastTowardsTheFirst) {
  FixedWidthMeasure measure;
  OString path(u"C:\\aaaaa\\bbbbb\\ccccc\\file.txt");
  EXPECT_EQ("C:\\aaaaa\\bbbbb\\ccccc\\file.txt", Narrow(CompactPathToWidth(path, &measure, 290)));
  EXPECT_EQ("C:\\aaaaa\\bbbbb\\...\\file.txt", Narrow(CompactPathToWidth(path, &measure, 289)));
  EXPECT_EQ("C:\\aaaaa\\...\\file.txt", Narrow(CompactPathToWidth(path, &measure, 210)));
  EXPECT_EQ("C:\\...\\file.txt", Narrow(CompactPathToWidth(path, &measure, 150)));
  EXPECT_EQ("C:\\aaaaa\\bbbbb\\ccccc\\file.txt", Narrow(CompactPathToWidth(path, &measure, 149)));
  EXPECT_EQ("C:\\aaaaa\\bbbbb\\ccccc\\file.txt", Narrow(CompactPathToWidth(path, nullptr, 10)));
  EXPECT_EQ("file.txt", Narrow(CompactPathToWidth(OString(u"file.txt"), &measure, 20)));
}

}  // namespace
}  // namespace engine_test
