// Tips with long messages, in each of the four languages: the card grows with its
// message, and a message taller than the tallest card scrolls; no line is cut.
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/localization.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "support/shell_fixture.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QScrollBar>

#include <nlohmann/json.hpp>

namespace {

class LongTips : public ShellFixture, public ::testing::WithParamInterface<const char *> {
 protected:
  LongTips() {
    core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QString::fromLatin1(GetParam()))));
  }
  ~LongTips() override { core::ServiceLocator::instance().remove<Localization>(QString(), true); }

  shell::DialogTips *showTip(const QString &message) {
    shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false, message), "tips").show();
    advance(0);
    return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  QString screen(const char *name) const {
    return QLatin1String(name) + QLatin1Char('_') + QLatin1String(GetParam());
  }

  // The whole message shows: the box holds every line, or the text scrolls through it.
  static void expectWhole(const shell::TipMessage &message, const QRectF &box) {
    if (message.scrolls()) {
      ASSERT_NE(message.scroller(), nullptr);
      const QScrollBar *bar = message.scroller()->verticalScrollBar();
      // Scrolled to its end, the last line ends at the bottom of the box.
      EXPECT_NEAR(bar->maximum() + message.scroller()->viewport()->height(), message.textHeight(), 1);
      EXPECT_EQ(message.scroller()->viewport()->height(), message.scroller()->height());
      EXPECT_NEAR(message.scroller()->geometry().top(), box.top(), 1);
    } else {
      EXPECT_GE(box.height(), message.textHeight());
    }
  }
};

// The summary of a batch send that failed on two printers, skipped one and kept the
// main printer's edits: three lines, each whole.
TEST_P(LongTips, TheBatchSummaryShowsAllThreeLines) {
  auto tr = [](const char *key) { return i18n::tr(QLatin1String(key)); };
  const QString summary = tr("sendFail") + QStringLiteral(" Target-1 (") + tr("printerDisconnected") +
                          QStringLiteral("), Target-2 (") + tr("loginFailed") + QStringLiteral(")\r\n") +
                          tr("utilityBatchSkippedOldPrinter") + QStringLiteral(" Old-One\r\n") +
                          tr("utilityBatchMainAppliedKept");
  shell::DialogTips *tip = showTip(summary);
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->message().scrolls());
  EXPECT_GE(tip->messageBox().height(), shell::messageTextHeight(summary, shell::DialogTips::MessageWidth));
  EXPECT_GT(tip->cardRect().height(), 220);
  // The message ends above the bottom row with its code and button.
  EXPECT_LE(tip->messageBox().bottom(), tip->confirmButton()->geometry().top() - 20);
  EXPECT_TRUE(window->rect().contains(tip->cardRect().toAlignedRect()));
  saveScreen(screen("tip_batch_summary"));
}

// The longest text of the language, in a tip and in a confirmation, shows whole.
TEST_P(LongTips, TheLongestTextOfTheLanguageShowsWhole) {
  QFile file(QStringLiteral(":/i18n/") + QLatin1String(GetParam()) + QStringLiteral(".json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const nlohmann::ordered_json table = nlohmann::ordered_json::parse(file.readAll().toStdString());
  QString longest;
  qreal tallest = 0;
  for (const auto &[key, text] : table.items()) {
    if (!text.is_string()) {
      continue;
    }
    const QString candidate = QString::fromStdString(text.get<std::string>());
    const qreal height = shell::messageTextHeight(candidate, shell::DialogTips::MessageWidth);
    if (height > tallest) {
      tallest = height;
      longest = candidate;
    }
  }
  ASSERT_FALSE(longest.isEmpty());

  shell::DialogTips *tip = showTip(longest);
  ASSERT_NE(tip, nullptr);
  expectWhole(tip->message(), tip->messageBox());
  EXPECT_LE(tip->messageBox().height(), shell::DialogTips::MessageMaxHeight);
  EXPECT_TRUE(window->rect().contains(tip->cardRect().toAlignedRect()));
  saveScreen(screen("tip_longest_text"));
  if (tip->message().scrolls()) {
    QScrollBar *bar = tip->message().scroller()->verticalScrollBar();
    bar->setValue(bar->maximum());
    advance(0);
    saveScreen(screen("tip_longest_text_end"));
  }

  shell::ShowDialogTips question(shell::Tips::customTips(QStringLiteral("0x001"), false, longest),
                                 QStringLiteral("cancel"), [] {});
  auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(question.showDialog());
  ASSERT_NE(dialog, nullptr);
  advance(0);
  expectWhole(dialog->message(), dialog->messageBox());
  EXPECT_TRUE(window->rect().contains(dialog->cardRect().toAlignedRect()));
}

// A short message keeps the card's own size.
TEST_P(LongTips, AShortMessageKeepsTheCardSize) {
  shell::DialogTips *tip = showTip(i18n::tr(QStringLiteral("exportSuccess")));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->cardRect().size(), QSizeF(350, 220));
  EXPECT_FALSE(tip->message().scrolls());
}

INSTANTIATE_TEST_SUITE_P(Languages, LongTips, ::testing::Values("en", "zh", "es", "cs"),
                         [](const auto &info) { return std::string(info.param); });

}  // namespace
