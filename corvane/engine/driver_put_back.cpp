#include "engine/driver_put_back.h"

#include "analysis/driver_element.h"
#include "foundation/ostring_array.h"
#include "platform/win_spooler.h"

namespace {

OString NameOf(const OString &path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

bool DriverCameBackWhole(const OString &name, const RemovedItems::Failures &notPutBack) {
  DriverInfoBuffer buffer;
  const win::DRIVER_INFO_3W *driver = buffer.Get(name, true);
  if (!driver) {
    driver = buffer.Get(name, false);
  }
  if (!driver) {
    return false;  // its registration did not come back
  }
  OStringArray files;
  for (const char16_t *path :
       {driver->pDriverPath, driver->pDataFile, driver->pConfigFile, driver->pHelpFile}) {
    if (path && *path) {
      files.Add(NameOf(OString(path)));
    }
  }
  for (const char16_t *file = driver->pDependentFiles; file && *file; file += OString(file).GetLength() + 1) {
    files.Add(NameOf(OString(file)));
  }
  for (int i = 0; i < notPutBack.files.GetSize(); ++i) {
    const OString missing = NameOf(notPutBack.files[i]);
    for (int f = 0; f < files.GetSize(); ++f) {
      if (files[f].CompareNoCase(missing) == 0) {
        return false;
      }
    }
  }
  return true;
}
