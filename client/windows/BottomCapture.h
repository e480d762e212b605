// Screenshots: the picture saved under ".\capture" as a Windows bitmap, a capture file with the
// chat lines and the facts of the moment, and a PNG copy of the same picture.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "client/image/A2Img.h"

namespace client {

// A 24-bit bottom-up Windows bitmap file of the picture (channels widened (v << 3) | (v >> 2)).
std::vector<std::uint8_t> EncodeBitmap24(const TA2Image& aPicture);

// year 年 month 月 day 日 hour 時 minute 分 second 秒, two digits after the year; the unit
// words in the game code page, through the replacement table.
std::string CaptureBaseName(const std::tm& aLocalTime);

struct TCaptureFacts {
  std::string Root;      // the client folder the game path ".\capture" lives under
  std::string Text;      // what the server asked to be stored with it
  std::string Server;    // the server's name
  std::string Map;       // the current map's file name
  std::string CharName;  // the own character
  std::vector<std::string> ChatLines;
  std::string LocalIp;  // empty: looked up
};

struct TCaptureFiles {
  std::string Bitmap, Cib, Png;  // paths on disk
};

// Writes the three files; the base name is the game-code-page capture name, kept as UTF-8 on
// disk. Raises ENzfError when the capture file fails (the bitmap and PNG are kept) and
// std::runtime_error when the folder or the bitmap cannot be written.
TCaptureFiles WriteCaptureFiles(const TA2Image& aPicture, const std::string& aBaseName,
                                const TCaptureFacts& aFacts);

}  // namespace client
