#include "mobile_pages/bottom_safe_inset.h"

namespace bottom_safe_inset {

double bottomSafeInset(const QWidget *) {
  // Desktop windows have no system gesture area.
  return 0;
}

}  // namespace bottom_safe_inset
