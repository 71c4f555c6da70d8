/*
 * Appends gallery scenes for text labels, title chips, tooltips and border styles. Most callbacks
 * build a widget and place it with atNaturalSize, which gets a position but no size. The tooltip
 * scenes then send a mouse move and advance the host's time, in that order, so that the hover
 * comes before the time step. The border scene instead uses BorderBoxes, a local widget that
 * paints everything itself and is positioned by hand.
 */
#include "scenes.h"

#include "shell/widgets/custom_border_decoration.h"
#include "shell/widgets/follow_mouse_tooltip.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/plain_text_selectable.h"
#include "shell/widgets/title.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/topbar_text.h"

#include <QPainter>
#include <QTest>

namespace gallery {

using namespace ui_widgets;

namespace {

// Three boxes with the border styles side by side.
class BorderBoxes : public QWidget {
 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    const BorderStyleC styles[] = {BorderStyleC::solid, BorderStyleC::dashed, BorderStyleC::dotted};
    // Boxes start every 150 pixels and are 130 wide, so they begin at x = 20, 170 and 320 with
    // gaps of 20, and the last ends at 450. A fourth would run from 470 to 600, past the 490 that
    // the card_borders scene gives this widget.
    for (int i = 0; i < 3; ++i) {
      CustomBorderDecoration d{
          .style = styles[i], .color = QColor(0xFF757575), .width = 1, .borderRadius = 15};
      d.createPainter().paint(p, QPointF(20 + i * 150, 20), QSizeF(130, 80));
      // Set after the border is painted, so the label's colour does not depend on the pen the
      // decoration leaves behind.
      p.setPen(Qt::white);
      p.drawText(QRectF(20 + i * 150, 20, 130, 80), Qt::AlignCenter, toString(styles[i]));
    }
  }
};

}  // namespace

// Adds to the end of the vector; the callbacks capture nothing, so they stay valid after this
// function returns.
void addTextScenes(std::vector<Scene> &scenes) {
  scenes.push_back(
      {"text_labels", {300, 150}, [](SceneHost &h) {
         atNaturalSize(h, new WidgetText({.text = "Print darkness", .active = true}), 10, 10);
         atNaturalSize(h, new WidgetText({.text = "Print darkness (inactive)"}), 10, 35);
         atNaturalSize(h, new WidgetText({.text = "Indented label", .active = true, .indent = true}), 10, 60);
         atNaturalSize(h, new WidgetText({.text = "Bold label", .active = true, .fontWeight = 700}), 10, 85);
         atNaturalSize(h, new WidgetSelectableText({.text = "Selectable sibling", .active = true}), 10, 110);
       }});
  scenes.push_back(
      {"topbar_text", {300, 120}, [](SceneHost &h) {
         atNaturalSize(h, new TopbarText({.title = "Printer settings", .subtitle = "ZT-420 · 192.168.1.30"}),
                       10, 8);
         atNaturalSize(h,
                       new TopbarText({.title = "A very long printer name that does not fit in the caption",
                                       .subtitle = "A long subtitle is cut by the box, not by an ellipsis"}),
                       10, 62);
       }});
  // The two chips differ only in active, which makes the pair a direct comparison of the two
  // states.
  scenes.push_back({"title_chips", {300, 90}, [](SceneHost &h) {
                      atNaturalSize(h,
                                    new WidgetTitle({.active = true,
                                                     .iconAsset = ":/gallery/icons/speed.svg",
                                                     .title = "Print speed"}),
                                    18, 12);
                      atNaturalSize(h,
                                    new WidgetTitle({.active = false,
                                                     .iconAsset = ":/gallery/icons/speed.svg",
                                                     .title = "Print speed"}),
                                    18, 50);
                    }});
  scenes.push_back({"tooltip_custom", {200, 100}, [](SceneHost &h) {
                      auto *icon = new FunctionIconsHelper({.padding = QMarginsF(6, 6, 6, 6),
                                                            .iconAsset = "assets/pages/utility/delete.svg",
                                                            .enabled = true});
                      auto *tip = atNaturalSize(h, new TooltipCustom("Delete", icon), 80, 14);
                      Q_UNUSED(tip);
                      // The move goes to the icon inside the tooltip widget, so the point (15, 12)
                      // is in the icon's own coordinates, not the scene's.
                      QTest::mouseMove(icon, QPoint(15, 12));
                      h.advance(800);
                    }});
  scenes.push_back(
      {"follow_mouse_tooltip", {420, 120}, [](SceneHost &h) {
         auto *content = new QWidget;
         content->setFixedSize(240, 40);
         // A plain child QWidget does not fill its background by default; without this the palette
         // colour set below would not show.
         content->setAutoFillBackground(true);
         // palette() gives read-only access, so a copy is changed and then set back.
         QPalette pal = content->palette();
         pal.setColor(QPalette::Window, QColor(0xFF333333));
         content->setPalette(pal);
         auto *tip = atNaturalSize(
             h, new FollowMouseTooltip(content, "The current printer does not support this setting"), 10, 10);
         QTest::mouseMove(tip, QPoint(60, 20));
         h.advance(0);
       }});
  scenes.push_back({"card_borders", {490, 120}, [](SceneHost &h) {
                      auto *boxes = new BorderBoxes;
                      // Gives the host ownership. Changing the parent also hides a widget, so
                      // show() has to come after this call.
                      boxes->setParent(&h);
                      // BorderBoxes has no layout and no sizeHint of its own, so it has no natural
                      // size to use; it is given the whole scene area instead.
                      boxes->setGeometry(0, 0, 490, 120);
                      boxes->show();
                    }});
}

}  // namespace gallery
