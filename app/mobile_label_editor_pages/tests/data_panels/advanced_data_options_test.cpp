#include "mobile_label_editor_pages/panels/advanced_data_options.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// A text shape in the editor and the sheet open on it, its changes refreshing shapes
// as the data panels do.
class AdvancedOptions : public PanelGallery {
 protected:
  AdvancedOptions() : controller(editor()) {
    shape = std::make_shared<MobileShape>(MobileShapeType::text, 30, 20, 40, 10);
    shape->textContent = QStringLiteral("  AB12-34  ");
    controller.document().setShapes({shape});
    endColumn();
  }
  ~AdvancedOptions() override {
    if (MobileBottomSheet *sheet = MobileBottomSheet::shown()) {
      sheet->dismiss();
    }
    flush();
  }
  AdvancedDataOptionsSheet *open() {
    advanced_data_options::showAdvancedDataOptionsSheet(window.get(), controller.document(), shape,
                                                        [this] { controller.document().refreshShapes(); });
    flush();
    MobileBottomSheet *sheet = MobileBottomSheet::shown();
    return sheet ? sheet->findChild<AdvancedDataOptionsSheet *>() : nullptr;
  }
  void tap(ui_widgets::SwitchWidget *toggle) {
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    flush();
  }
  void typeInto(LauncherField *field, const QString &text) {
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(controller.editing().isTextSheetOpen());
    controller.editing().onTextSheetChanged(text);
    controller.editing().commitTextSheet();
    flush();
  }

  MobileLabelContentEditorController &controller;
  MobileShapePtr shape;
};

}  // namespace

