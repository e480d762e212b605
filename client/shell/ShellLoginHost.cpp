/*
 * Answers the login and selection screens' requests by passing them to the main form, the form
 * registry and the configuration. The configuration is reached through the windows' main entry at
 * each call, so while that entry is empty the queries fall back to defaults and the actions do
 * nothing.
 */
#include "client/shell/ShellLoginHost.h"

#include "client/shell/FMain.h"
#include "platform/CodePage.h"
#include "platform/WebPage.h"

namespace client {
namespace {

// The screens hand over Big5 bytes, while the box takes UTF-16.
std::u16string Decode(const std::string& gameText) {
  return plat::CodePage::DecodeLenient(gameText, plat::CodePage::kBig5);
}

}  // namespace

TShellLoginHost::TShellLoginHost(TMainForm& main, TClientForms& forms, const TGameWindows& windows,
                                 const TMainDispatcher& dispatcher, plat::EventLoop& loop)
    : main_(main), forms_(forms), windows_(windows), dispatcher_(dispatcher), loop_(loop) {}

void TShellLoginHost::ShowBox(const std::string& caption, const std::string& text) {
  main_.Box().Show(Decode(text), Decode(caption), MB_OK);
}

void TShellLoginHost::AskOkCancel(const std::string& caption, const std::string& text,
                                  std::function<void(bool ok)> answer) {
  // The answer is delivered through the callback before this function returns, and a result other
  // than IDOK reaches it as false.
  const int result = main_.Box().Show(Decode(text), Decode(caption), MB_OKCANCEL);
  if (answer) answer(result == IDOK);
}

bool TShellLoginHost::Visible(const char* name) const {
  const TFormShell* f = forms_.Find(name);
  return f && f->Visible();
}

TClientConfig* TShellLoginHost::Config() const { return windows_.main ? &windows_.main->Config() : nullptr; }

void TShellLoginHost::ShowCharacterWindow() {
  if (TFormShell* attrib = forms_.Find("TFrmAttrib")) forms_.Registry().Raise(attrib, false);
}

bool TShellLoginHost::DataVersionOk() const {
  // Judged by whether the animater has action 51; without a main form the answer is false.
  return windows_.main && windows_.main->Animater().HasAction(51);
}

void TShellLoginHost::PlayClick() {
  if (windows_.main) windows_.main->PlayClick();
}

void TShellLoginHost::OpenWebPage(const std::string& url) { plat::OpenWebPage(url); }

std::string TShellLoginHost::RememberedServer(const std::string& def) const {
  TClientConfig* c = Config();
  // Without a configuration the caller's default comes back unchanged.
  return c ? c->Ini().ReadString("CLIENT", "NAMEOFLEND", def) : def;
}

void TShellLoginHost::RememberServer(const std::string& name) {
  if (TClientConfig* c = Config()) c->WriteNameOfLend(name);
}

std::string TShellLoginHost::FontName() const {
  const TClientConfig* c = Config();
  return c ? c->FontName() : "Arial";
}

std::uint32_t TShellLoginHost::GameTick() const { return plat::ProcessTick().Value(); }

int TShellLoginHost::Random(int n) {
  // The distribution needs a lower bound no greater than its upper one, and n = 0 would ask for 0
  // to -1. With n = 6 the result lies between 0 and 5.
  if (n <= 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

}  // namespace client
