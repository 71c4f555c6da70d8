#include "command/cmd_scripts.h"

#include "command/cmd_scripts_console.h"
#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/qvscript_reply.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_routing.h"

#include <QFile>
#include <QPointer>

namespace sdk_func {

namespace {

enum class Streamed { Final, NoAnswer };

// Which console the answers of an update go to: looked up anew after every wait,
// since the page may go away meanwhile.
QvScriptController *registeredConsole() {
  return core::ServiceLocator::instance().tryFind<QvScriptController>();
}

// Streams the answers of a run or update into the console until the final one.
// The lock is held throughout; the caller releases it.
QCoro::Task<Streamed> streamAnswers(QPointer<QvScriptController> fixed, bool useRegistered, QString doneLog) {
  // A state left from an earlier command must not pass for this one's answer. An
  // answer that lands during the pause below is already in the record when the
  // state is looked at, so the final answer is never missed.
  label.stateText.clear();
  while (true) {
    isQvscriptCommand = 1;
    auto receiving = receiveData(CMDMAXLENGTH, 600000, true);
    const QByteArray result = co_await std::move(receiving);
    if (isNoAnswer(result)) {
      co_return Streamed::NoAnswer;
    }
    if (result == QByteArrayLiteral("done")) {
      debug(doneLog);
    } else {
      // A transport that hands the answer back unread (USB, Bluetooth LE).
      checkQvscriptReply(result);
    }
    qvscriptRefresh = !qvscriptRefresh;
    debug(label.terminalText);
    QvScriptController *console = useRegistered ? registeredConsole() : fixed.data();
    if (console) {
      console->setTerminalText(qvscriptConsoleText(label.terminalText));
      console->updateSearch();
    }
    co_await core::clock().delay(300);
    if (useRegistered) {
      printConsole(QStringLiteral("If you need to change Terminal UI do it here"));
    }
    if (label.stateText != QStringLiteral("terminal_update")) {
      // The final answer may have landed during the pause: the console ends on it.
      QvScriptController *last = useRegistered ? registeredConsole() : fixed.data();
      const QString text = qvscriptConsoleText(label.terminalText);
      if (last && last->terminalText() != text) {
        last->setTerminalText(text);
        last->updateSearch();
      }
      co_return Streamed::Final;
    }
  }
}

}  // namespace

QString escapeScriptName(const QString &name) {
  QString escaped = name;
  escaped.replace(QStringLiteral("("), QStringLiteral("/("));
  escaped.replace(QStringLiteral(")"), QStringLiteral("/)"));
  return escaped;
}

bool scriptNameFitsCommand(const QString &name) {
  return !name.isEmpty() && !name.contains(QLatin1Char(';')) && !name.contains(QLatin1Char('\n')) &&
         !name.contains(QLatin1Char('\r'));
}

QByteArray qvscriptRunCommand(qint64 seq, const QString &scriptName) {
  return QByteArrayLiteral("#QVScript;run;") + QByteArray::number(seq) + ';' +
         escapeScriptName(scriptName).toUtf8() + QByteArrayLiteral(";1;#End\n");
}

QByteArray qvscriptUpdateCommand(qint64 seq, const QString &localPath, const QByteArray &bytes, bool flag) {
  // The name is cut from the path before it is escaped: the escape's "/" must not
  // read as a folder separator (a(1).py would otherwise go as "1/).py").
  QString path = localPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString fileName = escapeScriptName(path.section(QLatin1Char('/'), -1));
  QByteArray command;
  command.reserve(bytes.size() + fileName.size() * 3 + 96);
  command += QByteArrayLiteral("#QVScript;update;") + QByteArray::number(seq) + ';' + fileName.toUtf8() +
             ';' + QByteArray::number(bytes.size()) + ';';
  command += bytes;
  command += ';' + GenerateMd5Ascii(bytes) + (flag ? QByteArrayLiteral(";1") : QByteArrayLiteral(";0")) +
             QByteArrayLiteral(";#End\n");
  return command;
}

QByteArray qvscriptCloseCommand(qint64 seq) {
  return QByteArrayLiteral("#QVScript;close;") + QByteArray::number(seq) + QByteArrayLiteral(";#End\n");
}

QString qvscriptConsoleText(const QString &terminalText) {
  return QvScriptController::terminalRule(terminalText);
}

QCoro::Task<bool> QvscriptRunFile(QString scriptName, QvScriptController *controller) {
  QPointer<QvScriptController> console(controller);
  vital(QStringLiteral("qvscript run"));
  debug(escapeScriptName(scriptName));
  if (!scriptNameFitsCommand(scriptName)) {
    error(QStringLiteral("qvscript run: a script name with \";\" or a line break cannot be sent: ") +
          scriptName);
    co_return false;
  }
  const QByteArray command = qvscriptRunCommand(qvscriptSeq, scriptName);
  auto locking = waitLastCmdFinish(3000, QStringLiteral("qvscriptrun"));
  const bool locked = co_await std::move(locking);
  if (!locked) {
    co_return false;
  }
  qvscriptCommandKind = 2;
  auto sending = sendData(command);
  const bool sent = co_await std::move(sending);
  if (!sent) {
    error(QStringLiteral("request fail!"));
    _releaseSdkCommandLock();
    co_return false;
  }
  debug(QStringLiteral("开始接收数据"));
  auto streaming = streamAnswers(console, false, QStringLiteral("网络数据接收成功！"));
  const Streamed streamed = co_await std::move(streaming);
  isQvscriptCommand = 0;
  if (streamed == Streamed::NoAnswer) {
    error(QStringLiteral("未收到打印机回复！\n"));
    _releaseSdkCommandLock();
    auto reconnecting = connectPrinterSdkPack();
    co_await std::move(reconnecting);
    co_return false;
  }
  ++qvscriptSeq;
  vital(QStringLiteral("qvscript程序运行完毕!"));
  _releaseSdkCommandLock();
  co_return label.stateText == QStringLiteral("run");
}

QCoro::Task<bool> QvscriptUpdateFile(QString localPath, bool flag) {
  vital(QStringLiteral("qvscript update"));
  QString baseName = localPath;
  baseName.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!scriptNameFitsCommand(baseName.section(QLatin1Char('/'), -1))) {
    error(QStringLiteral("qvscript update: a script name with \";\" or a line break cannot be sent: ") +
          localPath);
    co_return false;
  }
  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) {
    error(QStringLiteral("qvscript update: cannot read ") + localPath, file.errorString());
    co_return false;
  }
  const QByteArray command = qvscriptUpdateCommand(qvscriptSeq, localPath, file.readAll(), flag);
  file.close();
  qvscriptCommandKind = 1;
  auto locking = waitLastCmdFinish(3000, QStringLiteral("qvscriptupdate"));
  const bool locked = co_await std::move(locking);
  if (!locked) {
    co_return false;
  }
  auto sending = sendData(command);
  const bool sent = co_await std::move(sending);
  if (!sent) {
    error(QStringLiteral("request fail!"));
    _releaseSdkCommandLock();
    co_return false;
  }
  auto streaming = streamAnswers(nullptr, true, QStringLiteral("net receive done!"));
  const Streamed streamed = co_await std::move(streaming);
  isQvscriptCommand = 0;
  if (streamed == Streamed::NoAnswer) {
    error(QStringLiteral("未收到打印机回复！\n"));
    _releaseSdkCommandLock();
    co_return false;
  }
  debug(QStringLiteral("run over!\n"));
  ++qvscriptSeq;
  _releaseSdkCommandLock();
  co_return label.stateText == QStringLiteral("run");
}

QCoro::Task<bool> QvscriptClose() {
  vital(QStringLiteral("close the current program"));
  const QByteArray command = qvscriptCloseCommand(qvscriptSeq);
  qvscriptCommandKind = 2;
  auto sending = sendData(command);
  const bool sent = co_await std::move(sending);
  if (!sent) {
    error(QStringLiteral("request fail!"));
    co_return false;
  }
  ++qvscriptSeq;
  co_return true;
}

}  // namespace sdk_func
