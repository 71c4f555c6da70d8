#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class MobileLabelContentEditorController;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The tool row's panel in multi-select mode while fewer than two components are
// selected: what to do next, the count, Select All (while not all are selected) and
// Exit Multi-select.
class MobileMultiSelectHintPanel : public QWidget {
  Q_OBJECT

 public:
  explicit MobileMultiSelectHintPanel(MobileLabelContentEditorController &controller,
                                      QWidget *parent = nullptr);

  QLabel *hint() const { return _hint; }
  QLabel *countLine() const { return _count; }
  QToolButton *selectAllButton() const { return _selectAll; }
  QToolButton *exitButton() const { return _exit; }

 private:
  void refresh();

  QPointer<MobileLabelContentEditorController> _controller;
  QLabel *_hint = nullptr;
  QLabel *_count = nullptr;
  QToolButton *_selectAll = nullptr;
  QToolButton *_exit = nullptr;
};

// The batch tools from two selected components on: move by 1 mm, six alignments, two
// distributions, and the action buttons (group, ungroup, duplicate, lock, unlock, show,
// hide, front, back, delete, select all, cancel). Counted actions report what they
// changed in a 2 s toast; delete asks about the unlocked components first.
class MobileMultiSelectAlignPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kResultToastMs = 2000;

  explicit MobileMultiSelectAlignPanel(MobileLabelContentEditorController &controller,
                                       QWidget *parent = nullptr);

  // "up", "down", "left", "right"; align 0..5; distribute 0 (horizontal), 1 (vertical).
  QToolButton *moveButton(const QString &direction) const;
  QToolButton *alignButton(int type) const;
  QToolButton *distributeButton(int axis) const;
  // By its text key ("group", "mobileLabelEditorBatchHide", ...); null while hidden.
  QToolButton *actionButton(const QString &key) const;
  QLabel *countLine() const { return _count; }

  void _runCountAction(const QString &label, const std::function<int()> &action);
  void _runLayerAction(const QString &label, const std::function<bool()> &action);
  static void _showActionResult(const QString &label, int count);
  QCoro::Task<> _confirmBatchDelete();

 private:
  void rebuild();

  QPointer<MobileLabelContentEditorController> _controller;
  QVBoxLayout *_column = nullptr;
  QPointer<QWidget> _content;
  QLabel *_count = nullptr;
  bool _deleting = false;
};
