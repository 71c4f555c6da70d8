#pragma once

// The page-picker dialog as the phone editor sees it: the pages module shows it, tests
// script their own.

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class MobilePdfPagePicker {
 public:
  virtual ~MobilePdfPagePicker() = default;

  // The page numbers (from 1, ascending) the user confirmed for the PDF at path, with
  // initialSelectedIndices ticked at the start (every page when empty); none when the
  // user cancelled.
  virtual QCoro::Task<std::optional<QList<int>>> choosePages(QString path,
                                                             QList<int> initialSelectedIndices) = 0;

  // The picker in use; nullptr while none is installed.
  static std::shared_ptr<MobilePdfPagePicker> current();
  static void setCurrent(std::shared_ptr<MobilePdfPagePicker> picker);
};
