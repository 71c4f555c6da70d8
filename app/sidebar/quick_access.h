#pragma once

#include "shell/widgets/clock_animation.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class MenuPageController;
class QuickAccessController;
class QuickAccessSingle;
class QScrollArea;
class QVBoxLayout;

class QLabel;

namespace quick_access {
class BodyScaleEffect;
}

// The quick-access panel of the wide sidebar: a header that expands and collapses it,
// the hint while nothing is starred, and one row per starred settings function in
// index order. On the visual check page it scrolls together with the mini dashboard.
class QuickAccess : public QWidget {
  Q_OBJECT

 public:
  explicit QuickAccess(QWidget *parent = nullptr);
  ~QuickAccess() override;

  bool isExpanded() const { return _expanded; }
  // Expands or collapses (a click on the header).
  void toggle();
  // The animation value (0.5 to 1) and the body's scale (the ease-in curve of it).
  qreal animationValue() const { return _controller.value(); }
  qreal bodyScale() const;

  QList<QuickAccessSingle *> rows() const;
  bool hintShown() const;
  // The hint shown while nothing is starred (null when rows show).
  QLabel *hint() const;
  // The list box under the rows (null while collapsed).
  QWidget *listBox() const { return _listBox; }
  // The form inside one scroll view with the mini dashboard (visual check page).
  bool inScrollViewForm() const { return _inScrollView; }
  QWidget *header() const { return _header; }

  static constexpr qint64 DurationMs = 350;
  static constexpr qint64 CollapseRebuildMs = 87;
  static constexpr int ListRoomBelowWindow = 360;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();
  void buildIn();
  void buildOut();
  QWidget *buildBlock(bool inScrollView);
  int windowHeight() const;

  QPointer<MenuPageController> _menu;
  QPointer<QuickAccessController> _quickAccess;
  ui_widgets::ClockAnimation _controller{0.5};
  bool _expanded = true;
  bool _inScrollView = false;
  QVBoxLayout *_layout;
  QPointer<QWidget> _content;
  QPointer<QWidget> _header;
  QPointer<QWidget> _body;
  QPointer<QWidget> _listBox;
  QPointer<QLabel> _hint;
  QPointer<quick_access::BodyScaleEffect> _effect;
  QPointer<QWidget> _watchedWindow;
};
