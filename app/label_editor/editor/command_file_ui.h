#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <optional>

// What writing a job's commands to a file asks of the screens: the bottom notice while
// it runs and the save dialog for the location. The screens install the desktop one.
class CommandFileUi {
 public:
  virtual ~CommandFileUi() = default;
  // The notice "exportCommand" starts loading.
  virtual void showExporting() = 0;
  // The chosen location, none when cancelled or failed.
  virtual QCoro::Task<std::optional<QString>> saveCommandLocation() = 0;
  // The notice ends as successful or failed.
  virtual void exportDone(bool success) = 0;
};
