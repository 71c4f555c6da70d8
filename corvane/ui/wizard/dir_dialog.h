#pragma once
// CDirDialog: the shell's folder picker, opened on a start folder, that gives back the
// file-system folder the user chose.

#include "foundation/ostring.h"
#include "platform/win_types.h"

class CDirDialog {
 public:
  CDirDialog() = default;

  // IDOK (1) with the path set to the chosen folder, or IDCANCEL (2) with the path
  // unchanged. owner may be null.
  int DoModal(win::HWND owner = nullptr);

  OString path;   // the start folder, then the chosen one
  OString title;  // shown above the folder tree
};
