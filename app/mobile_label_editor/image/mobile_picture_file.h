#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a picture that a shape names by path. A path that a document or a draft holds
// is outside input: a picture is read only from where the program keeps its own files
// (the picked pictures and PDF documents, the picker cache, the drafts' media) or from a
// file the user picked in this run, and only when its bytes decode as a picture within
// the decode budget. Another file's bytes never pass for a picture.
namespace mobile_picture_file {

// A picked file is read whole; past this size it counts as unreadable.
inline constexpr qint64 kMaxPictureFileBytes = 256LL * 1024 * 1024;

struct Read {
  std::optional<QByteArray> bytes;
  // Why there are no bytes (for the log and the user); empty when there are.
  QString error;
};

// Records a file the user picked in this run: its picture may be read where it is.
void rememberPicked(const QString &path);
// Forgets every pick (tests).
void forgetPicks();

// Whether the program may read a picture from path (it does not say it is one).
bool isReadablePlace(const QString &path);

// The bytes of a regular file of at most kMaxPictureFileBytes, read whatever they hold:
// the file the user just picked (a PDF document, a picture to be checked).
Read readPickedFile(const QString &path);

// The picture at path, under the rules above.
Read readPicture(const QString &path);

// Whether bytes decode as a picture within the decode budget.
bool decodesAsPicture(const QByteArray &bytes);

}  // namespace mobile_picture_file
