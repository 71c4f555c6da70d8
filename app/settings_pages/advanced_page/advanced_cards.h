#pragma once

#include "settings_pages/settings_card.h"

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>

// The cards of the Advanced page; each but Reset shows one settings section of the
// controller and passes the operator's edits to its setters, with the card's fallback
// for a text that is not a number.
namespace settings_pages {

// The thirteen cards of the Advanced page in page order (the applicator card, which
// follows them, has its own table).
const std::array<CardRow, 13> &advancedCardTable();

// One entry of the reset card: its text key and the control value the printer takes.
struct ResetAction {
  const char *textKey;
  const char *control;
  // The text key of the question asked before a destructive action; null when the
  // action asks nothing, "" when the entry's own text is the question.
  const char *confirmKey;
};
const std::array<ResetAction, 7> &resetActions();

class RegistrationAccuracy : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class PrintOffset : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class LabelPositionOffset : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class SensorSignalStrength : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class PrintHeadPressure : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class Units : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class Language : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class ProgrammingLanguage : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class MediaRollDiameter : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class OuterRibbonDiameter : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class MediaFeedCalibration : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

class MaximumFeedLength : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

// The factory-reset card: a list of control actions and the button that sends the
// chosen one (after a question for the destructive ones) with the pending settings.
class Reset : public SettingsCard {
  Q_OBJECT
 public:
  using SettingsCard::SettingsCard;

  int selectedIndex() const { return _selected; }
  // The list reported a choice or its opening (which lights the card for good).
  void onChanged(int index, const QString &text);
  // The reset button.
  QCoro::Task<> onReset();

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
  bool highlighted() const override { return _highlight; }

 private:
  int _selected = 0;
  bool _highlight = false;
  // Lights the shown action list in place.
  std::function<void()> _lightList;
};

}  // namespace settings_pages
