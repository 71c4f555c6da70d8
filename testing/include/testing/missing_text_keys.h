#pragma once

#include <QStringList>

// The test programs' trap for text keys that no language table holds: a lookup of such
// a key fails the running test. A test that looks missing keys up on purpose holds an
// AllowMissingTextKeys for that stretch; what was looked up meanwhile is kept for it.
namespace testing_support {

class AllowMissingTextKeys {
 public:
  AllowMissingTextKeys();
  ~AllowMissingTextKeys();
  AllowMissingTextKeys(const AllowMissingTextKeys &) = delete;
  AllowMissingTextKeys &operator=(const AllowMissingTextKeys &) = delete;

  // The missing keys looked up while this guard lived, in order, each once.
  QStringList keys() const;

 private:
  qsizetype _first;
};

// Called by the shared gtest mains before the tests run.
void installMissingTextKeyTrap();

}  // namespace testing_support
