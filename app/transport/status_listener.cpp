#include "transport/status_listener.h"

namespace transport_func {

namespace {
StatusListener *g_listener = nullptr;
}

StatusListener *changeUi() {
  return g_listener;
}

void setChangeUi(StatusListener *listener) {
  g_listener = listener;
}

}  // namespace transport_func
