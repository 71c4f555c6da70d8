// The fixture's German language library carries what the program's own resources carry:
// the wizard's pictures and every dialog with the same id and the same controls.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_system.h"
#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "ui/app_strings.h"
#include "ui/framework/dialog.h"

namespace {

// The ids of the DIALOGEX resources of a resource script.
std::set<int> DialogIds(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::set<int> ids;
  static const std::regex dialog(R"(^\s*(\d+)\s+DIALOGEX\b)", std::regex::multiline);
  std::string all = text.str();
  for (std::sregex_iterator at(all.begin(), all.end(), dialog), end; at != end; ++at) {
    ids.insert(std::stoi((*at)[1]));
  }
  return ids;
}

class LanguageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = std::string(corvane_test::TestCertificatesDir()) + "/archive/Corvane[deu].dll";
    char pattern[] = "/tmp/corvane-language-XXXXXX";
    root_ = ::mkdtemp(pattern);
    system_ = win::sim::SimSystem::Create(root_, win::sim::MachineDescription{});
    scope_ = std::make_unique<win::ScopedSystem>(system_);
    std::filesystem::copy_file(library_, system_->HostPath(u"C:\\deu.dll"));
  }
  void TearDown() override {
    scope_.reset();
    system_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string library_;
  std::string root_;
  std::shared_ptr<win::sim::SimSystem> system_;
  std::unique_ptr<win::ScopedSystem> scope_;
};

TEST_F(LanguageLibraryTest, CarriesThePicturesStringsAndDialogsOfTheProgram) {
  win::HMODULE german = win::modules().LoadLibraryExW(u"C:\\deu.dll", nullptr, win::LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(german, nullptr);
  win::WCHAR text[128] = {};
  ASSERT_GT(win::modules().LoadStringW(german, 102, text, 128), 0);
  EXPECT_EQ(std::u16string(text), u"Tavrine Corvane (Deutsch)");
  if (!win::modules().FindResourceW(german, win::MAKEINTRESOURCEW(144), win::RT_BITMAP)) {
    GTEST_SKIP() << "this build made the library without the resource compiler (strings only)";
  }
  // The watermark and the header picture, at the sizes the wizard's frame has room for.
  struct Picture {
    int id, width, height;
  } pictures[] = {{144, 164, 314}, {145, 49, 49}};
  for (const auto &p : pictures) {
    SCOPED_TRACE(p.id);
    win::HBITMAP bitmap =
        win::user().LoadBitmapW(german, win::MAKEINTRESOURCEW(static_cast<win::WORD>(p.id)));
    ASSERT_NE(bitmap, nullptr);
    win::BITMAP info{};
    ASSERT_GT(win::user().GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, p.width);
    EXPECT_EQ(info.bmHeight, p.height);
  }

  // The same dialogs as the program, by id, each with the same controls.
  const std::string source = corvane_test::TestSourceDataDir();
  std::set<int> program = DialogIds(source + "/../ui/program/resources/Corvane.dialogs.rc");
  std::set<int> translated = DialogIds(source + "/language/Corvane_deu.dialogs.rc");
  EXPECT_EQ(program, translated);
  for (int id : program) {
    SCOPED_TRACE(id);
    win::HRSRC resource = win::modules().FindResourceW(
        german, win::MAKEINTRESOURCEW(static_cast<win::WORD>(id)), win::RT_DIALOG);
    ASSERT_NE(resource, nullptr);
    win::sim::DialogTemplate parsed;
    const void *data = win::modules().LockResource(win::modules().LoadResource(german, resource));
    ASSERT_TRUE(win::sim::ParseDialogTemplate(static_cast<const win::BYTE *>(data),
                                              win::modules().SizeofResource(german, resource), parsed));
    // The scripts' umlauts arrive as such (not as the bytes of another code page).
    if (id == 136) {
      ASSERT_FALSE(parsed.items.empty());
      EXPECT_EQ(u"Geben Sie einen Namen f\u00fcr diesen Drucker ein.", parsed.items[0].text);
    }
  }
  win::modules().FreeLibrary(german);
}

// A dialog comes from the library that has it: the language library, else the program.
TEST_F(LanguageLibraryTest, DialogsComeFromTheLanguageLibraryWhereItHasThem) {
  win::HMODULE german = win::modules().LoadLibraryExW(u"C:\\deu.dll", nullptr, win::LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(german, nullptr);
  if (!win::modules().FindResourceW(german, win::MAKEINTRESOURCEW(143), win::RT_DIALOG)) {
    GTEST_SKIP() << "this build made the library without the resource compiler (strings only)";
  }
  EXPECT_EQ(german, CDialog(143, german).GetTemplateModule());
  EXPECT_EQ(win::modules().GetModuleHandleW(nullptr), CDialog(9999, german).GetTemplateModule());
  EXPECT_EQ(win::modules().GetModuleHandleW(nullptr), CDialog(143).GetTemplateModule());
  win::modules().FreeLibrary(german);
}

// The texts of the port, components, identification, removal and upgrade pages and of
// their questions: each in German, with the placeholders of the English text.
TEST_F(LanguageLibraryTest, TranslatesThePagesTextsKeepingTheirPlaceholders) {
  win::HMODULE german = win::modules().LoadLibraryExW(u"C:\\deu.dll", nullptr, win::LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(german, nullptr);
  if (!win::modules().FindResourceW(german, win::MAKEINTRESOURCEW(144), win::RT_BITMAP)) {
    GTEST_SKIP() << "this build made the library without the resource compiler (strings only)";
  }
  std::vector<std::uint32_t> ids = {103, 104, 105, 106, 107, 108, 109, 110, 120, 121, 123, 130, 133, 134,
                                    135, 136, 137, 138, 147, 148, 149, 150, 151, 154, 172, 186, 187, 188,
                                    321, 322, 323, 324, 325, 326, 327, 328, 329, 332, 401, 402};
  for (std::uint32_t id = 141; id <= 146; ++id) {
    ids.push_back(id);
  }
  for (std::uint32_t id = 301; id <= 320; ++id) {
    if (id != 317 && id != 318) {
      ids.push_back(id);
    }
  }
  static const std::regex placeholder("%[0-9]");
  auto placeholders = [](const std::string &text) {
    std::multiset<std::string> found;
    for (std::sregex_iterator at(text.begin(), text.end(), placeholder), end; at != end; ++at) {
      found.insert(at->str());
    }
    return found;
  };
  for (std::uint32_t id : ids) {
    SCOPED_TRACE(id);
    const char *english = app_strings::EnglishText(id);
    ASSERT_NE(english, nullptr);
    win::WCHAR text[1024] = {};
    ASSERT_GT(win::modules().LoadStringW(german, id, text, 1024), 0);
    const std::string translated = win::Utf16ToUtf8(text);
    EXPECT_NE(english, translated);
    EXPECT_EQ(placeholders(english), placeholders(translated)) << translated;
  }
  // Read in the library's code page: the umlauts arrive as such.
  win::WCHAR text[128] = {};
  ASSERT_GT(win::modules().LoadStringW(german, 402, text, 128), 0);
  EXPECT_EQ(std::u16string(u"Dieser Anschluss unterst\u00fctzt keine Konfiguration."), std::u16string(text));
  win::modules().FreeLibrary(german);
}

}  // namespace
