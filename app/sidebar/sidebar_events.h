#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// What the sidebar's parts follow besides their controllers: the interface language
// and the window they are shown in.
namespace sidebar {

// Runs refresh on the receiver whenever the interface language changes (nothing when
// no language controller is registered), so translated texts are looked up anew.
void onLanguageChange(QObject *receiver, std::function<void()> refresh);

// Makes widget filter the events of the window it is shown in now (watched keeps
// it); true when that window is new.
bool watchWindow(QWidget *widget, QPointer<QWidget> &watched);

}  // namespace sidebar
