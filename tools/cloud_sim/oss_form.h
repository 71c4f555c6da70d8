#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace cloud_sim {

// One part of a multipart form.
struct FormPart {
  QByteArray name;
  QByteArray fileName;
  QByteArray contentType;
  QByteArray body;
};

// Splits a multipart/form-data body by the boundary of its Content-Type value; an
// unreadable body gives no parts.
QList<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

// The credentials an object-storage form post must carry.
struct OssCredentials {
  QString bucket;
  QString accessKeyId;
  QString accessKeySecret;
};

// Why a form post is refused, as the storage service would check it (field order,
// policy, signature), or an empty text when it passes.
QString checkOssForm(const OssCredentials &credentials, const QByteArray &contentType,
                     const QByteArray &body);

}  // namespace cloud_sim
