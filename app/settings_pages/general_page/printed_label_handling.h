#pragma once

#include "settings_pages/settings_card.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

namespace settings_pages {

// The printed-label handling card: the mode list and the options of the chosen
// mode. Cutting and peel-off are taken only after the printer is known to have a
// cutter or a peeler.
class PrintedLabelHandling : public SettingsCard {
  Q_OBJECT

 public:
  using SettingsCard::SettingsCard;

  // One entry of the mode list: its text key and the mode it stands for.
  struct ModeEntry {
    const char *key;
    int mode;
  };
  // The modes offered: peel-off unless the printer is of series 8 or 9, rollback
  // when the connected printer's model contains "QV".
  static QList<ModeEntry> modeEntries(bool series8Or9, const QString &model);
  // The cutting-result entries: efficiency first only for the default cutter model.
  static QStringList cutResultKeys(const QString &cutterModel);

  // Whether the printer can take the mode; shows the tip when it cannot.
  static QCoro::Task<bool> checkMode(int mode);

  void onChange(int position, const QString &text);
  void onChangedTearOff(const QString &text);
  void onChangedCuttingOffset(const QString &text);
  void onChangedPeelOff(const QString &text);
  void onChangedPrintNum(const QString &text);
  void onChangedMaxRepeelTimes(const QString &text);
  void onChangedMaxPrepeelTimes(const QString &text);
  void onChangeRe(int position, const QString &text);
  void onChange_cutterAfter(int position, const QString &text);
  void onPressed(int index);
  void autoRepeel(int index);
  void autoPrepeel(int index);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;

 private:
  QList<ModeEntry> currentModes() const;
  QWidget *tearOffGroup();
  QWidget *cutterGroup();
  QWidget *peelGroup();
};

}  // namespace settings_pages
