#pragma once

#include "shell/widgets/clock_animation.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class DataLinker;
class LinkInformation;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class WidgetSpecificController;

// The first count UTF-16 units of text, one fewer where the cut would split a
// surrogate pair (a cut never shows half a character).
QString cutAtCodePoint(const QString &text, int count);
// The one-line label of any link.
QString getChipLabel(const LinkInformation &link);
// A constant's or serial value's text as the chip shows it; "" for other links.
QString chipDataDisplayText(const LinkInformation &link);

// One data source of an element in the data area's list: its kind's icon and name in
// one line, half transparent while switched off, a constant or serial value edited in
// place, the data-link dialog for everything else, and a menu to switch the link off or
// on and to delete it.
class DataLinkerChip : public QWidget {
  Q_OBJECT

 public:
  DataLinkerChip(std::shared_ptr<LinkInformation> linker, DataLinker &dataLinker,
                 WidgetSpecificController &controller, QWidget *parent = nullptr);
  ~DataLinkerChip() override;

  static constexpr int MaxWidth = 211;
  static constexpr int MinHeight = 28;
  static constexpr qreal Radius = 6;
  static constexpr int AccentWidth = 3;
  static constexpr qint64 OpacityMs = 150;

  LinkInformation *linker() const { return _linker.get(); }
  bool isHovered() const { return _isHovered; }
  bool isEditing() const { return _isEditing; }
  bool isInlineEditable() const;
  // The chip's whole opacity (1 linked, 0.5 switched off, animated).
  qreal opacityLevel() const { return _opacity.value(); }
  QColor accentColour() const;
  QString iconAsset() const;

  // Display mode's parts.
  QWidget *iconWidget() const { return _icon; }
  QLabel *prefixLabel() const { return _prefix; }
  QLabel *valueLabel() const { return _value; }
  QWidget *closeIcon() const { return _closeIcon; }
  // Edit mode's field.
  QLineEdit *editField() const { return _edit; }
  // The field instead for a constant of a multi-line text element (Enter breaks the line).
  QPlainTextEdit *editText() const { return _editText; }
  // The open context menu, while shown.
  QMenu *contextMenu() const { return _menu; }

  void startEditing();
  void stopEditing();
  void showContextMenu(QPoint globalPosition);
  void setHovered(bool hovered);
  // The thin blue border of a drop target under an acceptable chip (faded, 120 ms).
  void setDropHighlight(bool on);
  qreal dropHighlightLevel() const { return _dropBorder.value(); }
  static constexpr qint64 DropBorderMs = 120;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void rebuild();
  void openOverlay();
  void applyEditableValue(const QString &text);
  QString editableValue() const;
  QString prefixText() const;
  bool isMultiLineConstant() const;

  std::shared_ptr<LinkInformation> _linker;
  QPointer<DataLinker> _dataLinker;
  QPointer<WidgetSpecificController> _controller;
  bool _isHovered = false;
  bool _isEditing = false;
  ui_widgets::ClockAnimation _opacity{1};
  ui_widgets::ClockAnimation _dropBorder{0};
  QGraphicsOpacityEffect *_fade = nullptr;
  QWidget *_row = nullptr;
  QWidget *_icon = nullptr;
  QLabel *_prefix = nullptr;
  QLabel *_value = nullptr;
  QWidget *_closeIcon = nullptr;
  QLineEdit *_edit = nullptr;
  QPlainTextEdit *_editText = nullptr;
  QPointer<QMenu> _menu;
};
