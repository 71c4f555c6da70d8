/*
 * Brings a printer's firmware up to date from a folder of packages. updatePrinterVersion takes the
 * command lock and runs transferPackages, which first reads the printer's identity into
 * globals::version_record, because the skip test for each package compares against that record.
 * Packages then go out one at a time, each waiting for its answer, and the apply text follows
 * last. A failure at any package ends the run before that text is sent, so packages already
 * transferred are not applied by this run.
 */
#include "command/cmd_firmware.h"

#include "command/send_and_await.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/sdk_func.h"
#include "transport/heartbeat_pause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <exception>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

struct ComponentRow {
  const char *component;
  const char *versionKey;
  const char *skipLog;
  int keepChars;  // characters of the file name announced; 0: up to the first "V"
};

// Order counts: firmwarePackage takes the first row whose component text occurs in the file name,
// matching case.
constexpr ComponentRow kComponents[] = {
    {"Bsp", "bspVersion", "bsp版本相同,已跳过", 11},
    {"Os", "osVersion", "os版本相同,已跳过", 10},
    {"Qvscript", "qvscriptVersion", "qvscript版本相同,已跳过", 0},
    {"Kelt", "fpgaVersion", "fpga版本相同,已跳过", 0},
};

const QByteArray kVersionRequest = QByteArrayLiteral("#OM>UF5,\"printerIdentify.json\"\r\n");
const QByteArray kApply = QByteArrayLiteral("#OM>UP\r\n");

// The bytes of an answer the receive path took itself: the transport in use
// decides which result holds them.
QByteArray takenAnswer() {
  // The result is a JSON array of byte codes, so [35,79,77] becomes "#OM".
  const SdkReplyValue &value = globals::connectType == 2 ? globals::bleRet : ethRet;
  const ordered_json *list = value.get<ordered_json>();
  QByteArray bytes;
  if (!list || !list->is_array()) {
    return bytes;
  }
  bytes.reserve(qsizetype(list->size()));
  for (const ordered_json &code : *list) {
    // One entry that is no integer drops the whole answer; skipping it would shift later bytes,
    // and omResultByte reads by position.
    if (!code.is_number_integer()) {
      return QByteArray();
    }
    bytes.append(char(code.get<int>()));
  }
  return bytes;
}

// Receives an "#OM>" answer; none when nothing came.
QCoro::Task<std::optional<QByteArray>> receiveOmAnswer(qint64 timeoutMs) {
  auto receiving = receiveData(CMDMAXLENGTH, timeoutMs, true);
  const QByteArray result = co_await std::move(receiving);
  if (isNoAnswer(result)) {
    error(QStringLiteral("未收到打印机回复！\n"));
    debug(QStringLiteral("eth命令完成"));
    co_return std::nullopt;
  }
  if (result == QByteArrayLiteral("done")) {
    debug(QStringLiteral("eth命令完成"));
    // These bytes may be empty, which still counts as an answer here; omResultByte then gives 0
    // and omFileContent gives none, so callers end in failure.
    co_return takenAnswer();
  }
  co_return result;
}

void release() {
  _releaseSdkCommandLock(true);
}

