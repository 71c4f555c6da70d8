#pragma once
// RemovedItems: what a ticket removes or overwrites on its way to an install, kept so
// that a failed install can put it back: registry trees as registry text (with the line
// that deletes whatever stands there by then) and files with their bytes, attributes
// and times (created and written). Put back last kept first, so that a key or file kept twice ends as it was
// before the first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_types.h"

class RecordReader;
class RecordWriter;

class RemovedItems {
 public:
  // A key tree by its alias path (ORegistry); nothing is kept for a missing key, whose
  // put-back only deletes what stands there then.
  void KeepRegistryTree(const OString &aliasPath);
  // A file's bytes; a file kept once is not read again (its first bytes are the ones
  // to put back). False when the file is there and cannot be read.
  bool KeepFile(const OString &path);
  bool HasFile(const OString &path) const;
  bool IsEmpty() const { return trees_.empty() && files_.empty(); }
  void Clear();
  // What a put-back could not restore: file paths and registry alias paths.
  struct Failures {
    OStringArray files;
    OStringArray keys;
    Failures() = default;
    Failures(const Failures &other) { *this = other; }
    Failures &operator=(const Failures &other) {
      if (this != &other) {
        files.RemoveAll();
        files.Append(other.files);
        keys.RemoveAll();
        keys.Append(other.keys);
      }
      return *this;
    }
    bool IsEmpty() const { return files.GetSize() == 0 && keys.GetSize() == 0; }
  };
  // Writes every kept file back and imports every kept tree; logs what fails. The bytes
  // the run left in kept files go first (the disk may have no room for both), and each
  // file is written under a temporary name and moved over, never cut short in place.
  Failures PutBack() const;

  // Into the rollback record and back (Read: false for a record that ends early).
  void Write(RecordWriter &out) const;
  bool Read(RecordReader &in);
  // The kept files' paths and the kept trees' alias paths and registry text.
  void ForEachKept(
      const std::function<void(const OString &file)> &file,
      const std::function<void(const OString &aliasPath, const OStringArray &lines)> &tree) const;

 private:
  struct Tree {
    OString aliasPath;
    OStringArray lines;
  };
  struct File {
    OString path;
    bool existed = false;
    std::string bytes;
    win::DWORD attributes = 0;
    win::FILETIME created{};
    win::FILETIME written{};
  };
  std::vector<std::unique_ptr<Tree>> trees_;
  std::vector<File> files_;
};
