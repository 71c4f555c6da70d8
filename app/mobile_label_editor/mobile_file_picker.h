#pragma once

// The platform's file picker as the phone editor sees it; the pages module provides
// the real one and tests script their own.

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class MobileFilePicker {
 public:
  virtual ~MobileFilePicker() = default;

  // The path of one picked file of the given extensions (without their dot); none when
  // the user cancelled or nothing could be picked.
  virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) = 0;
  // One picked picture: by default a file of the formats the image decoder reads.
  virtual QCoro::Task<std::optional<QString>> pickImage();
  static QStringList imageExtensions();

  // The picker in use; nullptr while none is installed.
  static std::shared_ptr<MobileFilePicker> current();
  static void setCurrent(std::shared_ptr<MobileFilePicker> picker);
};
