/*
 * Writes time-stamped lines to a log file that is opened and closed for each one, so no handle is
 * held between writes. The first message that passes the level check truncates the file and puts
 * the opening line before itself; the destructor's closing line takes the same path.
 */
#include "client/base/Log.h"

#include <cstdio>

#include "platform/Clock.h"
#include "platform/Fs.h"

namespace client {
namespace {

// Code page 950: " 日志記錄開始", " 日志記錄結束", "正在記錄日志", "Eonmark客戶端".
constexpr char kStarted[] = " \xA4\xE9\xA7\xD3\xB0\x4F\xBF\xFD\xB6\x7D\xA9\x6C";
constexpr char kEnded[] = " \xA4\xE9\xA7\xD3\xB0\x4F\xBF\xFD\xB5\xB2\xA7\xF4";
constexpr char kLogging[] = "\xA5\xBF\xA6\x62\xB0\x4F\xBF\xFD\xA4\xE9\xA7\xD3";
constexpr char kClientLogName[] = "Eonmark\xAB\xC8\xA4\xE1\xBA\xDD";

}  // namespace

TLog::TLog(std::string name, std::string fileName, int level, const TTextNoticeSink& notices)
    : name_(std::move(name)), fileName_(std::move(fileName)), level_(level) {
  if (level_ > 0) ShowTextNotice(notices, kLogging, 950);
}

TLog::~TLog() { Write(1, name_ + kEnded); }

void TLog::Write(int level, std::string_view message) {
  // At level 2, messages of level 1 and 2 pass and level 3 is dropped; level 0 stops everything,
  // even a message of level 0.
  if (level_ == 0 || level_ < level) return;
  if (firstWrite_) {
    firstWrite_ = false;
    AppendLine("wb", name_ + kStarted);
  }
  AppendLine("ab", message);
}

void TLog::AppendLine(const char* mode, std::string_view text) {
  // The binary modes keep the CR LF as written; a text mode on Windows would add a second CR.
  std::FILE* f = std::fopen(plat::Fs::GamePathOnDisk(".", fileName_).c_str(), mode);
  if (!f) return;
  const std::string line = "[" + plat::LocalDateTimeText() + "] " + std::string(text) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

TLog& ClientLog() {
  static TLog log(kClientLogName, "Eonmark.Log", 0);
  return log;
}

}  // namespace client
