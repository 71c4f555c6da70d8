/*
 * Checks a signed upload form and names the first thing wrong with it. checkOssForm() has
 * parseMultipart() split the body, compares the field names with one fixed list and from then on
 * reads fields by position, so the name check must stay ahead of every indexed access. The policy
 * is decoded to look at its contents, but the signature is computed over its encoded text.
 */
#include "cloud_sim/oss_form.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cloud_sim {

namespace {

// The HMAC yields 20 raw bytes, which become 28 characters of Base64.
QByteArray simHmacSha1Base64(const QByteArray &key, const QByteArray &data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.constData(), int(key.size()),
       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), digest, &length);
  return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toBase64();
}

QByteArray simDispositionValue(const QByteArray &disposition, const char *name) {
  // The name must follow the start or a semicolon, so that "name" is not found inside "filename":
  // form-data; name="file"; filename="a.png" gives "file" and "a.png". A missing parameter gives
  // an empty value.
  const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(name)));
  const auto match = pattern.match(QString::fromUtf8(disposition));
  return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray();
}

}  // namespace

QList<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body) {
  const qsizetype at = contentType.indexOf("boundary=");
  if (at < 0) {
    return {};
  }
  QByteArray boundary = contentType.mid(at + 9);
  // The quotes are not part of the boundary: for "ab" the closing quote is at index 3, and two
  // characters are taken from index 1.
  if (boundary.startsWith('"')) {
    boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
  }
  // In the body the boundary has two more dashes in front than in the header.
  const QByteArray delimiter = "--" + boundary;
  QList<FormPart> parts;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") {
      break;  // the closing delimiter
    }
    pos += 2;  // CRLF after the delimiter
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
    // The CRLF before a delimiter belongs to the delimiter, so searching for both together keeps
    // it out of the part's body, while a line break of the file's own stays in.
    const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
    // One part without a blank line or a following delimiter voids the entire form, so a body cut
    // short gives no parts. A headerEnd beyond next belongs to a later part.
    if (headerEnd < 0 || next < 0 || headerEnd > next) {
      return {};
    }
    FormPart part;
    for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const qsizetype colon = trimmed.indexOf(':');
      if (colon < 0) {
        continue;
      }
      const QByteArray name = trimmed.left(colon).trimmed().toLower();
      const QByteArray value = trimmed.mid(colon + 1).trimmed();
      if (name == "content-disposition") {
        part.name = simDispositionValue(value, "name");
        part.fileName = simDispositionValue(value, "filename");
      } else if (name == "content-type") {
        part.contentType = value;
      }
    }
    part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
    parts.append(part);
    // Steps over the CRLF to the delimiter itself, which the top of the loop then skips.
    pos = next + 2;
  }
  return parts;
}

QString checkOssForm(const OssCredentials &credentials, const QByteArray &contentType,
                     const QByteArray &body) {
  if (!contentType.startsWith("multipart/form-data")) {
    return QStringLiteral("not a multipart form");
  }
  const QList<FormPart> parts = parseMultipart(contentType, body);
  const QList<QByteArray> expected{
      "key", "policy", "OSSAccessKeyId", "success_action_status", "signature", "contentType", "file"};
  QList<QByteArray> names;
  for (const FormPart &part : parts) {
    names.append(part.name);
  }
  // An unreadable body has no names and is refused here as well. Past this point parts[0] to
  // parts[6] exist.
  if (names != expected) {
    return QStringLiteral("fields out of order: ") + QString::fromUtf8(names.join(','));
  }
  if (parts[2].body != credentials.accessKeyId.toUtf8()) {
    return QStringLiteral("unknown access key id");
  }
  if (parts[3].body != "200") {
    return QStringLiteral("success_action_status is not 200");
  }
  // Text that is not JSON after decoding gives an empty object and so fails on the expiration,
  // which must be present but is not compared with the clock.
  const QJsonDocument policy = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].body));
  const QJsonObject policyObject = policy.object();
  if (policyObject.value("expiration").toString().isEmpty()) {
    return QStringLiteral("policy without expiration");
  }
  bool bucketMatches = false;
  // Conditions written as arrays are passed over; just an object such as {"bucket": "b"} can
  // match.
  for (const auto &condition : policyObject.value("conditions").toArray()) {
    if (condition.isObject() && condition.toObject().value("bucket").toString() == credentials.bucket) {
      bucketMatches = true;
    }
  }
  if (!bucketMatches) {
    return QStringLiteral("policy names another bucket");
  }
  // The signature covers the Base64 text of the policy as it was sent, not the decoded JSON.
  if (parts[4].body != simHmacSha1Base64(credentials.accessKeySecret.toUtf8(), parts[1].body)) {
    return QStringLiteral("signature does not match");
  }
  if (parts[6].fileName.isEmpty()) {
    return QStringLiteral("file part without a file name");
  }
  return {};
}

}  // namespace cloud_sim
