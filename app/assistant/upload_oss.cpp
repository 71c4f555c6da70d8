/*
 * Sends one file to object storage as a signed form POST and returns the address it can be found
 * at. Bucket and endpoint come from the app config, key id and secret from app_secrets. upload()
 * builds a policy, signs it, picks an object key, fills the form and waits for the reply; the
 * policy sent must be the very text that was signed. Failures it detects are thrown as
 * OssUploadError and reach whoever awaits the task.
 */
#include "assistant/upload_oss.h"

#include "cloud/http_exchange.h"
#include "core/app_config.h"
#include "core/clock.h"
#include "link/app_secrets.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

namespace {

// One picker for the whole process, returned by reference so that setLetterPicker() can replace
// it. While it is empty, getRandom() uses the random generator.
std::function<int(int)> &ossLetterPicker() {
  static std::function<int(int)> picker;
  return picker;
}

// A missing setting gives an empty string, the same as a blank one.
QString ossSetting(const char *key) {
  return core::AppConfig::current()->value(QString::fromLatin1(key)).value_or(QString()).trimmed();
}

QHttpPart ossTextPart(const char *name, const QByteArray &value) {
  QHttpPart part;
  part.setHeader(QNetworkRequest::ContentDispositionHeader,
                 QByteArrayLiteral("form-data; name=\"") + name + QByteArrayLiteral("\""));
  part.setBody(value);
  return part;
}

// A file name that cannot end the header's quoted text.
QByteArray ossSafeFileName(const QString &name) {
  QString safe = name;
  // Quotes and backslashes would break the quoted name, and control characters include the line
  // breaks that end a header. Each becomes an underscore: a"b.txt turns into a_b.txt.
  for (QChar &c : safe) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c.unicode() < 0x20) {
      c = QLatin1Char('_');
    }
  }
  return safe.toUtf8();
}

}  // namespace

OssUploadError::OssUploadError(const QString &detail)
    : std::runtime_error((QStringLiteral("OSS upload failed: ") + detail).toStdString()) {}

QString UploadOss::bucket() {
  return ossSetting("ossBucket");
}

QString UploadOss::url() {
  QString address = ossSetting("ossEndpointUrl");
  // Callers add their own slash before the key, so all trailing ones are removed here.
  while (address.endsWith(QLatin1Char('/'))) {
    address.chop(1);
  }
  return address;
}

QString UploadOss::policyDocument() {
  QString bucketJson = bucket();
  // Backslashes are doubled first; in the other order, the ones added before quotes would be
  // doubled as well.
  bucketJson.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QStringLiteral("{\"expiration\":\"") + QLatin1String(policyExpiration) +
         QStringLiteral("\",\"conditions\":[{\"bucket\":\"") + bucketJson +
         QStringLiteral("\"},[\"content-length-range\",0,") + QString::number(largestObject) +
         QStringLiteral("]]}");
}

QString UploadOss::getSplicyBase64(const QString &policy) {
  return QString::fromLatin1(policy.toUtf8().toBase64());
}

QString UploadOss::getSignature(const QString &policy) {
  const QByteArray key = app_secrets::ossAccessKeySecret().toUtf8();
  // The signature covers the Base64 text, which is also what the form sends, not the JSON itself.
  const QByteArray data = getSplicyBase64(policy).toUtf8();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // HMAC returns null on failure, and digest and length must not be used then.
  if (!HMAC(EVP_sha1(), key.constData(), int(key.size()),
            reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), digest,
            &length)) {
    throw OssUploadError(QStringLiteral("cannot sign the upload"));
  }
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toBase64());
}

QString UploadOss::getFileType(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? path : path.mid(dot + 1);
}

QString UploadOss::getRandom() {
  const QLatin1String letters(randomLetters);
  QRandomGenerator generator(QRandomGenerator::global()->generate());
  QString name;
  for (int i = 0; i < randomLength; ++i) {
    // A picker gets the number of letters and must return an index below it; bounded() likewise
    // excludes its upper limit.
    const int index = ossLetterPicker() ? ossLetterPicker()(int(letters.size()))
                                        : int(generator.bounded(quint32(letters.size())));
    name += letters.at(index);
  }
  return name;
}

