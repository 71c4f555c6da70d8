#pragma once

// Connects each of one sender's change signals to the same slot: the views that follow
// fields of several parts of the editor (document, editing, codes and data) name one
// list per part.

#include <QObject>
#include <QPointer>

#include <initializer_list>
#include <type_traits>

template <class Sender, class Receiver, class Slot>
void connectEach(const Sender *sender,
                 std::initializer_list<std::type_identity_t<void (Sender::*)()>> changes,
                 const Receiver *receiver, Slot slot) {
  for (const auto change : changes) {
    QObject::connect(sender, change, receiver, slot);
  }
}

template <class Sender, class Receiver, class Slot>
void connectEach(const QPointer<Sender> &sender,
                 std::initializer_list<std::type_identity_t<void (Sender::*)()>> changes,
                 const Receiver *receiver, Slot slot) {
  connectEach(sender.data(), changes, receiver, slot);
}
