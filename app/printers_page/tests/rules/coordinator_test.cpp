// The order of one connection attempt of the address window, whatever fails.
#include "printers_page/ip_connection_attempt_coordinator.h"
#include "shell/completion.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <stdexcept>

namespace {

enum class CoordinatorFault {
  None,
  OnStartThrows,
  ConnectThrows,
  ConnectFalse,
  OnConnectedThrows,
  OnSettledThrows
};

struct CoordinatorCase {
  const char *name;
  CoordinatorFault fault;
  QStringList expected;
};

void PrintTo(const CoordinatorCase &c, std::ostream *os) {
  *os << c.name;
}

class CoordinatorOrder : public ::testing::TestWithParam<CoordinatorCase> {};

TEST_P(CoordinatorOrder, StepsRunInOrderAndEveryFailureIsReportedOnce) {
  const CoordinatorCase &c = GetParam();
  QStringList ran;
  IpConnectionAttemptCoordinator coordinator([&]() -> QCoro::Task<bool> {
    ran << "connect";
    if (c.fault == CoordinatorFault::ConnectThrows) {
      throw std::runtime_error("socket");
    }
    co_return c.fault != CoordinatorFault::ConnectFalse;
  });
  auto thrower = [&](CoordinatorFault when) {
    if (c.fault == when) {
      throw std::runtime_error("step");
    }
  };
  finish(coordinator.run(
      [&] {
        ran << "onStart";
        thrower(CoordinatorFault::OnStartThrows);
      },
      [&] { ran << "afterConnect"; },
      [&]() -> QCoro::Task<> {
        ran << "onConnected";
        thrower(CoordinatorFault::OnConnectedThrows);
        co_return;
      },
      [&]() -> QCoro::Task<> {
        ran << "onFailed";
        co_return;
      },
      [&](std::exception_ptr error, QString, bool sdkConnected) -> QCoro::Task<> {
        ran << QStringLiteral("onError:%1:%2")
                   .arg(IpConnectionAttemptCoordinator::describe(error))
                   .arg(sdkConnected ? "true" : "false");
        co_return;
      },
      [&] {
        ran << "onSettled";
        thrower(CoordinatorFault::OnSettledThrows);
      }));
  EXPECT_EQ(ran, c.expected);
  EXPECT_FALSE(coordinator.isRunning());
}

INSTANTIATE_TEST_SUITE_P(
    FailurePoints, CoordinatorOrder,
    ::testing::Values(CoordinatorCase{"none",
                                      CoordinatorFault::None,
                                      {"onStart", "connect", "afterConnect", "onConnected", "onSettled"}},
                      CoordinatorCase{"onStartThrows",
                                      CoordinatorFault::OnStartThrows,
                                      {"onStart", "onError:step:false", "afterConnect", "onSettled"}},
                      CoordinatorCase{
                          "connectThrows",
                          CoordinatorFault::ConnectThrows,
                          {"onStart", "connect", "afterConnect", "onError:socket:false", "onSettled"}},
                      CoordinatorCase{"connectFalse",
                                      CoordinatorFault::ConnectFalse,
                                      {"onStart", "connect", "afterConnect", "onFailed", "onSettled"}},
                      CoordinatorCase{"onConnectedThrows",
                                      CoordinatorFault::OnConnectedThrows,
                                      {"onStart", "connect", "afterConnect", "onConnected",
                                       "onError:step:true", "onSettled"}},
                      CoordinatorCase{"onSettledThrows",
                                      CoordinatorFault::OnSettledThrows,
                                      {"onStart", "connect", "afterConnect", "onConnected", "onSettled",
                                       "onError:step:true"}}),
    [](const ::testing::TestParamInfo<CoordinatorCase> &info) { return std::string(info.param.name); });

TEST(CoordinatorRunning, ASecondRunDuringOneIsIgnoredAndTheFlagClearsAfter) {
  shell::Completion gate;
  int connects = 0;
  IpConnectionAttemptCoordinator coordinator([&]() -> QCoro::Task<bool> {
    ++connects;
    co_await gate;
    co_return true;
  });
  QStringList ran;
  auto start = [&](const QString &tag) {
    return coordinator.run([&ran, tag] { ran << tag + ":start"; }, [&ran, tag] { ran << tag + ":after"; },
                           [&ran, tag]() -> QCoro::Task<> {
                             ran << tag + ":connected";
                             co_return;
                           },
                           {}, {}, [&ran, tag] { ran << tag + ":settled"; });
  };
  RunningTask<void> first(start("first"));
  EXPECT_TRUE(coordinator.isRunning());
  RunningTask<void> second(start("second"));
  EXPECT_TRUE(second.done());
  gate.complete();
  for (int i = 0; i < 5 && !first.done(); ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(first.done());
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(ran, QStringList({"first:start", "first:after", "first:connected", "first:settled"}));
  EXPECT_FALSE(coordinator.isRunning());
  // Idle again: the next press runs.
  finish(start("third"));
  EXPECT_EQ(connects, 2);
}

TEST(CoordinatorRunning, AFailingErrorStepIsSwallowed) {
  IpConnectionAttemptCoordinator coordinator([]() -> QCoro::Task<bool> { co_return true; });
  bool settled = false;
  finish(coordinator.run([] { throw std::runtime_error("start"); }, {}, {}, {},
                         [](std::exception_ptr, QString, bool) -> QCoro::Task<> {
                           throw std::runtime_error("reporting");
                           co_return;
                         },
                         [&] { settled = true; }));
  EXPECT_TRUE(settled);
  EXPECT_FALSE(coordinator.isRunning());
}

}  // namespace
