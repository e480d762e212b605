// The client's log writer: "[date time] text" CR LF lines, written only when the log's level
// allows. Texts are code page 950 bytes.
#pragma once
#include <string>
#include <string_view>

#include "client/text/TextNotice.h"

namespace client {

class TLog {
 public:
  // A level above zero shows the "logging" notice at once, through the sink (empty: stderr).
  TLog(std::string name, std::string fileName, int level, const TTextNoticeSink& notices = {});
  // Writes the closing line at level 1.
  ~TLog();
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  // Writes when the log's level is non-zero and at least `level`. The first write starts the
  // file afresh with the opening line. File errors are ignored.
  void Write(int level, std::string_view message);
  void SetLevel(int level) { level_ = level; }
  int Level() const { return level_; }
  const std::string& Name() const { return name_; }
  const std::string& FileName() const { return fileName_; }

 private:
  void AppendLine(const char* mode, std::string_view text);

  std::string name_;
  std::string fileName_;
  int level_;
  bool firstWrite_ = true;
};

// The client's log: "Eonmark客戶端" writing "Eonmark.Log", level 0 (silent until raised).
TLog& ClientLog();

}  // namespace client
