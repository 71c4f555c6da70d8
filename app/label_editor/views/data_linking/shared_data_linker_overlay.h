#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class CoalescedRefresh;
class DataLinker;
class LabelEditorDropDown;
class QLabel;
class QLineEdit;
class SharedVariableLinkInformation;
class SubTitle;

// One choice of the shared-variable panel: a round mark, filled and ticked while
// chosen, and its text; dimmed, a press does nothing.
class SharedLinkOption : public QWidget {
  Q_OBJECT

 public:
  SharedLinkOption(QString text, std::function<void()> onPressed, QWidget *parent = nullptr);

  bool chosen() const { return _chosen; }
  void setChosen(bool chosen);
  bool dimmed() const { return _dimmed; }
  void setDimmed(bool dimmed);
  const QString &text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _text;
  std::function<void()> _onPressed;
  bool _chosen = false;
  bool _dimmed = false;
};

// The data-link dialog's panel for a shared-variable link: it names a new shared
// variable (which the dialog's Confirm adds to the document) or binds the link to an
// existing one, whose source it copies into the link. It edits the dialog's current
// link in place; the dialog checks it on Confirm.
class SharedDataLinkerOverlay : public QWidget {
  Q_OBJECT

 public:
  SharedDataLinkerOverlay(DataLinker &dataLinker, bool isEdit, QWidget *parent = nullptr);
  ~SharedDataLinkerOverlay() override;

  SharedVariableLinkInformation *currentLinker() const { return _link.get(); }
  // True while the user names a new variable.
  bool createNew() const { return _createNew; }
  bool isEdit() const { return _isEdit; }
  const QStringList &names() const { return _names; }

  // The two option taps.
  void tapCreateNew();
  void tapUseExisting();
  // A drop-down choice.
  void chooseExisting(int index);
  // Shows the link's present state (its name, its message).
  void refresh();

  SharedLinkOption *createNewOption() const { return _createOption; }
  SharedLinkOption *useExistingOption() const { return _existingOption; }
  SubTitle *caption() const { return _caption; }
  QLineEdit *nameField() const { return _nameField; }
  LabelEditorDropDown *namePicker() const { return _picker; }
  QLabel *emptyBox() const { return _emptyBox; }
  QLabel *errorLabel() const { return _error; }

 signals:
  // A refresh may have shown or hidden a row: the dialog lays its panel out again.
  void refreshed();

 private:
  // Copies the named variable's source into the link and takes its name.
  void adoptExistingSharedLinker(const QString &name);
  // Steps 1 to 4 of adopting: the copy of the variable's source, or false when none
  // could be made.
  bool takeSourceOf(const QString &name);

  QPointer<DataLinker> _dataLinker;
  bool _isEdit;
  std::shared_ptr<SharedVariableLinkInformation> _link;
  QStringList _names;
  bool _createNew = false;

  SharedLinkOption *_createOption = nullptr;
  SharedLinkOption *_existingOption = nullptr;
  SubTitle *_caption = nullptr;
  QLineEdit *_nameField = nullptr;
  LabelEditorDropDown *_picker = nullptr;
  QLabel *_emptyBox = nullptr;
  QLabel *_error = nullptr;
  CoalescedRefresh *_refresh = nullptr;
};
