#include "scenes.h"

#include "core/text_model.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/widget_slider.h"

#include <QLineEdit>
#include <QTest>

namespace gallery {

using namespace ui_widgets;

namespace {

// A text model that lives as long as the page that shows it.
TextModel *model(SceneHost &h, const QString &text) {
  return new TextModel(text, &h);
}

}  // namespace

void addFieldScenes(std::vector<Scene> &scenes) {
  scenes.push_back(
      {"text_field_states", {240, 210}, [](SceneHost &h) {
         at(h, new EditorTextNew({.controller = model(h, "Label 01"), .active = true, .width = 200}), 20, 10);
         at(h, new EditorTextNew({.controller = model(h, "Label 01"), .active = false, .width = 200}), 20,
            42);
         at(h,
            new EditorTextNew(
                {.controller = model(h, ""), .active = true, .width = 200, .placeholder = "Printer name"}),
            20, 74);
         at(h,
            new EditorTextNew({.controller = model(h, "25.4"),
                               .active = true,
                               .width = 200,
                               .isNumber = true,
                               .unit = "mm"}),
            20, 106);
         at(h,
            new EditorTextNew(
                {.controller = model(h, "192.168.1.30"), .active = true, .width = 200, .isIPV4 = true}),
            20, 138);
         at(h,
            new EditorTextNew(
                {.controller = model(h, "read only"), .active = false, .width = 200, .readonly = true}),
            20, 170);
       }});
  scenes.push_back(
      {"text_field_focused", {240, 45}, [](SceneHost &h) {
         auto *f =
             at(h,
                new EditorTextNew(
                    {.controller = model(h, "192.168.1."), .active = true, .width = 200, .isIPV4 = true}),
                20, 10);
         f->field()->setFocus();
         f->field()->end(false);
       }});
  scenes.push_back(
      {"password_hidden", {240, 45}, [](SceneHost &h) {
         at(h, new EditorTextPWD({.controller = model(h, "secret12"), .active = true, .width = 200}), 20, 10);
       }});
  scenes.push_back(
      {"password_shown", {240, 45}, [](SceneHost &h) {
         auto *p =
             at(h, new EditorTextPWD({.controller = model(h, "secret12"), .active = true, .width = 200}), 20,
                10);
         QTest::mouseClick(p->eyeButton(), Qt::LeftButton);
       }});
  scenes.push_back({"password_border", {240, 48}, [](SceneHost &h) {
                      at(h,
                         new EditorTextPWD({.controller = model(h, ""),
                                            .active = true,
                                            .width = 200,
                                            .placeholder = "Password",
                                            .showBorder = true}),
                         20, 10);
                    }});
  const auto slider = [](SceneHost &h, const QString &value, bool active, bool disabled, double min,
                         double max, double step, int y) {
    at(h,
       new WidgetSlider({.controller = model(h, value),
                         .active = active,
                         .max = max,
                         .min = min,
                         .step = step,
                         .disabled = disabled}),
       0, y);
  };
  scenes.push_back(
      {"slider_active", {320, 60}, [slider](SceneHost &h) { slider(h, "5", true, false, 1, 10, 1, 10); }});
  scenes.push_back(
      {"slider_inactive", {320, 60}, [slider](SceneHost &h) { slider(h, "5", false, false, 1, 10, 1, 10); }});
  scenes.push_back(
      {"slider_disabled", {320, 60}, [slider](SceneHost &h) { slider(h, "3", true, true, 1, 10, 1, 10); }});
  scenes.push_back({"slider_half_steps", {320, 60}, [slider](SceneHost &h) {
                      slider(h, "22.5", true, false, 0, 30, 0.5, 10);
                    }});
  scenes.push_back(
      {"slider_pressed_at_max", {320, 60}, [](SceneHost &h) {
         auto *s = at(
             h,
             new WidgetSlider({.controller = model(h, "1"), .active = true, .max = 10, .min = 1, .step = 1}),
             0, 10);
         QTest::mousePress(s, Qt::LeftButton, {},
                           QPoint(WidgetSlider::TrackLeft + 199, WidgetSlider::TrackTop + 9));
         QMouseEvent move(QEvent::MouseMove,
                          QPointF(WidgetSlider::TrackLeft + 199, WidgetSlider::TrackTop + 9),
                          s->mapToGlobal(QPointF(WidgetSlider::TrackLeft + 199, 27)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(s, &move);
         QTest::mouseRelease(s, Qt::LeftButton, {},
                             QPoint(WidgetSlider::TrackLeft + 199, WidgetSlider::TrackTop + 9));
       }});
}

}  // namespace gallery
