#pragma once

// The platform's file picker as the phone editor sees it; the pages module provides
// the real one and tests script their own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// One picked file: its name, its path when it has one on disk, and its bytes when
// the platform hands them over.
struct MobilePickedFile {
  QString name;
  QString path;
  QByteArray bytes;
};

class MobileFilePicker {
 public:
  virtual ~MobileFilePicker() = default;

  // The path of one picked file of the given extensions (without their dot); none when
  // the user cancelled or nothing could be picked.
  virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) = 0;
  // One picked picture: by default a file of the formats the image decoder reads.
  virtual QCoro::Task<std::optional<QString>> pickImage();
  static QStringList imageExtensions();
  // A data file with its name, path and bytes; an empty list offers every file. The
  // picker may throw when it cannot filter. By default pickFile's path and its name.
  virtual QCoro::Task<std::optional<MobilePickedFile>> pickDataFile(QStringList extensions);
  // Several files of the given extensions, each with its name and bytes; a file that
  // cannot be read, or is larger than maxBytes (when not negative), comes with no bytes.
  // None when the user cancelled. By default pickFile's one file, read from its path.
  virtual QCoro::Task<std::optional<QList<MobilePickedFile>>> pickFiles(QStringList extensions,
                                                                        qint64 maxBytes = -1);

  // Where to save: the path the user chose in the save dialog titled title, offered
  // suggestedName and the given extensions; none when cancelled. By default none.
  virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                       QStringList extensions);
  // Whether an existing file may be replaced that the dialog's answer became only after
  // the extension was added (its question was about another name). By default not.
  virtual QCoro::Task<bool> confirmReplace(QString path);

  // The picker in use; nullptr while none is installed.
  static std::shared_ptr<MobileFilePicker> current();
  static void setCurrent(std::shared_ptr<MobileFilePicker> picker);
};
