/*
 * Appends each permitted line by opening the file anew; a file that cannot be opened loses the
 * line silently.
 */
#include "portalauth/Log.h"

#include <fstream>

#include "platform/Clock.h"

namespace portalauth {

void TLog::Add(int level, std::string_view text) const {
  if (level_ <= 0 || level < 1 || level > level_) return;
  std::ofstream out(fileName_, std::ios::binary | std::ios::app);
  if (!out) return;
  out << '[' << plat::LocalDateTimeText() << "] " << text << "\r\n";
}

}  // namespace portalauth
