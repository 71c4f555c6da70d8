#pragma once

#include "core/text_model.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/filter_validator.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPainter;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QGraphicsOpacityEffect;

namespace shell {
class OverlayControllers;
}

// The look of a field's box: fill, border and corner radius.
struct FieldBoxDecoration {
  QColor fill;
  QColor border;
  qreal borderWidth = 1;
  qreal radius = 4;

  // The dark box with a thin grey border that a field has when its owner gives none.
  static FieldBoxDecoration standard();
  // The raised look of an open list: darker, with a lighter border.
  static FieldBoxDecoration raised();

  void paint(QPainter &p, const QRectF &rect) const;
};

// A frameless one-line field of the panels on a shared text: it shows the text's
// changes and writes the user's edits into it.
QLineEdit *makePanelTextField(QWidget *parent, const QRect &geometry,
                              const QPointer<ui_widgets::TextModel> &text);

// The box of a text field with its text icon, 201 x 28 after a left margin.
void paintTextIconFieldBox(QPainter &p, const FieldBoxDecoration &decoration, qreal marginLeft, qreal width,
                           qreal height);

// The default filters of a free-value field: digits with at most one decimal mark ("," or
// ".", kept as "."), then at most 8 characters.
extern const std::vector<ui_widgets::TextFilter> kNumericInputFormatters;

// The style of the lists' scroll areas: transparent over the list's box, a thin bar.
extern const QString kDropDownScrollStyle;

// Appends unit to text unless the trimmed text already holds the trimmed unit.
QString appendTrailingUnit(const QString &text, const QString &unit);

// One row of an open list: its text after a 12-unit gap, highlighted while flagged or
// hovered (the change fades over 300 ms); a click reports its index.
class LabelEditorDropDownItem : public QWidget {
  Q_OBJECT

 public:
  LabelEditorDropDownItem(qreal width, qreal height, const QString &text, int index,
                          std::function<void(int)> onTap, bool highlighted = false,
                          QWidget *parent = nullptr);

  void setHighlighted(bool on);
  bool highlighted() const { return _highlighted; }
  bool hovered() const { return _hovered; }
  // 0..1: how far the highlight has faded in.
  qreal highlightLevel() const { return _level.value(); }
  const QString &text() const { return _text; }
  int index() const { return _index; }

  // Paints a row (also used by the views that draw rows over a model).
  static void paintRow(QPainter &p, const QRectF &row, const QString &text, qreal highlightLevel);

  static constexpr qint64 HoverMs = 300;
  static constexpr qreal TextGap = 12;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void animateLevel();

  QString _text;
  int _index;
  std::function<void(int)> _onTap;
  bool _highlighted;
  bool _hovered = false;
  ui_widgets::ClockAnimation _level;
};

// The inputs of a drop-down field beside its items, change callback, height and width.
struct LabelEditorDropDownOptions {
  int initialSelectedIndex = 0;
  bool jumpToIndex = true;
  qreal marginLeft = 0;
  qreal rightPadding = 12;
  std::optional<FieldBoxDecoration> decoration;
  bool highLightOnClick = true;
  QString svgPath;
  std::optional<qreal> handleScaleFactor;
  std::optional<QString> hintText;
  // Enables the free-value field; owned by the caller.
  QPointer<ui_widgets::TextModel> textController;
  QString textControllerHintText;
  std::function<void(const QString &)> onTextControllerChange;
  QString leadingText;
  QString trailingText;
  std::optional<std::vector<ui_widgets::TextFilter>> inputFormatters;
  // Marks the field's box; the field's own box when not given.
  QPointer<QWidget> widgetKey;
};

// What the open list is built from.
struct LabelEditorDropDownHelperParams {
  bool highLightOnClick = true;
  QString hint;
  int initialSelectedIndex = 0;
  QStringList items;
  std::function<void(int, const QString &)> onChange;
  qreal width = 0;
  qreal height = 0;  // row height
  qreal x = 0;
  qreal y = 0;
  qreal rightPadding = 12;
  shell::OverlayControllers *overlay = nullptr;
  std::optional<qreal> handleScaleFactor;
  QString displayedText;
  QString svgPath;
  QString trailingText;
  QPointer<ui_widgets::TextModel> textController;
  QString textControllerHintText;
  std::function<void(const QString &)> onTextControllerChange;
  std::optional<std::vector<ui_widgets::TextFilter>> inputFormatters;
  bool jumpToIndex = true;
};

// The open list of a drop-down, shown over the whole window in an overlay slot: a
// transparent cover that closes the list, and the list itself laid exactly over the
// field (it is not moved to stay inside the window).
class LabelEditorDropDownHelper : public QWidget {
  Q_OBJECT

 public:
  explicit LabelEditorDropDownHelper(LabelEditorDropDownHelperParams params, QWidget *parent = nullptr);
  ~LabelEditorDropDownHelper() override;

