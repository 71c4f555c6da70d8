#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <stdexcept>

// A failed object-storage upload; its message begins "OSS upload failed: ".
class OssUploadError : public std::runtime_error {
 public:
  explicit OssUploadError(const QString &detail);
};

// Uploads one local file to the maker's object-storage bucket with a signed form post
// and gives the stored object's address. No state is kept between uploads.
class UploadOss {
 public:
  static constexpr const char *policyExpiration = "2035-01-01T12:00:00.000Z";
  static constexpr const char *keyPrefix = "zantor_user_submit/";
  static constexpr qint64 largestObject = 1048576000;
  static constexpr const char *randomLetters = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";
  static constexpr int randomLength = 12;
  static constexpr qint64 timeoutMs = 60000;

  // The bucket name and the bucket's HTTPS address (settings "ossBucket" and
  // "ossEndpointUrl"; the address without a trailing "/").
  static QString bucket();
  static QString url();

  // {"expiration": ..., "conditions": [{"bucket": ...}, ["content-length-range", 0, 1048576000]]}
  static QString policyDocument();
  static QString getSplicyBase64(const QString &policy);
  // Base64 of HMAC-SHA1 over the Base64 policy text, keyed with the access key secret.
  static QString getSignature(const QString &policy);
  // The text after the last "." of the whole path (the whole path when it has none).
  static QString getFileType(const QString &path);
  static QString getRandom();
  // The local date on the clock seam: year, month and day without zero padding.
  static QString getDate();
  static QString objectKey(const QString &folder, const QString &path);

  // Uploads file into folder; gives url() + "/" + the object key. Throws OssUploadError.
  static QCoro::Task<QString> upload(QString file, QString folder);

  // Tests pick the random letters: picker(52) gives an index below 52. Unset: a fresh
  // pseudo-random generator per name.
  static void setLetterPicker(std::function<int(int)> picker);
};
