// The real phone start-up in Spanish and in Czech: every page of the phone layout (the
// home, every route the program provides, and the label editor with an element of each
// kind selected, each of its panels and tabs) is walked, and every field that takes a
// decimal number is typed "1,5" key by key: the inline fields and the editor's keyboard
// sheet alike hold 1.5 (the program's one number-entry rule). A number field added later
// without the rule holds "15" and fails here.
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/shape_properties_panel.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "mobile_pages/phone_shell.h"
#include "support/keyboard_sheet_typing.h"
#include "support/phone_documents_startup.h"
#include "testing/number_fields.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The test parameter: start() stores index as the language preference and later expects the same
// number back from the running localization; name appears in the printed log and in the test's own
// name.
struct PhoneLanguage {
  const char *name;
  int index;  // 2 Czech, 3 Spanish
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure names the language
// instead of dumping the struct's bytes.
void PrintTo(const PhoneLanguage &l, std::ostream *os) {
  *os << l.name;
}

class PhoneNumberFieldsWalk : public PhoneDocumentsStartupTest,
                              public ::testing::WithParamInterface<PhoneLanguage> {
 protected:
  PhoneNumberFieldsWalk() : PhoneDocumentsStartupTest(QByteArrayLiteral("phone-number-walk-7")) {}

  // Holds a fatal assertion, so it has to return void, and the test calls it inside
  // ASSERT_NO_FATAL_FAILURE: a plain call would let the walk go on in the wrong language.
  void start() {
    // Set before startPhone() so that start-up itself picks the language; the assertion at the end
    // proves that it did.
    prefs.setInt(QStringLiteral("language"), GetParam().index);
    startPhone();
    window->resize(390, 844);
    window->show();
    // The walk edits labels, so the draft store gets a writer that ignores the drafts it is handed
    // and reports success at once.
    InMemoryLabelDraftStore::instance().setWriter(
        [](const std::map<QString, InMemoryLabelDraftStore::Draft> &) -> QCoro::Task<bool> {
          co_return true;
        });
    settle();
    ASSERT_EQ(i18n::registeredLocalization()->languageIndex(), GetParam().index);
  }
  // A slide that starts while one round settles is finished by the next round, which is why a
  // single round is not the default.
  void frames(int count = 3) {
    for (int i = 0; i < count; ++i) {
      finishSlides();
      settle(50);
    }
  }
  // Polls the shell for a current page of this type, for at most 100 rounds of settle(50). A page
  // that is already current is returned in the first round, after a few more frames; null means
  // that the type did not turn up.
  template <class Page>
  Page *waitForPage() {
    for (int round = 0; round < 100; ++round) {
      if (auto *page = qobject_cast<Page *>(shell()->currentPage())) {
        frames();
        return page;
      }
      settle(50);
    }
    return nullptr;
  }

  // The inline fields under root, and each number field that opens the editor's sheet:
  // tapped, typed into key by key, its sheet then cancelled.
  void probe(QWidget *root, const QString &where, MobileLabelContentEditorPage *editor = nullptr) {
    ASSERT_NE(root, nullptr) << where.toStdString();
    frames();
    for (auto &found : testing_support::probeNumberFields(root, where)) {
      probes.push_back(std::move(found));
    }
    // Without an editor there is no sheet to open, so pages outside the editor get the inline
    // check alone.
    if (!editor) {
      return;
    }
    // The fields are gathered first and held by QPointer: opening or cancelling a sheet may
    // rebuild the panel, and a field deleted that way reads as null below instead of dangling.
    std::vector<QPointer<NumberInputWidget>> fields;
    for (NumberInputWidget *field : root->findChildren<NumberInputWidget *>()) {
      fields.emplace_back(field);
    }
    for (const QPointer<NumberInputWidget> &field : fields) {
      // Left out are deleted and hidden fields, fields without a sheet and whole-number fields,
      // where a decimal comma has no meaning.
      if (!field || !field->isVisible() || !field->isSheetMode() || field->params().isInteger) {
        continue;
      }
      // Copied before the tap, since the field may be gone by the time its probe is recorded.
      const QString name = field->objectName();
      QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
      frames(1);
      auto *editing = &editor->controller()->editing();
      // A tap that opens no sheet adds no probe and no failure; the list of required fields at the
      // end of the test catches a walk that misses too much.
      if (!editing->isTextSheetOpen() || !editor->keyboardSheet()) {
        continue;
      }
      typeIntoSheetKeyByKey(*editor->keyboardSheet(), QStringLiteral("1,5"), [this] { frames(1); });
      probes.push_back({where + QStringLiteral(": sheet of ") + name, QStringLiteral("1.5"),
                        editor->keyboardSheet()->field()->toPlainText()});
      // Cancelled after the text has been read, so that 1.5 is not applied to the label and the
      // next field starts without an open sheet.
      editing->cancelTextSheet();
      frames(1);
    }
  }

  // My Labels, New, the setup page's main button: the content editor.
  MobileLabelContentEditorPage *openNewLabel() {
    if (!shell()->pushNamed(draft_list_route::kRoute)) {
      return nullptr;
    }
    auto *list = waitForPage<MobileLabelDraftListPage>();
    if (!list) {
      return nullptr;
    }
    // The list and the setup page are probed on the way through; the list's route is skipped by
    // the route loop for that reason.
    probe(list, QStringLiteral("draft list"));
    list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
    auto *setup = waitForPage<MobileLabelEditorPage>();
    if (!setup) {
      return nullptr;
    }
    probe(setup, QStringLiteral("label setup"));
    setup->mainButton()->click();
    return waitForPage<MobileLabelContentEditorPage>();
  }

  // Goes through shape kind, panel mode and tab, probing the whole page at each stop. It needs the
  // editor open and, like start(), reports a fatal failure to its caller.
  void walkEditor(MobileLabelContentEditorPage *page) {
    MobileLabelContentEditorController *controller = page->controller();
    ASSERT_NE(controller, nullptr);
    for (int index = 0; index < mobile_shape_type::kCount; ++index) {
      MobileShapeType type;
      if (!mobile_shape_type::fromIndex(index, type) || type == MobileShapeType::image) {
        continue;  // an image needs a picture file to be made
      }
      auto made = std::make_shared<MobileShape>(type, 20, 12, type == MobileShapeType::barcode ? 30 : 14, 12);
      // Both contents are filled in whatever the kind, so no shape is built with these two left
      // unset.
      made->qrData = QStringLiteral("QR");
      made->textContent = QStringLiteral("T");
      // Replaces the whole list of shapes, so the new shape is the one at index 0 that is selected
      // next.
      controller->document().setShapes({made});
      controller->editing().selectShapeAndNavigate(0);
      for (int mode = 0; mode <= 1; ++mode) {
        controller->editing().setPanelMode(mode);
        frames();
        for (int tab = 0; tab < 4; ++tab) {
          // The panel is looked up again for each tab, because frames() runs in between and no
          // pointer is kept across it. The first of the three panel types found decides which
          // selectTab() is called.
          if (auto *text = page->bottomToolbar()->findChild<TextPropertiesPanel *>()) {
            text->selectTab(tab);
          } else if (auto *code = page->bottomToolbar()->findChild<BarcodePropertiesPanel *>()) {
            code->selectTab(tab);
          } else if (auto *figure = page->bottomToolbar()->findChild<ShapePropertiesPanel *>()) {
            // With none of the three panels in the toolbar there are no tabs to switch, so tab 0
            // is probed once and the other three are dropped.
            figure->selectTab(tab);
          } else if (tab > 0) {
            break;
          }
          frames();
          probe(page,
                QStringLiteral("editor, %1, panel %2, tab %3")
                    .arg(mobile_shape_type::toText(type))
                    .arg(mode)
                    .arg(tab),
                page);
        }
      }
    }
  }

  // Collected through the whole walk and judged at the end, so one faulty field does not hide the
  // ones after it.
  std::vector<testing_support::NumberFieldProbe> probes;
};

TEST_P(PhoneNumberFieldsWalk, EveryDecimalFieldOfEveryPageHoldsOnePointFiveForOneCommaFive) {
  ASSERT_NO_FATAL_FAILURE(start());
  probe(shell()->currentPage(), QStringLiteral("home"));
  // The depth to return to after each route, whatever number of pages that route put on the stack.
  const int home = shell()->depth();
  QStringList visited;
  for (const QString &route : phone_shell_parts::routeNames()) {
    if (route == draft_list_route::kRoute || route == ContentEditorScreenFactory::kRoute) {
      continue;  // walked on the way into the editor below (the editor's route is its opener's)
    }
    // A route that refuses to open is passed over and stays out of the visited list printed below.
    if (!shell()->pushNamed(route)) {
      continue;
    }
    frames(6);
    visited << route;
    probe(shell()->currentPage(), route);
    // Stops at the home depth, or earlier when pop() returns false, so a page that will not close
    // cannot hang the test.
    while (shell()->depth() > home && shell()->pop()) {
      frames(4);
    }
  }
  MobileLabelContentEditorPage *editor = openNewLabel();
  ASSERT_NE(editor, nullptr) << "the content editor did not open";
  ASSERT_NO_FATAL_FAILURE(walkEditor(editor));

  QStringList met;
  for (const auto &p : probes) {
    met << p.where;
  }
  std::printf("phone routes visited: %s\nphone number fields walked (%s): %d\n  %s\n",
              visited.join(QStringLiteral(", ")).toUtf8().constData(), GetParam().name, int(probes.size()),
              met.join(QStringLiteral("\n  ")).toUtf8().constData());
  // Guards against a walk that passes because it met nothing. The parts are matched as substrings
  // of where, so "sheet of txtFontSz" needs a sheet that was really opened and typed into by
  // probe().
  for (const char *part :
       {"label setup", "sheet of txtFontSz", "sheet of positionField_0", "sheet of tableLineWidth"}) {
    EXPECT_TRUE(std::any_of(probes.cbegin(), probes.cend(),
                            [&](const auto &p) { return p.where.contains(QString::fromLatin1(part)); }))
        << "the walk met no number field of " << part;
  }
  // Comparing the joined faults with an empty string makes one failure list all of them.
  EXPECT_EQ(testing_support::commaFaults(probes).join(QLatin1Char('\n')).toStdString(), "");
}

// The generator's result becomes the end of the test name, as in .../Spanish, so a name has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, PhoneNumberFieldsWalk,
                         ::testing::Values(PhoneLanguage{"Spanish", 3}, PhoneLanguage{"Czech", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
