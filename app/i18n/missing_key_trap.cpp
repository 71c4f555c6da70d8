#include "i18n/missing_key_trap.h"

// Defined only by the test programs' main (testing/); null in the application.
extern "C" __attribute__((weak)) void zantor_missing_text_key(const char *key);

namespace i18n {

void reportMissingKey(const QString &key) {
  if (zantor_missing_text_key != nullptr) {
    zantor_missing_text_key(key.toUtf8().constData());
  }
}

}  // namespace i18n
