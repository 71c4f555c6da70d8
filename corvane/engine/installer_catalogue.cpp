/*
 * Turns the manufacturer lines of printer INFs into searchable lists of models, reading a models
 * section only when a question first needs it. A lookup runs from the manufacturer list to a
 * manufacturer, which loads its models, applies a cheap text filter (first words of names, or
 * pieces of hardware ids) and only then asks its model list. The lists own their objects and hand
 * out plain pointers, which stay valid until the list is emptied or destroyed. A model in turn
 * makes its driver object on first use and passes the driver questions on to it. Where several
 * entries fit, the one added first wins.
 */
#include "engine/installer_catalogue.h"

#include "analysis/inf_file.h"
#include "engine/installer_driver.h"
#include "engine/windows_version_flags.h"

namespace installer_catalogue {

OString WithoutQuotes(const OString &text) {
  OString plain = text;
  plain.Replace(OString("\""), OString(""));
  return plain;
}

OString Lower(const OString &text) {
  OString lower = text;
  lower.MakeLower();
  return lower;
}

// An empty needle is in every text.
bool Contains(const OString &text, const OString &needle) {
  return needle.GetLength() == 0 || text.Find(needle.GetWide()) >= 0;
}

// The id's rest after its first backslash, lower-cased; false for an empty id or one
// without backslash.
bool HardwareIdRest(const OString &id, OString &rest) {
  // The part before the backslash is dropped, so ids that differ only in their enumerator compare
  // equal: "USBPRINT\AcmeA1" gives "acmea1". On false, rest is left as it was.
  const int slash = id.Find('\\');
  if (id.GetLength() == 0 || slash < 0) {
    return false;
  }
  rest = Lower(id.Mid(slash + 1));
  return true;
}

// The key of a name that compares ignoring the case of ASCII letters.
std::u16string FoldedKey(const OString &text) {
  // Letters outside A to Z stay as they are, so names that differ in the case of such a letter get
  // different keys. Storing and looking up must both go through this function.
  std::u16string key(text.GetWide());
  for (char16_t &c : key) {
    if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c - u'A' + u'a');
    }
  }
  return key;
}

// FNV-1a of a run of characters.
std::uint64_t PieceHash(const char16_t *piece, std::size_t length) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ piece[i]) * 1099511628211ull;
  }
  return hash;
}

}  // namespace installer_catalogue

Installer_Model::Installer_Model(Installer *owner, const OString &modelName, const OString &installSection,
                                 const OString &manufacturerName, const OString &infPath,
                                 const OString &hardwareId)
    : modelName_(modelName),
      installSection_(installSection),
      manufacturerName_(manufacturerName),
      infPath_(infPath),
      owner_(owner) {
  // Set before any lookup has confirmed it; the other flags start clear from their initializer in
  // the class.
  flags_[ModelFlag::kHardwareIdLeadsHere] = true;
  AddHardwareId(hardwareId);
}

// The driver object is not copied: the copy makes its own on its first GetDriver, so the two
// models share no driver state.
Installer_Model::Installer_Model(const Installer_Model &other)
    : printerName_(other.printerName_),
      modelName_(other.modelName_),
      installSection_(other.installSection_),
      shareName_(other.shareName_),
      manufacturerName_(other.manufacturerName_),
      portName_(other.portName_),
      firstHardwareId_(other.firstHardwareId_),
      hardwareIds_(other.hardwareIds_),
      infPath_(other.infPath_),
      owner_(other.owner_) {
  for (int i = 0; i < ModelFlag::kCount; ++i) {
    flags_[i] = other.flags_[i];
  }
}

// Defined here, where Installer_Driver is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
Installer_Model::~Installer_Model() = default;

// The version number is read once, right after creation, so the version getters below can rely on
// it. The pointer belongs to the model and ends with it.
Installer_Driver *Installer_Model::GetDriver() {
  if (!driver_) {
    driver_ = std::make_unique<Installer_Driver>(owner_, infPath_, installSection_);
    driver_->ReadVersionNumber();
  }
  return driver_.get();
}

OString Installer_Model::GetDriverDate() {
  return GetDriver()->GetDate();
}

OString Installer_Model::GetDriverVersion() {
  return GetDriver()->GetVersion();
}

int Installer_Model::GetDriverVersionNumber() {
  return GetDriver()->GetVersionNumber();
}

std::uint64_t Installer_Model::GetDriverVersionQuad() {
  return GetDriver()->GetVersionQuad();
}

