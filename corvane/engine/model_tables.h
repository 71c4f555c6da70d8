#pragma once
// The small text tables of the program's resource archive that complete the catalogue:
// each model's default TCP port and the models that support TLS. Each is read on its
// first query and never again in the run, whatever the outcome. Names match anywhere in
// a line, so the shipped tables name no model inside another's line.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

// Reads an entry of the program's resource archive as lines, through a new temporary
// file that is deleted afterwards; false when the entry cannot be extracted.
bool ReadArchiveTextLines(const OString &entryName, OStringArray &lines);

// The non-empty lines of one archive entry, read on the first query.
class ModelTextTable {
 public:
  bool IsLoaded() const { return loaded_; }

 protected:
  explicit ModelTextTable(const char *entryName) : entryName_(entryName) {}
  const OStringArray &Lines();

 private:
  const char *entryName_;
  OStringArray lines_;
  bool loaded_ = false;
};

// "ModelDefaultPorts.txt": lines "model=port".
class ModelDefaultPorts : public ModelTextTable {
 public:
  ModelDefaultPorts() : ModelTextTable("ModelDefaultPorts.txt") {}
  // The number after "=" of the first line that holds the name and an "="; 9100 when
  // no line does.
  int GetPort(const OString &model);
};

// "ModelsSupportTLS.txt": a model per line.
class ModelsSupportTLS : public ModelTextTable {
 public:
  ModelsSupportTLS() : ModelTextTable("ModelsSupportTLS.txt") {}
  bool Contains(const OString &model);
};
