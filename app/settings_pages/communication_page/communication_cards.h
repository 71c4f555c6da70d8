#pragma once

#include "settings_pages/settings_card.h"

#include "shell/widgets/filter_validator.h"

#include <QSize>
#include <QStringList>

#include <array>
#include <vector>

// The cards of the Communication page: serial port, general I/O, Ethernet, the
// wireless hotspot and Bluetooth. Each reads the settings controller's section and
// passes the operator's choices to its setters; none keeps values of its own.
namespace settings_pages {

// The communication cards in section order: serial port (8), general I/O (9),
// Ethernet (10), wireless hotspot (12), Bluetooth (13).
const std::array<CardRow, 5> &communicationCardTable();

class SerialPort : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  // The texts of the five lists, in row order: baud rate, data bits, parity, stop
  // bits, flow control (the parity texts translated).
  static std::array<QStringList, 5> choiceTexts();

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class GeneralIO : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  // The text keys of the start-print (Pin3) and end-of-print (Pin11) modes.
  static QStringList startModeKeys();
  static QStringList endModeKeys();

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class EthernetPort : public SettingsCard {
  Q_OBJECT
 public:
  EthernetPort(const CardRow &row, QWidget *parent = nullptr);
  // A numeric field's text as the controller takes it: the decimal number, or the
  // fallback when the text is not one (also when it is empty).
  static int numberOr(const QString &text, int fallback);
  // The IPv6 box goes under the IPv4 box when the two side by side are wider than room.
  void fitInto(int room) override;
  bool stacked() const { return _stacked; }
  static constexpr int kSideBySideWidth = 2 * kCardWidth + 80;
  static constexpr int kStackedWidth = kCardWidth + 40;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;

 private:
  bool _stacked = false;
};

class WirelessHotspot : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  static QStringList securityTexts();
  // The card with only the switch (hotspot off).
  static constexpr QSize kOffSize{250, 110};

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;

 private:
  // The password field's formatter, made on first use and kept across rebuilds.
  const std::vector<ui_widgets::TextFilter> &passwordFilters();
  std::vector<ui_widgets::TextFilter> _passwordFilters;
};

class BluetoothPage : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

}  // namespace settings_pages
