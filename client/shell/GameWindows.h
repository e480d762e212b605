// The shell's typed references to the windows it built. Each factory fills its own entry when
// it creates the window; an entry stays null while a bare named form stands in its place (a
// window not built yet, or one a test replaced). The entries are not owned: the forms are.
#pragma once

namespace client {

class TFrmM;
class TFrmIntro;
class TFrmLogOn;
class TFrmSelChar;
class TFrmSound;
class TfrmHistory;
class TFrmBottom;
class TFrmAttrib;

struct TGameWindows {
  TFrmM* main = nullptr;
  TFrmIntro* intro = nullptr;
  TFrmLogOn* logon = nullptr;
  TFrmSelChar* selection = nullptr;
  TFrmSound* sound = nullptr;
  TfrmHistory* history = nullptr;
  TFrmBottom* bottom = nullptr;
  TFrmAttrib* attrib = nullptr;
};

}  // namespace client
