#pragma once

#include "label_editor/elements/label_widget_type.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class LabelEditorController;
class PanelFocusNode;
class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;
class WidgetSpecificController;

// Runs a refresh once per turn of the event loop however often it is asked for, so a
// panel that follows its element reads it once after a burst of changes.
class CoalescedRefresh : public QObject {
  Q_OBJECT

 public:
  CoalescedRefresh(std::function<void()> refresh, QObject *parent);

  void schedule();
  bool pending() const { return _pending; }

 private:
  std::function<void()> _refresh;
  bool _pending = false;
};

// The rule between the pieces of a panel: a line 240 x 0.6 with 2.5 above and below.
class SideBarListDivider : public QWidget {
  Q_OBJECT

 public:
  explicit SideBarListDivider(QWidget *parent = nullptr);

  static constexpr qreal LineWidth = 240;
  static constexpr qreal LineHeight = 0.6;
  static constexpr qreal Gap = 2.5;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// The title row over an element's own settings ("Additional Parameters:"), 250 wide,
// with the settings below it. A collapsible title shows an arrow that points down
// while expanded and right while collapsed; a tap on the row reports a toggle and the
// owner flips its flag (setExpanded).
class SideBarSectionTitle : public QWidget {
  Q_OBJECT

 public:
  SideBarSectionTitle(QWidget *content, bool collapsible, bool expanded, std::function<void()> onToggle,
                      QWidget *parent = nullptr);

  static constexpr int Width = 250;
  static constexpr int RowHeight = 40;
  static constexpr qreal BottomGap = 12.5;
  static constexpr qint64 TurnMs = 150;

  void setExpanded(bool expanded);
  bool expanded() const { return _expanded; }
  bool collapsible() const { return _collapsible; }
  QWidget *content() const { return _content; }
  QWidget *titleRow() const { return _row; }
  QLabel *titleLabel() const { return _title; }
  // The arrow's turn in degrees: 0 upright (pointing down), -90 pointing right.
  qreal arrowAngle() const { return _turn.value(); }
  bool showsArrow() const { return _collapsible; }

  // Re-reads the title in the language now shown.
  void retranslate();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void applyExpanded();

  QWidget *_content;
  bool _collapsible;
  bool _expanded;
  std::function<void()> _onToggle;
  QWidget *_row = nullptr;
  QLabel *_title = nullptr;
  QWidget *_arrow = nullptr;
  ui_widgets::ClockAnimation _turn;
};

// The button of a code element's kind: the present kind's name and an arrow; a tap
// opens the family's menu 4 below it (or closes it when open).
class SideBarKindButton : public QWidget {
  Q_OBJECT

 public:
  SideBarKindButton(QWidget *parent = nullptr);

  void setText(const QString &text);
  const QString &text() const { return _text; }
  bool hovered() const { return _hovered; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _text;
  bool _hovered = false;
};

// The head of an element panel, 218 x 51: the element's icon in white, its kind (a
// kind menu for the codes) or name, and its description field. It follows the element.
class SideBarHeader : public QWidget {
  Q_OBJECT

 public:
  SideBarHeader(WidgetSpecificController *element, QString icon, QWidget *parent = nullptr);
  ~SideBarHeader() override;

  static constexpr int Width = 218;
  static constexpr int Height = 51;
  static constexpr qreal IconSize = 29.3;
  static constexpr int IconTop = 5;
  static constexpr int ColumnWidth = 171;
  static constexpr int KindLineHeight = 26;
  static constexpr int MenuGap = 4;

  // The twelve linear kinds and the four 2D kinds in their menu order.
  static const std::vector<LabelWidgetType> &linearKindOrder();
  static const std::vector<LabelWidgetType> &twoDKindOrder();
  // A kind's name in the menu and on the button: English unless Chinese is shown.
  static QString kindName(LabelWidgetType kind);

  const QString &icon() const { return _icon; }
  // The kind menu's button (codes), else the name label.
  SideBarKindButton *kindButton() const { return _kindButton; }
  QLabel *nameLabel() const { return _name; }
  QLineEdit *descriptionField() const { return _description; }
  PanelFocusNode *descriptionFocus() const { return _descriptionFocus; }
  // The open kind menu, while one is shown.
  QMenu *kindMenu() const;
  // The kinds the menu offers (none for other elements).
  std::vector<LabelWidgetType> kindFamily() const;

  // Opens the menu, or closes it when open (a tap on the button).
  void toggleKindMenu();
  // A choice in the menu.
  void chooseKind(LabelWidgetType kind);

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void _buildNameField();
  void refresh();
  void submitDescription();

  QPointer<WidgetSpecificController> _element;
  QString _icon;
  SideBarKindButton *_kindButton = nullptr;
  QLabel *_name = nullptr;
  QLineEdit *_description = nullptr;
  PanelFocusNode *_descriptionFocus = nullptr;
  QPointer<QMenu> _menu;
  CoalescedRefresh *_refresh = nullptr;
};
