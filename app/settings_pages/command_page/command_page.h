#pragma once

#include "settings_pages/card_page_frame.h"
#include "settings_pages/settings_card.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

namespace settings {
class CommandController;
}

namespace ui_widgets {
class Button;
class TextModel;
}  // namespace ui_widgets

namespace settings_pages {

// A multi-line text area that edits a text model: every keystroke goes into the
// model, and a change of the model from elsewhere shows in the area.
class CommandTextArea : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CommandTextArea(ui_widgets::TextModel &model, QWidget *parent = nullptr);
  static constexpr int kMaxLines = 90000;

 private:
  ui_widgets::TextModel &_model;
};

// The sending card (section 31): the command area with its line-end and encoding
// choices, clear and send; then the file row with browse, clear and send.
class SendCommands : public SettingsCard {
  Q_OBJECT

 public:
  SendCommands(const CardRow &row, QWidget *parent = nullptr);
  ~SendCommands() override;
  static const CardRow &cardRow();
  static const QStringList &encodingNames();

  void sendCommandBtn();
  void deleteCommand();
  void onChange(std::optional<bool> flag);
  void onChange_Encode(int index, const QString &name);
  void onSubmitted(const QString &text);
  void selectFile();
  void deleteFilePath();
  void sendFileData();

  CommandTextArea *commandArea() const { return _area; }

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
  bool highlighted() const override { return true; }

 private:
  void followTexts();

  settings::CommandController &_commands;
  QPointer<CommandTextArea> _area;
  QPointer<ui_widgets::Button> _clearCommand;
  QPointer<ui_widgets::Button> _sendCommand;
  QPointer<ui_widgets::Button> _clearPath;
  QPointer<ui_widgets::Button> _sendPath;
};

// The receiving card (section 32): what the printer sent, as text or in hex, and
// clear. The Hex switch starts off whenever the card is built.
class ReceiveData : public SettingsCard {
  Q_OBJECT

 public:
  ReceiveData(const CardRow &row, QWidget *parent = nullptr);
  static const CardRow &cardRow();

  void onChangeHex(std::optional<bool> value);
  void deleteReceived();
  bool hexOn() const { return _hex; }
  QPlainTextEdit *receiveArea() const { return _area; }

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
  bool highlighted() const override { return true; }

 private:
  settings::CommandController &_commands;
  bool _hex = false;
  QPointer<QPlainTextEdit> _area;
};

// Sub-page 5 of the settings page: the raw command console. Dropped files go to the
// file row's path (the last one stays). Leaving the page releases the raw
// connection.
class CommandPage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit CommandPage(QWidget *parent = nullptr);
  ~CommandPage() override;

  // Each path into the path field in turn.
  void dropPaths(const QStringList &paths);

 protected:
  int frameHeight(int windowHeight) const override { return windowHeight - 80; }
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
};

}  // namespace settings_pages
