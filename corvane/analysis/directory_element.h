#pragma once
// DirectoryElement: the empty folders of a tree. Folders that hold a file stay, and with
// them their parents; the files are elements of their own.

#include "analysis/installation_element.h"

class DirectoryElement : public InstallationElement {
 public:
  explicit DirectoryElement(const OString &path);

  // Removes every folder of the tree that holds no file directly, deepest first;
  // failures are ignored, so the result is always true.
  bool Remove() override;

  // Appends the folders of the tree that hold no file directly, deepest first (a folder
  // that cannot be searched counts as empty).
  static void CollectEmptyDirectories(const OString &path, OStringArray &folders);
};
