#pragma once

#include <QPointer>
#include <QWidget>

class LabelEditorController;
class QLabel;
class QVBoxLayout;

// The property panel at the right of the editor: shows what the editor's sidebar
// content holds, the label settings or the current element's panel. Here the panel's
// heading: the label's size, or the element's kind and description.
class WidgetDetailTree : public QWidget {
  Q_OBJECT

 public:
  explicit WidgetDetailTree(LabelEditorController *editor, QWidget *parent = nullptr);

  // The heading shown, for tests.
  QString titleText() const;
  QString detailText() const;

 private:
  void refresh();

  QPointer<LabelEditorController> _editor;
  QVBoxLayout *_layout = nullptr;
  QLabel *_title = nullptr;
  QLabel *_detail = nullptr;
  QMetaObject::Connection _elementChanges;
};
