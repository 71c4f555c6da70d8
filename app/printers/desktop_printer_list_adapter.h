#pragma once

#include "transport/report_listener_links.h"

class PrintersController;

// The desktop connected-printer list as the status state sees it, over
// PrintersController "pc". Entries handed back keep their shared maps: an entry that
// is still in the list is updated in place, so the connection-status holder and the
// current-printer mirror see the status the listener wrote.
class DesktopPrinterListAdapter final : public DesktopPrinterList {
 public:
  explicit DesktopPrinterListAdapter(PrintersController &printers);

  QList<nlohmann::ordered_json> entries() const override;
  void setEntries(const QList<nlohmann::ordered_json> &entries) override;
  void update() override;
  void resetPrimaryIndex() override;
  void addConnectedPrinterList(const nlohmann::ordered_json &entry) override;
  QCoro::Task<bool> setPrimary(int index, bool switchDisplay) override;
  QCoro::Task<int> switchCurrentMainPrinter(int index) override;

 private:
  PrintersController &_printers;
};

namespace printers {

// Registers the adapter over the registered PrintersController "pc" unless a
// DesktopPrinterList is registered; false (with a log line) when "pc" is missing.
bool registerDesktopPrinterList();

}  // namespace printers
