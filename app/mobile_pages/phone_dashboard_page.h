#pragma once

#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

class MobileDashboardController;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The phone layout's home tab: the connected and the available printers of the
// dashboard controller as cards, a refresh button that scans again and a busy line
// while a scan that asked for one runs. Tapping a card connects that printer.
class PhoneDashboardPage : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneDashboardPage(MobileDashboardController *dashboard, QWidget *parent = nullptr);

  // The cards shown now, connected first (tests).
  int connectedCardCount() const;
  int availableCardCount() const;
  QPushButton *refreshButton() const { return _refresh; }
  bool busyShown() const;

 private:
  void rebuild();
  void fillSection(QVBoxLayout *section, const QList<nlohmann::ordered_json> &entries, bool connected);
  QWidget *makeCard(const nlohmann::ordered_json &entry, bool connected);
  void tapped(const nlohmann::ordered_json &entry);
  // Makes the printer the active one for maintenance, then opens "/maintenance".
  void openMaintenance(const nlohmann::ordered_json &entry);

  QPointer<MobileDashboardController> _dashboard;
  QPushButton *_refresh;
  QLabel *_busyText;
  QProgressBar *_busyBar;
  QVBoxLayout *_connectedSection;
  QVBoxLayout *_availableSection;
  QLabel *_connectedTitle;
  QLabel *_availableTitle;
};
