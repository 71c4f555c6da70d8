#include "settings/command_controller.h"

#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"

#include "core/gbk_encoder.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"

#include <QFile>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace settings {

namespace command_console {

const QString kLineEnd = QStringLiteral("\r\n");

// The text in GBK, character by character, so that one the encoding lacks becomes
// "?" and the rest still goes as typed.
QByteArray gbkBytes(const QString &text) {
  core::GbkEncoder encoder;
  if (!encoder.available()) {
    sdk_func::error(QStringLiteral("[command] no GBK converter: the command goes as UTF-8"));
    return text.toUtf8();
  }
  QByteArray bytes;
  for (const char32_t codePoint : text.toUcs4()) {
    if (codePoint < 0x80) {
      bytes.append(char(codePoint));
    } else {
      bytes.append(encoder.encode(codePoint).value_or(QByteArray("?")));
    }
  }
  return bytes;
}

}  // namespace command_console

CommandController::CommandController(QObject *parent) : QObject(parent) {
  // The buttons follow the command text as it is typed.
  connect(&commandTextController, &ui_widgets::TextModel::textChanged, this, [this] { update(); });
}

void CommandController::refreshViews() {
  receiveDataHex = hexOf(receiveDataText);
  receiveData = _showsHex ? receiveDataHex : receiveDataText;
}

void CommandController::updateData(const QString &text) {
  receiveDataText += text + command_console::kLineEnd;
  refreshViews();
  update();
}

void CommandController::setReceivedCopy(const QString &, const QString &) {
  refreshViews();
  update();
}

void CommandController::deleteReceiveData() {
  receiveData.clear();
  receiveDataText.clear();
  receiveDataHex.clear();
  update();
}

void CommandController::updatePath(const QString &path) {
  pathController.setText(path);
  update();
}

void CommandController::updateCommandData() {
  commandTextController.setText(QString());
  update();
}

void CommandController::update_code(int index) {
  encodeIndex = index;
  update();
}

void CommandController::updateInput(bool autoLineEnd) {
  isAutoInputEnter = autoLineEnd;
  update();
}

void CommandController::showHexView(bool on) {
  _showsHex = on;
  refreshViews();
  update();
}

QString CommandController::hexOf(const QString &text) {
  QStringList pairs;
  pairs.reserve(text.size());
  for (const QChar unit : text) {
    pairs << QStringLiteral("%1").arg(unit.unicode(), 2, 16, QLatin1Char('0'));
  }
  return pairs.join(QLatin1Char(' '));
}

QByteArray CommandController::encode(const QString &text, int index) {
  return index != kUtf8 ? command_console::gbkBytes(text) : text.toUtf8();
}

QByteArray CommandController::commandBytes() const {
  QString text = commandTextController.text();
  if (isAutoInputEnter) {
    text += command_console::kLineEnd;
  }
  return encode(text, encodeIndex);
}

QCoro::Task<bool> CommandController::sendCommandText() {
  const QByteArray bytes = commandBytes();
  SendCommandData client;
  auto sending = client.sendCommand(bytes, true);
  const bool sent = co_await std::move(sending);
  if (!sent) {
    settingsUi().showTip(QStringLiteral("0x001"), false, settings::tr(QStringLiteral("connectFail")));
  }
  co_return sent;
}

QCoro::Task<bool> CommandController::sendFile(QString path) {
  if (path.isEmpty()) {
    co_return false;
  }
  const std::function<void(bool)> finish =
      settingsUi().showProgressNotice(settings::tr(QStringLiteral("sendToPrinter")));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sdk_func::error(QStringLiteral("[command] the file cannot be opened: ") + path + QStringLiteral(" (") +
                    file.errorString() + QLatin1Char(')'));
    finish(false);
    co_return false;
  }
  const QByteArray bytes = file.readAll();
  // A read that stops short (a folder, a device, an error part-way) sends nothing.
  if (file.error() != QFileDevice::NoError || (file.size() > 0 && bytes.size() != file.size())) {
    sdk_func::error(QStringLiteral("[command] the file cannot be read: ") + path + QStringLiteral(" (") +
                    file.errorString() + QLatin1Char(')'));
    finish(false);
    co_return false;
  }
  file.close();
  SendCommandData client;
  auto sending = client.sendCommand(bytes, false);
  const bool sent = co_await std::move(sending);
  finish(sent);
  co_return sent;
}

CommandController &commandController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *view = locator.tryFind<CommandReplyView>()) {
    if (auto *found = dynamic_cast<CommandController *>(view)) {
      return *found;
    }
  }
  auto made = std::make_unique<CommandController>();
  CommandController &kept = *made;
  locator.put<CommandReplyView>(std::move(made));
  return kept;
}

}  // namespace settings
