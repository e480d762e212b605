// Set by the login screen's exit button and the version-error path; the next frame closes
// the main form.
#pragma once

namespace client {

bool& QuitRequest();

}  // namespace client
