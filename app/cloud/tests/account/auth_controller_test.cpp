/*
 * Checks how a user record is read from JSON and how the controller's signed-in state changes when
 * it is set directly, without the fake cloud.
 */
#include "cloud/auth_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Numbers become text, so the id 7 reads as "7" and the e-mail 12 as "12", while null and missing
// keys become empty. An array instead of an object gives an empty record.
TEST(AppUserRecord, ReadsTheAccountKeysAndEmptiesAnythingElse) {
  const auto full = nlohmann::ordered_json::parse(
      R"({"name": "Ann", "email": "ann@x.org", "phone_number": "555-1", "id": 7})");
  EXPECT_EQ(AppUser::fromJson(full), (AppUser{"Ann", "ann@x.org", "555-1", "7"}));
  const auto odd = nlohmann::ordered_json::parse(R"({"name": null, "email": 12})");
  EXPECT_EQ(AppUser::fromJson(odd), (AppUser{"", "12", ""}));
  EXPECT_EQ(AppUser::fromJson(nlohmann::ordered_json::array()), AppUser{});
}

TEST(AuthControllerState, SignInAndOutAreHeardOnce) {
  AuthController auth;
  QSignalSpy status(&auth, &AuthController::loginStatusChanged);
  auth.checkLoginStatus();  // nothing stored: stays signed out, no change
  EXPECT_FALSE(auth.isLoggedIn());
  EXPECT_EQ(status.count(), 0);

  auth.setSignedIn(AppUser{"Ann", "ann@x.org", ""});
  EXPECT_TRUE(auth.isLoggedIn());
  ASSERT_TRUE(auth.currentUser());
  EXPECT_EQ(auth.currentUser()->email, QStringLiteral("ann@x.org"));
  auth.signOut();
  // The repeated sign-out changes nothing and so sends no signal: one sign-in and one effective
  // sign-out make the 2 counted below.
  auth.signOut();
  EXPECT_FALSE(auth.isLoggedIn());
  EXPECT_FALSE(auth.currentUser());
  EXPECT_EQ(status.count(), 2);
}

}  // namespace
