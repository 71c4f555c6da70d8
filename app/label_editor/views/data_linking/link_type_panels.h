#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class ConstDataLinkInformation;
class DataLinker;
class InputDataLinkInformation;
class QLineEdit;

namespace ui_widgets {
class TextModel;
}

// The one-line field of the type panels, 510 x 26 after a 15 margin, on a link's own
// text: it shows the text's changes and hands each edit to onEdit.
QLineEdit *linkPanelField(QWidget *parent, ui_widgets::TextModel *text, const QString &placeholder,
                          std::function<void(const QString &)> onEdit);

// The constant's panel of the data-link dialog: its text (line breaks typed and shown
// as "<CR><LF>") and a note. Edits the dialog's current link, taken once at creation.
class ConstDataType : public QWidget {
  Q_OBJECT

 public:
  explicit ConstDataType(DataLinker &dataLinker, QWidget *parent = nullptr);

  ConstDataLinkInformation *currentLinker() const { return _link.get(); }
  QLineEdit *field() const { return _field; }

 private:
  std::shared_ptr<ConstDataLinkInformation> _link;
  QLineEdit *_field = nullptr;
};

// The input variable's panel: its name and its default value.
class InputDataType : public QWidget {
  Q_OBJECT

 public:
  explicit InputDataType(DataLinker &dataLinker, QWidget *parent = nullptr);

  InputDataLinkInformation *currentLinker() const { return _link.get(); }
  QLineEdit *nameField() const { return _name; }
  QLineEdit *defaultValueField() const { return _defaultValue; }

 private:
  std::shared_ptr<InputDataLinkInformation> _link;
  QLineEdit *_name = nullptr;
  QLineEdit *_defaultValue = nullptr;
};
