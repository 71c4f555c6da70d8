#pragma once
// OFileVersion: a file's version resource, loaded at construction, with its fixed
// version information.

#include <cstdint>
#include <memory>

#include "foundation/ostring.h"
#include "platform/win_version.h"

class OFileVersion {
 public:
  // A file without a version resource (or no file) gives an object without one; a
  // resource that exists but cannot be read throws OException.
  explicit OFileVersion(const OString &path);
  ~OFileVersion();
  OFileVersion(const OFileVersion &) = delete;
  OFileVersion &operator=(const OFileVersion &) = delete;

  // The fixed information (root of the resource), or null; valid while this object lives.
  const win::VS_FIXEDFILEINFO *GetFixedInfo() const;
  // The whole resource for VerQueryValueW, or null.
  const void *GetBlock() const { return block_.get(); }

 private:
  OString path_;
  std::unique_ptr<unsigned char[]> block_;
};
