#include "engine/installer.h"

void Installer::Clear() {
  handledFiles_.RemoveAll();
  knownPrinters_.RemoveAll();
  knownDrivers_.RemoveAll();
  knownMonitors_.RemoveAll();
}

void Installer::Reset() {
  driverDirectory_ = OString("");
  spoolerState_ = 0;
  delayedFiles_ = 0;
  outputWrite_ = outputRead_ = errorWrite_ = errorRead_ = nullptr;
  handledFiles_.RemoveAll();
  knownPrinters_.RemoveAll();
  knownDrivers_.RemoveAll();
  knownMonitors_.RemoveAll();
}

bool Installer::LoadInfDirectory(const OString &folder) {
  // The catalogue of the folder's INF files is read by the INF reader; until it is
  // there the installer records which folder it describes.
  infFolder_ = folder;
  return true;
}

bool Installer::IsHandledFile(const OString &name) const {
  for (int i = 0; i < handledFiles_.GetSize(); ++i) {
    if (handledFiles_[i] == name) {
      return true;
    }
  }
  return false;
}
