#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

class MobileDashboardController;
class PhoneSettingsPort;

// The state of the phone's printer details page: the printer it was opened for, one
// fresh read of that printer's values and its assistant token balance. Loads are
// numbered; only the newest may write, and only while its printer is still the
// connected one.
class PrinterDetailsModel : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kSeriesTimeoutMs = 12000;
  static constexpr qint64 kTokenTimeoutMs = 10000;
  using TokenSource = std::function<QCoro::Task<qint64>(QString serial)>;

  // Finds the dashboard and the phone settings in the service locator when not given.
  // The printer shown is the one given (the dashboard card's, through the page's route
  // arguments) when it names one, else the selected one (_selectedPrinterSnapshot).
  explicit PrinterDetailsModel(MobileDashboardController *dashboard = nullptr,
                               PhoneSettingsPort *settings = nullptr, QObject *parent = nullptr,
                               const nlohmann::ordered_json &printer = nullptr);
  ~PrinterDetailsModel() override;

  void setTokenSource(TokenSource source) { _tokenSource = std::move(source); }

  int tphDpi = 0;
  bool isLoading = true;
  bool loadFailed = false;
  int loadGeneration = 0;
  qint64 tokenBalance = 0;
  double tokenPercent = 0.0;
  nlohmann::ordered_json details = nlohmann::ordered_json::object();

  const nlohmann::ordered_json &targetPrinter() const { return _targetPrinter; }
  const QString &targetKey() const { return _targetKey; }
  MobileDashboardController *dashboard() const { return _dashboard; }

  // The dashboard's entry at its page index when inside the list, else the current printer.
  nlohmann::ordered_json _selectedPrinterSnapshot() const;
  QString _activeTargetKey() const;
  bool _isTargetCurrent() const;

  QCoro::Task<> _loadPrinterData();
  QCoro::Task<std::optional<nlohmann::ordered_json>> loadPrinterSeries();
  QCoro::Task<> _loadOMIToken(nlohmann::ordered_json snapshot, int generation);

 signals:
  void changed();

 private:
  MobileDashboardController *_dashboard = nullptr;
  PhoneSettingsPort *_settings = nullptr;
  TokenSource _tokenSource;
  nlohmann::ordered_json _targetPrinter;
  QString _targetKey;
  // Outlives the model so that loads still running can tell it is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
