#pragma once

#include <QPointer>
#include <QWidget>

class LabelEditorController;
class QVBoxLayout;
class WidgetSpecificController;

// The property panel column at the right of the editor: shows what the editor's
// sidebar content holds — the label settings (inset 20) or the current element's panel
// — right-aligned over the column's full height. A notification without content leaves
// the shown panel; a panel whose element is gone gives way to the label settings.
class WidgetDetailTree : public QWidget {
  Q_OBJECT

 public:
  explicit WidgetDetailTree(LabelEditorController *editor, QWidget *parent = nullptr);
  ~WidgetDetailTree() override;

  // The panel shown now (an element panel, or the inset label settings).
  QWidget *content() const { return _content; }
  // The element whose panel is shown; none for the label settings.
  WidgetSpecificController *shownElement() const { return _shownElement; }
  bool showsLabelSettings() const { return _content && !_shownElementSet; }

  // The heading shown, for tests: the element's kind or name and its description, or
  // the label settings' title.
  QString titleText() const;
  QString detailText() const;

 private:
  void _onSidebarContent();
  void showLabelSettings();
  void replaceContent(QWidget *content);

  QPointer<LabelEditorController> _editor;
  QVBoxLayout *_layout = nullptr;
  QPointer<QWidget> _content;
  QPointer<WidgetSpecificController> _shownElement;
  bool _shownElementSet = false;
  QMetaObject::Connection _elementGone;
};
