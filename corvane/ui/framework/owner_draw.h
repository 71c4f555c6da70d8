#pragma once
// A control that draws itself: its dialog hands it WM_DRAWITEM and WM_MEASUREITEM.

#include "platform/win_user.h"

class COwnerDraw {
 public:
  virtual ~COwnerDraw() = default;
  virtual void DrawItem(const win::DRAWITEMSTRUCT &item) = 0;
  virtual void MeasureItem(win::MEASUREITEMSTRUCT &) {}
};
