// The game's message box as the services the lower layers report through: text-table notices
// and the image libraries' messages. The shell hands them to the objects it creates.
#pragma once
#include "client/image/A2Img.h"
#include "client/shell/GameBox.h"
#include "client/text/TextNotice.h"

namespace client {

// Notices in the box, as information. The box is read at each notice and outlives the sink.
TTextNoticeSink GameTextNotices(const TGameBox& box);
// Library messages in the box, as errors; no data-file policy yet. The box outlives them.
TImageLibServices GameImageLibServices(const TGameBox& box);

}  // namespace client
