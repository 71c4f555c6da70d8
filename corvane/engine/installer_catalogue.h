#pragma once
// The driver catalogue: one Installer_Manufacturer per [Manufacturer] line of the
// package's printer INFs, each with the models of its models section (read on the first
// question about them), and the model tables of the resource archive.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model_tables.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class InfFile;
class Installer;
class Installer_Driver;

// The eight flags of a model; all clear on a model read from an INF except
// kHardwareIdLeadsHere.
namespace ModelFlag {
constexpr int kDriverInstalled = 0;      // the driver was installed in this run
constexpr int kReplacesPrinter = 1;      // replaces the printer already on the port
constexpr int kPlugAndPlay = 2;          // wait for the system's own device install
constexpr int kMakeDefault = 3;          // make it the default printer
constexpr int kDirectToPort = 4;         // print directly to the port
constexpr int kBidiOff = 5;              // bidirectional support off
constexpr int kOtherArchitecture = 6;    // also the other processor's driver
constexpr int kHardwareIdLeadsHere = 7;  // its hardware id finds this same model
constexpr int kCount = 8;
}  // namespace ModelFlag

// One model line of an INF; a copy describes one printer (or driver) to install.
class Installer_Model {
 public:
  Installer_Model(Installer *owner, const OString &modelName, const OString &installSection,
                  const OString &manufacturerName, const OString &infPath, const OString &hardwareId);
  // The nine texts, the eight flags and the owner; the replaced names start empty.
  Installer_Model(const Installer_Model &other);
  Installer_Model &operator=(const Installer_Model &) = delete;
  ~Installer_Model();

  // Joins the id to the hardware ids with ","; the first id ever added is kept apart.
  void AddHardwareId(const OString &id);
  OString GetHardwareIds() const { return hardwareIds_; }
  const OString &GetFirstHardwareId() const { return firstHardwareId_; }
  // Whether the joined ids, lower-cased, contain the text.
  bool MatchesHardwareId(const OString &text) const;

  OString GetName() const { return modelName_; }
  void SetName(const OString &name) { modelName_ = name; }
  OString GetPrinterName() const { return printerName_; }
  void SetPrinterName(const OString &name) { printerName_ = name; }
  OString GetShareName() const { return shareName_; }
  void SetShareName(const OString &name) { shareName_ = name; }
  const OString &GetPortName() const { return portName_; }
  void SetPortName(const OString &port) { portName_ = port; }
  const OString &GetInstallSection() const { return installSection_; }
  const OString &GetManufacturerName() const { return manufacturerName_; }
  const OString &GetInfPath() const { return infPath_; }
  OString GetReplacedPrinterName() const { return replacedPrinterName_; }
  OString GetReplacedDriverName() const { return replacedDriverName_; }
  void SetReplaced(const OString &printerName, const OString &driverName);
  Installer *GetOwner() const { return owner_; }

  bool GetFlag(int flag) const { return flags_[flag]; }
  void SetFlag(int flag, bool on) { flags_[flag] = on; }

  // The driver of the install section, made (and its version number read) on first use.
  Installer_Driver *GetDriver();
  OString GetDriverDate();
  OString GetDriverVersion();
  int GetDriverVersionNumber();
  std::uint64_t GetDriverVersionQuad();
  void GetFiles(OStringArray &sources, OStringArray &targets);
  // Registers the driver under the model name with the manufacturer and first id.
  bool InstallDriver();
  void ResetDriverFileList();

  // Adds the printer (or the connection) this copy describes.
  bool Install();
  // Gives the present USB (or LPT) device of the model its description and class.
  void UpdateUsbDeviceProperties();

 private:
  OString printerName_;
  OString modelName_;
  OString installSection_;
  OString shareName_;
  OString manufacturerName_;
  OString portName_;
  OString firstHardwareId_;
  OString hardwareIds_;
  OString infPath_;
  bool flags_[ModelFlag::kCount] = {};
  Installer *owner_ = nullptr;
  OString replacedPrinterName_;
  OString replacedDriverName_;
  std::unique_ptr<Installer_Driver> driver_;
};

