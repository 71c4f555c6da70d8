/*
 * Covers how the locator files objects by type and tag, and when it creates, replaces, hands out
 * and destroys them. The test type writes to a shared string as it dies, so the order and moment
 * of destruction can be read as text.
 */
#include "core/service_locator.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Controller {
  explicit Controller(std::string n, std::string *log = nullptr) : name(std::move(n)), log(log) {}
  ~Controller() {
    if (log)
      *log += "~" + name + " ";
  }
  std::string name;
  // Not owned, and written to by the destructor, so the string must outlive the object; null turns
  // the record off.
  std::string *log;
};
struct Other {};
}  // namespace

TEST(ServiceLocator, FindsByTypeAndByTag) {
  core::ServiceLocator locator;
  locator.put(std::make_unique<Controller>("pc"), "pc");
  locator.put(std::make_unique<Controller>("mobile"), "mobile");
  locator.put(std::make_unique<Controller>("plain"));
  EXPECT_EQ(locator.find<Controller>("pc").name, "pc");
  EXPECT_EQ(locator.find<Controller>("mobile").name, "mobile");
  EXPECT_EQ(locator.find<Controller>().name, "plain");
  EXPECT_EQ(locator.tryFind<Other>(), nullptr);
  // For a missing entry find throws, while tryFind gives null.
  EXPECT_THROW(locator.find<Controller>("tablet"), std::logic_error);
}

TEST(ServiceLocator, LazyRegistrationIsMadeOnceOnFirstLookup) {
  core::ServiceLocator locator;
  int made = 0;
  locator.lazyPut<Controller>([&] {
    ++made;
    return std::make_unique<Controller>("lazy");
  });
  // Asking whether the type is registered already says yes but does not run the factory; the first
  // find does, and the second returns the same object.
  EXPECT_TRUE(locator.isRegistered<Controller>());
  EXPECT_EQ(made, 0);
  Controller *first = &locator.find<Controller>();
  Controller *second = &locator.find<Controller>();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(first, second);
}

TEST(ServiceLocator, ResetKeepsPermanentAndDestroysNewestFirst) {
  // Declared outside the block because the locator's destructor still causes writes to it.
  std::string log;
  {
    core::ServiceLocator locator;
    locator.put(std::make_unique<Controller>("a", &log));
    locator.put(std::make_unique<Controller>("auth", &log), "auth", /*permanent=*/true);
    locator.put(std::make_unique<Controller>("b", &log), "b");
    // A permanent entry refuses a plain remove and survives the reset; it goes with the locator
    // itself. The others die in reverse order of registration, b before a.
    EXPECT_FALSE(locator.remove<Controller>("auth"));
    locator.resetOrdinary();
    EXPECT_EQ(log, "~b ~a ");
    EXPECT_NE(locator.tryFind<Controller>("auth"), nullptr);
    log.clear();
  }
  EXPECT_EQ(log, "~auth ");
}

TEST(ServiceLocator, ReplacingARegistrationDestroysTheOldInstance) {
  std::string log;
  core::ServiceLocator locator;
  locator.put(std::make_unique<Controller>("old", &log));
  locator.put(std::make_unique<Controller>("new", &log));
  // The old object dies during the second put, not when the locator does.
  EXPECT_EQ(log, "~old ");
  EXPECT_EQ(locator.find<Controller>().name, "new");
}

TEST(ServiceLocator, TakingARegistrationHandsItsObjectOutAlive) {
  std::string log;
  core::ServiceLocator locator;
  locator.put(std::make_unique<Controller>("editor", &log));
  locator.put(std::make_unique<Controller>("auth", &log), "auth", /*permanent=*/true);
  locator.lazyPut<Controller>([] { return std::make_unique<Controller>("never made"); }, "lazy");

  std::unique_ptr<Controller> taken = locator.take<Controller>();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->name, "editor");
  EXPECT_FALSE(locator.isRegistered<Controller>());
  EXPECT_EQ(log, "");  // the caller decides when it dies
  taken.reset();
  EXPECT_EQ(log, "~editor ");

  EXPECT_EQ(locator.take<Controller>("auth"), nullptr);  // permanent: only with force
  EXPECT_NE(locator.tryFind<Controller>("auth"), nullptr);
  EXPECT_EQ(locator.take<Controller>("auth", /*force=*/true)->name, "auth");
  // Taking a lazy entry does not run its factory, so the result is null, as it is for a type that
  // was never registered.
  EXPECT_EQ(locator.take<Controller>("lazy"), nullptr);  // nothing made yet to hand out
  EXPECT_EQ(locator.take<Other>(), nullptr);
}
