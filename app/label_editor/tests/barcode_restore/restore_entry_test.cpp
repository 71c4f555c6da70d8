// Restoring one stored element entry: the id it is restored under, the warning when
// the id is rebuilt, the kind it resolves to, and what becomes of an entry that cannot
// be rebuilt.
#include "restore_fixture.h"

#include "label_editor/elements/widget_specific_controller.h"

#include <optional>
#include <vector>

namespace restore_entry_test {

using Json = nlohmann::ordered_json;
const char *const kWarning = "[BarcodeManager.generateWidgetFromFile] 组件 uuid ";

struct RestoreCase {
  const char *what;
  Json entry;
  // An element already in the editor under this id before the restore.
  const char *present;
  WidgetLoadOutcome outcome;
  // The id of the restored element; none: a new one (36 characters).
  std::optional<const char *> id;
  std::optional<LabelWidgetType> kind;
  // The rebuilt-id warning's reason and shown stored value; none: no warning.
  std::optional<std::pair<const char *, const char *>> warning;
};

Json entryOf(Json uuid, Json values) {
  Json entry = Json::object();
  if (!uuid.is_null())
    entry["uuid"] = std::move(uuid);
  entry["values"] = std::move(values);
  entry["type"] = "update";
  return entry;
}

class RestoreEntryTest : public RestoreFixture {};

TEST_F(RestoreEntryTest, IdKindAndOutcomeOfEachEntry) {
  const std::vector<RestoreCase> cases = {
      {"blanks around the id, bare values id",
       entryOf("  bc-1\t", {{"uuid", "bc-1"}, {"widgetType", "Code128"}}), nullptr, WidgetLoadOutcome::loaded,
       "bc-1", LabelWidgetType::code128, std::nullopt},
      {"no top id, the values' id", entryOf(nullptr, {{"uuid", " bc-2 "}, {"widgetType", "EAN13"}}), nullptr,
       WidgetLoadOutcome::loaded, "bc-2", LabelWidgetType::ean13, std::nullopt},
      {"an id already loaded", entryOf("bc-3", {{"uuid", "bc-3"}, {"widgetType", "QR Code"}}), "bc-3",
       WidgetLoadOutcome::loaded, std::nullopt, LabelWidgetType::qrCode,
       std::make_pair("与已加载组件重复", "bc-3")},
      {"a numeric id", entryOf(42, {{"widgetType", "PDF417"}}), nullptr, WidgetLoadOutcome::loaded,
       std::nullopt, LabelWidgetType::pdf417, std::make_pair("缺失或非字符串", "42")},
      {"blank ids everywhere", entryOf("   ", {{"uuid", ""}, {"widgetType", "Hanxin Code"}}), nullptr,
       WidgetLoadOutcome::loaded, std::nullopt, LabelWidgetType::hanxinCode,
       std::make_pair("缺失或非字符串", "   ")},
      {"no id at all", entryOf(nullptr, {{"widgetType", "Matrix25"}}), nullptr, WidgetLoadOutcome::loaded,
       std::nullopt, LabelWidgetType::matrix25, std::make_pair("缺失或非字符串", "null")},
      {"unknown kind, Chinese name", entryOf("bc-5", {{"widgetType", "Hologram"}, {"name", "Code39码"}}),
       nullptr, WidgetLoadOutcome::loaded, "bc-5", LabelWidgetType::code39, std::nullopt},
      {"English description, two blanks, 12", entryOf("bc-6", {{"description", "Codabar Widget  12"}}),
       nullptr, WidgetLoadOutcome::loaded, "bc-6", LabelWidgetType::codabar, std::nullopt},
      {"Chinese description and a number", entryOf("bc-7", {{"description", "汉信码 3"}}), nullptr,
       WidgetLoadOutcome::loaded, "bc-7", LabelWidgetType::hanxinCode, std::nullopt},
      {"description with 12 joined", entryOf("bc-8", {{"uuid", "bc-8"}, {"description", "Codabar Widget12"}}),
       nullptr, WidgetLoadOutcome::preserved, std::nullopt, std::nullopt, std::nullopt},
      {"values that are not a map", entryOf("bc-9", Json::array({1, 2})), nullptr,
       WidgetLoadOutcome::preserved, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const RestoreCase &c : cases) {
    SCOPED_TRACE(c.what);
    editor.clearLabelItems();
    editor.clearPreservedSerializedSource();
    if (c.present)
      addText(QString::fromUtf8(c.present));
    const qsizetype before = editor.widgetManager()->labelItemsDisplay.size();
    const QString logBefore = log.text();

    EXPECT_EQ(restore(c.entry), c.outcome);

    const auto &items = editor.widgetManager()->labelItemsDisplay;
    const QString added = log.text().mid(logBefore.size());
    if (c.outcome != WidgetLoadOutcome::loaded) {
      EXPECT_EQ(items.size(), before);
      ASSERT_EQ(editor.preservedEntries().size(), 1u);
      EXPECT_EQ(editor.preservedEntries()[0], c.entry);
      continue;
    }
    ASSERT_EQ(items.size(), before + 1);
    WidgetSpecificController *element = items.back().get();
    EXPECT_EQ(element->labelWidgetType().index(), c.kind->index());
    const QString id = element->uuid();
    if (c.id)
      EXPECT_EQ(id, QString::fromUtf8(*c.id));
    else
      EXPECT_EQ(id.size(), 36) << id.toStdString();
    EXPECT_EQ(editor.widgetManager()->element(id), element);
    // The element writes itself back under its id in both places.
    const Json written = element->returnCopyValues();
    EXPECT_EQ(written.at("uuid"), id.toStdString());
    EXPECT_EQ(written.at("values").at("uuid"), id.toStdString());
    if (c.warning) {
      EXPECT_TRUE(logged(QString::fromUtf8(kWarning) + QString::fromUtf8(c.warning->first) +
                         QStringLiteral("（原值: ") + QString::fromUtf8(c.warning->second) +
                         QStringLiteral("），重建为 ") + id))
          << added.toStdString();
    } else {
      EXPECT_FALSE(added.contains(QString::fromUtf8(kWarning))) << added.toStdString();
    }
    EXPECT_TRUE(editor.preservedEntries().empty());
  }
}

// An entry the loader cannot show is kept as a copy under its usable id, both places
// set; the entry it was given stays as it was.
TEST_F(RestoreEntryTest, AKeptEntryIsTheNormalisedCopy) {
  const Json stored = entryOf(" future-1 ", {{"widgetType", "Hologram"}, {"uuid", "old"}, {"depth", 3}});
  const Json given = stored;
  EXPECT_EQ(restore(given), WidgetLoadOutcome::preserved);
  EXPECT_EQ(given, stored);
  ASSERT_EQ(editor.preservedEntries().size(), 1u);
  Json expected = stored;
  expected["uuid"] = "future-1";
  expected["values"]["uuid"] = "future-1";
  EXPECT_EQ(editor.preservedEntries()[0], expected);
  EXPECT_TRUE(editor.widgetManager()->labelItemsDisplay.empty());
}

// A restore that throws (a stored value of the wrong type) takes the half-made element
// off again; the entry is kept as stored when its top-level id is usable, else
// dropped, whatever its values' id.
TEST_F(RestoreEntryTest, ARestoreThatThrowsKeepsOrDropsByTheTopLevelId) {
  struct ThrowCase {
    const char *what;
    Json uuid;
    WidgetLoadOutcome outcome;
    const char *shownUuid;
  };
  const ThrowCase cases[] = {
      {"usable top-level id", " qr-1 ", WidgetLoadOutcome::preserved, " qr-1 "},
      {"no top-level id", nullptr, WidgetLoadOutcome::dropped, "null"},
      {"numeric top-level id", 7, WidgetLoadOutcome::dropped, "7"},
  };
  for (const ThrowCase &c : cases) {
    SCOPED_TRACE(c.what);
    editor.clearLabelItems();
    editor.clearPreservedSerializedSource();
    const Json entry =
        entryOf(c.uuid, {{"uuid", "qr-values"}, {"widgetType", "QR Code"}, {"x_dimension", "wide"}});
    EXPECT_EQ(restore(entry), c.outcome);
    EXPECT_TRUE(editor.widgetManager()->labelItemsDisplay.empty());
    EXPECT_TRUE(editor.widgetManager()->labelItems.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("[BarcodeManager.generateWidgetFromFile] 组件还原失败（uuid: ") +
                       QString::fromUtf8(c.shownUuid) + QStringLiteral("）")))
        << log.text().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("x_dimension"))) << "the error names the value";
    if (c.outcome == WidgetLoadOutcome::preserved) {
      ASSERT_EQ(editor.preservedEntries().size(), 1u);
      EXPECT_EQ(editor.preservedEntries()[0], entry);
    } else {
      EXPECT_TRUE(editor.preservedEntries().empty());
    }
  }
}

// The loader yields to the event loop before each entry; an editor that goes away
// meanwhile gets nothing.
TEST_F(RestoreEntryTest, TheEditorGoneDuringThePauseDropsTheEntry) {
  auto gone = std::make_unique<LabelEditorController>();
  RunningTask<WidgetLoadOutcome> task(
      BarcodeManager::generateWidgetFromFile(entryOf("bc-1", {{"widgetType", "Code128"}}), gone.get()));
  EXPECT_FALSE(task.done());
  gone.reset();
  clock.runDue();
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.take(), WidgetLoadOutcome::dropped);
}

}  // namespace restore_entry_test
