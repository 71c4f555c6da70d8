#pragma once

#include <QString>

// How the cloud calls put outside text into a URL.
namespace uri_encoding {

// One path segment: every character other than letters, digits and - _ . ! ~ * ' ( )
// percent-encoded in UTF-8 ("A/B" gives "A%2FB").
QString pathSegment(const QString &text);
// One query value: a space as "+", other reserved and non-ASCII characters
// percent-encoded in UTF-8 ("x y@z.com" gives "x+y%40z.com").
QString queryComponent(const QString &text);

}  // namespace uri_encoding
