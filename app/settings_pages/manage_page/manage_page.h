#pragma once

#include "settings_pages/card_page_frame.h"
#include "settings_pages/settings_card.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace shell {
class OverlayControllers;
}

namespace settings {
class LabelFormatController;
}

namespace settings_pages {

class NameInputPage;

// The preference card (section 29): the prompt for automatic print-speed
// adjustments, reprint, and (not on series 8 and 9) the automatic screen lock and
// screen-off times.
class Preference : public SettingsCard {
  Q_OBJECT

 public:
  using SettingsCard::SettingsCard;
  static const CardRow &cardRow();
  // The choice texts in the current language: 10 to 60 seconds and never; 1 to 10
  // minutes and never.
  static QStringList lockChoiceTexts();
  static QStringList screenOffChoiceTexts();

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
};

// The label-format card (section 30): one row per label format on the printer with
// rename, apply and delete, then refresh and save. Every operation needs a connected
// printer; save and rename ask for the name in a window of the card's own overlay slot.
class LabelFormat : public SettingsCard {
  Q_OBJECT

 public:
  LabelFormat(const CardRow &row, QWidget *parent = nullptr);
  ~LabelFormat() override;
  static const CardRow &cardRow();

  void refresh();
  void saveFormat();
  void rename(int position);
  void apply(int position);
  void remove(int position);
  // The name window while it is shown, else null.
  NameInputPage *nameWindow() const;

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;

 private:
  // False (with the tip) when no printer is connected.
  bool checkConnected() const;
  void openNameWindow(const QString &buttonKey, int position, std::optional<QString> initialName,
                      bool rename);

  settings::LabelFormatController &_formats;
  std::unique_ptr<shell::OverlayControllers> _overlay;
};

// Sub-page 4 of the settings page: the preference card, a divider, the label-format
// card.
class ManagePage : public CardPageFrame {
  Q_OBJECT

 public:
  explicit ManagePage(QWidget *parent = nullptr);
};

}  // namespace settings_pages
