#pragma once

#include "core/text_model.h"
#include "transport/raw_command_client.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QString>

namespace settings {

// The state of the raw command console: the command being typed, the file to send,
// the line-end and encoding choices and what the printer sent back. The received
// data is kept once, as text (one character per received byte); the hexadecimal
// view is derived from it, and receiveData is whichever of the two the receive area
// shows. It is the raw client's reply view, so replies land here.
class CommandController : public QObject, public CommandReplyView {
  Q_OBJECT

 public:
  static constexpr int kUtf8 = 0;
  static constexpr int kGbk = 1;

  explicit CommandController(QObject *parent = nullptr);

  // What the receive area shows: receiveDataText, or receiveDataHex while the hex
  // view is on.
  QString receiveData;
  QString receiveDataText;
  QString receiveDataHex;
  ui_widgets::TextModel pathController;
  ui_widgets::TextModel commandTextController;
  bool isAutoInputEnter = true;
  int encodeIndex = kUtf8;

  bool showsHex() const { return _showsHex; }

  // Appends the text and CR LF to the received text.
  void updateData(const QString &text) override;
  // The raw client hands over its latest reply; both views come from the whole
  // received text, so this only refreshes them.
  void setReceivedCopy(const QString &text, const QString &hex) override;
  void deleteReceiveData();
  void updatePath(const QString &path);
  // Empties the command text.
  void updateCommandData();
  void update_code(int index);
  void updateInput(bool autoLineEnd);
  // The receive area's Hex switch: which view receiveData shows.
  void showHexView(bool on);

  // Every character as two (or more) lower-case hex digits of its code, joined by blanks.
  static QString hexOf(const QString &text);
  // The text in the chosen encoding: GBK when index is not 0, else UTF-8. A character
  // GBK cannot hold goes as "?".
  static QByteArray encode(const QString &text, int encodeIndex);
  // The command text as it goes to the printer: with CR LF when the switch is on,
  // in the chosen encoding.
  QByteArray commandBytes() const;

  // Sends the command text (a reply expected); on failure shows the tip 0x001
  // "connectFail". The text stays.
  QCoro::Task<bool> sendCommandText();
  // Sends the whole file at the path under the bottom notice "sendToPrinter". A file
  // that cannot be opened or read sends nothing and ends the notice with failure.
  QCoro::Task<bool> sendFile(QString path);

  void update() { emit changed(); }

 signals:
  void changed();

 private:
  void refreshViews();

  bool _showsHex = false;
};

// The registered controller: the first one made stays in use for the rest of the run
// (registered as the raw client's reply view).
CommandController &commandController();

}  // namespace settings
