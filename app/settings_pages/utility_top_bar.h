#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json_fwd.hpp>

#include <QSet>

#include <memory>
#include <optional>

namespace settings {
class UtilityFunctionController;
}

namespace ui_widgets {
class ExtendedFunctionBtn;
class FunctionIcons;
class TopbarText;
}  // namespace ui_widgets

namespace settings_pages {

class ControllerFunctionSource;
class CoalescedRebuild;

// What the top bar's controls depend on.
struct TopbarInputs {
  int changedSectionCount = 0;
  bool importPending = false;
  bool connected = false;
  bool batchSending = false;
};

// Which of the seven controls can be used.
struct TopbarEnables {
  bool discard, import, exportAll, exportCurrent, retrieve, send, batchSend;
  bool operator==(const TopbarEnables &) const = default;
};
TopbarEnables topbarEnables(const TopbarInputs &inputs);

// The warning before imported settings go out with a static address: the lead text
// and CR LF, then "IPV4:" with the pending address and CR LF when IPv4 is not DHCP,
// then "IPV6:" with the pending address when IPv6 is not DHCP. None when the
// pending settings lack one of the two DHCP switches or both are on.
std::optional<QString> staticAddressWarning(const nlohmann::ordered_json &pending, const QString &leadText);

// The checks of the pending settings before a send, the bar's and the batch's: the
// hotspot password, the hotspot address and a static IPv4 address that would leave the
// printer unreachable; false, after its tip, stops the send. An import's RFID read
// time leaves the read-backs once the checks pass.
bool passPendingSendChecks(settings::UtilityFunctionController &controller, bool imported);

// The settings top bar: the name of the settings set, the settings-file icons and
// the retrieve, send and batch-send buttons. It follows the settings controller at
// every notification.
class Topbar : public QWidget {
  Q_OBJECT

 public:
  explicit Topbar(QWidget *parent = nullptr);
  ~Topbar() override;

  // Reads the settings back from the printer, with the bottom panel unless told not to.
  QCoro::Task<> retrieveFromPrinterBtn(bool showPanel = true);
  // Sends what is pending; true when a send was started. The third flag asks for a
  // read-back after sending, the fourth for the static-address warning of imported
  // settings; the first two have no effect here.
  QCoro::Task<bool> sendToPrinterBtn(bool = false, bool = false, bool readBack = true, bool warning = true);
  QCoro::Task<> sendToPrinter(bool readBack);
  // The batch button: the per-printer question, the printer choice, then the run.
  void batchSendBtn();
  // Sends the pending settings to the ticked printers, leaving out the excluded keys,
  // and shows the outcome in one summary tip.
  QCoro::Task<> _runBatchSettingsSend(QSet<QString> excludedKeys);

  void refresh();
  TopbarInputs inputs() const;
  ui_widgets::TopbarText *title() const { return _title; }
  ui_widgets::FunctionIcons *icons() const { return _icons; }
  ui_widgets::ExtendedFunctionBtn *retrieveButton() const { return _retrieve; }
  ui_widgets::ExtendedFunctionBtn *sendButton() const { return _send; }
  ui_widgets::ExtendedFunctionBtn *batchButton() const { return _batch; }

  static constexpr int Height = 49;  // 48.5 rounded up

 private:
  settings::UtilityFunctionController &_c;
  std::unique_ptr<ControllerFunctionSource> _source;
  CoalescedRebuild *_rebuild;
  ui_widgets::TopbarText *_title;
  ui_widgets::FunctionIcons *_icons;
  ui_widgets::ExtendedFunctionBtn *_retrieve;
  ui_widgets::ExtendedFunctionBtn *_send;
  ui_widgets::ExtendedFunctionBtn *_batch;
};

}  // namespace settings_pages
