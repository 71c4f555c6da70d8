// The unattended starts of the wizard (/autodetect, "upgrade /oem", "remove /all") that
// fail: the user sees the box a failed silent command shows, the program ends with a
// failure, and the system is as the run found it.
#include <functional>
#include <sstream>

#include "remove_fixture.h"
#include "system_dump.h"

namespace app_test {
namespace {

class UnattendedFailureTest : public RemoveFixture {
 protected:
  // The whole-system dump without the program's own settings file, which every wizard
  // run writes.
  std::string Dump() {
    std::istringstream in(engine_test::DumpSimulatedSystem(sim_->root()));
    std::string out;
    for (std::string line; std::getline(in, line);) {
      if (line.find("Corvane.ini") == std::string::npos && line.find("CORVANE.INI") == std::string::npos) {
        out += line + "\n";
      }
    }
    return out;
  }
  void RemoveFromPackage(const std::u16string &name) {
    ASSERT_TRUE(
        win::files().DeleteFileW((std::u16string(engine_test::kPackageFolder) + u"\\" + name).c_str()))
        << win::Utf16ToUtf8(name);
  }
};

TEST_F(UnattendedFailureTest, AFailedUnattendedStartSaysSoAndEndsWithAFailure) {
  struct Case {
    const char *name;
    std::function<void()> prepare;
    std::string arguments;
  };
  const Case cases[] = {
      {"autodetect, the package lacks a file of the model",
       [this] {
         ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1' --port USB001 --desc 'Zantor ZT410'"))
             << winsimOutput_;
         RemoveFromPackage(u"x64\\ZT410.gpd");
       },
       "/autodetect /name:\"Auto\" /default"},
      {"oem upgrade, the package lacks a file of the model",
       [this] {
         FirmsKey();
         ASSERT_EQ(0, Winsim("mkversion '" + spool +
                             "tvuzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific' ProductVersion=6.1.0.1"))
             << winsimOutput_;
         ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool +
                             "tvuzp4.gpd," + spool + "tvuzt4.dll'"))
             << winsimOutput_;
         SetManufacturer("ZT410", "Zantor");
         ASSERT_EQ(0, Winsim("spooler add-printer A COM1: ZT410")) << winsimOutput_;
         RemoveFromPackage(u"x64\\ZT410.gpd");
       },
       "upgrade /oem:zp"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    InstallPackage();
    for (const char16_t *other : {u"ZD600.inf", u"ZQ300.inf"}) {
      RemoveFromPackage(other);
    }
    ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
    c.prepare();
    // A first silent run makes what every run makes (the event log's source, the
    // program's folders); the dump is taken after it.
    RunApp(Quoted() + " remove /printer:\"Nobody\"");
    PrepareWindows();
    const std::string before = Dump();
    const std::size_t boxesBefore = Boxes().size();
    StartWizard(Quoted() + " " + c.arguments);
    ASSERT_TRUE(WaitFor([&] { return ended_.load(); })) << "the unattended run waits for the user";
    WaitForEnd();
    EXPECT_EQ(CCorvaneApp::kExitFailed, app_->GetExitCode());
    const auto boxes = Boxes();
    EXPECT_EQ(boxesBefore + 1, boxes.size());
    EXPECT_EQ(
        "The operation could not be completed.  It may be necessary to restart the system before performing "
        "this operation.",
        boxes.size() > boxesBefore ? boxes.back().text : "");
    EXPECT_EQ("", engine_test::DumpDifference(before, Dump()));
  }
}

}  // namespace
}  // namespace app_test
