#pragma once

#include "mobile_label_editor/mobile_shape.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LinkerChipStrip;
class MobileLabelContentEditorController;
class QPushButton;

struct LinkerChipsRowParams {
  std::function<void()> onChanged;    // after every action, so that the host rebuilds
  std::function<void()> onAdd;        // else the controller's code add
  std::function<void(int)> onRemove;  // else the controller's code remove
  std::function<void(int)> onSelect;  // else the controller's selected segment
};

// One element's segments as chips, with an add button at the right. Holds no state of
// its own: everything is read from the element and the controller when it is built.
class LinkerChipsRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr qreal kHeight = 44;

  LinkerChipsRow(QPointer<MobileLabelContentEditorController> controller,
                 std::weak_ptr<const MobileShape> shape, LinkerChipsRowParams params,
                 QWidget *parent = nullptr);

  LinkerChipStrip *strip() const { return _strip; }
  QPushButton *addButton() const { return _add; }
  // The chip of a segment and its close button (null when the row shows none).
  QPushButton *chip(int index) const;
  QPushButton *closeButton(int index) const;

 private:
  QWidget *buildChip(int index, bool selected, bool closable, const QString &caption);
  void after();

  QPointer<MobileLabelContentEditorController> _controller;
  std::weak_ptr<const MobileShape> _shape;
  LinkerChipsRowParams _params;
  LinkerChipStrip *_strip = nullptr;
  QPushButton *_add = nullptr;
};
