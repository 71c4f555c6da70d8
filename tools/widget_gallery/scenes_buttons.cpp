#include "scene.h"
#include "scenes.h"

#include "core/clock.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/button_svg.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/responsive_function_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace gallery {

using namespace ui_widgets;

namespace {

QCoro::Task<void> longAction() {
  co_await core::clock().delay(60000);
}

}  // namespace

void addButtonScenes(std::vector<Scene> &scenes) {
  scenes.push_back({"button_enabled", {200, 72}, [](SceneHost &h) {
                      at(h, new Button({.width = 120, .height = 32, .label = "Confirm", .enabled = true}), 40,
                         20);
                    }});
  scenes.push_back({"button_disabled", {200, 72}, [](SceneHost &h) {
                      at(h, new Button({.width = 120, .height = 32, .label = "Confirm"}), 40, 20);
                    }});
  scenes.push_back({"button_custom_colour", {200, 72}, [](SceneHost &h) {
                      at(h,
                         new Button({.width = 120,
                                     .height = 32,
                                     .label = "Cancel",
                                     .color = QColor(0xFF516685),
                                     .enabled = true}),
                         40, 20);
                    }});
  scenes.push_back(
      {"button_pressed", {200, 72}, [](SceneHost &h) {
         auto *b =
             at(h, new Button({.width = 120, .height = 32, .label = "Confirm", .enabled = true}), 40, 20);
         // Sent directly: the button stays held only for this picture.
         QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 16), b->mapToGlobal(QPointF(60, 16)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(b, &press);
       }});
  const auto optionGroup = [](SceneHost &h, bool active, int y) {
    const QList<bool> flags{false, true, false};
    const char *labels[] = {"Thermal transfer", "Direct thermal", "Auto"};
    int x = 0;
    for (int i = 0; i < 3; ++i) {
      auto *b =
          at(h, new WidgetButton({.selectedFlags = flags, .index = i, .active = active, .label = labels[i]}),
             x, y);
      b->resize(b->sizeHint());
      x += b->width() + 10;
    }
  };
  scenes.push_back({"option_group", {460, 80}, [optionGroup](SceneHost &h) {
                      optionGroup(h, true, 16);
                      optionGroup(h, false, 44);
                    }});
  scenes.push_back(
      {"option_highlighted", {300, 52}, [](SceneHost &h) {
         auto *b =
             at(h,
                new WidgetButton(
                    {.selectedFlags = {true, false}, .index = 1, .active = true, .label = "Direct thermal"}),
                0, 16);
         b->resize(b->sizeHint());
         QTest::mouseMove(b, QPoint(40, 10));
       }});
  scenes.push_back({"icon_toggle_states", {120, 52}, [](SceneHost &h) {
                      at(h,
                         new WidgetButtonSVG({.selectedFlags = {true},
                                              .index = 0,
                                              .tooltip = "Remove from quickAccess",
                                              .iconAsset = "assets/pages/utility/like.svg"}),
                         30, 16);
                      at(h,
                         new WidgetButtonSVG({.selectedFlags = {false},
                                              .index = 0,
                                              .tooltip = "Add to quick access",
                                              .iconAsset = "assets/pages/utility/like.svg"}),
                         70, 16);
                    }});
  scenes.push_back({"icon_toggle_highlighted", {80, 52}, [](SceneHost &h) {
                      auto *b = at(h,
                                   new WidgetButtonSVG({.selectedFlags = {false},
                                                        .index = 0,
                                                        .iconAsset = "assets/pages/utility/like.svg"}),
                                   30, 16);
                      QTest::mouseMove(b, QPoint(10, 10));
                    }});
  scenes.push_back(
      {"close_button", {80, 60}, [](SceneHost &h) { at(h, new WidgetButtonClose({}), 25, 15); }});
  scenes.push_back({"close_button_highlighted", {80, 60}, [](SceneHost &h) {
                      auto *b = at(h, new WidgetButtonClose({}), 25, 15);
                      QTest::mouseMove(b, QPoint(15, 15));
                    }});
  scenes.push_back(
      {"selection_marker_states", {220, 50}, [](SceneHost &h) {
         at(h, new WidgetButtonSingle({.selectedFlags = {false}, .index = 0}), 20, 16);
         at(h, new WidgetButtonSingle({.selectedFlags = {true}, .index = 0}), 60, 16);
         at(h, new WidgetButtonSingle({.selectedFlags = {true}, .index = 0, .showCheck = true}), 100, 16);
         at(h,
            new WidgetButtonSingle(
                {.selectedFlags = {true}, .index = 0, .color = QColor(0xFFE77D1F), .showCheck = true}),
            140, 16);
         at(h,
            new WidgetButtonSingle(
                {.selectedFlags = {false}, .index = 0, .color = QColor(0xFFE77D1F), .showCheck = true}),
            180, 16);
       }});
  scenes.push_back(
      {"selection_marker_highlighted", {60, 50}, [](SceneHost &h) {
         auto *b =
             at(h, new WidgetButtonSingle({.selectedFlags = {true}, .index = 0, .showCheck = true}), 21, 16);
         QTest::mouseMove(b, QPoint(9, 9));
       }});
  const FunctionButtonBase::Params send{.iconPadding = QMarginsF(3, 5, 3, 5),
                                        .label = "Send to printer",
                                        .iconAsset = "assets/pages/utility/export1.svg",
                                        .onPressed = longAction,
                                        .active = true};
  scenes.push_back({"function_button_usable", {220, 60}, [send](SceneHost &h) {
                      at(h, new ExtendedFunctionBtn({.base = send}), 20, 16);
                    }});
  scenes.push_back({"function_button_unusable", {220, 60}, [send](SceneHost &h) {
                      FunctionButtonBase::Params p = send;
                      p.active = false;
                      at(h, new ExtendedFunctionBtn({.base = p}), 20, 16);
                    }});
  scenes.push_back({"function_button_running", {220, 60}, [send](SceneHost &h) {
                      auto *b = at(h, new ExtendedFunctionBtn({.base = send}), 20, 16);
                      QTest::mouseClick(b, Qt::LeftButton);
                    }});
  scenes.push_back({"function_button_trailing", {240, 60}, [send](SceneHost &h) {
                      at(h, new ExtendedFunctionBtn({.base = send, .trailingWidth = 30}), 20, 16);
                    }});
  scenes.push_back({"responsive_button_wide", {220, 60}, [send](SceneHost &h) {
                      at(h, new ResponsiveFunctionBtn({.base = send}), 20, 16);
                    }});
  scenes.push_back({"responsive_button_compact", {220, 90}, [send](SceneHost &h) {
                      auto *b = at(h, new ResponsiveFunctionBtn({.base = send, .compact = true}), 96, 16);
                      QTest::mouseMove(b, QPoint(14, 14));
                      h.advance(800);  // the hover wait of the tooltip
                    }});
}

}  // namespace gallery
