// ddzpack: packs files into a ".ddz" resource archive for the driver installer.
//
//   ddzpack [options] OUTPUT.ddz INPUT...
//
// An INPUT is a file (stored under its file name), a folder (every file below it, named
// by its path relative to the folder with '/' between the parts), or FILE=NAME (the file
// stored under NAME). Entries keep the order given; folders are walked in name order.
//
// Options:
//   --time "YYYY-MM-DD HH:MM:SS"  the entries' time (local time) instead of each file's
//                                  modification time, for archives that must not change
//   --comment TEXT                 write an archive comment (the reader refuses it)
//   --extra-field                  give the first directory record an extra field (the
//                                  reader cannot step over it)
//   --store NAME                   keep entry NAME uncompressed (the reader refuses it)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ddz_writer.h"

namespace fs = std::filesystem;

namespace {

struct Time {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

int Usage() {
  std::cerr << "usage: ddzpack [--time \"YYYY-MM-DD HH:MM:SS\"] [--comment TEXT] [--extra-field]\n"
               "               [--store NAME]... OUTPUT.ddz INPUT...\n"
               "INPUT: a file, a folder, or FILE=NAME\n";
  return 2;
}

Time ParseTime(const std::string &text) {
  Time t;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second) != 6 ||
      t.year < 1980 || t.year > 2107 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    throw std::runtime_error("bad --time (YYYY-MM-DD HH:MM:SS, 1980 to 2107): " + text);
  }
  return t;
}

Time FileTime(const fs::path &path) {
  const auto written = fs::last_write_time(path);
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  Time t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  if (t.year < 1980) {
    t = Time{1980, 1, 1, 0, 0, 0};
  }
  return t;
}

std::vector<unsigned char> ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AddFile(std::vector<ddzpack::Entry> &entries, const fs::path &file, const std::string &name,
             const Time *fixed) {
  ddzpack::Entry entry;
  entry.name = name;
  entry.content = ReadFile(file);
  const Time t = fixed != nullptr ? *fixed : FileTime(file);
  entry.dosDate = ddzpack::DosDate(t.year, t.month, t.day);
  entry.dosTime = ddzpack::DosTime(t.hour, t.minute, t.second);
  entries.push_back(std::move(entry));
}

}  // namespace

int main(int argc, char **argv) {
  try {
    ddzpack::Options options;
    std::set<std::string> stored;
    bool haveTime = false;
    Time fixed;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const bool hasValue = i + 1 < argc;
      if (arg == "--time" && hasValue) {
        fixed = ParseTime(argv[++i]);
        haveTime = true;
      } else if (arg == "--comment" && hasValue) {
        options.archiveComment = argv[++i];
      } else if (arg == "--extra-field") {
        options.extraFieldOnFirstRecord = true;
      } else if (arg == "--store" && hasValue) {
        stored.insert(argv[++i]);
      } else if (arg.rfind("--", 0) == 0) {
        return Usage();
      } else {
        positional.push_back(arg);
      }
    }
    if (positional.size() < 2) {
      return Usage();
    }
    std::vector<ddzpack::Entry> entries;
    const Time *time = haveTime ? &fixed : nullptr;
    for (std::size_t i = 1; i < positional.size(); ++i) {
      const std::string &input = positional[i];
      const std::size_t equals = input.find('=');
      if (equals != std::string::npos) {
        AddFile(entries, input.substr(0, equals), input.substr(equals + 1), time);
      } else if (fs::is_directory(input)) {
        std::vector<fs::path> files;
        for (const auto &item : fs::recursive_directory_iterator(input)) {
          if (item.is_regular_file()) {
            files.push_back(item.path());
          }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path &file : files) {
          AddFile(entries, file, fs::relative(file, input).generic_string(), time);
        }
      } else {
        AddFile(entries, input, fs::path(input).filename().string(), time);
      }
    }
    for (auto &entry : entries) {
      entry.stored = stored.count(entry.name) != 0;
    }
    ddzpack::WriteArchive(positional[0], ddzpack::BuildArchive(entries, options));
    return 0;
  } catch (const std::exception &e) {
    std::cerr << "ddzpack: " << e.what() << "\n";
    return 1;
  }
}
