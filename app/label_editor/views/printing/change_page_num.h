#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class PrintAndPreviewController;
class QLabel;
class QLineEdit;
class QToolButton;
namespace ui_widgets {
class TooltipHover;
}

// The bar at the bottom of the print preview's page area: the single/double page
// switch, zoom out, zoom in, fit, first, previous, the page field, next, last and the
// total. With fewer than 2 pages the zoom and page buttons are dimmed and the page
// buttons do nothing; the switch is never dimmed.
class ChangePageNum : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 35;

  explicit ChangePageNum(PrintAndPreviewController &preview, QWidget *parent = nullptr);

  QSize sizeHint() const override { return {kWidth, kHeight}; }
  QToolButton *doublePageButton() const { return _double; }
  QToolButton *zoomOutButton() const { return _zoomOut; }
  QToolButton *zoomInButton() const { return _zoomIn; }
  QToolButton *fitButton() const { return _fit; }
  QToolButton *firstButton() const { return _first; }
  QToolButton *previousButton() const { return _previous; }
  QToolButton *nextButton() const { return _next; }
  QToolButton *lastButton() const { return _last; }
  QLineEdit *pageField() const { return _field; }
  QLabel *totalLabel() const { return _total; }
  // Paints the bar's corners, outside its rounded box, in colour: the bar then covers its
  // whole box and what lies under it is never painted with it.
  void setCornerColour(const QColor &colour);
  // A button's hover tip (none for a button without one).
  static ui_widgets::TooltipHover *tipHover(const QToolButton *button);
  static QString tipOf(const QToolButton *button);
  // Whether a button is drawn dimmed (alpha 150).
  static bool isDimmed(const QToolButton *button);
  // The icon a bar button shows ("assets/label_editor/....svg").
  static QString buttonIcon(const QToolButton *button);
  static QString iconAsset(const QString &name);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void _onPageChanged();
  void refresh();
  QToolButton *makeButton(const QString &icon, const QString &tip);

  QPointer<PrintAndPreviewController> _preview;
  QToolButton *_double = nullptr;
  QToolButton *_zoomOut = nullptr;
  QToolButton *_zoomIn = nullptr;
  QToolButton *_fit = nullptr;
  QToolButton *_first = nullptr;
  QToolButton *_previous = nullptr;
  QToolButton *_next = nullptr;
  QToolButton *_last = nullptr;
  QLabel *_caption = nullptr;
  QLineEdit *_field = nullptr;
  QLabel *_total = nullptr;
  // The bar's rounded, outlined background, drawn once per size: the bar floats over
  // the page, so every repaint of the page repaints it.
  QPixmap _background;
  QColor _corners = Qt::transparent;
  // The mode and dimming the buttons show (-1: not set yet).
  int _buttonsLook = -1;
};
