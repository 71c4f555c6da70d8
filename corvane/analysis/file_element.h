#pragma once
// FileElement: one file to delete by its full path. A file that is held open is left to
// the next restart: moved to a ".del" name whose deletion waits for the restart, or,
// when it cannot even be moved, scheduled itself (then delayMoved is set).

#include "analysis/installation_element.h"

class FileElement : public InstallationElement {
 public:
  explicit FileElement(const OString &path);

  // True when the file is gone from its path or left for deletion at the next restart;
  // false when it can be neither deleted nor scheduled (it stays where it is).
  bool Remove() override;
  // The part of the path after its last backslash, the whole path without one.
  OString GetFileName() const;
  // Whether the file itself stays on its path until the next restart.
  bool IsDelayMoved() const { return delayMoved_; }

 protected:
  bool delayMoved_ = false;
};
