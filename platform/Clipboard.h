// The clipboard as the text controls see it: UTF-8 text in and out. The system one goes
// through SDL (a video subsystem must be up); tests use the memory one.
#pragma once
#include <memory>
#include <string>

namespace plat {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool HasText() const = 0;
  virtual std::string Text() const = 0;  // UTF-8; empty when there is none
  virtual void SetText(const std::string& utf8) = 0;
};

class MemoryClipboard final : public Clipboard {
 public:
  bool HasText() const override { return !text_.empty(); }
  std::string Text() const override { return text_; }
  void SetText(const std::string& utf8) override { text_ = utf8; }

 private:
  std::string text_;
};

// The desktop's clipboard.
std::unique_ptr<Clipboard> MakeSystemClipboard();

}  // namespace plat