QString UploadOss::getDate() {
  // The day is taken from the app's clock, which tests can move, and in local time, so the folder
  // changes at local midnight.
  const QDate day = QDateTime::fromMSecsSinceEpoch(core::clock().nowMs()).toLocalTime().date();
  return QString::number(day.year()) + QString::number(day.month()) + QString::number(day.day());
}

QString UploadOss::objectKey(const QString &folder, const QString &path) {
  return QLatin1String(keyPrefix) + getDate() + QLatin1Char('/') + folder + QLatin1Char('/') + getRandom() +
         QLatin1Char('.') + getFileType(path);
}

void UploadOss::setLetterPicker(std::function<int(int)> picker) {
  ossLetterPicker() = std::move(picker);
}

// Both arguments are taken by value, so the coroutine holds its own copies while it is suspended.
QCoro::Task<QString> UploadOss::upload(QString file, QString folder) {
  // isFile() is also false for a directory, which therefore gives the same error.
  if (!QFileInfo(file).isFile()) {
    throw OssUploadError(QStringLiteral("source file does not exist"));
  }
  const QString policy = policyDocument();
  const QString signature = getSignature(policy);
  // The key contains random letters, so it is made once and used for both the form and the
  // returned address.
  const QString key = objectKey(folder, file);

  auto source = std::make_unique<QFile>(file);
  if (!source->open(QIODevice::ReadOnly)) {
    throw OssUploadError(source->errorString());
  }
  auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  form->append(ossTextPart("key", key.toUtf8()));
  form->append(ossTextPart("policy", getSplicyBase64(policy).toUtf8()));
  form->append(ossTextPart("OSSAccessKeyId", app_secrets::ossAccessKeyId().toUtf8()));
  // Asks the storage to answer success with 200, the one status accepted below.
  form->append(ossTextPart("success_action_status", "200"));
  form->append(ossTextPart("signature", signature.toUtf8()));
  form->append(ossTextPart("contentType", "multipart/form-data"));
  QHttpPart filePart;
  filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                     QByteArrayLiteral("form-data; name=\"file\"; filename=\"") +
                         ossSafeFileName(QFileInfo(file).fileName()) + QByteArrayLiteral("\""));
  // The type is judged by the file name alone, without reading the content.
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
  filePart.setHeader(QNetworkRequest::ContentTypeHeader,
                     mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name());
  filePart.setBodyDevice(source.get());
  // setBodyDevice() does not take ownership, and the file must stay open while it is being sent.
  // As a child of the form it lives exactly as long as the form does.
  source.release()->setParent(form);
  // The file goes in last, because form uploads to object storage expect the other fields before
  // it.
  form->append(filePart);

  const QString address = url();
  QNetworkRequest request{QUrl(address)};
  request.setRawHeader("Accept", "text/plain");
  auto running = cloud::exchange(QByteArrayLiteral("POST"), request, {}, form, timeoutMs);
  const cloud::HttpOutcome outcome = co_await std::move(running);
  // The status means something only if the exchange itself went through, so its failures are
  // sorted out first.
  switch (outcome.failure) {
    case cloud::HttpOutcome::Failure::TimedOut:
      throw OssUploadError(QStringLiteral("request timed out"));
    case cloud::HttpOutcome::Failure::ReplyTooLarge:
      throw OssUploadError(QStringLiteral("reply too large"));
    case cloud::HttpOutcome::Failure::Socket:
    case cloud::HttpOutcome::Failure::Transport:
      throw OssUploadError(outcome.errorText);
    case cloud::HttpOutcome::Failure::None:
      break;
  }
  if (outcome.status != 200) {
    throw OssUploadError(QStringLiteral("HTTP ") + QString::number(outcome.status));
  }
  // The key holds the user's name: each segment goes into the address encoded.
  QStringList segments;
  // Encoding the whole key at once would turn its slashes into %2F. By segment, "a b/c" becomes
  // "a%20b/c", while the form carried the key unencoded.
  for (const QString &segment : key.split(QLatin1Char('/'))) {
    segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
  }
  co_return address + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}
