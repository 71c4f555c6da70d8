#include "engine/installer.h"

#include "analysis/inf_file.h"
#include "engine/model_tables.h"
#include "engine/windows_version_flags.h"
#include "foundation/current_directory.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

Installer::~Installer() = default;

void Installer::Clear() {
  printersToInstall_.DeleteAll();
  driversToInstall_.DeleteAll();
  monitorsToInstall_.DeleteAll();
  handledFiles_.RemoveAll();
  knownPrinters_.RemoveAll();
  knownDrivers_.RemoveAll();
  knownMonitors_.RemoveAll();
  changeBegun_ = false;
  refusal_ = OString();
  undo_.Release();
}

void Installer::BeginChange() {
  if (!changeBegun_) {
    undo_.Capture();
    changeBegun_ = true;
  }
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
  if (folder == infFolder_ && manufacturers_.GetSize() > 0) {
    return true;
  }
  catalogueMonitors_.DeleteAll();
  manufacturers_.DeleteAll();
  infFolder_ = folder;
  win::IFiles &files = win::files();
  // The search runs in the folder made current; a folder that is not there (or that
  // cannot be made current) must not leave the search in the previous one.
  const win::DWORD attributes = files.GetFileAttributesW(folder.GetWide());
  if (folder.GetLength() == 0 || attributes == win::INVALID_FILE_ATTRIBUTES ||
      (attributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return true;
  }
  OCurrentDirectory current(folder);
  const OString base = folder.Right(1) == "\\" ? folder : folder + "\\";
  win::WIN32_FIND_DATAW found;
  win::HANDLE search = files.FindFirstFileW(u"*.inf", &found);
  if (search == win::INVALID_HANDLE_VALUE) {
    return true;
  }
  do {
    if ((found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0) {
      LoadInfFile(base + found.cFileName);
    }
  } while (files.FindNextFileW(search, &found));
  files.FindClose(search);
  return true;
}

bool Installer::LoadInfFile(const OString &path) {
  auto inf = std::make_shared<InfFile>(IsWindows64Bit());
  if (!inf->Open(path) || !inf->IsPrinterClass()) {
    return false;
  }
  // Read once and shared by the file's manufacturers, which take their models from it
  // on the first question; the file itself is let go now.
  inf->ReadAllAndRelease();
  OStringArray lines;
  inf->GetManufacturerLines(lines);
  for (int i = 0; i < lines.GetSize(); ++i) {
    // A line already known, or held in a known line, makes no second manufacturer.
    if (!manufacturers_.FindByLine(lines[i])) {
      manufacturers_.Add(std::make_unique<Installer_Manufacturer>(this, lines[i], path, inf));
    }
  }
  return true;
}

Installer_Model *Installer::FindModel(const OString &modelName) {
  if (Installer_Model *model = manufacturers_.FindModelByName(modelName)) {
    return model;
  }
  const OString equivalent = GetEquivalentModelName(modelName);
  return equivalent.GetLength() > 0 ? manufacturers_.FindModelByName(equivalent) : nullptr;
}

Installer_Model *Installer::FindModel(const OString &manufacturer, const OString &modelName) {
  const OString equivalent = GetEquivalentModelName(modelName);
  if (manufacturer.GetLength() == 0) {
    // No manufacturer names none: the first manufacturer is asked, as ever.
    Installer_Manufacturer *owner = manufacturers_.FindByLine(manufacturer);
    Installer_Model *model = owner ? owner->FindModel(modelName) : nullptr;
    return model || !owner || equivalent.GetLength() == 0 ? model : owner->FindModel(equivalent);
  }
  // Every manufacturer whose line holds the name, in order: "Zantor" is also in the line
  // of "Zantor Desktop", whose INF may come first and lack the model.
  for (const OString *name : {&modelName, &equivalent}) {
    if (name->GetLength() == 0) {
      continue;
    }
    for (int i = 0; i < manufacturers_.GetSize(); ++i) {
      Installer_Manufacturer *owner = manufacturers_.GetAt(i);
      if (owner->GetLine().Find(manufacturer.GetWide()) >= 0) {
        if (Installer_Model *model = owner->FindModel(*name)) {
          return model;
        }
      }
    }
  }
  return nullptr;
}

Installer_Model *Installer::FindModelByHardwareId(const OString &hardwareId) const {
  return manufacturers_.FindModelByHardwareId(hardwareId);
}

int Installer::GetModelsForHardwareId(const OString &hardwareId,
                                      std::vector<Installer_Model *> &models) const {
  int count = 0;
  for (int i = 0; i < manufacturers_.GetSize(); ++i) {
    count += manufacturers_.GetAt(i)->CollectModelsForHardwareId(hardwareId, models);
  }
  return count;
}

bool Installer::HasModel(const OString &modelName) const {
  return manufacturers_.FindModelByName(modelName) != nullptr;
}

OString Installer::GetLineKey(const OString &line) {
  const int equals = line.Find('=');
  return equals < 0 ? OString("") : line.Left(equals);
}

OString Installer::GetLineValue(const OString &line) {
  const int equals = line.Find('=');
  return equals < 0 ? OString("") : line.Mid(equals + 1);
}

void Installer::LoadModelEquivalents() {
  if (modelEquivalents_.GetSize() > 0) {
    return;
  }
  OStringArray lines;
  if (!ReadArchiveTextLines(OString("ModelEquivalents.txt"), lines)) {
    return;  // tried again on the next lookup
  }
  for (int i = 0; i < lines.GetSize(); ++i) {
    const OString key = GetLineKey(lines[i]);
    OStringArray pieces;
    pieces.Split(GetLineValue(lines[i]), u",");
    for (int p = 0; p < pieces.GetSize(); ++p) {
      if (pieces[p].GetLength() > 0) {
        modelEquivalents_.Add(key + "=" + pieces[p]);
      }
    }
  }
}

OString Installer::GetEquivalentModelName(const OString &modelName) {
  LoadModelEquivalents();
  for (int i = 0; i < modelEquivalents_.GetSize(); ++i) {
    if (GetLineKey(modelEquivalents_[i]) == modelName) {
      return GetLineValue(modelEquivalents_[i]);
    }
  }
  return OString("");
}

void Installer::AddPrinterToInstall(const OString &modelName, const OString &printerName, const OString &port,
                                    const OString &shareName, std::uint32_t flags, bool pnp, bool ppd) {
  Installer_Model *catalogueModel = manufacturers_.FindModelByName(modelName);
  if (!catalogueModel) {
    return;  // the script engine finds the missing printer afterwards
  }
  auto copy = std::make_unique<Installer_Model>(*catalogueModel);
  const bool plugAndPlay = pnp && printerName.Left(2) != "\\\\";
  copy->SetFlag(ModelFlag::kPlugAndPlay, plugAndPlay);
  copy->SetPrinterName(printerName);
  copy->SetName(modelName);
  copy->SetShareName(shareName);
  copy->SetPortName(port);
  copy->SetFlag(ModelFlag::kMakeDefault, (flags & 1) != 0);
  copy->SetFlag(ModelFlag::kDirectToPort, (flags & 2) != 0);
  copy->SetFlag(ModelFlag::kBidiOff, (flags & 4) != 0);
  copy->SetFlag(ModelFlag::kOtherArchitecture, ppd);
  Installer_Model *added = copy.get();
  printersToInstall_.Add(std::move(copy));
  if (!plugAndPlay) {
    return;
  }
  OString driverName, replacedPrinter;
  if (FindPrinterOnPort(port, driverName, replacedPrinter)) {
    added->SetFlag(ModelFlag::kReplacesPrinter, true);
    added->SetReplaced(replacedPrinter, driverName);
  } else if (FindModelByHardwareId(added->GetFirstHardwareId()) != catalogueModel) {
    added->SetFlag(ModelFlag::kHardwareIdLeadsHere, false);
  }
}

Installer_Model *Installer::AddDriverToInstall(const OString &modelName) {
  Installer_Model *catalogueModel = manufacturers_.FindModelByName(modelName);
  if (!catalogueModel) {
    return nullptr;
  }
  auto copy = std::make_unique<Installer_Model>(*catalogueModel);
  copy->SetName(modelName);
  Installer_Model *added = copy.get();
  driversToInstall_.Add(std::move(copy));
  return added;
}

void Installer::AddMonitorToInstall(const OString &monitorName) {
  if (Installer_Monitor *monitor = catalogueMonitors_.FindByName(monitorName)) {
    monitorsToInstall_.Add(std::make_unique<Installer_Monitor>(*monitor));
  }
}

bool Installer::IsHandledFile(const OString &name) const {
  for (int i = 0; i < handledFiles_.GetSize(); ++i) {
    if (handledFiles_[i] == name) {
      return true;
    }
  }
  return false;
}

win::LONG SetRegistryString(win::HKEY key, const OString &valueName, const OString &text) {
  const win::DWORD bytes = static_cast<win::DWORD>((text.GetLength() + 1) * sizeof(char16_t));
  return win::registry().RegSetValueExW(key, valueName.GetWide(), 0, win::REG_SZ,
                                        reinterpret_cast<const win::BYTE *>(text.GetWide()), bytes);
}
