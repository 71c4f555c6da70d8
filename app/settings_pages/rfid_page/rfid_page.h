#pragma once

#include "settings_pages/card_page_frame.h"
#include "settings_pages/settings_card.h"

#include <QPointer>
#include <QStringList>

class QVBoxLayout;

namespace settings_pages {

class CoalescedRebuild;
class HalfSwitch;

// The RFID settings card (section 14): the module's read and write power and its
// optimal read/write position (shown, not edited), its region and protocol as offered
// for the module type, and the retry count.
class RFIDSetting : public SettingsCard {
  Q_OBJECT

 public:
  using SettingsCard::SettingsCard;
  static const CardRow &cardRow();

  // The field texts as the controller takes them: a real number (25 for a power and
  // 0 for the position when the text is none) and a whole number (3 when none).
  static double powerOf(const QString &text);
  static double positionOf(const QString &text);
  static int retryCountOf(const QString &text);
  // The entry of shown to select for the position in the full list (0 when the
  // shown list lacks that name).
  static int shownIndex(const QStringList &shown, const QStringList &full, int position);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

// Sub-page 2 of the settings page: the RFID switch row and, while the switch is on,
// the RFID settings card.
class RFIDPage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit RFIDPage(QWidget *parent = nullptr);

  HalfSwitch *rfidSwitch() const;
  // The settings card while the switch is on, else null.
  RFIDSetting *settingCard() const;
  // Rebuilds the switch row and shows or drops the card now.
  void rebuildNow();

 private:
  void rebuild();

  settings::UtilityFunctionController &c;
  QWidget *_content = nullptr;
  QVBoxLayout *_column = nullptr;
  QPointer<QWidget> _switchRow;
  QPointer<HalfSwitch> _switch;
  QPointer<RFIDSetting> _card;
  CoalescedRebuild *_rebuild = nullptr;
};

}  // namespace settings_pages
