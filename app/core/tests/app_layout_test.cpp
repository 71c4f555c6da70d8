/*
 * Checks how a setting text becomes a layout and where that text comes from. A table drives
 * core::parseAppLayout directly, with a string that must stay empty for accepted input. The second
 * test goes through the process-wide AppConfig and the ZANTOR_LAYOUT variable, so it clears both
 * at its end.
 */
#include "core/app_layout.h"
#include "core/app_config.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A value of nullopt is not the same as an empty text: both give desktop, but the empty text is
// reported.
struct LayoutCase {
  std::optional<QString> value;
  core::AppLayout expected;
  bool reported;
};

TEST(AppLayout, SettingTextsChooseTheLayoutAndUnknownOnesAreReported) {
  const LayoutCase cases[] = {
      {std::nullopt, core::AppLayout::desktop, false},
      {QStringLiteral("desktop"), core::AppLayout::desktop, false},
      {QStringLiteral("phone"), core::AppLayout::phone, false},
      {QStringLiteral(" Phone\n"), core::AppLayout::phone, false},
      {QStringLiteral("mobile"), core::AppLayout::desktop, true},
      {QStringLiteral(""), core::AppLayout::desktop, true},
  };
  for (const LayoutCase &c : cases) {
    QString problem;
    EXPECT_EQ(core::parseAppLayout(c.value, &problem), c.expected)
        << c.value.value_or("(none)").toStdString();
    EXPECT_EQ(!problem.isEmpty(), c.reported) << problem.toStdString();
  }
}

// The environment wins over the files, as for every setting.
TEST(AppLayout, EnvironmentOverridesTheShippedDefault) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile defaults(dir.filePath("zantor.json"));
  ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
  defaults.write(R"({"layout":"desktop"})");
  defaults.close();
  core::AppConfig::Sources sources;
  sources.defaultsFile = defaults.fileName();
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(sources));
  EXPECT_EQ(core::appLayout(), core::AppLayout::desktop);
  qputenv("ZANTOR_LAYOUT", "phone");
  // The variable is set after the configuration was installed and still wins, so it has to be
  // looked up at the call.
  EXPECT_EQ(core::appLayout(), core::AppLayout::phone);
  EXPECT_TRUE(core::isPhoneLayout());
  qunsetenv("ZANTOR_LAYOUT");
  core::AppConfig::setCurrent(nullptr);
}

}  // namespace