// Models, owned, in the order added.
class Installer_ModelList {
 public:
  void Add(std::unique_ptr<Installer_Model> model);
  int GetSize() const { return static_cast<int>(models_.size()); }
  Installer_Model *GetAt(int index) const { return models_[static_cast<std::size_t>(index)].get(); }
  void DeleteAll() {
    models_.clear();
    byName_.clear();
  }

  // The first model of that name, ignoring case.
  Installer_Model *FindByName(const OString &name) const;
  // The id's part after its first backslash, lower-cased, in the model's ids; none for
  // an empty id or one without backslash.
  Installer_Model *FindByHardwareId(const OString &id) const;
  int CollectByHardwareId(const OString &id, std::vector<Installer_Model *> &models) const;

 private:
  std::vector<std::unique_ptr<Installer_Model>> models_;
  // The first model of each name, by its name with ASCII letters in lower case.
  std::unordered_map<std::u16string, Installer_Model *> byName_;
};

// One [Manufacturer] line of one INF; the line is its identity.
class Installer_Manufacturer {
 public:
  Installer_Manufacturer(Installer *owner, const OString &line, const OString &infPath);
  // With the INF already read by the catalogue: the models are then taken from it
  // instead of reading the file again for each manufacturer.
  Installer_Manufacturer(Installer *owner, const OString &line, const OString &infPath,
                         std::shared_ptr<InfFile> readInf);
  ~Installer_Manufacturer();
  Installer_Manufacturer(const Installer_Manufacturer &) = delete;
  Installer_Manufacturer &operator=(const Installer_Manufacturer &) = delete;

  const OString &GetLine() const { return line_; }
  const OString &GetInfPath() const { return infPath_; }
  bool IsLoaded() const { return loaded_; }

  int GetModelCount();
  Installer_Model *GetModel(int index);
  // None for an empty name or one holding none of the models' first words; else the
  // model of that name, ignoring case.
  Installer_Model *FindModel(const OString &name);
  Installer_Model *FindModelByHardwareId(const OString &id);
  int CollectModelsForHardwareId(const OString &id, std::vector<Installer_Model *> &models);

  // Reads the models once; an INF that is not a printer INF is tried again next time.
  void LoadModels();
  // Keeps a short lower-case part of the id (after its backslash, less five characters)
  // that a Plug and Play id of the same printer contains.
  void AddHardwareIdFragment(const OString &id);
  bool MatchesHardwareIdFragment(const OString &text) const;
  const OStringArray &GetPrefixes() const { return prefixes_; }
  const OStringArray &GetFragments() const { return fragments_; }

 private:
  // Whether the name contains one of the models' first words.
  bool HasPrefix(const OString &name) const;

  Installer *owner_ = nullptr;
  OString infPath_;
  Installer_ModelList models_;
  OString line_;
  bool loaded_ = false;
  OStringArray prefixes_;
  OStringArray fragments_;
  std::shared_ptr<InfFile> readInf_;  // dropped once the models are read
};

// The catalogue's manufacturers, owned, with the two model tables.
class Installer_ManufacturerList {
 public:
  void Add(std::unique_ptr<Installer_Manufacturer> manufacturer);
  int GetSize() const { return static_cast<int>(manufacturers_.size()); }
  Installer_Manufacturer *GetAt(int index) const {
    return manufacturers_[static_cast<std::size_t>(index)].get();
  }
  void DeleteAll() {
    manufacturers_.clear();
    linesWithPiece_.clear();
  }

  // The first manufacturer whose line contains the text.
  Installer_Manufacturer *FindByLine(const OString &text) const;
  Installer_Model *FindModelByName(const OString &name) const;
  Installer_Model *FindModelByHardwareId(const OString &id) const;

  ModelDefaultPorts &GetModelDefaultPorts() { return defaultPorts_; }
  ModelsSupportTLS &GetModelsSupportTLS() { return modelsSupportTls_; }

 private:
  std::vector<std::unique_ptr<Installer_Manufacturer>> manufacturers_;
  // The manufacturers (by index, ascending) whose line holds a run of kPiece
  // characters, by the run's hash: a text is looked for only in the lines that hold
  // its rarest run, so a catalogue of many lines is not searched line by line.
  static constexpr std::size_t kPiece = 8;
  std::unordered_map<std::uint64_t, std::vector<int>> linesWithPiece_;
  ModelDefaultPorts defaultPorts_;
  ModelsSupportTLS modelsSupportTls_;
};