void Installer_Model::GetFiles(OStringArray &sources, OStringArray &targets) {
  GetDriver()->GetFiles(sources, targets);
}

bool Installer_Model::InstallDriver() {
  return GetDriver()->Install(modelName_, manufacturerName_, firstHardwareId_);
}

void Installer_Model::ResetDriverFileList() {
  GetDriver()->ResetFileList();
}

void Installer_Model::AddHardwareId(const OString &id) {
  // An empty id added first leaves no leading comma, and the first id kept apart is the first
  // non-empty one: adding "", "A" and "B" gives "A,B" with "A" as the first.
  if (hardwareIds_.GetLength() == 0) {
    hardwareIds_ = id;
  } else {
    hardwareIds_ += ",";
    hardwareIds_ += id;
  }
  if (firstHardwareId_.GetLength() == 0) {
    firstHardwareId_ = id;
  }
}

bool Installer_Model::MatchesHardwareId(const OString &text) const {
  // Without this check an empty text would match a model that has no ids. Only the ids are
  // lower-cased here, so the caller must pass lower-case text, as HardwareIdRest produces.
  if (hardwareIds_.GetLength() == 0) {
    return false;
  }
  return installer_catalogue::Contains(installer_catalogue::Lower(hardwareIds_), text);
}

void Installer_Model::SetReplaced(const OString &printerName, const OString &driverName) {
  replacedPrinterName_ = printerName;
  replacedDriverName_ = driverName;
}

void Installer_ModelList::Add(std::unique_ptr<Installer_Model> model) {
  // Must come before the move below, which empties the pointer. emplace leaves an existing key
  // alone, so a duplicate name stays in the list but is found as the first model. The key is taken
  // now; renaming the model later does not change it.
  byName_.emplace(installer_catalogue::FoldedKey(model->GetName()), model.get());
  models_.push_back(std::move(model));
}

Installer_Model *Installer_ModelList::FindByName(const OString &name) const {
  const auto found = byName_.find(installer_catalogue::FoldedKey(name));
  return found == byName_.end() ? nullptr : found->second;
}

Installer_Model *Installer_ModelList::FindByHardwareId(const OString &id) const {
  OString rest;
  if (!installer_catalogue::HardwareIdRest(id, rest)) {
    return nullptr;
  }
  for (const auto &model : models_) {
    if (model->MatchesHardwareId(rest)) {
      return model.get();
    }
  }
  return nullptr;
}

// Appends to the caller's vector without clearing it; the result counts only the models added by
// this call.
int Installer_ModelList::CollectByHardwareId(const OString &id,
                                             std::vector<Installer_Model *> &models) const {
  OString rest;
  if (!installer_catalogue::HardwareIdRest(id, rest)) {
    return 0;
  }
  int count = 0;
  for (const auto &model : models_) {
    if (model->MatchesHardwareId(rest)) {
      models.push_back(model.get());
      ++count;
    }
  }
  return count;
}

Installer_Manufacturer::Installer_Manufacturer(Installer *owner, const OString &line, const OString &infPath)
    : owner_(owner), infPath_(infPath), line_(line) {}

Installer_Manufacturer::Installer_Manufacturer(Installer *owner, const OString &line, const OString &infPath,
                                               std::shared_ptr<InfFile> readInf)
    : owner_(owner), infPath_(infPath), line_(line), readInf_(std::move(readInf)) {}

Installer_Manufacturer::~Installer_Manufacturer() = default;

int Installer_Manufacturer::GetModelCount() {
  LoadModels();
  return models_.GetSize();
}

// The index is not checked: it must be from 0 to GetModelCount() - 1.
Installer_Model *Installer_Manufacturer::GetModel(int index) {
  LoadModels();
  return models_.GetAt(index);
}

Installer_Model *Installer_Manufacturer::FindModel(const OString &name) {
  LoadModels();
  if (name.GetLength() == 0) {
    return nullptr;
  }
  // The name index is asked only when the name holds a known first word; LoadModels must have run,
  // as it fills both the words and the index.
  return HasPrefix(name) ? models_.FindByName(name) : nullptr;
}

Installer_Model *Installer_Manufacturer::FindModelByHardwareId(const OString &id) {
  // Checked before loading, so an id that cannot match does not cause the INF to be read.
  if (id.GetLength() == 0 || id.Find('\\') < 0) {
    return nullptr;
  }
  LoadModels();
  return MatchesHardwareIdFragment(id) ? models_.FindByHardwareId(id) : nullptr;
}

