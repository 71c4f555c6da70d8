#include "link/label.h"

Label Label::copy() const {
  return *this;
}
