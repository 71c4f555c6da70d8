#pragma once
// COwnerDrawStatic: a static control (SS_OWNERDRAW) that paints itself through Paint,
// called for each WM_DRAWITEM its dialog hands it; the animated picture derives from it.

#include "platform/win_system.h"
#include "ui/framework/owner_draw.h"
#include "ui/framework/wnd.h"

class COwnerDrawStatic : public CWnd, public COwnerDraw {
 public:
  void DrawItem(const win::DRAWITEMSTRUCT &item) override { Paint(item.hDC, item.rcItem); }
  // Asks for a new painting.
  void Invalidate() const { win::user().InvalidateRect(hwnd_, nullptr, win::TRUE); }

 protected:
  virtual void Paint(win::HDC dc, const win::RECT &rect) = 0;
};
