#pragma once

#include <QString>

#include <optional>

// The whole-package check a firmware package passes before any of it is sent: a
// .tar.bz2 whose bzip2 stream reads to its end, whose tar reads to its end marker and
// which carries a readable "VERSION" member beside the image itself.
namespace firmware_package_check {

// The largest "VERSION" member read; a real one is a line.
constexpr qint64 kMaxVersionBytes = 4096;

// How far a package may unpack: bzip2 turns a kilobyte of a crafted stream into a
// gigabyte of zeros, so a package of a few kilobytes could keep the check busy for
// hours. Real packages are images that hardly compress: they unpack to a few times
// their size, far under this many times (and never less than the floor).
constexpr qint64 kMaxUnpackedRatio = 64;
constexpr qint64 kMinUnpackedCap = qint64(256) << 20;

// None when the package at path reads whole; otherwise what is wrong with it.
// Reads the file twice (the stream, then the archive): run it off the UI thread.
std::optional<QString> packageProblem(const QString &path);

}  // namespace firmware_package_check
