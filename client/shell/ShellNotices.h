// The game's message box as the services the lower layers report through: text-table notices
// and the image libraries' messages. The shell hands them to the objects it creates.
#pragma once
#include "client/image/A2Img.h"
#include "client/text/TextNotice.h"

namespace client {

// Notices in the game's box, as information.
TTextNoticeSink GameTextNotices();
// Library messages in the game's box; no data-file policy yet.
TImageLibServices GameImageLibServices();

}  // namespace client
