#pragma once

// The platform's file picker as the phone editor sees it; the pages module provides
// the real one and tests script their own.

#include <QByteArray>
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

  // Where to save a file: a path, none when the user cancelled. By default none.
  virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                       QStringList extensions);

  // The picker in use; nullptr while none is installed.
  static std::shared_ptr<MobileFilePicker> current();
  static void setCurrent(std::shared_ptr<MobileFilePicker> picker);
};
