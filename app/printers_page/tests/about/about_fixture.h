#pragma once

#include "support/page_fixture.h"

#include "cloud/internet_check.h"
#include "cloud_sim/cloud_simulator.h"
#include "platform/system_information/system_information.h"

#include <QHash>
#include <QPromise>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AboutSoftware;
class ReportIssueDialogWrapper;
class ReportIssueOverlay;
namespace shell {
class DialogTips;
}

// A resolver that answers as the test says: an address, a failure, or never.
class StubResolver : public internet_check::HostResolver {
 public:
  enum class Answer { Address, Failure, Never };
  QHash<QString, Answer> answers;  // Never when absent
  QStringList lookups;
  QStringList aborted;

  int lookUp(const QString &host, std::function<void(QList<QHostAddress>)> done) override;
  void abort(int id) override;

 private:
  QList<QString> _ids;
};

// The device information the test hands out: given at once, or never.
class StubDeviceInformation : public platform::SystemInformation {
 public:
  std::optional<platform::DeviceInformation> answer;  // none: the read never ends
  int reads = 0;
  QFuture<platform::DeviceInformation> read() override;

 private:
  std::vector<std::unique_ptr<QPromise<platform::DeviceInformation>>> _pending;
};

// The about window and the issue report over an offscreen main window: the printers
// page's fixture, a fake cloud on a loopback address of its own, the stand-in resolver
// and device information, and a configuration that points the uploads at the fake.
class AboutFixture : public PageFixture {
 protected:
  AboutFixture();
  ~AboutFixture() override;

  AboutSoftware *openAbout();
  AboutSoftware *about() const;
  ReportIssueOverlay *reportOverlay() const;
  ReportIssueDialogWrapper *reportDialog() const;
  shell::DialogTips *shownTip() const;
  // Opens the type list and picks the entry.
  void pickType(int index);
  void typeDescription(const QString &text);
  // Runs events until done holds; false after a guard of real time.
  bool until(const std::function<bool()> &done);

  StubResolver *resolver = nullptr;
  StubDeviceInformation *device = nullptr;
  cloud_sim::CloudSimulator cloud;
  QTemporaryDir configDir;
};
