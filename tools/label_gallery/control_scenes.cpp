// Pictures of the property panels' shared controls in their states: each scene builds
// its controls in a panel-coloured window, plays the clock on and grabs the window.
#include "control_scenes.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/sidebar/controls/center_drop_down.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"
#include "label_editor/views/sidebar/controls/font_family_picker.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace control_scenes {

namespace {

struct ControlsWindow {
  ControlsWindow() {
    window.setObjectName(QStringLiteral("controlsWindow"));
    // The rule names this one window by its object name, so the controls inside it don't inherit
    // the dark background and keep their own look.
    window.setStyleSheet(QStringLiteral("QWidget#controlsWindow { background: #262524; }"));
    window.resize(480, 420);
    window.show();
    // Lets drop-downs and pickers open their lists inside this window, which brings them into its
    // grab. The destructor clears the root before the window goes.
    shell::overlay_host::setRoot(&window);
  }
  ~ControlsWindow() { shell::overlay_host::setRoot(nullptr); }

  QWidget window;
  // The text shared by the controls of one scene. It is a member because a control keeps using it
  // after the build function has returned, up to the grab.
  ui_widgets::TextModel text;
  shell::OverlayControllers overlay;
};

struct ControlScene {
  QString name;
  // Gets the clock as well, because an open list has to be played on before it is worth a picture.
  // Closed controls leave it alone.
  std::function<void(ControlsWindow &, core::ManualClock &)> build;
};

// Runs events before each step of 10 ms, so a timer that an event starts gets its time, and once
// more at the end for what the last step posted. The time is rounded up to whole steps: 400 takes
// 40 steps, while 25 would take 3 and move the clock by 30. With 0 only the events run.
void play(core::ManualClock &clock, qint64 ms) {
  for (qint64 t = 0; t < ms; t += 10) {
    QCoreApplication::processEvents();
    clock.advance(10);
  }
  QCoreApplication::processEvents();
}

// numbered(3) gives "1", "2", "3"; an n below 1 gives an empty list.
QStringList numbered(int n) {
  QStringList items;
  for (int i = 1; i <= n; ++i) {
    items.append(QString::number(i));
  }
  return items;
}

// A fixed list in place of the machine's own fonts, so the pictures name the same families
// everywhere. None of them contains "qqq", which the scene without a match relies on.
const QStringList families = {"Arial",     "Bahnschrift",    "Calibri",    "Cambria",
                              "Consolas",  "Georgia",        "Impact",     "Inter",
                              "noto sans", "noto sans-Bold", "Noto Serif", "Segoe UI",
                              "Tahoma",    "Verdana",        "zantor-chn", "zantor-en"};

// The field belongs to the scene's window, so the returned pointer is good until the scene ends.
// Events run before the return, so a caller can open the list on a field that is already shown.
LabelEditorDropDown *dropDown(ControlsWindow &w, QStringList items, LabelEditorDropDownOptions options = {}) {
  auto *field = new LabelEditorDropDown(std::move(items), {}, 28, 160, std::move(options), &w.window);
  field->move(20, 20);
  field->show();
  QCoreApplication::processEvents();
  return field;
}

// Like dropDown, but at a place the scene chooses, because the room below the picker decides where
// its list opens. It shares the window's text, so a scene that wants a family in the field sets
// the text first.
FontFamilyPicker *picker(ControlsWindow &w, QPoint at) {
  auto *p = new FontFamilyPicker(families, &w.text, {}, {}, std::nullopt, &w.window);
  p->move(at);
  p->show();
  QCoreApplication::processEvents();
  return p;
}

std::vector<ControlScene> scenes() {
  return {
      {"drop_down_closed",
       [](ControlsWindow &w, core::ManualClock &) {
         LabelEditorDropDownOptions o;
         o.leadingText = QStringLiteral("Rotation ");
         o.trailingText = QStringLiteral("°");
         o.initialSelectedIndex = 1;
         dropDown(w, {"0°", "90°", "180°", "270°"}, o);
       }},
      {"drop_down_open_6_items",
       [](ControlsWindow &w, core::ManualClock &c) {
         dropDown(w, numbered(6))->state().open();
         play(c, 400);
       }},
      {"drop_down_open_12_items",
       [](ControlsWindow &w, core::ManualClock &c) {
         LabelEditorDropDownOptions o;
         o.jumpToIndex = false;
         dropDown(w, numbered(12), o)->state().open();
         play(c, 400);
       }},
      {"drop_down_free_value_with_unit",
       [](ControlsWindow &w, core::ManualClock &c) {
         // 2.5 is not among the items 0.5, 1 and 2, so the field shows a value that was typed and
         // not picked. It is set before the field is built.
         w.text.setText(QStringLiteral("2.5"));
         LabelEditorDropDownOptions o;
         o.textController = &w.text;
         o.trailingText = QStringLiteral(" mm");
         o.jumpToIndex = false;
         dropDown(w, {"0.5", "1", "2"}, o)->state().open();
         play(c, 400);
       }},
      {"drop_down_flashed_row",
       [](ControlsWindow &w, core::ManualClock &c) {
         LabelEditorDropDownOptions o;
         // The chosen row lies in the middle of 20. The clock then runs for 900 ms, against 400 in
         // the plain open lists, and this length decides at which moment the row is caught.
         o.initialSelectedIndex = 10;
         dropDown(w, numbered(20), o)->state().open();
         play(c, 900);
       }},
      {"font_picker_all_fonts",
       [](ControlsWindow &w, core::ManualClock &c) {
         w.text.setText(QStringLiteral("noto sans"));
         picker(w, {20, 20})->_open();
         play(c, 20);
       }},
      {"font_picker_printer_fonts",
       [](ControlsWindow &w, core::ManualClock &c) {
         FontFamilyPicker *p = picker(w, {20, 20});
         // The list is opened first and restricted afterwards, so the picture shows the filter
         // applied to an open list.
         p->_open();
         p->setPrinterFontsOnly(true);
         play(c, 20);
       }},
      {"font_picker_no_match",
       [](ControlsWindow &w, core::ManualClock &c) {
         w.text.setText(QStringLiteral("qqq"));
         // The query is handed over as well as set in the field, so the list is already filtered
         // when it opens.
         picker(w, {20, 20})->_open(QStringLiteral("qqq"));
         play(c, 20);
       }},
      {"font_picker_opened_above",
       [](ControlsWindow &w, core::ManualClock &c) {
         // At y 380 in a window 420 high only 40 pixels are left below the picker's top edge, so
         // its list has to go above.
         picker(w, {20, 380})->_open();
         play(c, 20);
       }},
      {"text_field_drop_down_suggestions",
       [](ControlsWindow &w, core::ManualClock &c) {
         auto *field = new LabelEditorTextFieldDropDown(std::nullopt, -1, {"Arial", "Inter", "Noto Sans"}, {},
                                                        {}, &w.text, false, &w.window);
         field->move(20, 20);
         field->show();
         // Qt gives a widget the keyboard focus only in an active window, so the window is
         // activated before the field asks for it. The suggestions depend on that focus.
         w.window.activateWindow();
         field->field()->setFocus();
         play(c, 20);
       }},
      {"center_drop_down_4_rows",
       [](ControlsWindow &w, core::ManualClock &c) {
         auto *anchor = new QWidget(&w.window);
         // The anchor ends at 380 + 30 = 410, which leaves 10 pixels to the window's bottom edge,
         // so the rows can't fit below it. It only marks a place and is not shown itself.
         anchor->setGeometry(100, 380, 40, 30);
         (void)w.overlay.showOverlay(
             std::make_unique<CenterDropDown>(QStringList{"Code 128", "EAN-13", "UPC-A", "ITF-14"},
                                              std::function<void(int)>(), &w.overlay, anchor, 26, 120));
         play(c, 400);
       }},
      {"center_drop_down_11_rows",
       [](ControlsWindow &w, core::ManualClock &c) {
         auto *anchor = new QWidget(&w.window);
         anchor->setGeometry(100, 380, 40, 30);
         (void)w.overlay.showOverlay(std::make_unique<CenterDropDown>(
             numbered(11), std::function<void(int)>(), &w.overlay, anchor, 28, 120));
         play(c, 400);
       }},
      {"checkbox_rows",
       [](ControlsWindow &w, core::ManualClock &) {
         // Installing the layout on the window makes the rows its children, so they are deleted
         // with it.
         auto *column = new QVBoxLayout(&w.window);
         column->addWidget(new CheckboxRow(QStringLiteral("Checked"), true, {}, true, 200, 22));
         column->addWidget(new CheckboxRow(QStringLiteral("Unchecked"), false, {}, true, 200, 22));
         column->addWidget(new CheckboxRow(QStringLiteral("Disabled checked"), true, {}, false, 200, 22));
         column->addWidget(new CheckboxRow(QStringLiteral("Disabled"), false, {}, false, 200, 22));
         column->addStretch();
       }},
      {"radio_groups",
       [](ControlsWindow &w, core::ManualClock &) {
         auto *column = new QVBoxLayout(&w.window);
         // Each radio gets the first option's value as its group's current one, so the first
         // option of a row is the selected one. front() is read only inside the loop over the
         // options, so a group without options would give just its caption.
         for (const encoding_radio_groups::Group &g : encoding_radio_groups::all()) {
           auto *row = new QHBoxLayout;
           auto *caption = new QLabel(i18n::tr(g.captionKey));
           caption->setStyleSheet(QStringLiteral("color: #E6E6E6;"));
           row->addWidget(caption);
           for (const encoding_radio_groups::Option &o : g.options) {
             row->addWidget(new EncodingRadio(encoding_radio_groups::optionText(o), o.value,
                                              g.options.front().value, {}));
           }
           row->addStretch();
           column->addLayout(row);
         }
         column->addStretch();
       }},
  };
}

}  // namespace

