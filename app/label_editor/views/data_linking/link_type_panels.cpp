/*
 * Builds the panels that edit a constant or an input variable as a data link. Each constructor
 * takes the dialog's current link, casts it to its own kind and stacks captions and fields bound
 * to that link's text models. A typed edit goes through linkPanelField's callback to the link, and
 * a change of the model shows in the field. With a link of another kind the cast gives null, and
 * the fields start empty and drop their edits.
 */
#include "label_editor/views/data_linking/link_type_panels.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QVBoxLayout *typePanelColumn(QWidget *panel) {
  auto *column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return column;
}

QString typePanelCaption(const char *key) {
  return i18n::tr(QString::fromLatin1(key)) + QStringLiteral(":");
}

}  // namespace

// A null text gives a field that starts empty and follows nothing, though edits still reach
// onEdit. The field sits in a fixed-size holder, which is what the caller has to lay out.
QLineEdit *linkPanelField(QWidget *parent, ui_widgets::TextModel *text, const QString &placeholder,
                          std::function<void(const QString &)> onEdit) {
  auto *holder = new QWidget(parent);
  holder->setFixedSize(15 + 510, 26);
  auto *field = new QLineEdit(text ? text->text() : QString(), holder);
  field->setGeometry(15, 0, 510, 26);
  field->setFont(ui_widgets::uiFont(12));
  field->setPlaceholderText(placeholder);
  field->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 0 8px; }"));
  // The field is the connection's context object, so the connection ends with it. An equal value
  // is skipped because setText would move the caret to the end while the user types.
  if (text)
    QObject::connect(text, &ui_widgets::TextModel::textChanged, field, [field](const QString &value) {
      if (field->text() != value)
        field->setText(value);
    });
  // textEdited is not emitted for setText, so text coming from the model is not handed back as an
  // edit.
  QObject::connect(field, &QLineEdit::textEdited, field, std::move(onEdit));
  return field;
}

ConstDataType::ConstDataType(DataLinker &dataLinker, QWidget *parent)
    : QWidget(parent),
      _link(std::dynamic_pointer_cast<ConstDataLinkInformation>(dataLinker.currentLinker())) {
  setObjectName(QStringLiteral("ConstDataType"));
  QVBoxLayout *column = typePanelColumn(this);
  column->addWidget(new SubTitle(typePanelCaption("constData"), 15, 0));
  column->addSpacing(10);
  // The callback holds the link weakly: the field does not prolong the link's life, and an edit
  // after the link is gone does nothing.
  std::weak_ptr<ConstDataLinkInformation> weak = _link;
  _field = linkPanelField(this, _link ? _link->constDataTextController() : nullptr,
                          i18n::tr(QStringLiteral("pleaseEnterConstData")), [weak](const QString &text) {
                            if (auto link = weak.lock())
                              link->updateConstData(ConstDataLinkInformation::fromDisplayText(text));
                          });
  // The holder carries the left margin; adding the field itself would take it out of the holder
  // and lose that margin.
  column->addWidget(_field->parentWidget());
  column->addSpacing(10);
  auto *note = new QLabel(i18n::tr(QStringLiteral("constDataDescription")));
  note->setFont(ui_widgets::uiFont(11));
  note->setStyleSheet(QStringLiteral("color: #8E8E8E; margin-left: 15px;"));
  column->addWidget(note);
}

InputDataType::InputDataType(DataLinker &dataLinker, QWidget *parent)
    : QWidget(parent),
      _link(std::dynamic_pointer_cast<InputDataLinkInformation>(dataLinker.currentLinker())) {
  setObjectName(QStringLiteral("InputDataType"));
  QVBoxLayout *column = typePanelColumn(this);
  // Both fields' callbacks copy this one weak pointer, and each locks it anew on every edit.
  std::weak_ptr<InputDataLinkInformation> weak = _link;
  column->addSpacing(10);
  column->addWidget(new SubTitle(typePanelCaption("inputVarName"), 15, 0));
  column->addSpacing(10);
  _name = linkPanelField(this, _link ? _link->varNameTextController() : nullptr,
                         i18n::tr(QStringLiteral("pleaseEnterInputVarName")), [weak](const QString &text) {
                           if (auto link = weak.lock())
                             link->changevarName(text);
                         });
  column->addWidget(_name->parentWidget());
  column->addSpacing(10);
  column->addWidget(new SubTitle(typePanelCaption("defaultValue"), 15, 0));
  column->addSpacing(10);
  _defaultValue =
      linkPanelField(this, _link ? _link->defaultValueTextController() : nullptr,
                     i18n::tr(QStringLiteral("pleaseEnterDefaultValue")), [weak](const QString &text) {
                       if (auto link = weak.lock())
                         link->changeDefaultValue(text);
                     });
  column->addWidget(_defaultValue->parentWidget());
  column->addSpacing(10);
}
