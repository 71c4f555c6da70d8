#include "engine/run_report.h"

#include <utility>

#include "engine/engine_strings.h"
#include "engine/installer.h"
#include "foundation/system_utils.h"

namespace run_report {

namespace {

void AppendNamed(OString &text, const OStringArray &names, std::uint32_t id) {
  for (int i = 0; i < names.GetSize(); ++i) {
    OString line = LoadResString(id);
    line.Replace(OString("%1"), names[i]);
    text += "\r\n" + line;
  }
}

OString NotPutBack(const RemovedItems::Failures &notPutBack) {
  OString text = LoadResString(engine_strings::kRunNotAllTakenBack);
  AppendNamed(text, notPutBack.files, engine_strings::kFileNotPutBack);
  AppendNamed(text, notPutBack.keys, engine_strings::kKeyNotPutBack);
  return text;
}

}  // namespace

OString TakenBack(const RemovedItems::Failures &notPutBack, const OStringArray &printers,
                  const OStringArray &drivers) {
  // Never "everything" when a kept file or key did not come back: those are named.
  OString text = notPutBack.IsEmpty() ? LoadResString(engine_strings::kRunTakenBack) : NotPutBack(notPutBack);
  AppendNamed(text, printers, engine_strings::kPrinterPutBack);
  AppendNamed(text, drivers, engine_strings::kDriverPutBack);
  return text;
}

OString PutBackLines(const RemovedItems::Failures &notPutBack, const OStringArray &printers,
                     const OStringArray &drivers) {
  OString text;
  if (!notPutBack.IsEmpty()) {
    text += "\r\n" + NotPutBack(notPutBack);
  }
  AppendNamed(text, printers, engine_strings::kPrinterPutBack);
  AppendNamed(text, drivers, engine_strings::kDriverPutBack);
  return text;
}

OString FailureDetails(const OString &refusal, const RemovedItems::Failures &notPutBack) {
  OString text;
  if (refusal.GetLength() > 0) {
    text += "\r\n\r\n" + refusal;
  }
  if (!notPutBack.IsEmpty()) {
    text += "\r\n\r\n" + NotPutBack(notPutBack);
  }
  return text;
}

OString FailureDetails(Installer &installer) {
  return FailureDetails(installer.GetRefusal(), installer.GetUndo().GetNotPutBack());
}

}  // namespace run_report
