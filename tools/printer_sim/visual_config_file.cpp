#include "printer_sim/visual_config_file.h"

#include <QMutexLocker>

namespace printer_sim {

namespace {

const QByteArray kWrite = "#VISUALY";
const QByteArray kTake = "#VISUALU";

}  // namespace

VisualConfigFile::VisualConfigFile(const Json &camera) {
  const auto it = camera.is_object() ? camera.find("configJson") : camera.end();
  if (it == camera.end())
    _current = R"({"visual":{"enabled":true}})";
  else if (it->is_string())
    _current = QByteArray::fromStdString(it->get<std::string>());
  else
    _current = QByteArray::fromStdString(it->dump());
}

QList<VisualConfigFile::Command> VisualConfigFile::scan(const QByteArray &bytes) {
  QMutexLocker lock(&_mutex);
  const QByteArray text = _tail + bytes;
  QList<Command> found;
  for (qsizetype at = text.indexOf('#'); at >= 0; at = text.indexOf('#', at + 1)) {
    if (text.mid(at, kWrite.size()) == kWrite)
      found << Command::write;
    else if (text.mid(at, kTake.size()) == kTake)
      found << Command::take;
  }
  // Keep what could begin a command cut by the read's end, but never a whole one.
  _tail = text.right(kWrite.size() - 1);
  return found;
}

void VisualConfigFile::armWrite() {
  QMutexLocker lock(&_mutex);
  _inquiriesLeft = _visibleFrom;
}

std::optional<QByteArray> VisualConfigFile::onInquiry() {
  QMutexLocker lock(&_mutex);
  if (_inquiriesLeft <= 0 || --_inquiriesLeft > 0)
    return std::nullopt;
  return _current;
}

void VisualConfigFile::take(const std::optional<QByteArray> &stored) {
  QMutexLocker lock(&_mutex);
  _taken << stored.value_or(QByteArray());
  if (stored)
    _current = *stored;
}

QByteArray VisualConfigFile::current() const {
  QMutexLocker lock(&_mutex);
  return _current;
}

void VisualConfigFile::setCurrent(QByteArray bytes) {
  QMutexLocker lock(&_mutex);
  _current = std::move(bytes);
}

void VisualConfigFile::setVisibleFromInquiry(int k) {
  QMutexLocker lock(&_mutex);
  _visibleFrom = std::max(1, k);
}

QList<QByteArray> VisualConfigFile::taken() const {
  QMutexLocker lock(&_mutex);
  return _taken;
}

}  // namespace printer_sim
