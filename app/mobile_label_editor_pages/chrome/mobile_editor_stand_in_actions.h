#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class MobileLabelContentEditorController;
class QGridLayout;
class QToolButton;

// The panel area's plain actions until the tools' own panels take over: insert
// buttons of the text, shape and table tools, picking a picture or PDF pages and adding
// an image from them, and in multi-select mode a grid of what can be
// done to the selected shapes (align, distribute, nudge, select all, front, back, show,
// hide, lock, unlock, duplicate, delete, group, ungroup), each enabled only when it can
// act.
class MobileEditorStandInActions : public QWidget {
  Q_OBJECT

 public:
  explicit MobileEditorStandInActions(MobileLabelContentEditorController &controller,
                                      QWidget *parent = nullptr);

  QToolButton *button(const QString &name) const;

 private:
  QToolButton *addButton(QGridLayout *grid, int index, int columns, const QString &name, const QString &text,
                         std::function<void()> action);
  void refresh();
  QCoro::Task<> pickImageFile(bool pdf);

  QPointer<MobileLabelContentEditorController> _controller;
  QWidget *_insertRow = nullptr;
  QWidget *_multiRow = nullptr;
  QToolButton *_insertText = nullptr;
  QToolButton *_insertRect = nullptr;
  QToolButton *_insertLine = nullptr;
  QToolButton *_insertTable = nullptr;
  QList<QToolButton *> _imageButtons;
  QList<QToolButton *> _needsTwo;
  QList<QToolButton *> _needsOne;
  QToolButton *_selectAll = nullptr;
  QToolButton *_group = nullptr;
  QToolButton *_ungroup = nullptr;
};
