#include "library_path.h"

namespace qvm_test {

const char *libraryPath() {
  return QVMESSAGE_LIBRARY_PATH;
}

}  // namespace qvm_test
