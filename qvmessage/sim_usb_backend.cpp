#include "qvmessage/sim_usb_backend.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "qvmessage/fd_io.h"
#include "qvmessage/timeouts.h"
#include "qvmessage/unique_fd.h"

namespace qvmessage {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

bool validId(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool isSocket(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

UniqueFd connectUnix(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    return {};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid())
    return {};
  if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
    return {};
  if (!fd_io::makeNonBlocking(fd.get()))
    return {};
  return fd;
}

template <typename T>
bool readInteger(const Json &json, const char *key, T low, T high, T &out) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number_integer())
    return false;
  const auto value = it->get<int64_t>();
  if (value < low || value > high)
    return false;
  out = static_cast<T>(value);
  return true;
}

// A device description, or none when the file is missing, unreadable or malformed.
std::optional<UsbDeviceFacts> readDescription(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const Json json = Json::parse(text.str(), nullptr, false);
  if (!json.is_object())
    return std::nullopt;
  UsbDeviceFacts facts;
  if (!readInteger<uint16_t>(json, "vid", 0, 0xffff, facts.vendorId) ||
      !readInteger<uint16_t>(json, "pid", 0, 0xffff, facts.productId) ||
      !readInteger<int>(json, "busNumber", 0, 0xffff, facts.busNumber) ||
      !readInteger<int>(json, "deviceAddress", 0, 0xffff, facts.deviceAddress)) {
    return std::nullopt;
  }
  for (auto [key, field] : {std::pair{"serial", &facts.serial}, std::pair{"deviceId", &facts.deviceId}}) {
    const auto it = json.find(key);
    if (it == json.end())
      continue;
    if (!it->is_string())
      return std::nullopt;
    *field = it->get<std::string>();
  }
  return facts;
}

// One simulated printer connection; the status byte comes through a connection of its own.
class SimUsbDevice final : public UsbDevice {
 public:
  SimUsbDevice(UniqueFd fd, std::string statusPath)
      : _fd(std::move(fd)), _statusPath(std::move(statusPath)) {}

  int fd() const override { return _fd.get(); }

  std::optional<uint8_t> readStatus() override {
    const UniqueFd status = connectUnix(_statusPath);
    if (!status.valid())
      return std::nullopt;
    char byte = 0;
    const auto outcome = fd_io::readWithin(status.get(), &byte, 1, timeouts().usbStatusMs);
    if (outcome.status != fd_io::ReadStatus::Data)
      return std::nullopt;
    return static_cast<uint8_t>(byte);
  }

  // A transfer is done once the printer has read it from the socket: what it has not
  // read yet goes with a printer that is unplugged. The socket has no event for an
  // empty send queue, so its length is looked at every millisecond.
  bool awaitTransfersDone(int stallMs) override {
    using Clock = std::chrono::steady_clock;
    int last = -1;
    auto deadline = Clock::now() + std::chrono::milliseconds(stallMs);
    for (;;) {
      int unread = 0;
      if (::ioctl(_fd.get(), SIOCOUTQ, &unread) != 0)
        return false;
      // Asked after the length: a printer that closed with bytes unread has set the
      // socket's error before its queue was thrown away.
      short revents = 0;
      if (fd_io::waitFor(_fd.get(), 0, 0, &revents) == fd_io::Wait::Failed || (revents & POLLERR))
        return false;
      if (unread == 0)
        return true;
      if (revents & POLLHUP)
        return false;
      if (unread != last) {
        last = unread;
        deadline = Clock::now() + std::chrono::milliseconds(stallMs);
      } else if (Clock::now() >= deadline) {
        return false;
      }
      fd_io::waitFor(_fd.get(), 0, 1);
    }
  }

 private:
  UniqueFd _fd;
  std::string _statusPath;
};

}  // namespace

SimUsbBackend::SimUsbBackend(std::string dir) : _dir(std::move(dir)) {}

std::vector<UsbDeviceFacts> SimUsbBackend::enumerate() {
  std::vector<std::string> ids;
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(_dir, error)) {
    const fs::path &file = entry.path();
    if (file.extension() != ".json")
      continue;
    const std::string id = file.stem().string();
    if (validId(id) && isSocket((fs::path(_dir) / (id + ".sock")).string()))
      ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  std::vector<UsbDeviceFacts> devices;
  for (const auto &id : ids) {
    auto facts = readDescription(fs::path(_dir) / (id + ".json"));
    if (!facts)
      continue;
    facts->portNumber = static_cast<uint32_t>(devices.size() + 1);
    facts->handle = id;
    devices.push_back(std::move(*facts));
  }
  return devices;
}

std::unique_ptr<UsbDevice> SimUsbBackend::open(const UsbDeviceFacts &device) {
  if (!validId(device.handle))
    return nullptr;
  const fs::path base = fs::path(_dir) / device.handle;
  UniqueFd fd = connectUnix(base.string() + ".sock");
  if (!fd.valid())
    return nullptr;
  return std::make_unique<SimUsbDevice>(std::move(fd), base.string() + ".status.sock");
}

}  // namespace qvmessage