// The clock is shared by all scenes and only runs forward, so a scene can count on time passing
// but not on a certain start time.
int writePictures(const QString &dir, core::ManualClock &clock) {
  int failures = 0;
  for (const ControlScene &scene : scenes()) {
    ControlsWindow w;
    scene.build(w, clock);
    // Qt shows widgets that were added to the layout of a visible window through a queued call.
    // Without this pass the checkbox and radio scenes, which don't play the clock, could be
    // grabbed empty.
    QCoreApplication::processEvents();
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!w.window.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  // The expand-from-centre box of a box element.
  {
    // Built here and not as a scene, because the editor and the element have to be alive at the
    // grab; as locals of a build function they would be gone when it returned.
    ControlsWindow w;
    LabelEditorController editor;
    auto box = std::make_shared<FillBoxesController>(&editor, QStringLiteral("box"));
    // Switched on before the checkbox is made, so that it can start out checked.
    box->setExpandFromCenterValue(true);
    auto *check = new ExpandFromCenterCheckbox(box, &w.window);
    check->move(10, 10);
    check->show();
    QCoreApplication::processEvents();
    if (!w.window.grab().save(QDir(dir).filePath(QStringLiteral("expand_from_center.png")), "PNG")) {
      ++failures;
    }
  }
  return failures;
}

}  // namespace control_scenes
