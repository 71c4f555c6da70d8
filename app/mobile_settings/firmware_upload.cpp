// The bytes of a firmware transfer to a network printer and the rule that reads the
// printer's answer.
#include "mobile_settings/version_controller.h"

#include "core/sdk_log.h"
#include "firmware/firmware_upload_packet.h"
#include "link/sdk_func.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace {

struct PrinterFileRow {
  const char *component;
  const char *printerFile;
  const char *marker;
};

// The printer knows each component under one file name.
constexpr std::array<PrinterFileRow, 6> kPrinterFiles{{
    {"Qv", "QvSeriesAppQvPackage.tar.bz2", "AppQvPackage"},
    {"Bsp", "QvSeriesBsp.tar.bz2", "BspPackage"},
    {"Os", "QvSeriesOs.tar.bz2", "OsPackage"},
    {"Qvscript", "QvSeriesQvscriptPackage.tar.bz2", "QvscriptPackage"},
    {"Rt", "QvSeriesRtPackage.tar.bz2", "RtPackage"},
    {"Lumo", "QvSeriesLumoPackage.tar.bz2", "LumoPackage"},
}};

QString uploadRecordText(const nlohmann::ordered_json &record, const char *key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

// The printer's answer may be cut anywhere; a malformed sequence must not hide the rest.
QString answerText(const QByteArray &answer) {
  return QString::fromUtf8(answer);
}

}  // namespace

QByteArray VersionController::firmwareUploadPacketHeader(qint64 size, const QString &md5,
                                                         const QString &printerFileName) {
  return firmware_upload_packet::firmwareUploadPacketHeader(size, md5, printerFileName);
}

QString VersionController::getPrinterExpectedFileName(const QString &component,
                                                      const QString &packageFileName) {
  for (const auto &row : kPrinterFiles) {
    if (component == QLatin1String(row.component)) {
      return QString::fromLatin1(row.printerFile);
    }
  }
  sdk_func::printConsole(
      QStringLiteral("Warning: Unknown componentType \"") + component +
      QStringLiteral("\" for getPrinterExpectedFileName. Falling back to original filename "
                     "heuristics."));
  for (const auto &row : kPrinterFiles) {
    if (packageFileName.contains(QLatin1String(row.marker))) {
      return QString::fromLatin1(row.printerFile);
    }
  }
  sdk_func::printConsole(
      QStringLiteral("Warning: Could not determine printer expected filename for componentType: ") +
      component + QStringLiteral(", originalFileName: ") + packageFileName +
      QStringLiteral(". Using original filename as a last resort."));
  return packageFileName;
}

bool VersionController::firmwareReplyIsSuccess(const QByteArray &answer) {
  static const QRegularExpression result(QStringLiteral("result=1(?![0-9])"));
  static const QRegularExpression errorCode(QStringLiteral("errorCode=0(?![0-9])"));
  const QString text = answerText(answer);
  return result.match(text).hasMatch() && errorCode.match(text).hasMatch();
}

bool VersionController::firmwareReplyIsFailure(const QByteArray &answer) {
  static const QRegularExpression failure(QStringLiteral("result=0(?![0-9])|errorCode=[1-9][0-9]*"));
  return failure.match(answerText(answer)).hasMatch();
}

QCoro::Task<> VersionController::emitFirmwareUpload(Json packages, FileReader read, ChunkWriter write,
                                                    ProgressReceiver progress, qint64 total) {
  const qint64 piece = firmware_upload_packet::kStreamPieceBytes;
  qint64 sent = 0;
  for (const auto &record : packages) {
    const QByteArray data = read(uploadRecordText(record, "localPath"));
    const QString md5 = QString::fromLatin1(sdk_func::GenerateMd5Ascii(data));
    const QString name = getPrinterExpectedFileName(uploadRecordText(record, "componentType"),
                                                    uploadRecordText(record, "originalFileName"));
    co_await write(firmwareUploadPacketHeader(data.size(), md5, name));
    for (qint64 offset = 0; offset < data.size(); offset += piece) {
      const qint64 length = std::min(piece, data.size() - offset);
      co_await write(data.mid(offset, length));
      sent += length;
      if (total > 0 && progress) {
        progress(std::clamp(double(sent) / double(total), 0.0, 1.0));
      }
    }
    co_await write(QByteArray(1, '\n'));
  }
  co_await write(firmware_upload_packet::firmwareUpCommandBytes());
}

void VersionController::setLatestFirmwarePackagesForTest(const Json &packages) {
  *_latestFirmwarePackages = packages;
}
