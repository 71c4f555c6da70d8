#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <utility>
#include <vector>

namespace core {

// Long-lived controllers, registered once by type (and by tag where one class has
// two instances, as "pc" and "mobile") and looked up by type. Registrations are
// ordinary or permanent (a reset for a new session keeps them), eager or lazy
// (made on first lookup). Main thread only.
class ServiceLocator {
 public:
  static ServiceLocator &instance();

  ServiceLocator() = default;
  ~ServiceLocator();
  ServiceLocator(const ServiceLocator &) = delete;
  ServiceLocator &operator=(const ServiceLocator &) = delete;

  template <class T>
  T &put(std::unique_ptr<T> object, const QString &tag = {}, bool permanent = false) {
    T *raw = object.get();
    insert(Key{typeid(T), tag}, std::make_unique<Holder<T>>(std::move(object)), {}, permanent);
    return *raw;
  }

  template <class T>
  void lazyPut(std::function<std::unique_ptr<T>()> factory, const QString &tag = {}, bool permanent = false) {
    insert(
        Key{typeid(T), tag}, nullptr,
        [factory = std::move(factory)]() -> std::unique_ptr<HolderBase> {
          return std::make_unique<Holder<T>>(factory());
        },
        permanent);
  }

  // The registered instance; throws std::logic_error when there is none.
  template <class T>
  T &find(const QString &tag = {}) {
    T *found = tryFind<T>(tag);
    if (!found) {
      throw std::logic_error(std::string("no instance registered for ") + typeid(T).name() +
                             (tag.isEmpty() ? "" : " with tag " + tag.toStdString()));
    }
    return *found;
  }

  template <class T>
  T *tryFind(const QString &tag = {}) {
    HolderBase *holder = resolve(Key{typeid(T), tag});
    return holder ? static_cast<T *>(holder->get()) : nullptr;
  }

  template <class T>
  bool isRegistered(const QString &tag = {}) const {
    return contains(Key{typeid(T), tag});
  }

  // Removes and destroys an ordinary registration (a permanent one only with force).
  template <class T>
  bool remove(const QString &tag = {}, bool force = false) {
    return erase(Key{typeid(T), tag}, force);
  }

  // Removes an ordinary registration (a permanent one only with force) and hands its
  // object to the caller, who decides when it dies; none when there is none, or when a
  // lazy one was never made (its registration goes all the same).
  template <class T>
  std::unique_ptr<T> take(const QString &tag = {}, bool force = false) {
    std::unique_ptr<HolderBase> holder = release(Key{typeid(T), tag}, force);
    return holder ? std::move(static_cast<Holder<T> &>(*holder).object) : nullptr;
  }

  // Removes every ordinary registration, newest first; permanent ones stay.
  void resetOrdinary();
  // Removes everything, newest first (tests and shutdown).
  void clear();

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    virtual void *get() = 0;
  };
  template <class T>
  struct Holder final : HolderBase {
    explicit Holder(std::unique_ptr<T> p) : object(std::move(p)) {}
    void *get() override { return object.get(); }
    std::unique_ptr<T> object;
  };
  struct Key {
    std::type_index type;
    QString tag;
    bool operator<(const Key &o) const { return type != o.type ? type < o.type : tag < o.tag; }
  };
  struct Entry {
    std::unique_ptr<HolderBase> holder;
    std::function<std::unique_ptr<HolderBase>()> factory;
    bool permanent = false;
    quint64 order = 0;  // creation order, for destruction newest first
  };

  void insert(Key key, std::unique_ptr<HolderBase> holder,
              std::function<std::unique_ptr<HolderBase>()> factory, bool permanent);
  HolderBase *resolve(const Key &key);
  bool contains(const Key &key) const;
  // The entry taken out of the table, unless there is none or it is permanent without force.
  std::optional<Entry> extract(const Key &key, bool force);
  bool erase(const Key &key, bool force);
  std::unique_ptr<HolderBase> release(const Key &key, bool force);
  void destroyWhere(const std::function<bool(const Entry &)> &pred);

  std::map<Key, Entry> _entries;
  quint64 _order = 0;
};

}  // namespace core
