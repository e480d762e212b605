// Keeps the machine awake while the client runs; a refusal is noted and the client goes on.
#pragma once
#include <memory>

namespace plat {
class StayAwake;
}

namespace client {

class TClientPower {
 public:
  TClientPower();
  ~TClientPower();  // withdraws the request
  bool Held() const;

 private:
  std::unique_ptr<plat::StayAwake> request_;
};

}  // namespace client
