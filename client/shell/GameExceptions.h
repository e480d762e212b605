// Errors that reach the application: shown once at a time in the game's message box, with
// a closing punctuation mark completed; anything else goes to the standard display.
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace client {

// The silent abort: never shown.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// Appends "." unless the text already ends in ".", "。", "！" or "？".
std::u16string CompleteNoticeText(std::u16string_view message);

class TExceptionNotices {
 public:
  // The game's message box (caption, text); false when it could not be shown.
  using GameBox = std::function<bool(const std::u16string& caption, const std::u16string& text)>;
  using StandardDisplay = std::function<void(const std::u16string& text)>;

  // The standard display defaults to stderr.
  TExceptionNotices();

  void SetGameBox(GameBox box) { gameBox_ = std::move(box); }
  void SetStandardDisplay(StandardDisplay display) { standard_ = std::move(display); }

  // `message` is the exception's text in code page 950.
  void Handle(std::string_view message, bool onMainThread);
  void Handle(const std::exception& e, bool onMainThread);

 private:
  GameBox gameBox_;
  StandardDisplay standard_;
  bool showing_ = false;
};

}  // namespace client
