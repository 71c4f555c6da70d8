#pragma once
// What a failed run tells its user beyond the failure, whatever started it (the wizard's
// result page, the box of a silent or unattended run): why the driver package was
// refused, and what the run's undo put back and what it could not.

#include "engine/removed_items.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;

namespace run_report {

// "Everything the run had changed was taken back." or "Not everything ... could be taken
// back:" and a line for each file and key not put back, then a line for each printer and
// driver put back; lines joined by CR LF.
OString TakenBack(const RemovedItems::Failures &notPutBack, const OStringArray &printers,
                  const OStringArray &drivers);
// The same lines after a lead of the caller's own, each after CR LF: what could not be
// put back (with its lead line), then each printer and driver put back.
OString PutBackLines(const RemovedItems::Failures &notPutBack, const OStringArray &printers,
                     const OStringArray &drivers);
// What a box that shows only the failure must add: the refusal, and what could not be
// put back (with the lead line), each part after an empty line; "" when neither.
OString FailureDetails(const OString &refusal, const RemovedItems::Failures &notPutBack);
// The same of the installer's last run.
OString FailureDetails(Installer &installer);

}  // namespace run_report
