#pragma once
// Installer_DriverStore: a model's driver installed from the system's driver store,
// its package staged there first when the store does not hold it yet.

#include "foundation/ostring.h"
#include "platform/win_types.h"

class Installer_Model;

class Installer_DriverStore {
 public:
  // The spooler's package functions looked up on first use; E_NOTIMPL without them.
  win::HRESULT InstallDriverFromStore(Installer_Model &model, const OString &environment);

 private:
  bool looked_ = false;
  bool available_ = false;
};
