#pragma once

#include "settings_pages/page_sources.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace settings {
class UtilityFunctionController;
}

namespace ui_widgets {
class FunctionCard;
}

class MenuPageController;

namespace settings_pages {

class CoalescedRebuild;

// One settings card: its section index, title key, icon and changed flag.
struct CardRow {
  int index;
  const char *titleKey;
  const char *icon;
  bool settings::UtilityFunctionController::*changed;  // null for a card without a section
};

// The eight cards of the General page in section order.
const std::array<CardRow, 8> &generalCardTable();

// The width of every card of the settings pages.
inline constexpr int kCardWidth = 380;

// One card of a settings page: the shared card frame around content that the
// subclass builds from the settings controller, rebuilt after every notification of
// the controller (once per pass of the event loop). On its first build it records
// its position with the menu controller.
class SettingsCard : public QWidget {
  Q_OBJECT

 public:
  SettingsCard(const CardRow &row, QWidget *parent = nullptr);
  ~SettingsCard() override;

  ui_widgets::FunctionCard *card() const { return _card; }
  const CardRow &row() const { return _row; }
  // Rebuilds at once (construction and tests); a card whose shown state is what it
  // was at its last build keeps its widgets.
  void rebuildNow();
  // How many times the card was built.
  int buildCount() const { return _builds; }
  // Told the width its page has for a row of cards; a card wider than that takes a
  // narrower form where it has one.
  virtual void fitInto(int room) { Q_UNUSED(room); }

 protected:
  virtual QWidget *buildContent() = 0;
  virtual QString titleText() const;
  // Whether the card is drawn bright: its section's changed flag (false without one).
  virtual bool highlighted() const;
  // Draws the frame anew around the content as it stands (its widgets, and any list
  // they have open, stay): after highlighted() changed while the content must stay.
  void refreshFrame();
  // Asks for a rebuild as the controller's notifications do (a card that also shows
  // another model calls it on that model's notifications).
  void requestRebuild();
  // What the content shows, as bytes: the controller fields it reads (values that the
  // controls read live from text models are left out).
  virtual QByteArray shownState() const = 0;
  // A control's callback that hands its value to one of the controller's setters (a
  // card's table of rows names its setters). Every call through a setter of a table goes
  // through here: the callback holds the controller, not the card, and calls through
  // std::invoke. GCC 12's -fsanitize=vptr gets `(c.*setter)(value)` wrong where `c` is
  // read through the `this` of a polymorphic class such as this one: a non-virtual
  // setter is called on an object it never loaded (a stale register), and the sanitized
  // build crashes at the first keystroke or pick while the normal build is right.
  template <class Value>
  std::function<void(Value)> setterCall(void (settings::UtilityFunctionController::*setter)(Value)) const {
    return [&controller = c, setter](Value value) { std::invoke(setter, controller, value); };
  }

  settings::UtilityFunctionController &c;

 private:
  void rebuild();
  QByteArray currentState() const;
  void placeFrame(QWidget *content);

  const CardRow &_row;
  ControllerFunctionSource _source;
  CoalescedRebuild *_rebuild;
  ui_widgets::FunctionCard *_card = nullptr;
  QPointer<QWidget> _content;
  int _builds = 0;
  QByteArray _builtState;
};

// The bytes of the values a card shows.
template <class... Values>
QByteArray stateBytes(const Values &...values) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  (stream << ... << values);
  return bytes;
}

// Builds a card and its first content.
template <class Card>
Card *makeCard(const CardRow &row, QWidget *parent) {
  auto *card = new Card(row, parent);
  card->rebuildNow();
  return card;
}

}  // namespace settings_pages
