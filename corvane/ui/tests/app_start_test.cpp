// The start-up around the command line: the spooler, the label software's service,
// the language library, the firm's machine key and the program's own folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/registry_key.h"
#include "app_fixture.h"
#include "ddz_writer.h"
#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_sddl.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_security.h"

namespace app_test {
namespace {

// Starts the application on simulated machines whose services, language, archive, registry keys
// and folder owners are set beforehand, then checks what the run did and what it left behind.
// Times come from the manual clock, so a wait of thirty seconds is an exact number and costs no
// real time. RecordServices hooks the system that exists when it is called, so it belongs after
// MakeAppSystem and before RunApp. The fixture's lists, transitions_ and starts_, outlive a change
// of system and are cleared by the tests that start several.
class AppStartTest : public AppFixture {
 protected:
  // Every time a service came to rest, in order ("Orvello 1", "Orvello 4").
  void RecordServices() {
    // The state is written as its Windows number, 1 for stopped and 4 for running, so a stop
    // followed by a start reads "Orvello 1", "Orvello 4".
    system().SetServiceHook([this](std::u16string_view name, win::DWORD state) {
      transitions_.push_back(win::Utf16ToUtf8(std::u16string(name)) + " " + std::to_string(state));
    });
  }
  // The program's archive with the given entries (name, content).
  void PutArchive(const std::vector<std::pair<std::string, std::vector<unsigned char>>> &entries) {
    std::vector<ddzpack::Entry> list;
    for (const auto &[name, content] : entries) {
      ddzpack::Entry entry;
      entry.name = name;
      entry.content = content;
      // A fixed time stamp keeps the archive's bytes the same whenever the test runs.
      entry.dosDate = ddzpack::DosDate(2024, 5, 6);
      entry.dosTime = ddzpack::DosTime(7, 8, 10);
      list.push_back(entry);
    }
    auto archive = ddzpack::BuildArchive(list);
    WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ddz",
              std::string(archive.begin(), archive.end()));
  }
  // The library carries just two texts: 102, which serves as title and caption, and 153, the
  // missing-file message whose %1 becomes the path. A run on a missing command file shows both in
  // one box.
  static std::vector<unsigned char> GermanLibrary() {
    return win::sim::BuildPeWithResources(win::sim::BuildStringTable(
        {{102, "Tavrine Corvane (Deutsch)"}, {153, "Die Datei '%1' ist nicht vorhanden."}}));
  }
  // Returns the owner's SID as text, or an empty string when the query fails, which matches none
  // of the expected SIDs.
  std::string OwnerOf(const std::u16string &path) {
    void *owner = nullptr, *descriptor = nullptr;
    if (win::security().GetNamedSecurityInfoW(path.c_str(), win::SE_FILE_OBJECT,
                                              win::OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                              nullptr, &descriptor) != 0) {
      return "";
    }
    win::LPWSTR text = nullptr;
    // The owner pointer points into the descriptor, so the descriptor may be freed only after the
    // SID has been turned into text. The text is an allocation of its own and is freed separately.
    win::security().ConvertSidToStringSidW(owner, &text);
    std::string sid = win::Utf16ToUtf8(text);
    win::security().LocalFree(text);
    win::security().LocalFree(descriptor);
    return sid;
  }
  std::vector<std::string> transitions_;
};

TEST_F(AppStartTest, AStoppedSpoolerIsStartedBeforeTheCommandRuns) {
  // With a start time of 2500 ms and a look once a second, the looks at 1000 and 2000 ms find the
  // service still starting and the one at 3000 ms finds it running, hence 3000 and not 2500 below.
  MakeAppSystem(AppMachine({.state = 1, .startMs = 2500}));
  RecordServices();
  // Read after the system is set up, so only the time the run itself spends waiting is counted.
  const win::ULONGLONG start = clock_->GetTickCount64();
  RunApp(Quoted() + " remove /all");
  ASSERT_EQ(1u, starts_.size());
  EXPECT_EQ(std::vector<std::string>{"Spooler 4"}, transitions_);
  EXPECT_EQ(3000u, clock_->GetTickCount64() - start);  // polled once a second
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AppStartTest, ASpoolerThatNeverStartsEndsTheRunBeforeAnythingElse) {
  struct Case {
    const char *name;
    win::sim::ServiceDescription spooler;
    bool withSpooler;
    const char *text;
    win::ULONGLONG waitedMs;
  };
  // A service that accepts the start but never comes up uses the whole limit of 30000 ms. A
  // refused start is reported at once, with no time on the clock and a text about privileges in
  // place of the one about the spooler.
  const Case cases[] = {
      {"never starts", {.state = 1, .neverStarts = true}, true, "Print Spooler failed to start.", 30000},
      {"access denied",
       {.state = 1, .accessDenied = true},
       true,
       "Administrative privileges are required to use this utility.",
       0},
  };
  for (const Case &c : cases) {
    // Orvello is running and would take 1000 ms to stop, so touching it would show twice, as a
    // transition and as extra time on the clock.
    MakeAppSystem(AppMachine(c.spooler, {{.state = 4, .stopMs = 1000}}));
    RecordServices();
    transitions_.clear();
    starts_.clear();
    const win::ULONGLONG start = clock_->GetTickCount64();
    RunApp(Quoted() + " remove /all");
    EXPECT_TRUE(starts_.empty()) << c.name;
    auto boxes = Boxes();
    ASSERT_EQ(1u, boxes.size()) << c.name;
    EXPECT_EQ(c.text, boxes[0].text) << c.name;
    EXPECT_EQ("Tavrine Corvane", boxes[0].caption) << c.name;
    EXPECT_EQ(win::MB_ICONERROR, boxes[0].type) << c.name;
    EXPECT_EQ(c.waitedMs, clock_->GetTickCount64() - start) << c.name;
    // Orvello was never touched.
    EXPECT_TRUE(transitions_.empty()) << c.name;
    // The flag has to stay false here: it stands for a service the program stopped itself and
    // still has to start again.
    EXPECT_FALSE(app_->orvelloStopped) << c.name;
  }
}

TEST_F(AppStartTest, OrvelloIsStoppedForTheRunAndStartedAgainAtItsEnd) {
  // The spooler already runs and so adds no transition; the expected list holds Orvello's stop and
  // start and nothing else.
  MakeAppSystem(AppMachine({.state = 4}, {{.state = 4, .startMs = 1500, .stopMs = 2000}}));
  RecordServices();
  RunApp(Quoted() + " remove /all");
  ASSERT_EQ(1u, starts_.size());
  EXPECT_EQ((std::vector<std::string>{"Orvello 1", "Orvello 4"}), transitions_);
  // The flag is down again after the restart, so a false value at the end of a run does not by
  // itself mean that the service was left alone. The transitions tell the two apart.
  EXPECT_FALSE(app_->orvelloStopped);

  // A service that never stops: ten polls, then the run goes on.
  MakeAppSystem(AppMachine({.state = 4}, {{.state = 4, .neverStops = true}}));
  starts_.clear();
  const win::ULONGLONG start = clock_->GetTickCount64();
  RunApp(Quoted() + " remove /all");
  EXPECT_EQ(1u, starts_.size());
  // A lower bound is enough: ten looks a second apart make 10000 ms, and the test leaves room for
  // other waiting in the run.
  EXPECT_GE(clock_->GetTickCount64() - start, 10000u);

  // A service the user had stopped is neither stopped nor started.
  MakeAppSystem(AppMachine({.state = 4}, {{.state = 1, .startMs = 1000}}));
  RecordServices();
  // The list still holds the first block's stop and start, which would fail the check for no
  // transitions.
  transitions_.clear();
  starts_.clear();
  RunApp(Quoted() + " remove /all");
  EXPECT_EQ(1u, starts_.size());
  EXPECT_TRUE(transitions_.empty());
  EXPECT_FALSE(app_->orvelloStopped);

  // No Orvello at all: the run goes on.
  MakeAppSystem(AppMachine());
  starts_.clear();
  RunApp(Quoted() + " remove /all");
  EXPECT_EQ(1u, starts_.size());
  EXPECT_FALSE(app_->orvelloStopped);
  EXPECT_TRUE(Boxes().empty());
}

// The command file is missing in every case, so each run ends in a message box whose caption and
// text show which language's strings were in use.
TEST_F(AppStartTest, TheUsersLanguagePicksTheLibraryFromTheProgramsArchive) {
  struct Case {
    const char *name;
    const char *language;
    bool withGerman;
    const char *caption;
    const char *text;
    bool libraryExtracted;
  };
  const Case cases[] = {
      {"German", "DEU", true, "Tavrine Corvane (Deutsch)", "Die Datei 'C:\\none.txt' ist nicht vorhanden.",
       true},
      {"English", "ENU", true, "Tavrine Corvane", "The file 'C:\\none.txt' doesn't exist.", false},
      {"German missing from the archive", "DEU", false, "Tavrine Corvane",
       "The file 'C:\\none.txt' doesn't exist.", false},
  };
  for (const Case &c : cases) {
    win::sim::MachineDescription machine = AppMachine();
    // The machine reports "DEU" while the archive entry is named "[deu]", so the entry is found
    // without regard to case.
    machine.languageAbbreviation = c.language;
    MakeAppSystem(machine);
    if (c.withGerman) {
      PutArchive({{"Corvane[deu].dll", GermanLibrary()}});
    } else {
      // The French entry holds the German library on purpose: if any library at hand were taken,
      // the caption would turn German and the case would fail.
      PutArchive({{"Corvane[fra].dll", GermanLibrary()}});
    }
    RunApp(Quoted() + " @C:\\none.txt");
    auto boxes = Boxes();
    ASSERT_EQ(1u, boxes.size()) << c.name;
    EXPECT_EQ(c.caption, boxes[0].caption) << c.name;
    EXPECT_EQ(c.text, boxes[0].text) << c.name;
    // The path stays set after the run although the file is gone, which lets the test tell a
    // library that was extracted and removed from one that never was.
    EXPECT_EQ(c.libraryExtracted, app_->languageLibraryPath.GetLength() > 0) << c.name;
    // Unloaded and deleted at the end; an English run never made a temporary file.
    EXPECT_EQ(nullptr, app_->languageLibrary) << c.name;
    if (c.libraryExtracted) {
      EXPECT_FALSE(Exists(app_->languageLibraryPath.GetWide())) << c.name;
    }
    const std::string temp = HostPath(u"C:\\ProgramData\\Tavrine\\Drivers\\Temp");
    bool anyTv = false;
    // An English run may never create the folder, and a directory iterator on a missing folder
    // throws.
    if (std::filesystem::exists(temp)) {
      for (const auto &file : std::filesystem::directory_iterator(temp)) {
        // The rfind from position 0 is a test for the prefix "tv#", the start of the extracted
        // library's temporary name.
        anyTv = anyTv || file.path().filename().string().rfind("tv#", 0) == 0;
      }
    }
    EXPECT_FALSE(anyTv) << c.name;
  }
}

TEST_F(AppStartTest, TheFirmsMachineKeyIsDeletedWhenEmpty) {
  // The 32-bit program on 64-bit Windows works in the 64-bit view.
  struct Case {
    const char *name;
    bool withSubkey;
    bool keptAfter;
  };
  const Case cases[] = {{"no subkeys", false, false}, {"a subkey", true, true}};
  for (const Case &c : cases) {
    MakeAppSystem(AppMachine());
    {
      // The same view number is given here and to RegistryKeyExists below; with different views
      // the two calls could look at different keys.
      RegistryKey key(2);
      ASSERT_TRUE(key.Create(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific")));
      if (c.withSubkey) {
        RegistryKey sub(2);
        ASSERT_TRUE(sub.Create(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific\\Corvane")));
      }
    }
    RunApp(Quoted() + " remove /all");
    EXPECT_EQ(c.keptAfter,
              RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific"), 2))
        << c.name;
    if (c.withSubkey) {
      // Administrators hold an explicit full-access entry on the key and its subkey,
      // beside what the keys inherit.
      for (const char16_t *path :
           {u"SOFTWARE\\Tavrine Scientific", u"SOFTWARE\\Tavrine Scientific\\Corvane"}) {
        const std::string dacl = win::Utf16ToUtf8(win::sim::RegistryKeyDaclSddl(
            win::registry(), win::HKEY_LOCAL_MACHINE, path, win::KEY_WOW64_64KEY));
        // The list must begin with an explicit entry giving Administrators full access, inherited
        // by subkeys, and go on with an inherited entry, marked ID. What follows is left open
        // because it depends on the parent key.
        EXPECT_EQ(0u, dacl.find("D:(A;CI;KA;;;BA)(A;CIID;")) << dacl;
      }
    }
  }
}

TEST_F(AppStartTest, AFolderAStandardUserPlantedIsSetAsideNotUsed) {
  PutArchive({{"CommandLine[enu].html", {'o', 'k'}}});
  const std::u16string temp = u"C:\\ProgramData\\Tavrine\\Corvane\\Temp";
  // The planted file has the very name the help page will be written under, so using the folder as
  // it stands would overwrite it.
  WriteHost(temp + u"\\Corvane-CommandLine.html", "planted");
  // The SID is that of an ordinary account. The owner is what marks the folder as foreign, and the
  // later check for S-1-5-32-544, the Administrators group, shows that a new folder has taken its
  // place.
  ASSERT_TRUE(system().SetFileOwner(temp, u"S-1-5-21-1004336348-1177238915-682003330-1001"));
  RunApp(Quoted() + " /?");
  EXPECT_EQ("S-1-5-32-544", OwnerOf(temp));
  EXPECT_EQ("ok", ReadHost(temp + u"\\Corvane-CommandLine.html"));
  // The planted folder is kept aside as it was.
  EXPECT_EQ("planted", ReadHost(temp + u".untrusted-00000000\\Corvane-CommandLine.html"));
  // The folder made anew lets only Administrators and SYSTEM in.
  EXPECT_EQ("D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)",
            win::Utf16ToUtf8(win::sim::FileDaclSddl(win::security(), temp.c_str())));

  // An owner higher up counts too: a user's "Tavrine" folder is set aside whole.
  MakeAppSystem(AppMachine());
  // The new machine starts without the archive, so it is put in place again.
  PutArchive({{"CommandLine[enu].html", {'o', 'k'}}});
  WriteHost(temp + u"\\Corvane-CommandLine.html", "planted");
  // Only the upper folder changes owner here; the Temp folder below it is left as it was made. The
  // whole tree is therefore moved, and the planted file turns up under the renamed top folder with
  // its inner path unchanged.
  ASSERT_TRUE(system().SetFileOwner(u"C:\\ProgramData\\Tavrine", u"S-1-5-21-1-2-3-1001"));
  RunApp(Quoted() + " /?");
  EXPECT_EQ("S-1-5-32-544", OwnerOf(u"C:\\ProgramData\\Tavrine"));
  EXPECT_EQ("ok", ReadHost(temp + u"\\Corvane-CommandLine.html"));
  EXPECT_EQ(
      "planted",
      ReadHost(u"C:\\ProgramData\\Tavrine.untrusted-00000000\\Corvane\\Temp\\Corvane-CommandLine.html"));
}

// The library is code that gets loaded, so its folder is held to the same rule about owners as the
// help page's, although it is a different one, under Drivers.
TEST_F(AppStartTest, TheLanguageLibraryIsNotLoadedFromAUserOwnedFolder) {
  win::sim::MachineDescription machine = AppMachine();
  machine.languageAbbreviation = "DEU";
  MakeAppSystem(machine);
  PutArchive({{"Corvane[deu].dll", GermanLibrary()}});
  const std::u16string temp = u"C:\\ProgramData\\Tavrine\\Drivers\\Temp";
  WriteHost(temp + u"\\readme.txt", "planted");
  ASSERT_TRUE(system().SetFileOwner(temp, u"S-1-5-21-1-2-3-1001"));
  RunApp(Quoted() + " @C:\\none.txt");
  // The extracted file still lies at the usual path. That the folder there is a new one follows
  // from its owner and from the missing readme.txt.
  EXPECT_EQ(0, Narrow(app_->languageLibraryPath).rfind("C:\\ProgramData\\Tavrine\\Drivers\\Temp\\tv#", 0));
  EXPECT_EQ("S-1-5-32-544", OwnerOf(temp));
  EXPECT_FALSE(Exists(temp + u"\\readme.txt"));
  ASSERT_EQ(1u, Boxes().size());
  // The German caption shows that the library was loaded from the new folder, not given up because
  // of the planted one.
  EXPECT_EQ("Tavrine Corvane (Deutsch)", Boxes()[0].caption);
}

// The other tests build their archives in memory; this one takes the packed Corvane.ddz of the
// test package, so it also covers the real library and page inside it.
TEST_F(AppStartTest, TheFixtureArchiveCarriesTheGermanLibraryAndTheHelpPage) {
  const std::string archive = ReadHostFile(std::string(corvane_test::TestPackageDir()) + "/Corvane.ddz");
  // ReadHostFile returns an empty text for a file it cannot open, so a missing archive would
  // otherwise show up only as a puzzling English caption.
  ASSERT_FALSE(archive.empty());
  // German: the box's caption is string 102 of the archive's library.
  win::sim::MachineDescription machine = AppMachine();
  machine.languageAbbreviation = "DEU";
  MakeAppSystem(machine);
  WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ddz", archive);
  RunApp(Quoted() + " @C:\\none.txt");
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Tavrine Corvane (Deutsch)", Boxes()[0].caption);
  EXPECT_EQ("Die Datei 'C:\\none.txt' ist nicht vorhanden.", Boxes()[0].text);

  // "/?" shows the archive's help page.
  MakeAppSystem(AppMachine());
  WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ddz", archive);
  RunApp(Quoted() + " /?");
  const std::string page = ReadHost(u"C:\\ProgramData\\Tavrine\\Corvane\\Temp\\Corvane-CommandLine.html");
  // Both files are compared as whole texts. A change to the source page therefore needs the
  // archive packed again, or this check fails.
  EXPECT_EQ(ReadHostFile(std::string(corvane_test::TestSourceDataDir()) + "/archive/CommandLine[enu].html"),
            page);
}

}  // namespace
}  // namespace app_test
