/*
 * Keeps a table of objects keyed by type and tag, makes lazy ones on first lookup and destroys
 * groups of them newest first. Insertion and lazy creation each draw a new number from _order,
 * which destroyWhere sorts by. Removals go through extract, so an entry has left the table before
 * its object dies.
 */
#include "core/service_locator.h"

#include <algorithm>

namespace core {

ServiceLocator &ServiceLocator::instance() {
  static ServiceLocator locator;
  return locator;
}

ServiceLocator::~ServiceLocator() {
  // Left to itself the map would destroy its entries in key order, not newest first.
  clear();
}

void ServiceLocator::insert(Key key, std::unique_ptr<HolderBase> holder,
                            std::function<std::unique_ptr<HolderBase>()> factory, bool permanent) {
  // A new registration replaces an older one of the same type and tag.
  erase(key, true);
  Entry entry;
  entry.holder = std::move(holder);
  entry.factory = std::move(factory);
  entry.permanent = permanent;
  entry.order = ++_order;
  _entries.emplace(std::move(key), std::move(entry));
}

ServiceLocator::HolderBase *ServiceLocator::resolve(const Key &key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) {
    return nullptr;
  }
  Entry &entry = it->second;
  if (!entry.holder && entry.factory) {
    // Moved out before it runs, so a lookup of the same key from inside the factory gets null
    // instead of starting a second creation.
    auto factory = std::move(entry.factory);
    entry.factory = nullptr;
    entry.holder = factory();
    entry.order = ++_order;  // made now: destroyed before anything older
  }
  return entry.holder.get();
}

bool ServiceLocator::contains(const Key &key) const {
  return _entries.count(key) != 0;
}

std::optional<ServiceLocator::Entry> ServiceLocator::extract(const Key &key, bool force) {
  auto it = _entries.find(key);
  if (it == _entries.end() || (it->second.permanent && !force)) {
    return std::nullopt;
  }
  Entry entry = std::move(it->second);
  _entries.erase(it);
  return entry;
}

bool ServiceLocator::erase(const Key &key, bool force) {
  // Taken out first so that a destructor that looks itself up finds nothing.
  std::optional<Entry> entry = extract(key, force);
  if (!entry) {
    return false;
  }
  entry->holder.reset();
  return true;
}

std::unique_ptr<ServiceLocator::HolderBase> ServiceLocator::release(const Key &key, bool force) {
  std::optional<Entry> entry = extract(key, force);
  return entry ? std::move(entry->holder) : nullptr;
}

void ServiceLocator::destroyWhere(const std::function<bool(const Entry &)> &pred) {
  // Keys are collected first because erasing changes the map. With A registered lazily (1), B put
  // (2) and A then made (3), A goes before B. A key that a destructor has already removed is
  // simply not found.
  std::vector<std::pair<quint64, Key>> doomed;
  for (const auto &[key, entry] : _entries) {
    if (pred(entry)) {
      doomed.emplace_back(entry.order, key);
    }
  }
  std::sort(doomed.begin(), doomed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  for (const auto &[order, key] : doomed) {
    erase(key, true);
  }
}

void ServiceLocator::resetOrdinary() {
  destroyWhere([](const Entry &e) { return !e.permanent; });
}

void ServiceLocator::clear() {
  destroyWhere([](const Entry &) { return true; });
}

}  // namespace core
