/*
 * Keeps a plain-text editor, the link's text model and the link itself in step. A change in the
 * model goes into the editor with its signals blocked; an edit goes first to the model, then to
 * the link. Both directions compare texts first, so neither side sets off the other again.
 */
#include "label_editor/views/data_linking/data_enter_area.h"

#include "core/text_model.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "shell/widgets/ui_style.h"

#include <QPlainTextEdit>
#include <QTextDocument>

DataEnterArea::DataEnterArea(std::shared_ptr<SerialDataLinkInformation> serialLink, QWidget *parent)
    : QWidget(parent), _link(serialLink) {
  setObjectName(QStringLiteral("DataEnterArea"));
  setFixedSize(Margin + Width, Height);
  if (serialLink)
    _dataAreaController = serialLink->serialDataTextController();
  _editor = new QPlainTextEdit(this);
  _editor->setObjectName(QStringLiteral("dataEnterAreaField"));
  _editor->setGeometry(Margin, 0, Width, Height);
  _editor->setFont(ui_widgets::uiFont(12));
  _editor->setCursorWidth(2);  // 1.5 drawn in whole pixels
  _editor->setStyleSheet(QStringLiteral(
      "QPlainTextEdit#dataEnterAreaField { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A;"
      " border-radius: 4px; padding: 7px; }"));
  _editor->document()->setDocumentMargin(0);
  if (_dataAreaController) {
    _editor->setPlainText(_dataAreaController->text());
    connect(_dataAreaController, &ui_widgets::TextModel::textChanged, _editor, [this](const QString &value) {
      if (_editor->toPlainText() != value) {
        // Without the blocker this write would count as an edit and call changeSerialData on the
        // link.
        const QSignalBlocker quiet(_editor);
        _editor->setPlainText(value);
      }
    });
  }
  connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = _editor->toPlainText();
    if (_dataAreaController && _dataAreaController->text() != text)
      _dataAreaController->setText(text);
    // The link is held weakly: once it is gone, typing still updates the text model if that
    // exists.
    if (auto link = _link.lock())
      link->changeSerialData(text);
  });
}
