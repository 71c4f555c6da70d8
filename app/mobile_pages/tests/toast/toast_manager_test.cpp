#include "support/phone_window_fixture.h"

namespace {

class PhoneToast : public PhoneWindowFixture {
 protected:
  ToastManager &toasts() { return ToastManager::instance(); }
  ToastView *view() { return qobject_cast<ToastView *>(toasts().view()); }
};

TEST_F(PhoneToast, ProgressIsReplacedByAnErrorAndOnlyOneToastShows) {
  toasts().showProgress(QStringLiteral("Connecting…"));
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->kind(), ToastManager::Kind::progress);
  advance(60000);  // a progress toast stays
  ASSERT_TRUE(toasts().isShown());
  toasts().showError(QStringLiteral("Reconnect failed"));
  flush();
  EXPECT_EQ(window->findChildren<ToastView *>().size(), 1);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->kind(), ToastManager::Kind::error);
  EXPECT_EQ(view()->text(), "Reconnect failed");
}

TEST_F(PhoneToast, ASecondProgressOnlyChangesTheText) {
  toasts().showProgress(QStringLiteral("Connecting…"));
  QPointer<ToastView> first = view();
  toasts().showProgress(QStringLiteral("Reading the settings…"));
  EXPECT_EQ(view(), first.data());
  EXPECT_EQ(view()->text(), "Reading the settings…");
  EXPECT_EQ(toasts().kind(), ToastManager::Kind::progress);
  // After another kind, a progress toast is a new one.
  toasts().showInfo(QStringLiteral("Saved"));
  toasts().showProgress(QStringLiteral("Again…"));
  EXPECT_EQ(toasts().kind(), ToastManager::Kind::progress);
  EXPECT_EQ(view()->text(), "Again…");
}

TEST_F(PhoneToast, TimedToastsExpireAfterTheirDuration) {
  struct Case {
    const char *name;
    std::function<void(ToastManager &)> show;
    qint64 lasts;
  };
  const Case cases[] = {
      {"info", [](ToastManager &t) { t.showInfo(QStringLiteral("i")); }, 5000},
      {"error", [](ToastManager &t) { t.showError(QStringLiteral("e")); }, 5000},
      {"success", [](ToastManager &t) { t.showSuccess(QStringLiteral("s")); }, 5000},
      {"success for 2 s", [](ToastManager &t) { t.showSuccess(QStringLiteral("s"), 2000); }, 2000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.show(toasts());
    advance(c.lasts - 1);
    EXPECT_TRUE(toasts().isShown());
    advance(1);
    EXPECT_FALSE(toasts().isShown());
    EXPECT_TRUE(window->findChildren<ToastView *>().isEmpty());
  }
  // A replaced toast's timer does not end its successor early.
  toasts().showInfo(QStringLiteral("first"));
  advance(4000);
  toasts().showError(QStringLiteral("second"));
  advance(1500);
  EXPECT_TRUE(toasts().isShown());
  EXPECT_EQ(toasts().text(), "second");
}

TEST_F(PhoneToast, DismissRemovesAtOnceAndTheToastLetsClicksThrough) {
  toasts().showSuccess(QStringLiteral("Done"));
  ASSERT_NE(view(), nullptr);
  EXPECT_TRUE(view()->testAttribute(Qt::WA_TransparentForMouseEvents));
  toasts().dismiss();
  EXPECT_FALSE(toasts().isShown());
  flush();
  EXPECT_TRUE(window->findChildren<ToastView *>().isEmpty());
}

TEST_F(PhoneToast, EachKindAsShown) {
  struct Shot {
    const char *name;
    std::function<void(ToastManager &)> show;
  };
  const Shot shots[] = {
      {"toast_info", [](ToastManager &t) { t.showInfo(QStringLiteral("Printer list updated")); }},
      {"toast_error", [](ToastManager &t) { t.showError(QStringLiteral("Reconnect failed")); }},
      {"toast_success", [](ToastManager &t) { t.showSuccess(QStringLiteral("Reconnected")); }},
      {"toast_progress",
       [](ToastManager &t) { t.showProgress(QStringLiteral("Connecting to the printer…")); }},
  };
  for (const Shot &shot : shots) {
    shot.show(toasts());
    ASSERT_NE(view(), nullptr);
    const QRect bar = view()->barRect();
    EXPECT_TRUE(window->rect().contains(bar));
    EXPECT_GT(bar.top(), window->height() / 2);  // in the lower half
    saveScreen(shot.name);
  }
}

}  // namespace
