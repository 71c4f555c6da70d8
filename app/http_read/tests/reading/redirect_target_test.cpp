// Where a redirect of an address from outside may lead: a public address or host name,
// never this machine, a link-local or a private network address.
#include "http_read/bounded_reply.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

TEST(RedirectTarget, OnlyPublicAddressesAreFollowed) {
  const struct {
    const char *url;
    bool followed;
  } cases[] = {
      {"https://media.example.com/a.png", true},
      {"http://93.184.216.34/a.png", true},
      {"http://[2606:2800:220:1:248:1893:25c8:1946]/a.png", true},
      {"http://127.0.0.1:18099/canary.png", false},
      {"http://127.44.3.9/canary.png", false},
      {"http://localhost/canary.png", false},
      {"http://printer.localhost/canary.png", false},
      {"http://[::1]/canary.png", false},
      {"http://[::ffff:127.0.0.1]/canary.png", false},
      {"http://0.0.0.0/canary.png", false},
      {"http://169.254.169.254/latest/meta-data", false},
      {"http://[fe80::1]/canary.png", false},
      {"http://10.1.2.3/canary.png", false},
      {"http://172.16.0.1/canary.png", false},
      {"http://172.31.255.255/canary.png", false},
      {"http://172.32.0.1/a.png", true},
      {"http://192.168.1.20/canary.png", false},
      {"http://100.64.0.1/canary.png", false},
      {"http://[fd00::1]/canary.png", false},
      {"file:///etc/passwd", false},
      {"ftp://media.example.com/a.png", false},
  };
  for (const auto &c : cases) {
    // EXPECT_EQ goes on after a mismatch, so one run names every wrong row by its URL.
    EXPECT_EQ(http_read::isPublicRedirectTarget(QUrl(QString::fromLatin1(c.url))), c.followed) << c.url;
  }
}

}  // namespace