QCoro::Task<bool> transferPackages(QString folder) {
  auto reading = getPrinterVersion();
  const bool versions = co_await std::move(reading);
  if (!versions) {
    error(QStringLiteral("读取打印机当前版本错误"));
    co_return false;
  }
  for (const QString &path : getUpdateFile(folder)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      error(QStringLiteral("firmware package cannot be read: ") + path, file.errorString());
      co_return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QString fileName = path;
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const FirmwarePackage package = firmwarePackage(fileName.section(QLatin1Char('/'), -1));
    // The header carries the name between double quotes on one line, with no escape.
    if (package.printerName.contains(QLatin1Char('"')) || package.printerName.contains(QLatin1Char('\n')) ||
        package.printerName.contains(QLatin1Char('\r'))) {
      error(QStringLiteral("firmware package name cannot be sent: ") + path);
      co_return false;
    }
    // A package of no known component has no key to compare and is sent every time.
    if (!package.versionKey.isEmpty()) {
      const ordered_json &record = globals::version_record;
      const std::string key = package.versionKey.toStdString();
      // Only an exact text match skips: with "1.0.2" recorded, package 1.0.2 is passed over while
      // 1.0.1 and 1.0.3 are both sent. A missing or non-text entry also means send. The type tests
      // come first because at() and get() throw on the wrong type.
      if (record.is_object() && record.contains(key) && record.at(key).is_string() &&
          QString::fromStdString(record.at(key).get<std::string>()) == package.version) {
        for (const ComponentRow &row : kComponents) {
          if (package.component == QLatin1String(row.component)) {
            debug(QString::fromUtf8(row.skipLog));
          }
        }
        continue;
      }
    }
    QByteArray message = firmwarePackageMessage(package.printerName, bytes);
    // Logs the header line alone, cutting off the file bytes and the one line end after them.
    debug(QString::fromUtf8(message.left(message.size() - bytes.size() - 1)));
    auto sending = sendData(std::move(message));
    const bool sent = co_await std::move(sending);
    if (!sent) {
      error(QStringLiteral("request fail!"));
      co_return false;
    }
    auto answering = receiveOmAnswer(firmwarePackageTimeoutMs(bytes.size()));
    const std::optional<QByteArray> answer = co_await std::move(answering);
    if (!answer) {
      co_return false;
    }
    debug(QString::fromUtf8(*answer));
    const char outcome = omResultByte(*answer);
    // An answer too short to hold an outcome counts as a refusal, like '0'.
    if (outcome == '0' || outcome == 0) {
      info(package.fileName + QStringLiteral(" download failed!"));
      co_return false;
    }
    // Any other outcome byte is not announced, and the loop goes on to the next package.
    if (outcome == '1') {
      info(package.fileName + QStringLiteral(" download success!"));
    }
  }
  auto applying = sendData(kApply);
  const bool sent = co_await std::move(applying);
  if (!sent) {
    error(QStringLiteral("request fail!"));
    co_return false;
  }
  // Applying gets a fixed wait of ten minutes, as there is no size to derive it from.
  auto answering = receiveOmAnswer(600000);
  const std::optional<QByteArray> answer = co_await std::move(answering);
  if (!answer) {
    co_return false;
  }
  debug(QString::fromUtf8(*answer));
  const char outcome = omResultByte(*answer);
  if (outcome == '0' || outcome == 0) {
    info(QStringLiteral("Update failed!"));
    co_return false;
  }
  info(QStringLiteral("Update finished!"));
  co_return true;
}

}  // namespace

FirmwarePackage firmwarePackage(const QString &name) {
  FirmwarePackage package;
  package.fileName = name.trimmed();
  // The lazy group stops at the first ".tar.bz2" after the first "V": "OsPackageV1.2.3.tar.bz2"
  // gives "1.2.3".
  static const QRegularExpression versionPattern(QStringLiteral("V(.*?)\\.tar\\.bz2"));
  const QRegularExpressionMatch match = versionPattern.match(package.fileName);
  package.version = match.hasMatch() ? match.captured(1) : QString();
  int keepChars = 0;
  for (const ComponentRow &row : kComponents) {
    if (package.fileName.contains(QLatin1String(row.component))) {
      package.component = QString::fromLatin1(row.component);
      package.versionKey = QString::fromLatin1(row.versionKey);
      keepChars = row.keepChars;
      break;
    }
  }
  // A fixed count keeps the "V", the other form drops it: "OsPackageV1.2.tar.bz2" with 10 is
  // announced as "OsPackageV.tar.bz2", "KeltPackageV1.2.tar.bz2" with 0 as "KeltPackage.tar.bz2".
  const QString stem = keepChars > 0 ? package.fileName.left(keepChars)
                                     : package.fileName.section(QLatin1Char('V'), 0, 0).trimmed();
  package.printerName = stem + QStringLiteral(".tar.bz2");
  return package;
}

QStringList getUpdateFile(const QString &folder) {
  QStringList packages;
  const QDir dir(folder);
  // The empty test is needed because QDir takes an empty path as the working directory, which does
  // exist.
  if (folder.isEmpty() || !dir.exists()) {
    return packages;
  }
  static const QRegularExpression packagePattern(QStringLiteral(".*PackageV.*\\.tar\\.bz2"));
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
  for (const QFileInfo &entry : entries) {
    // Trimming serves the match only; the path added keeps the name as it is on disk, so the file
    // can be opened.
    if (packagePattern.match(entry.fileName().trimmed()).hasMatch()) {
      packages << entry.filePath();
    }
  }
  return packages;
}

QByteArray firmwarePackageHeader(qint64 size, const QByteArray &md5Hex, const QString &printerName) {
  return QByteArrayLiteral("#OM>DF5,") + QByteArray::number(size) + ',' + md5Hex + ",\"" +
         printerName.toUtf8() + "\"\n";
}

