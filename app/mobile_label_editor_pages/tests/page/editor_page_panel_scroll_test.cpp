// A property panel rebuilt by a change shows where the user had scrolled it, so the
// next tap lands on the control under the finger.
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "support/editor_page_fixture.h"

#include <QScrollArea>
#include <QScrollBar>

#include <map>

namespace {

class EditorPanelScroll : public EditorPageFixture {
 protected:
  // Every shown scroll area of the tool row's panel that has room to scroll, by name.
  std::map<QString, QScrollArea *> scrollable() const {
    std::map<QString, QScrollArea *> areas;
    for (QScrollArea *area : page->bottomToolbar()->findChildren<QScrollArea *>()) {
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
    controller->setShapes({element});
    controller->selectShapeAndNavigate(0);
    controller->setPanelMode(c.panelMode);
    frame();
    if (c.textTab >= 0) {
      auto *text = page->bottomToolbar()->findChild<TextPropertiesPanel *>();
      ASSERT_NE(text, nullptr);
      text->selectTab(c.textTab);
    }
    frame();
    std::map<QString, int> scrolledTo;
    for (const auto &[name, area] : scrollable()) {
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
      scrolledTo[name] = area->verticalScrollBar()->value();
    }
    ASSERT_FALSE(scrolledTo.empty()) << "nothing to scroll";
    // A change of the document, which the panel follows by building its rows again.
    controller->refreshShapes();
    frame();
    frame();
    const std::map<QString, QScrollArea *> after = scrollable();
    for (const auto &[name, offset] : scrolledTo) {
      SCOPED_TRACE(name.toStdString());
      const auto found = after.find(name);
      ASSERT_NE(found, after.end());
      EXPECT_EQ(found->second->verticalScrollBar()->value(), offset);
    }
  }
}