int Installer_Manufacturer::CollectModelsForHardwareId(const OString &id,
                                                       std::vector<Installer_Model *> &models) {
  LoadModels();
  return MatchesHardwareIdFragment(id) ? models_.CollectByHardwareId(id, models) : 0;
}

bool Installer_Manufacturer::HasPrefix(const OString &name) const {
  for (int i = 0; i < prefixes_.GetSize(); ++i) {
    if (installer_catalogue::Contains(name, prefixes_[i])) {
      return true;
    }
  }
  return false;
}

void Installer_Manufacturer::LoadModels() {
  if (loaded_) {
    return;
  }
  // Owns the INF when this function opens it itself; inf then points either here or into readInf_,
  // and both outlive the reading below.
  std::unique_ptr<InfFile> own;
  InfFile *inf = readInf_.get();
  if (!inf) {
    own = std::make_unique<InfFile>(IsWindows64Bit());
    if (!own->Open(infPath_) || !own->IsPrinterClass()) {
      return;  // tried again on the next question
    }
    inf = own.get();
  }
  OString section, manufacturerName;
  // Accepts only the line this manufacturer was made from and splits it: "Acme"=AcmeModels,NTamd64
  // gives the name Acme and the section AcmeModels. The outer variables are written only when the
  // line is accepted.
  auto takeLine = [&](const OString &line) {
    const int equals = line.Find('=');
    if (line != line_ || equals < 0) {
      return false;
    }
    manufacturerName = installer_catalogue::WithoutQuotes(line.Left(equals));
    section = line.Mid(equals + 1);
    const int comma = section.Find(',');
    if (comma >= 0) {
      section = section.Left(comma);  // the undecorated models section is read
    }
    section.TrimLeft(OString(" \t"));
    section.TrimRight(OString(" \t"));
    return true;
  };
  if (readInf_) {
    takeLine(line_);  // the catalogue made this manufacturer from that very line
  } else {
    OStringArray manufacturers;
    inf->GetManufacturerLines(manufacturers);
    // The work is done in the condition: takeLine ends the loop at the first line it accepts. If
    // none is, section stays empty and no models are read.
    for (int i = 0; i < manufacturers.GetSize() && !takeLine(manufacturers[i]); ++i) {
    }
  }
  OStringArray lines;
  if (section.GetLength() > 0) {
    inf->GetSectionLines(section, lines);
  }
  for (int i = 0; i < lines.GetSize(); ++i) {
    const OString &line = lines[i];
    const int equals = line.Find('=');
    if (equals < 0) {
      continue;  // a line without "=" names no model
    }
    const OString name = installer_catalogue::WithoutQuotes(line.Left(equals));
    const OString value = line.Mid(equals + 1);
    const int comma = value.Find(',');
    const OString installSection = comma < 0 ? value : value.Left(comma);
    // Everything after the first comma is kept as one text, so a line with several ids contributes
    // them still joined by commas: "Acme 100"=ACME100,IdA,IdB gives the section ACME100 and the
    // ids "IdA,IdB".
    const OString hardwareId = comma < 0 ? OString("") : value.Mid(comma + 1);
    // A repeated name only adds its ids to the first model, whose install section stays. The
    // fragment is added too, or the filter could turn away the new id.
    if (Installer_Model *known = models_.FindByName(name)) {
      known->AddHardwareId(hardwareId);
      AddHardwareIdFragment(hardwareId);
      continue;
    }
    models_.Add(std::make_unique<Installer_Model>(owner_, name, installSection, manufacturerName, infPath_,
                                                  hardwareId));
    // A first word is added only when no earlier one occurs in the name: "Acme 100" adds "Acme",
    // then "Acme 200" adds nothing. Each non-empty name read here thus contains at least one entry
    // of prefixes_, which the filter in FindModel depends on.
    if (name.GetLength() > 0 && !HasPrefix(name)) {
      const int blank = name.Find(' ');
      prefixes_.Add(blank < 0 ? name : name.Left(blank));
    }
    AddHardwareIdFragment(hardwareId);
  }
  // Also reached when the section was missing or empty, so a manufacturer without models is not
  // read again.
  loaded_ = true;
  // Gives up this manufacturer's share of the INF; the memory goes when the last holder lets go.
  // inf must not be used after this.
  readInf_.reset();
}

