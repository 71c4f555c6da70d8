#pragma once

// The script page's terminal: the console text with its search highlighting, the
// clear / maximise / search / close icons, and the search box it opens.

#include "shell/widgets/popup_menu_base.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QTextEdit;
class QvScriptClass;
class QvScriptController;

namespace ui_widgets {
class TopbarIconsHelper;
class WindowOverlaySlot;
}  // namespace ui_widgets

// The search box over the terminal: the find icon, the query field and a close icon
// that empties the query. A click outside closes it; the query stays in the controller.
class OverlaySearch : public ui_widgets::PopupMenuBase {
  Q_OBJECT

 public:
  static constexpr int Width = 160;
  static constexpr int Height = 34;
  static constexpr int RightInset = 11;
  static constexpr int BottomInset = 226;
  static constexpr int TopInset = 80;
  static constexpr qint64 AnimationMs = 350;

  // top: the box's distance from the window's top edge.
  OverlaySearch(QvScriptController &controller, ui_widgets::OverlaySlot *slot, qreal left, qreal top,
                QWidget *parent = nullptr);

  QLineEdit *field() const { return _field; }
  QRectF boxRect() const { return QRectF(_left, _top, Width, Height); }
  // The query's close icon.
  void clearQuery();

 protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QPointer<QvScriptController> _controller;
  QLineEdit *_field;
  ui_widgets::TopbarIconsHelper *_close;
  qreal _left;
  qreal _top;
  bool _built = false;
  bool _dismissed = false;
};

class PrinterTerminal : public QWidget {
  Q_OBJECT

 public:
  static constexpr int NormalHeight = 280;
  static constexpr int MaximisedLess = 51;
  static constexpr int BodyHeight = 244;
  static constexpr int BodyMaximisedLess = 86;
  static constexpr int HeaderHeight = 36;

  PrinterTerminal(std::shared_ptr<QvScriptClass> scriptClass, QWidget *parent = nullptr);
  ~PrinterTerminal() override;

  // The height for a window of windowHeight.
  int heightFor(int windowHeight) const;
  QTextEdit *body() const { return _body; }
  ui_widgets::TopbarIconsHelper *clearIcon() const { return _clear; }
  ui_widgets::TopbarIconsHelper *maximiseIcon() const { return _maximise; }
  ui_widgets::TopbarIconsHelper *searchIcon() const { return _search; }
  ui_widgets::TopbarIconsHelper *closeIcon() const { return _close; }
  OverlaySearch *searchBox() const;

  void clearTerminal();
  void toggleMaximised();
  void closeTerminal();
  void search();
  // Shows the controller's terminal span again.
  void refresh();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  std::shared_ptr<QvScriptClass> _class;
  QvScriptController *_controller;
  QTextEdit *_body;
  ui_widgets::TopbarIconsHelper *_clear;
  ui_widgets::TopbarIconsHelper *_maximise;
  ui_widgets::TopbarIconsHelper *_search;
  ui_widgets::TopbarIconsHelper *_close;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _searchSlot;
};
