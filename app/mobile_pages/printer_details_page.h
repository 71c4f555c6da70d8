#pragma once

#include "mobile/printer_link_health.h"

#include <QPointer>
#include <QWidget>

class DatabaseController;
class PrinterDetailsModel;
class QVBoxLayout;
class ReportListener;

// The phone route "/details": the picked printer's live status (or its error code),
// picture, name and resolution, the values of one fresh read and its token balance;
// a load-error page with "retry" when the read fails or the printer is no longer the
// active one.
class PrinterDetailsPage : public QWidget {
  Q_OBJECT
 public:
  // Starts its first load once the event loop runs. The collaborators are found in the
  // service locator when not given.
  explicit PrinterDetailsPage(PrinterDetailsModel *model = nullptr, QWidget *parent = nullptr);
  ~PrinterDetailsPage() override;

  PrinterDetailsModel *model() const { return _model; }
  // The page shown now: "loading", "failed" or "details".
  QString shownState() const;
  // The status part as shown (for the tests): ring text, error code, colour name.
  QString ringText() const;
  QString ringColourName() const;
  bool hasRing() const;

  // "/details"; a printer entry as the route's arguments is the printer shown.
  static void registerRoute();

 private:
  void rebuild();
  void rebuildStatus();
  void onDashboardChanged();
  PrinterLinkHealth _linkHealth() const;
  QWidget *buildLoadErrorPage();
  QWidget *buildDetails();
  void closePage();

  PrinterDetailsModel *_model = nullptr;
  QPointer<ReportListener> _listener;
  DatabaseController *_database = nullptr;
  QVBoxLayout *_root = nullptr;
  QWidget *_content = nullptr;
  QWidget *_statusHost = nullptr;
  class DetailsRing *_ring = nullptr;
  class QLabel *_underRing = nullptr;
  PrinterLinkHealth _lastHealth = PrinterLinkHealth::untracked;
};
