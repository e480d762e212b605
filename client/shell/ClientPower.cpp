/*
 * Holds one sleep-prevention request for the object's lifetime.
 */
#include "client/shell/ClientPower.h"

#include <cstdio>

#include "platform/StayAwake.h"

namespace client {

TClientPower::TClientPower() : request_(std::make_unique<plat::StayAwake>()) {
  if (!request_->Held()) std::fputs("Client: unable to request idle sleep prevention\n", stderr);
}

// Defaulted here because unique_ptr needs the complete StayAwake, which the header only
// forward-declares.
TClientPower::~TClientPower() = default;

bool TClientPower::Held() const { return request_->Held(); }

}  // namespace client
