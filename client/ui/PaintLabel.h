// A transparent label: it paints nothing, so the picture beneath stays visible, and only
// carries mouse input and a hint (the world view, the energy indicator).
#pragma once
#include <string>

#include "client/ui/A2Form.h"

namespace client {

class TPaintLabel : public TA2Control {
 public:
  TPaintLabel() { ShowHint = true; }
  std::string Caption;
  void AdxPaint() override {}
};

}  // namespace client
