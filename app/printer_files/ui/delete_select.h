#pragma once

// The delete-by-category dialog of a batch delete: which categories to empty on the
// ticked printers. "Delete" starts the batch run and closes; nothing is sent without
// a ticked category.

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "settings/settings_ui_hooks.h"
#include "shell/overlay_dialog.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace ui_widgets {
class Button;
}
namespace file_management {
class FilesController;
}

// One category selector: a round mark and the label, 125 by 20; a press, Enter or
// Space passes its index.
class WidgetSelectButton : public QWidget {
  Q_OBJECT
 public:
  WidgetSelectButton(std::function<void(int)> onPressed, const QList<bool> *flags, int index, QString label,
                     qreal width = 125, QWidget *parent = nullptr);

  bool isSet() const;
  bool isHovered() const { return _hovered; }
  qreal ringOpacity() const { return _ringOpacity.value(); }
  qreal ringSize() const { return _ringSize.value(); }
  // Enter or Space on a key-down presses; true when the key was handled.
  bool _handleKeyPress(QKeyEvent *event);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;

 private:
  void setHovered(bool hovered);
  std::function<void(int)> _onPressed;
  const QList<bool> *_flags;
  int _index;
  QString _label;
  bool _hovered = false;
  bool _pointerInside = false;
  ui_widgets::ClockAnimation _ringOpacity{0};
  ui_widgets::ClockAnimation _ringSize{18};
};

class DeleteSelect : public shell::OverlayDialog {
  Q_OBJECT
 public:
  static constexpr QSize CardSize{556, 240};
  static constexpr qint64 CloseWaitMs = 280;

  DeleteSelect(shell::OverlayControllers &controllers, BatchFunction batch, QWidget *parent = nullptr);

  QList<WidgetSelectButton *> selectors() const { return _selectors; }
  ui_widgets::Button *deleteButton() const { return _delete; }
  ui_widgets::Button *cancelButton() const { return _cancel; }

  // "Delete": starts the batch when a category is ticked, else the tip "selectOneDelete".
  void deletePressed();
  void close();

 protected:
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  file_management::FilesController &_files;
  BatchFunction _batch;
  QList<WidgetSelectButton *> _selectors;
  QLabel *_title = nullptr;
  QLabel *_notice = nullptr;
  ui_widgets::Button *_delete = nullptr;
  ui_widgets::Button *_cancel = nullptr;
  bool _closing = false;
};

namespace printer_files_ui {
// Opens the dialog in an overlay holder of its own.
void showDeleteSelect(BatchFunction batch);
}  // namespace printer_files_ui
