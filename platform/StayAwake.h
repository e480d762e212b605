// Keeps the display and system from idling into sleep while the game runs.
#pragma once

namespace plat {

// Requests the stay-awake state for as long as the object lives. The request also covers
// a window subsystem started later; Held() is false when it could not be made.
class StayAwake {
 public:
  StayAwake();
  ~StayAwake();
  StayAwake(const StayAwake&) = delete;
  StayAwake& operator=(const StayAwake&) = delete;
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace plat
