#pragma once

#include "shell/widgets/clock_animation.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class MenuPageController;

namespace settings_pages {

// One entry of the settings menu: its label key, icon and the sub-page it selects.
struct MenuRow {
  int entry;
  const char *labelKey;
  const char *icon;
  int index;
};
const std::array<MenuRow, 6> &utilityMenuTable();

// One menu entry: icon, label and a turned arrow, white while its selection flag is
// set and grey otherwise; a press passes entry − 1 to the menu.
class UtilityMenuItems : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString iconAsset;
    QString label;
    QList<bool> selectionFlags;
    int entry = 1;  // 1 to 6
    std::function<void(int)> onPressed;
  };
  explicit UtilityMenuItems(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  bool isSelected() const;
  QColor contentColor() const;

  static constexpr int Width = 145;
  static constexpr int Height = 28;
  // The label's box: from the icon to 4 px before the arrow.
  static constexpr qreal LabelLeft = 32;
  static constexpr qreal LabelWidth = Width - 15 - 4 - LabelLeft;
  // 12 px, smaller down to 10 px where a translation is longer than the box
  // ("Enviar comandos").
  static QFont labelFont(const QString &label);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// The settings menu: the six entries over a rounded highlight that slides to the
// menu controller's indicator offset (280 ms, quintic ease in and out).
class UtilityMenuSelector : public QWidget {
  Q_OBJECT

 public:
  explicit UtilityMenuSelector(MenuPageController &menu, QWidget *parent = nullptr);

  // Re-reads the menu controller: entry colours and the highlight's target.
  void refresh();
  qreal highlightOffset() const { return _highlight.value(); }
  qreal highlightTarget() const { return _highlight.target(); }
  UtilityMenuItems *entry(int n) const { return _items[n - 1]; }
  void onPressed(int index);

  static constexpr qint64 SlideMs = 280;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  MenuPageController &_menu;
  std::array<UtilityMenuItems *, 6> _items{};
  ui_widgets::ClockAnimation _highlight;
};

}  // namespace settings_pages
