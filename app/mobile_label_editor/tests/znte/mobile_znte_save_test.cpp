/*
 * Checks how a label document is written to a .znte file and read back, including failed writes,
 * shared copies and desktop data that the phone does not model. The fixture points process-wide
 * state (clock, configuration, share folder) at values of its own and builds a label of two
 * shapes. Tests that save through the file picker set its answers first, because the save asks the
 * picker while it runs. They then compare the returned path, the document's record of its last
 * save and the decrypted file.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_znte_fixture.h"

#include "core/app_config.h"
#include "core/manual_clock.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_share_folder.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/rfid/mobile_rfid_share_policy.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {
using Json = nlohmann::ordered_json;

// The file's permission bits as the system keeps them.
int modeOf(const QString &path) {
  struct stat info {};
  // The mask drops the file type bits that st_mode also holds. A failed stat gives -1, which no
  // real mode can equal, so a missing file fails the comparison.
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
using Controller = MobileLabelContentEditorController;

// Every value under a password key, at any depth.
void passwordValuesOf(const Json &tree, std::vector<std::string> &out) {
  if (tree.is_object()) {
    for (auto it = tree.begin(); it != tree.end(); ++it) {
      // Only a string counts as a password value. Anything else under such a key is searched like
      // an ordinary subtree. Matches are appended to out, which is not cleared first.
      if (RfidPasswordCodec::isPasswordKey(it.key()) && it.value().is_string()) {
        out.push_back(it.value().get<std::string>());
      } else {
        passwordValuesOf(it.value(), out);
      }
    }
  } else if (tree.is_array()) {
    for (const auto &item : tree) {
      passwordValuesOf(item, out);
    }
  }
}
}  // namespace

// The load fixture with the shipped pass phrase, the manual clock, a share folder of its
// own and a label of a box and a text.
class ZnteSave : public ZnteLoadFixture {
 protected:
  ZnteSave() {
    // The clock is a member, so it already exists when the constructor body runs, and the
    // destructor unhooks it before it is destroyed.
    core::setClock(&clock);
    Json config = Json::object();
    config["rfidFieldKeyPassphrase"] = "QWMBLX.hgqs.nzco.tapwujmd.k7";
    const QString path = folder.filePath(QStringLiteral("zantor.json"));
    writeText(path, config.dump());
    core::AppConfig::Sources sources;
    sources.defaultsFile = path;
    // With the environment left out, the settings come from the file just written and not from the
    // machine running the tests.
    sources.useEnvironment = false;
    core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(sources));
    // The key is dropped after the configuration changes, here and in the destructor, so that one
    // made under another configuration does not carry over between tests.
    RfidPasswordCodec::_forgetKey();
    mobile_share_folder::setPathForTesting(shareRoot.filePath(QStringLiteral("share")));
    controller.document().setLabelWidth(50);
    controller.document().setLabelHeight(30);
    // The order matters: the box is written as element 0 and the text as element 1, and a later
    // test reads the letter spacing from element 1.
    auto box = std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 8, 6);
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 30, 10, 20, 6);
    text->textContent = QStringLiteral("Shelf 4");
    text->textLetterSpacing = 0.5;
    controller.document().setShapes({box, text});
  }
  // Undoes the process-wide settings. This has to happen in the destructor body, while the clock
  // and the temporary folders still exist, since members are destroyed only after it.
  ~ZnteSave() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    mobile_share_folder::setPathForTesting({});
    core::AppConfig::setCurrent(nullptr);
    RfidPasswordCodec::_forgetKey();
    core::setClock(nullptr);
  }

  std::optional<QString> save(bool share = false, bool redact = false) {
    // Runs the coroutine to completion, so a test can read the outcome on its next line. An empty
    // result means that no file was written, whether by cancel or by failure.
    return QCoro::waitFor(controller.document().saveToZnte(share, redact));
  }
  // Passwords come back decrypted, so tests can compare plain values. The open is checked with
  // EXPECT because ASSERT can only be used in a function returning void.
  static Json readDocument(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return RfidPasswordCodec::decryptTree(
        SerializationManager::decodeLabelJson(file.readAll().toStdString()));
  }

  // Stands still unless a test moves it, so two saves in a row see the same millisecond.
  core::ManualClock clock;
  QTemporaryDir shareRoot;
};

TEST_F(ZnteSave, TheFileNameIsTheLabelsWithUnsafeCharactersReplaced) {
  // Each unsafe character becomes one underscore, so nine of them give nine. Spaces are trimmed at
  // the ends but kept inside, and a name of spaces alone falls back to "label".
  const struct {
    const char *name;
    const char *file;
  } cases[] = {
      {"", "label.znte"},
      {"   ", "label.znte"},
      {"a/b:c", "a_b_c.znte"},
      {" Shelf ", "Shelf.znte"},
      {R"(\/:*?"<>|)", "_________.znte"},
      {"货架 1", "货架 1.znte"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MobileLabelDocument::znteFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file))
        << c.name;
  }
}

TEST_F(ZnteSave, LabelSettingsHaveTheDesktopKeysInOrder) {
  controller.document().setNumCols(2);
  controller.document().setColsGaps(3);
  controller.document().setPaperLeftMargin(2);
  // A paper width of 0 asks for a computed one: two columns of 50, one gap of 3 and a left margin
  // of 2 make the 105 expected below.
  controller.document().setPaperWidth(0);
  Json settings = controller.document().buildLabelSettingsForZnte();
  std::vector<std::string> keys;
  // The ordered JSON type iterates in insertion order, so comparing the key lists checks their
  // order as well as their presence.
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    keys.push_back(it.key());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"zoom",
                                            "labelWidth",
                                            "labelHeight",
                                            "printDirection",
                                            "numCols",
                                            "numRows",
                                            "colsGaps",
                                            "rowsGaps",
                                            "paperWidth",
                                            "paperLeftMargin",
                                            "isContinuousPaper",
                                            "paperShape",
                                            "paperCornerRadius",
                                            "labelSeparateType",
                                            "printMode",
                                            "printDensity",
                                            "printSpeed",
                                            "printAmount",
                                            "printCopies",
                                            "offsetTop",
                                            "offsetLeft",
                                            "fonts",
                                            "tphDpi"}));
  // Compared as text because the numbers 1 and 1.0 are equal as JSON values; only the dump shows
  // that a floating-point value was stored.
  EXPECT_EQ(settings["zoom"].dump(), "1.0");
  EXPECT_EQ(settings["paperWidth"], 105.0);
  EXPECT_EQ(settings["fonts"], Json::array());
  // A width that is set wins over the computed 105.
  controller.document().setPaperWidth(120);
  EXPECT_EQ(controller.document().buildLabelSettingsForZnte()["paperWidth"], 120.0);

  const struct {
    int dpi;
    int index;
  } dpis[] = {{203, 0}, {300, 1}, {600, 2}};
  // The file holds an index and not the resolution itself: 203 becomes 0, 300 becomes 1 and 600
  // becomes 2.
  for (const auto &d : dpis) {
    controller.codes().setBarcodeGeometryDpi(d.dpi);
    EXPECT_EQ(controller.document().buildLabelSettingsForZnte()["tphDpi"], d.index) << d.dpi;
  }
  // Zero columns or rows are written as 1, so the file describes at least one label.
  controller.document().setNumCols(0);
  controller.document().setNumRows(0);
  settings = controller.document().buildLabelSettingsForZnte();
  EXPECT_EQ(settings["numCols"], 1);
  EXPECT_EQ(settings["numRows"], 1);
}

TEST_F(ZnteSave, ASavedLabelReopensThroughItsSnapshot) {
  picker->saveAnswer = folder.filePath(QStringLiteral("Shelf"));
  controller.document().setLabelName(QStringLiteral("Shelf"));
  const auto written = save();
  ASSERT_TRUE(written);
  // The picker answered without an extension, so the save appended it.
  EXPECT_EQ(*written, folder.filePath(QStringLiteral("Shelf.znte")));
  EXPECT_EQ(picker->saveAsked, (QStringList{i18n::tr(QStringLiteral("selectSaveLocation")),
                                            QStringLiteral("Shelf.znte"), "znte"}));
  EXPECT_FALSE(controller.document().lastSaveCancelled());
  ASSERT_TRUE(controller.document().lastDocumentJson());

  const Json doc = readDocument(*written);
  EXPECT_TRUE(SerializationManager::canUseMobileSnapshot(doc));
  EXPECT_FALSE(doc.contains("dataLinking"));   // no variables, no spreadsheets
  ASSERT_EQ(doc["widgetobjects"].size(), 2u);  // its own elements only
  EXPECT_EQ(doc["labelsetting"]["tphDpi"], 1);
  const Json &textValues = doc["widgetobjects"][1]["values"];
  EXPECT_EQ(textValues["letterSpacing"], 0.5);
  EXPECT_TRUE(textValues.contains("textArcSweep"));
  // Indented with two spaces.
  QFile raw(*written);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // Read as raw bytes, since parsing would discard the indentation.
  EXPECT_TRUE(raw.readAll().startsWith("{\n  \""));

  const Json before = controller.document().createContentSnapshot();
  // A second controller starts without the first one's state, so equal snapshots show that the
  // content came through the file.
  MobileLabelContentEditorController reopened;
  ASSERT_TRUE(reopened.document().loadZnteFile(*written));
  EXPECT_EQ(reopened.document().createContentSnapshot(), before);

  // Saved again at the name with its extension: used as it is, nothing asked.
  picker->saveAnswer = *written;
  ASSERT_EQ(save(), written);
  EXPECT_TRUE(picker->replaceAsked.isEmpty());
}

TEST_F(ZnteSave, AnAppendedNameThatExistsIsReplacedOnlyWhenAllowed) {
  const QString existing = folder.filePath(QStringLiteral("Shelf.znte"));
  writeText(existing, "old");
  picker->saveAnswer = folder.filePath(QStringLiteral("Shelf"));
  // The picker returned "Shelf", but the file to be written is "Shelf.znte", which the user has
  // not agreed to replace. The save therefore asks itself, and a refusal counts as a cancel.
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_EQ(picker->replaceAsked, QStringList{existing});
  EXPECT_TRUE(controller.document().lastSaveCancelled());
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old");
  file.close();
  picker->replaceAnswer = true;
  EXPECT_EQ(save(), existing);
  EXPECT_NE(readDocument(existing)["widgetobjects"].size(), 0u);
}

TEST_F(ZnteSave, CancelledOrFailedSavesWriteNothingAndTellThemApart) {
  picker->saveAnswer = std::nullopt;
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_TRUE(controller.document().lastSaveCancelled());
  EXPECT_FALSE(controller.document().lastDocumentJson());

  picker->saveAnswer = folder.filePath(QStringLiteral("First.znte"));
  // One good save is needed first, so that the failures below have a merge base they could wrongly
  // change.
  ASSERT_TRUE(save());
  const auto base = controller.document().lastDocumentJson();

  // A failed write: none, no cancel, the merge base and any old file as they were.
  const QString notAFolder = folder.filePath(QStringLiteral("plain"));
  writeText(notAFolder, "x");
  // The parent of this path is a regular file, so nothing can be created under it, whatever the
  // user's permissions.
  picker->saveAnswer = notAFolder + QStringLiteral("/Old.znte");
  EXPECT_EQ(save(), std::nullopt);
  EXPECT_FALSE(controller.document().lastSaveCancelled());
  EXPECT_EQ(controller.document().lastDocumentJson(), base);

  const QString locked = folder.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString target = locked + QStringLiteral("/Old.znte");
  writeText(target, "old");
  // Without write permission on the folder no new entry can be made in it, though Old.znte itself
  // could still be overwritten in place. A failing save thus shows that the old file is not
  // written directly.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool lockHolds = !QFileInfo(locked).isWritable();  // not for a user above permissions
  picker->saveAnswer = target;
  const auto lockedSave = save();
  // Unlocked before any assertion, because a failing ASSERT leaves the test at once and the
  // temporary folder could then not be cleaned up.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (lockHolds) {
    EXPECT_EQ(lockedSave, std::nullopt);
    EXPECT_EQ(controller.document().lastDocumentJson(), base);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
  }

  // A write that fails part way, for every user (the process's file size limit): none,
  // the old file as it was and no temporary file beside it.
  writeText(target, "old");  // a user above permissions saved over it just now
  // Taken again because the locked save succeeds for a user above permissions, and the merge base
  // has then moved on.
  const auto lastBase = controller.document().lastDocumentJson();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the save can report.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
  // soft one back afterwards.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  picker->saveAnswer = target;
  const auto cutSave = save();
  // The limit holds for every file the process writes, so it is lifted before the checks run.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(cutSave, std::nullopt);
  EXPECT_FALSE(controller.document().lastSaveCancelled());
  EXPECT_EQ(controller.document().lastDocumentJson(), lastBase);
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old");
  // Hidden files are listed too, as a leftover temporary file may have a name starting with a dot.
  EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Old.znte")});
}

TEST_F(ZnteSave, ASharedCopyIsOwnerOnlyUniqueAndRedactedWhenAsked) {
  controller.codes().restoreRfidText(QStringLiteral("E2801160"));
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    rfid.accessNewPassword = QStringLiteral("12345678");
    rfid.killPassword = QStringLiteral("87654321");
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  controller.document().setLabelName(QStringLiteral("a/b"));
  const auto first = save(true, true);
  // The clock has not moved, so the timestamp alone cannot keep the two names apart.
  const auto second = save(true, false);  // the same millisecond
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  const QString prefix = QStringLiteral("label_share_%1_").arg(clock.nowMs());
  EXPECT_EQ(QFileInfo(*first).fileName(), prefix + QStringLiteral("a_b.znte"));
  EXPECT_TRUE(QFileInfo(*second).fileName().startsWith(prefix));
  EXPECT_TRUE(QFileInfo(*second).fileName().endsWith(QStringLiteral("_a_b.znte")));
  EXPECT_EQ(QFileInfo(*first).absolutePath(), mobile_share_folder::path());
  EXPECT_EQ(modeOf(*first), 0600);
  EXPECT_EQ(modeOf(*second), 0600);
  EXPECT_EQ(modeOf(mobile_share_folder::path()), 0700);
  // A shared copy is no save: the merge base stays.
  EXPECT_FALSE(controller.document().lastDocumentJson());
  EXPECT_FALSE(controller.document().lastSaveCancelled());

  std::vector<std::string> redacted;
  passwordValuesOf(readDocument(*first), redacted);
  // The password keys must still be present in the redacted copy, or the loop below would pass
  // without checking anything.
  ASSERT_FALSE(redacted.empty());
  for (const auto &value : redacted) {
    EXPECT_EQ(value, "");
  }
  EXPECT_NE(std::find(redacted.begin(), redacted.end(), std::string()), redacted.end());
  std::vector<std::string> full;
  passwordValuesOf(readDocument(*second), full);
  EXPECT_NE(std::find(full.begin(), full.end(), "12345678"), full.end());
  // Redaction touches only the written copy; the open label keeps its password.
  EXPECT_EQ(controller.codes().rfidSettings().accessNewPassword, QStringLiteral("12345678"));
}

TEST_F(ZnteSave, ALoadedDocumentKeepsWhatThePhoneDoesNotKnow) {
  // Unknown keys are placed at three levels, in the label settings, in an element's values and at
  // the top, together with a whole element of a type the phone does not turn into a shape.
  Json doc = document(Json{{"labelWidth", 60.0}, {"labelHeight", 40.0}, {"deskOnly", "kept"}},
                      {entry("box1", Json{{"widgetType", "Unfilled Box"},
                                          {"displayXPos", 10.0},
                                          {"displayYPos", 10.0},
                                          {"width", 10 * S},
                                          {"height", 8 * S},
                                          {"deskKey", 7}}),
                       entry("sky", Json{{"widgetType", "Weather"}, {"name", "Forecast"}})});
  doc["dataLinking"] = Json{{"sharedLinkers", Json::array()}, {"deskLinking", 1}};
  doc["customTop"] = Json{{"a", 1}};
  ASSERT_TRUE(loadDocument(doc));
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  picker->saveAnswer = folder.filePath(QStringLiteral("again.znte"));
  const auto written = save();
  ASSERT_TRUE(written);
  const Json saved = readDocument(*written);
  EXPECT_EQ(saved["customTop"], doc["customTop"]);
  EXPECT_EQ(saved["labelsetting"]["deskOnly"], "kept");
  EXPECT_FALSE(saved.contains("dataLinking"));
  ASSERT_EQ(saved["widgetobjects"].size(), 2u);
  EXPECT_EQ(saved["widgetobjects"][0]["uuid"], "box1");
  EXPECT_EQ(saved["widgetobjects"][0]["values"]["deskKey"], 7);
  // The element without a shape is written back unchanged and in its old place, although only one
  // shape was loaded.
  EXPECT_EQ(saved["widgetobjects"][1], doc["widgetobjects"][1]);
  EXPECT_TRUE(SerializationManager::canUseMobileSnapshot(saved));

  // Changed on the desktop: the snapshot stays but no longer matches.
  Json changed = saved;
  changed["widgetobjects"][0]["values"]["displayXPos"] = 20.0;
  EXPECT_TRUE(changed.contains("mobileSnapshot"));
  EXPECT_FALSE(SerializationManager::canUseMobileSnapshot(changed));
  // The phone then reopens it by conversion, with the moved position.
  const double xBefore = controller.document().shapes()[0]->x;
  const QString changedPath = writeAndPick(changed, QStringLiteral("changed.znte"));
  MobileLabelContentEditorController reopened;
  ASSERT_TRUE(reopened.document().loadZnteFile(changedPath));
  ASSERT_EQ(reopened.document().shapes().size(), 1u);
  // Moving the element from 10 to 20 in the file must move the shape by 10. Comparing the
  // difference leaves out any offset the conversion adds to both positions.
  EXPECT_NEAR(reopened.document().shapes()[0]->x - xBefore, 10.0, 1e-6);
}

TEST_F(ZnteSave, TheLabelIsWrittenForThePrintersResolution) {
  const struct {
    int printerIndex;
    int written;
  } cases[] = {{1, 1}, {2, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.printerIndex);
    globals::printerSeries["tphDpi"] = c.printerIndex;
    // This resolution alone would give index 1, so the case with printer index 2 shows that the
    // printer's setting decides.
    controller.codes().setBarcodeGeometryDpi(300);
    picker->saveAnswer = folder.filePath(QStringLiteral("dpi.znte"));
    const auto written = save();
    ASSERT_TRUE(written);
    EXPECT_EQ(readDocument(*written)["labelsetting"]["tphDpi"], c.written);
  }
}
