#pragma once

// A 2D code on a laid-out label with its whole panel in a shown window, and the ways a
// user works the panel's fields: picking an entry from the open list, typing into its
// typed entry, clicking a box or a round button.
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/views/sidebar/barcode2d_panel.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "sidebar_panels/sidebar_panels_fixture.h"
#include "support/print_support.h"

#include <QLineEdit>

// Counts what one action does to an element: notifications, and encodings (each one
// leaves a new drawing, which the element announces before it sizes itself).
class Code2DActivity {
 public:
  explicit Code2DActivity(Barcode2DController *code) : _code(code), _last(code->cachedVector()) {
    _connection = QObject::connect(code, &WidgetSpecificController::changed, [this] {
      ++notifies;
      if (_code->cachedVector() != _last) {
        ++encodes;
        _last = _code->cachedVector();
      }
      if (onNotify)
        onNotify();
    });
  }
  ~Code2DActivity() { QObject::disconnect(_connection); }

  int notifies = 0;
  int encodes = 0;
  std::function<void()> onNotify;

 private:
  Barcode2DController *_code;
  // Held so that a new drawing can never take the old one's address.
  std::shared_ptr<const zint::VectorOutput> _last;
  QMetaObject::Connection _connection;
};

class Barcode2DPanelsTest : public SidebarPanelsTest {
 protected:
  Barcode2DPanelsTest() { editor.setPrinterProfile(&profile); }
  ~Barcode2DPanelsTest() override { editor.setPrinterProfile(nullptr); }

  // A new element of the kind on the label with its own defaults, encoded as after its
  // canvas view's first frame.
  template <class Element = Barcode2DController>
  Element *code(LabelWidgetType kind, const QString &uuid = QStringLiteral("code")) {
    auto made = ElementFactory::create(kind, &editor, uuid);
    if (!made)
      return nullptr;
    nlohmann::ordered_json entry = made->returnCopyValues();
    const QPointF label = editor.settingsManager()->getLabelPosition();
    entry["values"]["xPos"] = label.x() + 40;
    entry["values"]["yPos"] = label.y() + 40;
    auto *element = qobject_cast<Element *>(editor.addLabelItem(made, entry));
    if (element)
      element->regenerateBarcode();
    return element;
  }

  // The element's whole panel, as the sidebar builds it, in the window.
  ElementPanel *panelOf(WidgetSpecificController *element) {
    QWidget *built = SidebarPanelFactory::build(*element);
    auto *panel = qobject_cast<ElementPanel *>(built);
    if (!panel)
      return nullptr;
    mount(panel);
    return panel;
  }
  Barcode2DPanel *sectionOf(ElementPanel *panel) { return panel->findChild<Barcode2DPanel *>(); }
  Barcode2DPanel *sectionOf(WidgetSpecificController *element) { return sectionOf(panelOf(element)); }

  // Opens a field's list and waits until it has grown.
  LabelEditorDropDownHelper *open(LabelEditorDropDown *list) {
    if (!list)
      return nullptr;
    list->state().open();
    settle();
    step(600);
    settle();
    return list->state().helper();
  }
  // Lets a list that closes go, and the panel catch up.
  void closeOut() {
    step(600);
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
  }

  // Picks entry index of the field labelled key, with a click on its row.
  void pick(Barcode2DPanel *section, const QString &key, int index) {
    ASSERT_NE(section, nullptr);
    LabelEditorDropDownHelper *helper = open(section->choice(key));
    ASSERT_NE(helper, nullptr) << key.toStdString();
    LabelEditorDropDownItem *row = helper->row(index);
    ASSERT_NE(row, nullptr) << key.toStdString() << " " << index;
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    closeOut();
  }

  // Types keys into the typed entry of the field labelled key after clearing it; with
  // submit, presses Enter. Returns what the entry holds after the typing.
  QString type(Barcode2DPanel *section, const QString &key, const QString &keys, bool submit = true) {
    LabelEditorDropDownHelper *helper = open(section ? section->choice(key) : nullptr);
    if (!helper || !helper->freeValueField())
      return QStringLiteral("<no typed entry>");
    QLineEdit *field = helper->freeValueField();
    field->setFocus();
    settle();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, keys);
    const QString typed = field->text();
    if (submit)
      QTest::keyClick(field, Qt::Key_Return);
    else
      helper->close();
    closeOut();
    return typed;
  }

  FixedPrinterProfile profile{0};
};