QByteArray firmwarePackageMessage(const QString &printerName, const QByteArray &bytes) {
  QByteArray message;
  // One UTF-16 unit needs at most three bytes in UTF-8; the 64 leave room for the fixed text, the
  // size and the 32 md5 digits.
  message.reserve(bytes.size() + printerName.size() * 3 + 64);
  // The announced size counts the file bytes alone, without the closing line end.
  message += firmwarePackageHeader(bytes.size(), GenerateMd5Ascii(bytes), printerName);
  message += bytes;
  message += '\n';
  return message;
}

qint64 firmwarePackageTimeoutMs(qint64 size) {
  // 1,200,000 bytes would give 100000 ms and are raised to 120000; 6,000,000 give 500000; from
  // 10,800,000 on the wait stays at 900000.
  return std::clamp<qint64>(size / 12, 120000, 900000);
}

char omResultByte(const QByteArray &answer) {
  // "#OM>:result=" fills positions 0 to 11, so the outcome stands at 12.
  return answer.size() > 12 ? answer.at(12) : char(0);
}

std::optional<QByteArray> omFileContent(const QByteArray &answer) {
  const qsizetype lineEnd = answer.indexOf('\n');
  if (lineEnd < 0) {
    return std::nullopt;
  }
  // Splits at the first line end only, so the JSON may itself span several lines.
  const QByteArray content = answer.mid(lineEnd + 1);
  // "#OM>UF:<type>,<size>,<md5>,"name"": an answer cut short of its size is no answer.
  const QList<QByteArray> header = answer.left(lineEnd).split(',');
  if (header.size() >= 2) {
    bool ok = false;
    const qint64 announced = header[1].trimmed().toLongLong(&ok);
    // Extra bytes beyond the announced size are let through. When the header has no readable size,
    // the JSON check below decides alone.
    if (ok && content.size() < announced) {
      return std::nullopt;
    }
  }
  const ordered_json parsed =
      core::parseOutsideJson(std::string_view(content.constData(), size_t(content.size())));
  if (parsed.is_discarded() || !parsed.is_object()) {
    return std::nullopt;
  }
  return content;
}

QCoro::Task<std::optional<ordered_json>> readPrinterIdentify(qint64 timeoutMs) {
  auto sending = sendData(kVersionRequest);
  const bool sent = co_await std::move(sending);
  if (!sent) {
    error(QStringLiteral("request fail!"));
    co_return std::nullopt;
  }
  auto answering = receiveOmAnswer(timeoutMs);
  const std::optional<QByteArray> answer = co_await std::move(answering);
  if (!answer) {
    co_return std::nullopt;
  }
  const std::optional<QByteArray> content = omFileContent(*answer);
  if (!content) {
    error(QStringLiteral("printerIdentify.json: short or unreadable answer (") +
          QString::number(answer->size()) + QStringLiteral(" bytes)"));
    co_return std::nullopt;
  }
  debug(QString::fromUtf8(*content));
  // omFileContent has already parsed this text as an object, so the value returned is one too.
  co_return core::parseOutsideJson(std::string_view(content->constData(), size_t(content->size())));
}

QCoro::Task<bool> getPrinterVersion() {
  auto reading = readPrinterIdentify(30000);
  std::optional<ordered_json> identity = co_await std::move(reading);
  if (!identity) {
    co_return false;
  }
  // Replaced only after a complete read; a failed one leaves the earlier record in place.
  globals::version_record = std::move(*identity);
  co_return true;
}

QCoro::Task<bool> updatePrinterVersion(QString folder) {
  vital(QStringLiteral("updatePrinterVersion"));
  auto locking = waitLastCmdFinish(5000, QStringLiteral("updatePrinterVersion"));
  const bool locked = co_await std::move(locking);
  // Returns without release(), since the lock was not obtained.
  if (!locked) {
    co_return false;
  }
  currentSdkCommand = QStringLiteral("updatePrinterVersion");
  if (globals::connectType == 1) {
    transport_func::heartBeatPausedIp = globals::currentIp;
  }
  bool ok = false;
  // A standard exception becomes a false result here, so control still reaches release() and the
  // lock is not left held.
  try {
    auto transferring = transferPackages(folder);
    ok = co_await std::move(transferring);
  } catch (const std::exception &e) {
    error(QStringLiteral("updatePrinterVersion failed"), QString::fromUtf8(e.what()));
    ok = false;
  }
  release();
  co_return ok;
}

}  // namespace sdk_func