  // The list as placed now, in this widget's (the window's) coordinates.
  QRect listGeometry() const;
  qreal listHeight() const { return _height.value(); }
  qreal targetHeight() const { return _height.target(); }
  bool listVisible() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }
  bool scrollBarsShown() const { return _scrollBars; }
  bool trailingUnitShown() const { return _trailingShown; }
  bool headerShadowShown() const { return _headerShadow; }
  std::optional<int> flashedRow() const { return _flashed; }
  int scrollOffset() const;
  int scrollRange() const;
  QLineEdit *freeValueField() const { return _field; }
  LabelEditorDropDownItem *row(int index) const;
  bool closing() const { return _closing; }
  // What the header shows while the field displays nothing.
  const QString &hint() const { return _params.hint; }

  // Picks row index, as a click on it does.
  void choose(int index);
  // Shrinks, fades and hides the overlay slot.
  void close();
  // The field the list belongs to is going: from now on the list calls none of its
  // callbacks nor the field's overlay, and waits to be removed (it closes, too).
  void release();
  bool released() const { return _released; }
  // Releases the list overlay shows (if any) and removes it from the window once
  // control returns to the event loop, so a list that is calling back into its field
  // when the field goes is not destroyed under its own feet. A field calls it as it
  // is destroyed.
  static void releaseFrom(shell::OverlayControllers &overlay);

  static constexpr qint64 OpenAfterMs = 100;
  static constexpr qint64 FadeMs = 125;
  static constexpr qint64 GrowMs = 250;
  static constexpr qint64 JumpAfterMs = 350;
  static constexpr qint64 JumpScrollMs = 200;
  static constexpr qint64 FlashMs = 1500;
  static constexpr qint64 CloseFadeAfterMs = 80;
  static constexpr qint64 CloseHideAfterMs = 200;

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void placeList();
  void commitFreeValue();
  void startJump();
  void updateTrailingUnit();

  LabelEditorDropDownHelperParams _params;
  ui_widgets::ClockAnimation _height;
  ui_widgets::ClockAnimation _opacity{0};
  ui_widgets::ClockAnimation _scroll{0};
  bool _visible = false;
  bool _scrollBars = false;
  bool _trailingShown = false;
  bool _headerShadow = false;
  bool _closing = false;
  bool _released = false;
  std::optional<int> _flashed;
  std::optional<qint64> _generation;
  QWidget *_list = nullptr;
  QGraphicsOpacityEffect *_fade = nullptr;
  QWidget *_header = nullptr;
  QScrollArea *_scrollArea = nullptr;
  QLineEdit *_field = nullptr;
  QLabel *_unit = nullptr;
  std::vector<LabelEditorDropDownItem *> _rows;
};

class LabelEditorDropDown;

// The state of a drop-down field, public so that owners reach it: applies choices and
// values pushed from elsewhere, and opens the list in its own overlay slot.
class LabelEditorDropDownState {
 public:
  explicit LabelEditorDropDownState(LabelEditorDropDown &field);
  ~LabelEditorDropDownState();

  // Applies a choice: an item index and no text, or index -1 and a free value.
  void onChange(int index, const QString &text = {});
  // Shows a value set elsewhere: an item's value chooses it; another value, on a
  // field with a free-value field, becomes the free value.
  void reloadData(const QString &value);
  // Shows text without choosing anything or calling back.
  void reloadDisplayOnly(const QString &text);
  // Opens the list over the field.
  void open();

  shell::OverlayControllers &overlay() { return *_overlay; }
  // The open list, while one is shown.
  LabelEditorDropDownHelper *helper() const;

 private:
  LabelEditorDropDown &_field;
  std::unique_ptr<shell::OverlayControllers> _overlay;
};

// The drop-down of the label editor's panels: a compact field showing one property's
// value that opens a list of presets (and optionally a free-value field) on a click.
class LabelEditorDropDown : public QWidget {
  Q_OBJECT

 public:
  LabelEditorDropDown(QStringList items, std::function<void(int)> onChange, qreal height, qreal width,
                      LabelEditorDropDownOptions options = {}, QWidget *parent = nullptr);
  ~LabelEditorDropDown() override;

  LabelEditorDropDownState &state() { return *_state; }
  const QStringList &items() const { return _items; }
  // New items, the one at selectedIndex (-1: none) marked in the list; the shown text stays.
  void setItems(QStringList items, int selectedIndex);
  const LabelEditorDropDownOptions &options() const { return _options; }
  qreal rowHeight() const { return _height; }
  qreal fieldWidth() const { return _width; }

  // Written in place by the owner and the state.
  QString displayedText;
  std::optional<QString> plainValue;

  // The text the closed field shows.
  QString shownText() const;
  // The field's box (after marginLeft), the widget that marks it.
  QWidget *box() const;

  static constexpr qreal DefaultHandleScale = 1.35;
  static constexpr qreal ArrowSize = 8;

  // Paints a field face (icon or gap, text, arrow, right padding) into rect.
  static void paintFace(QPainter &p, const QRectF &rect, const QString &svgPath, const QString &text,
                        const QColor &textColor, qreal handleScale, qreal rightPadding);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  friend class LabelEditorDropDownState;

  QStringList _items;
  std::function<void(int)> _onChange;
  qreal _height;
  qreal _width;
  LabelEditorDropDownOptions _options;
  QWidget *_box = nullptr;
  std::unique_ptr<LabelEditorDropDownState> _state;
};
