#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

class QWidget;

// The compatibility network dialog: the warning for older printers, the address field,
// the resolution segments (203, 300, 600) and confirm / cancel. Confirm hands the
// dialog, the text as typed and the selected index to onConfirm and leaves the dialog
// open (the caller closes it when the entry succeeds); cancel closes it. Completes
// when the dialog is gone.
namespace compat_network_dialog {

using Confirm = std::function<void(QWidget *dialog, QString typed, int dpiIndex)>;

QCoro::Task<> showCompatNetworkDialog(QWidget *context, int dpiIndex, QString address, Confirm onConfirm);

}  // namespace compat_network_dialog