void Installer_Manufacturer::AddHardwareIdFragment(const OString &id) {
  // An id that already contains a stored fragment passes the filter as it is, so the list stays
  // short.
  if (id.GetLength() == 0 || MatchesHardwareIdFragment(id)) {
    return;
  }
  OString fragment = id;
  const int slash = fragment.Find('\\');
  if (slash >= 0) {
    fragment = fragment.Mid(slash + 1);
  }
  // "USBPRINT\AcmeLaser" becomes "AcmeLaser", then "aser". A rest of five characters or fewer is
  // kept whole, as cutting it would leave nothing.
  if (fragment.GetLength() > 5) {
    fragment = fragment.Mid(5);
  }
  fragments_.Add(installer_catalogue::Lower(fragment));
}

bool Installer_Manufacturer::MatchesHardwareIdFragment(const OString &text) const {
  if (text.GetLength() == 0) {
    return false;
  }
  const OString lower = installer_catalogue::Lower(text);
  for (int i = 0; i < fragments_.GetSize(); ++i) {
    // The direction is the reverse of MatchesHardwareId: here the asked text must contain the
    // stored piece, there the stored ids must contain the asked text. FindModelByHardwareId needs
    // both to hold.
    if (installer_catalogue::Contains(lower, fragments_[i])) {
      return true;
    }
  }
  return false;
}

void Installer_ManufacturerList::Add(std::unique_ptr<Installer_Manufacturer> manufacturer) {
  // The position the manufacturer gets from the push_back at the end; the two must stay in step,
  // since the index table stores positions.
  const int index = static_cast<int>(manufacturers_.size());
  const std::u16string line(manufacturer->GetLine().GetWide());
  // A line of 10 characters has runs at 0, 1 and 2; one shorter than kPiece has none. Adding to
  // at, rather than subtracting from the unsigned size, keeps short lines from wrapping around.
  for (std::size_t at = 0; at + kPiece <= line.size(); ++at) {
    std::vector<int> &lines = linesWithPiece_[installer_catalogue::PieceHash(line.data() + at, kPiece)];
    // A run that occurs twice in one line is listed once. Looking at the last entry is enough,
    // because indexes are added in ascending order.
    if (lines.empty() || lines.back() != index) {
      lines.push_back(index);
    }
  }
  manufacturers_.push_back(std::move(manufacturer));
}

Installer_Manufacturer *Installer_ManufacturerList::FindByLine(const OString &text) const {
  const std::u16string wanted(text.GetWide());
  // Too short to have a run, so the lines are searched one by one. An empty text finds the first
  // manufacturer, if there is one.
  if (wanted.size() < kPiece) {
    for (const auto &manufacturer : manufacturers_) {
      if (installer_catalogue::Contains(manufacturer->GetLine(), text)) {
        return manufacturer.get();
      }
    }
    return nullptr;
  }
  // Every line that contains the text holds each of its runs; the rarest run's lines
  // are the few to look at, in order.
  const std::vector<int> *fewest = nullptr;
  for (std::size_t at = 0; at + kPiece <= wanted.size(); ++at) {
    const auto found = linesWithPiece_.find(installer_catalogue::PieceHash(wanted.data() + at, kPiece));
    // A run found in no line means that no line can hold the whole text.
    if (found == linesWithPiece_.end()) {
      return nullptr;
    }
    if (!fewest || found->second.size() < fewest->size()) {
      fewest = &found->second;
    }
  }
  for (int index : *fewest) {
    Installer_Manufacturer *manufacturer = manufacturers_[static_cast<std::size_t>(index)].get();
    // Still needed: a line may hold the rarest run without the rest of the text, or share only its
    // hash. Ascending indexes make the first hit the earliest manufacturer.
    if (installer_catalogue::Contains(manufacturer->GetLine(), text)) {
      return manufacturer;
    }
  }
  return nullptr;
}

Installer_Model *Installer_ManufacturerList::FindModelByName(const OString &name) const {
  // Asking a manufacturer loads its models, so a hit leaves the later ones unread, while a name
  // that is not found makes the search load every manufacturer not yet loaded.
  for (const auto &manufacturer : manufacturers_) {
    if (Installer_Model *model = manufacturer->FindModel(name)) {
      return model;
    }
  }
  return nullptr;
}

Installer_Model *Installer_ManufacturerList::FindModelByHardwareId(const OString &id) const {
  for (const auto &manufacturer : manufacturers_) {
    if (Installer_Model *model = manufacturer->FindModelByHardwareId(id)) {
      return model;
    }
  }
  return nullptr;
}
