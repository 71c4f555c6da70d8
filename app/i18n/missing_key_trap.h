#pragma once

#include <QString>

// A key that no language table holds is shown as written. Test programs install a
// trap for that (the shared gtest main fails the test that looked it up), which
// catches misspelt keys and lost blanks in callers; the application installs none.
namespace i18n {

void reportMissingKey(const QString &key);

}  // namespace i18n
