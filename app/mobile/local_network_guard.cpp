/*
 * Answers true at once, without suspending, as nothing is asked.
 */
#include "mobile/local_network_guard.h"

QCoro::Task<bool> LocalNetworkGuard::ensureAuthorized() {
  co_return true;
}
