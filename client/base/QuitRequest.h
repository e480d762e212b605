// The request to end the client: set by the login screen's exit button and the version-error
// path, read by the next frame, which then closes the main form.
#pragma once

namespace client {

class TQuitRequest {
 public:
  void Request() { requested_ = true; }
  bool Requested() const { return requested_; }

 private:
  bool requested_ = false;
};

}  // namespace client
