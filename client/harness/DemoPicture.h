// The scripted player's screenshots: the back screen as a PNG.
#pragma once
#include <string>

namespace client {

class TA2Image;

// Writes folder/name.png and says so on stdout; a failure is reported on stderr.
void SaveDemoPicture(const TA2Image& aPicture, const std::string& aFolder, const std::string& aName);

}  // namespace client
