/*
 * Holds one shared quit flag, false until a caller sets it.
 */
#include "client/base/QuitRequest.h"

namespace client {

bool& QuitRequest() {
  static bool quit = false;
  return quit;
}

}  // namespace client
