// A property panel rebuilt by a change shows where the user had scrolled it, so the
// next tap lands on the control under the finger.
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "support/editor_page_fixture.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <optional>

namespace {

// Changes the document or a field while a property panel is scrolled, then checks that nothing
// shifted under the user's finger. Each test puts one shape on the label, selects it, runs frames
// so the panel is built, scrolls, makes its change and runs more frames before comparing. The
// first test compares scroll offsets by area name, and the other two compare a field's place in
// the window. Scrolling has to come after the frames that build the panel, since an area without
// its content has no range to scroll.
class EditorPanelScroll : public EditorPageFixture {
 protected:
  // Every shown scroll area of the tool row's panel that has room to scroll, by name.
  std::map<QString, QScrollArea *> scrollable() const {
    std::map<QString, QScrollArea *> areas;
    for (QScrollArea *area : page->bottomToolbar()->findChildren<QScrollArea *>()) {
      // A maximum of 0 means the content fits, so such an area has no offset that could be lost.
      if (area->isVisible() && area->verticalScrollBar()->maximum() > 0 &&
          area->objectName() != QLatin1String("mobileEditorToolRowScroll")) {
        areas[area->objectName()] = area;
      }
    }
    return areas;
  }
};

}  // namespace

TEST_F(EditorPanelScroll, ARebuildKeepsEveryPanelWhereItWasScrolled) {
  open(60, 40);
  const struct {
    const char *name;
    MobileShapeType type;
    int panelMode;
    int textTab;  // the text panel's tab, -1 for other panels
  } cases[] = {
      {"text panel, font tab", MobileShapeType::text, 0, 1},
      {"text position", MobileShapeType::text, 1, -1},
      {"linear barcode panel", MobileShapeType::barcode, 0, -1},
      {"2D code panel", MobileShapeType::qrCode, 0, -1},
      {"shape panel", MobileShapeType::rect, 0, -1},
      {"table panel", MobileShapeType::sheet, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto element = shape(c.type, 25, 15, 20, 12);
    controller->document().setShapes({element});
    controller->editing().selectShapeAndNavigate(0);
    controller->editing().setPanelMode(c.panelMode);
    // The text panel is looked up right after this, so the selection and panel mode need a frame
    // to take effect first.
    frame();
    if (c.textTab >= 0) {
      auto *text = page->bottomToolbar()->findChild<TextPropertiesPanel *>();
      ASSERT_NE(text, nullptr);
      text->selectTab(c.textTab);
    }
    frame();
    std::map<QString, int> scrolledTo;
    for (const auto &[name, area] : scrollable()) {
      // Half way differs from both ends: with a maximum of 200 the offset is 100, so a jump to the
      // top or to the bottom would both show.
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
      scrolledTo[name] = area->verticalScrollBar()->value();
    }
    // With an empty map the comparing loop below would run zero times and the case would pass
    // without testing anything.
    ASSERT_FALSE(scrolledTo.empty()) << "nothing to scroll";
    // A change of the document, which the panel follows by building its rows again.
    controller->document().refreshShapes();
    frame();
    frame();
    // The areas are collected again and matched by name, because a rebuild may replace the widgets
    // and leave the earlier pointers stale.
    const std::map<QString, QScrollArea *> after = scrollable();
    for (const auto &[name, offset] : scrolledTo) {
      SCOPED_TRACE(name.toStdString());
      const auto found = after.find(name);
      // An area that is gone, hidden or no longer has room to scroll is missing from the new map
      // and fails here, before its pointer is used.
      ASSERT_NE(found, after.end());
      EXPECT_EQ(found->second->verticalScrollBar()->value(), offset);
    }
  }
}

namespace {
// Where the shown widget called name lies in the window, or nowhere.
std::optional<QPoint> shownAt(QWidget *root, const QString &name) {
  // Several widgets can carry the same name, so hidden ones are passed over and the first visible
  // one counts.
  for (QWidget *found : root->findChildren<QWidget *>(name)) {
    if (found->isVisible()) {
      // Window coordinates take in the scrolling of the areas around the widget, so a changed
      // offset shows up as a changed point.
      return found->mapTo(root->window(), QPoint(0, 0));
    }
  }
  return std::nullopt;
}
}  // namespace

TEST_F(EditorPanelScroll, APlusPressLeavesItsFieldWhereItWasOnTheScreen) {
  open(60, 40);
  const struct {
    const char *name;
    MobileShapeType type;
  } cases[] = {
      {"shape", MobileShapeType::rect},
      {"text", MobileShapeType::text},
      {"linear barcode", MobileShapeType::barcode},
      {"2D code", MobileShapeType::qrCode},
      {"table", MobileShapeType::sheet},
  };
  for (const auto &c : cases) {
    // The end is tried as well as the middle, since there even a slightly shorter rebuilt panel
    // would force the offset down.
    for (const double share : {0.5, 1.0}) {
      SCOPED_TRACE(std::string(c.name) + ", scrolled " + std::to_string(share));
      auto element = shape(c.type, 25, 15, 20, 12);
      element->textContent = QStringLiteral("T");
      element->qrData = QStringLiteral("QR");
      controller->document().setShapes({element});
      controller->editing().selectShapeAndNavigate(0);
      controller->editing().setPanelMode(1);
      frame();
      frame();
      for (const auto &[name, area] : scrollable()) {
        // The product is cut to a whole number: a maximum of 75 gives 37 at 0.5 and 75 at 1.0.
        area->verticalScrollBar()->setValue(int(area->verticalScrollBar()->maximum() * share));
      }
      frame();
      const QString field = QStringLiteral("positionField_0");
      const std::optional<QPoint> before = shownAt(page, field);
      ASSERT_TRUE(before.has_value());
      const double left = controller->editing().positionPanelX();
      for (QWidget *found : page->findChildren<QWidget *>(field)) {
        if (found->isVisible()) {
          QTest::mouseClick(static_cast<NumberInputWidget *>(found)->plusButton(), Qt::LeftButton);
          // One press only, so X grows by a single step; the rest of the list is not touched after
          // a click that may rebuild the panel.
          break;
        }
      }
      frame();
      frame();
      EXPECT_NEAR(controller->editing().positionPanelX(), left + 0.1, 1e-6);
      // If the field vanished, the result is empty and differs from the earlier point, so that
      // fails too.
      EXPECT_EQ(shownAt(page, field), before) << "the X field moved under the finger";
    }
  }
}

TEST_F(EditorPanelScroll, AConfirmedLimitLeavesItsFieldWhereItWasOnTheScreen) {
  open(60, 40);
  auto element = shape(MobileShapeType::text, 25, 15, 20, 12);
  element->textContent = QStringLiteral("T");
  element->dataLinkers = {std::make_shared<MobileInputLinker>(QString(), QStringLiteral("A"))};
  controller->document().setShapes({element});
  controller->editing().selectShapeAndNavigate(0);
  frame();
  frame();
  for (const auto &[name, area] : scrollable()) {
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  }
  frame();
  const QString field = QStringLiteral("inputMaxLength");
  const std::optional<QPoint> before = shownAt(page, field);
  ASSERT_TRUE(before.has_value());
  QWidget *shown = nullptr;
  for (QWidget *found : page->findChildren<QWidget *>(field)) {
    if (found->isVisible()) {
      shown = found;
    }
  }
  // A visible field is certain here, because shownAt just found one under the same name and no
  // frame has run since.
  QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
  frame();
  ASSERT_TRUE(controller->editing().isTextSheetOpen());
  QTest::keyClicks(page->keyboardSheet()->field(), QStringLiteral("15"));
  frame();
  QTest::mouseClick(page->keyboardSheet()->findChild<QWidget *>(QStringLiteral("mobileKeyboardSheetConfirm")),
                    Qt::LeftButton);
  // Closing the sheet may take several frames, and the position is only compared once the sheet is
  // confirmed closed.
  for (int i = 0; i < 20; ++i) {
    frame();
  }
  ASSERT_FALSE(controller->editing().isTextSheetOpen());
  EXPECT_EQ(shownAt(page, field), before) << "the maximum's field moved under the finger";
}
