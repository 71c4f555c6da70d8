#include "runner/update_preparation.h"
#include "support/fake_update_library.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::update::LoadFailure;
using Read = platform::update::UpdateSettings::Read;
using runner_test::FakeLibraryState;
using runner_test::FakeUpdateLibraryLoader;

class StoredSettings : public platform::update::UpdateSettings {
 public:
  explicit StoredSettings(Read read) : _read(read) {}
  Read readCheckForUpdates() const override { return _read; }

 private:
  Read _read;
};

int guardAnswer() {
  return 1;
}

// What a run of the three preparations logs, for one loader outcome.
struct LoaderCase {
  const char *name;
  std::optional<LoadFailure> failure;
  bool hasAppDetails, hasAutomaticCheck, hasCanShutdown;
  QStringList lines;
  int aliveAfter;  // libraries that stay loaded
};

void PrintTo(const LoaderCase &c, std::ostream *os) {
  *os << c.name;
}

class UpdatePreparationRun : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(UpdatePreparationRun, LogsEachStepAndKeepsOnlyWhatWorked) {
  const LoaderCase &c = GetParam();
  FakeLibraryState state;
  state.hasAppDetails = c.hasAppDetails;
  state.hasAutomaticCheck = c.hasAutomaticCheck;
  state.hasCanShutdown = c.hasCanShutdown;
  FakeUpdateLibraryLoader loader(state, c.failure);
  StoredSettings settings(Read::NotFound);
  QStringList lines;
  {
    // Lines for the application log alone are marked "log: ".
    runner::UpdatePreparation preparation(
        loader, settings, [&lines](const QString &l) { lines.append(l); },
        [&lines](const QString &l) { lines.append(QStringLiteral("log: ") + l); });
    preparation.setUpdaterAppDetails(QStringLiteral("2.4.5+2.4.5"));
    preparation.enableAutomaticUpdateCheckOnFirstRun();
    preparation.installUnsavedDocumentGuard(&guardAnswer);
    preparation.logSkippedSteps();
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(state.alive, c.aliveAfter);
  }
  EXPECT_EQ(state.alive, 0);
}

// A library that cannot be loaded is named once, in this system's terms, with every
// step it made skip: in the application log alone, since a build without it (the Linux
// build) is not failing.
const QString kNotLoadable[] = {
    QStringLiteral(
        "log: [WinSparkle] no loadable update library (WinSparkle.dll) in the program's folder: this "
        "build has no update check; app version left as is, skip default enable, unsaved-document "
        "guard not installed."),
};

INSTANTIATE_TEST_SUITE_P(
    Loaders, UpdatePreparationRun,
    ::testing::Values(
        LoaderCase{"AllEntries",
                   std::nullopt,
                   true,
                   true,
                   true,
                   {QStringLiteral("[WinSparkle] app version set to 2.4.5 (build suffix stripped)."),
                    QStringLiteral("[WinSparkle] automatic update check defaulted to ON (first run)."),
                    QStringLiteral("[WinSparkle] unsaved-document guard installed.")},
                   2},
        LoaderCase{"NotLoadable", LoadFailure::NotLoadable, true, true, true, {kNotLoadable[0]}, 0},
        LoaderCase{"NoProgramPath",
                   LoadFailure::ProgramPathUnknown,
                   true,
                   true,
                   true,
                   {QStringLiteral(
                       "[WinSparkle] the program's own path cannot be read from /proc/self/exe: this build "
                       "has no update check; app version left as is, skip default enable, "
                       "unsaved-document guard not installed.")},
                   0},
        LoaderCase{
            "NoDirectory",
            LoadFailure::NoDirectory,
            true,
            true,
            true,
            {QStringLiteral("[WinSparkle] the program's path has no folder: this build has no update check; "
                            "app version left as is, skip default enable, unsaved-document guard not "
                            "installed.")},
            0},
        LoaderCase{
            "NoAppDetails",
            std::nullopt,
            false,
            true,
            true,
            {QStringLiteral("[WinSparkle] win_sparkle_set_app_details missing; app version left as is."),
             QStringLiteral("[WinSparkle] automatic update check defaulted to ON (first run)."),
             QStringLiteral("[WinSparkle] unsaved-document guard installed.")},
            1},
        LoaderCase{
            "NoEntries",
            std::nullopt,
            false,
            false,
            false,
            {QStringLiteral("[WinSparkle] win_sparkle_set_app_details missing; app version left as is."),
             QStringLiteral("[WinSparkle] win_sparkle_set_automatic_check_for_updates missing; skip "
                            "default enable."),
             QStringLiteral("[WinSparkle] win_sparkle_set_can_shutdown_callback missing; unsaved-document "
                            "guard not installed.")},
            0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UpdatePreparation, LibraryIsGivenTheCompanyNameAndVersionWithoutBuildSuffix) {
  FakeLibraryState state;
  FakeUpdateLibraryLoader loader(state);
  StoredSettings settings(Read::NotFound);
  runner::UpdatePreparation preparation(loader, settings, {});
  preparation.setUpdaterAppDetails(QStringLiteral("2.4.5+2.4.5+extra"));
  EXPECT_EQ(state.appDetails, (QStringList{QStringLiteral("Zantor Electronics Co., Ltd."),
                                           QStringLiteral("ZANTOR"), QStringLiteral("2.4.5")}));
}

TEST(UpdatePreparation, EmptyVersionLoadsNothing) {
  FakeLibraryState state;
  FakeUpdateLibraryLoader loader(state);
  StoredSettings settings(Read::NotFound);
  QStringList lines;
  runner::UpdatePreparation preparation(loader, settings, [&lines](const QString &l) { lines.append(l); });
  preparation.setUpdaterAppDetails(QStringLiteral("+2.4.5"));
  EXPECT_EQ(state.loads, 0);
  EXPECT_TRUE(state.appDetails.isEmpty());
  EXPECT_EQ(lines,
            QStringList{QStringLiteral("[WinSparkle] build version is empty; app version left as is.")});
}

// A stored value is the user's choice, whatever it holds; a settings file that
// cannot be read is not taken for a first run either.
TEST(UpdatePreparation, FirstRunDefaultOnlyWithoutStoredValue) {
  for (const Read read : {Read::Found, Read::Failed}) {
    FakeLibraryState state;
    FakeUpdateLibraryLoader loader(state);
    StoredSettings settings(read);
    QStringList lines;
    runner::UpdatePreparation preparation(loader, settings, [&lines](const QString &l) { lines.append(l); });
    preparation.enableAutomaticUpdateCheckOnFirstRun();
    EXPECT_EQ(state.loads, 0);
    EXPECT_FALSE(state.automaticCheck.has_value());
    EXPECT_TRUE(lines.isEmpty());
  }
  FakeLibraryState state;
  FakeUpdateLibraryLoader loader(state);
  StoredSettings settings(Read::NotFound);
  runner::UpdatePreparation preparation(loader, settings, {});
  preparation.enableAutomaticUpdateCheckOnFirstRun();
  EXPECT_EQ(state.automaticCheck, 1);
  EXPECT_EQ(state.alive, 0) << "the first-run step frees the library again";
}

TEST(UpdatePreparation, GuardInstallsTheGivenCallback) {
  FakeLibraryState state;
  FakeUpdateLibraryLoader loader(state);
  StoredSettings settings(Read::NotFound);
  runner::UpdatePreparation preparation(loader, settings, {});
  preparation.installUnsavedDocumentGuard(&guardAnswer);
  EXPECT_EQ(state.canShutdown, &guardAnswer);
  EXPECT_EQ(state.alive, 1);
}

}  // namespace
