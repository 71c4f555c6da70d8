#pragma once

#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

class MobileDashboardController;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class PhoneHomeBar;
enum class MobilePrinterAction;

// The phone layout's home tab: the connected and the available printers of the
// dashboard controller as cards, a refresh button that scans again, a busy line while
// a scan that asked for one runs, and the bar of the app-wide pages. Tapping a card
// connects that printer; each card of the connected list opens its own printer's
// details, maintenance centre, settings and label editor, each after making it the
// active printer for that action. A card says its own printer's connection state.
class PhoneDashboardPage : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneDashboardPage(MobileDashboardController *dashboard, QWidget *parent = nullptr);

  // The cards shown now, connected first (tests).
  int connectedCardCount() const;
  int availableCardCount() const;
  QPushButton *refreshButton() const { return _refresh; }
  PhoneHomeBar *homeBar() const { return _bar; }
  bool busyShown() const;

  // The connection state of a card's printer as the card says it ("" for none).
  static QString stateText(const nlohmann::ordered_json &entry, bool linked);

 private:
  void retranslate();
  void rebuild();
  void fillSection(QVBoxLayout *section, const QList<nlohmann::ordered_json> &entries, bool connected);
  QWidget *makeCard(const nlohmann::ordered_json &entry, bool connected);
  void addActions(QWidget *card, QVBoxLayout *layout, const nlohmann::ordered_json &entry);
  void tapped(const nlohmann::ordered_json &entry);
  // Makes the card's printer the active one for the action, then opens the route with
  // the printer as its arguments.
  void openForPrinter(const nlohmann::ordered_json &entry, MobilePrinterAction action, const QString &route);

  QPointer<MobileDashboardController> _dashboard;
  PhoneHomeBar *_bar;
  QPushButton *_refresh;
  QLabel *_busyText;
  QProgressBar *_busyBar;
  QVBoxLayout *_connectedSection;
  QVBoxLayout *_availableSection;
  QLabel *_connectedTitle;
  QLabel *_availableTitle;
  QLabel *_connectedEmpty;
  QLabel *_availableEmpty;
};
