#pragma once
// The simulated system's own small INF reader (the spooler and the driver store read
// driver packages with it): sections, key = value lines with %strings% put in, fields,
// the DriverVer version and the manufacturers' models for an architecture.

#include <map>
#include <string>
#include <vector>

#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_types.h"

namespace win::sim::inf {

using Lines = std::vector<std::u16string>;

std::u16string Trim(const std::u16string &text);
// The fields of a comma-separated list (quotes keep commas), each trimmed.
std::vector<std::u16string> Fields(const std::u16string &text);
// "mm/dd/yyyy,a.b.c.d": the version as Windows stores it (16 bits a part).
ULONGLONG DriverVersion(const std::u16string &driverVer);

class Inf {
 public:
  explicit Inf(const std::u16string &text);

  const Lines &Section(const std::u16string &name) const;
  bool Has(const std::u16string &name) const;
  // The sections' names, folded to lower case.
  std::vector<std::u16string> SectionNames() const;
  // key = value lines; the value with %strings% put in.
  std::u16string Value(const std::u16string &section, const std::u16string &key) const;
  std::vector<std::u16string> Values(const std::u16string &section, const std::u16string &key) const;
  std::u16string Expand(const std::u16string &text) const;
  static std::u16string Unquote(const std::u16string &text);

 private:
  std::map<std::u16string, Lines> sections_;
  std::map<std::u16string, std::u16string> strings_;
};

// The section of that name decorated for the architecture ("NTamd64") when the INF
// has one, else its "NT" form, else the plain name.
std::u16string Decorated(const Inf &inf, const std::u16string &section, const std::u16string &decoration);

// A model line of a manufacturer: "name" = install section, hardware id, more ids.
struct Model {
  std::u16string name;
  std::u16string manufacturer;
  std::u16string install;
  std::vector<std::u16string> hardwareIds;
};
// Every model of the manufacturers that have models for that decoration.
std::vector<Model> Models(const Inf &inf, const std::u16string &decoration);

// Reads an INF file (UTF-16 with its mark, or UTF-8/ANSI) through the system's files;
// false when it cannot be read.
bool ReadText(IFiles &files, IKernel &kernel, LPCWSTR path, std::u16string &text);

}  // namespace win::sim::inf