TEST_F(AdvancedOptions, TheFilterRowsFollowTheModeAndKeepTheCustomSet) {
  AdvancedDataOptionsSheet *sheet = open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->filterDropdown()->items(),
            (QStringList{"All", "Digits Only", "Letters Only", "Letters and Digits Only", "Custom"}));
  EXPECT_EQ(sheet->customCharsField(), nullptr);
  EXPECT_EQ(sheet->keptCharactersBox(), nullptr);
  sheet->filterDropdown()->params().onChanged(4);
  flush();
  typeInto(sheet->customCharsField(), QStringLiteral("0123ABC"));
  EXPECT_EQ(shape->filterCustomChars, QStringLiteral("0123ABC"));
  sheet->filterDropdown()->params().onChanged(1);
  flush();
  EXPECT_EQ(sheet->customCharsField(), nullptr);
  ASSERT_NE(sheet->keptCharactersBox(), nullptr);
  EXPECT_EQ(shape->filterCustomChars, QStringLiteral("0123ABC"));  // never cleared
  sheet->filterDropdown()->params().onChanged(4);
  flush();
  EXPECT_EQ(sheet->customCharsField()->shownText(), QStringLiteral("0123ABC"));

  const struct {
    int mode;
    QString kept;
  } sets[] = {{0, QString()},
              {1, QStringLiteral("0123456789")},
              {2, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")},
              {3, QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")},
              {4, QString()},
              {7, QStringLiteral("ALL")}};
  for (const auto &set : sets) {
    EXPECT_EQ(AdvancedDataOptionsSheet::keptCharactersOf(set.mode), set.kept) << set.mode;
  }
}

TEST_F(AdvancedOptions, CountRowsHideTheirFieldWhileOffAndKeepTheCount) {
  AdvancedDataOptionsSheet *sheet = open();
  EXPECT_EQ(sheet->countFor(QStringLiteral("discardLeft")), nullptr);
  tap(sheet->switchFor(QStringLiteral("discardLeft")));
  ASSERT_NE(sheet->countFor(QStringLiteral("discardLeft")), nullptr);
  sheet->countFor(QStringLiteral("discardLeft"))->params().onChanged(1000);
  EXPECT_EQ(shape->discardLeftCount, 999);
  sheet->countFor(QStringLiteral("discardLeft"))->params().onChanged(3.6);
  EXPECT_EQ(shape->discardLeftCount, 4);
  tap(sheet->switchFor(QStringLiteral("discardLeft")));
  EXPECT_EQ(sheet->countFor(QStringLiteral("discardLeft")), nullptr);
  EXPECT_EQ(shape->discardLeftCount, 4);
  tap(sheet->switchFor(QStringLiteral("discardLeft")));
  EXPECT_EQ(sheet->countFor(QStringLiteral("discardLeft"))->params().value, 4);

  // The direction rows and the template field only while their switches are on.
  EXPECT_EQ(sheet->padDirectionDropdown(), nullptr);
  EXPECT_EQ(sheet->truncateDirectionDropdown(), nullptr);
  EXPECT_EQ(sheet->templateField(), nullptr);
  tap(sheet->switchFor(QStringLiteral("minCharCount")));
  tap(sheet->switchFor(QStringLiteral("maxCharCount")));
  tap(sheet->switchFor(QStringLiteral("enableCharTemplate")));
  ASSERT_NE(sheet->padDirectionDropdown(), nullptr);
  EXPECT_EQ(sheet->padDirectionDropdown()->items(), (QStringList{"Pad Left", "Pad Right"}));
  ASSERT_NE(sheet->truncateDirectionDropdown(), nullptr);
  EXPECT_NE(sheet->padCharsField(), nullptr);
  EXPECT_NE(sheet->templateField(), nullptr);
  tap(sheet->switchFor(QStringLiteral("trimLeftSpaces")));
  sheet->filterDropdown()->params().onChanged(4);
  flush();
  saveScreen(QStringLiteral("advanced_data_options"));
  auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("advancedDataOptionsScroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  flush();
  saveScreen(QStringLiteral("advanced_data_options_scrolled"));
}

TEST_F(AdvancedOptions, TheEntryLooksActiveWhileAnyOptionIsOn) {
  auto *entry = addRow(QString(), new AdvancedDataOptionsEntry(shape, {}));
  auto *none = addRow(QString(), new AdvancedDataOptionsEntry(nullptr, {}));
  EXPECT_FALSE(entry->isActive());
  EXPECT_FALSE(none->isActive());
  saveScreen(QStringLiteral("advanced_data_options_entry_inactive"));
  shape->keepRightEnabled = true;  // count 0: active all the same
  EXPECT_TRUE(entry->isActive());
  shape->keepRightEnabled = false;
  shape->filterMode = 4;  // an empty custom set
  EXPECT_TRUE(entry->isActive());
  entry->update();
  saveScreen(QStringLiteral("advanced_data_options_entry_active"));
}

TEST_F(AdvancedOptions, ProcessingEndToEnd) {
  AdvancedDataOptionsSheet *sheet = open();
  QSignalSpy refreshed(&controller.document(), &MobileLabelDocument::shapesChanged);
  sheet->filterDropdown()->params().onChanged(1);
  EXPECT_EQ(refreshed.count(), 1);
  flush();
  const std::size_t undoBefore = controller.document().undoStack().size();
  tap(sheet->switchFor(QStringLiteral("trimLeftSpaces")));
  tap(sheet->switchFor(QStringLiteral("trimRightSpaces")));
  tap(sheet->switchFor(QStringLiteral("minCharCount")));
  EXPECT_EQ(refreshed.count(), 4);
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore);  // switches record nothing
  // An enabled count of 0 leaves the text.
  EXPECT_EQ(shape->displayCharTemplateDataFor(shape->textContent), QStringLiteral("1234"));
  sheet->countFor(QStringLiteral("minCharCount"))->params().onChanged(6);
  // An empty pad text pads with spaces.
  EXPECT_EQ(shape->displayCharTemplateDataFor(shape->textContent), QStringLiteral("  1234"));
  typeInto(sheet->padCharsField(), QStringLiteral("0"));
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 1);  // one step for the sheet's edit
  tap(sheet->switchFor(QStringLiteral("enableCharTemplate")));
  typeInto(sheet->templateField(), QStringLiteral("??-*"));
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 2);
  EXPECT_EQ(shape->displayCharTemplateDataFor(shape->textContent), QStringLiteral("00-1234"));
  EXPECT_EQ(controller.document().shapes().front(), shape);  // the document's own shape, changed in place
}

// The sheet writes through the document: once the shape has left it (deleted, or a label
// opened), a control changes nothing and says nothing changed.
TEST_F(AdvancedOptions, AShapeNoLongerInTheDocumentIsLeftAlone) {
  AdvancedDataOptionsSheet *sheet = open();
  ASSERT_NE(sheet, nullptr);
  controller.document().setShapes({});
  QSignalSpy refreshed(&controller.document(), &MobileLabelDocument::shapesChanged);
  sheet->filterDropdown()->params().onChanged(1);
  tap(sheet->switchFor(QStringLiteral("trimLeftSpaces")));
  EXPECT_EQ(shape->filterMode, 0);
  EXPECT_FALSE(shape->trimLeftSpaces);
  EXPECT_EQ(refreshed.count(), 0);
}
