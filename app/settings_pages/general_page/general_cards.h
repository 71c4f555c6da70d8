#pragma once

#include "settings_pages/settings_card.h"

#include <QStringList>

// The seven cards of the General page before the printed-label card; each reads the
// settings controller and passes the operator's choices to its setters.
namespace settings_pages {

class PrintMode : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onPressed(int index);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class MediaSensor : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onChange(int position, const QString &text);
  void onChangeSensor(int position, const QString &text);
  void onPressed(int index);
  // The sensor entries the printer offers (no upper reflective sensor on series 1, 8, 9).
  static QStringList sensorKeys(bool lacksUpperSensor);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class PrintDarkness : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onSliderChange(double value);
  void onPressed(int index);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class PrintDirection : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onPressed(int index);
  // The fixed texts of the four directions, the same in every language.
  static QStringList directionTexts();

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class PrintSpeed : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onSliderChange(double value);
  void onPressed(int index);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class BackSpeed : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onSliderChange(double value);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class CalibrationNPosition : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;
  void onPressed(int index);
  void onPressed2(int index);
  void onPressed3(int index);

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

}  // namespace settings_pages
