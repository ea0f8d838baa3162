#pragma once
// Where the visible page of the text screen is shown.
#include <cstddef>

#include "platform/screen.h"

namespace kv6 {

class Display {
 public:
  virtual ~Display() = default;
  // Shows the visible page (and the cursor) if anything changed since the last call.
  virtual void present(const TextScreen& screen) = 0;
  virtual void bell() = 0;
  // True when the display has no colours (counts as a monochrome adapter).
  virtual bool monochrome() const = 0;
};

// A display that shows nothing, for tests: it keeps a copy of what would have been shown.
class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(bool mono = false) : mono_(mono) {}
  void present(const TextScreen& screen) override {
    shown_ = screen.visible();
    ++presents_;
  }
  void bell() override { ++bells_; }
  bool monochrome() const override { return mono_; }
  void setMonochrome(bool mono) { mono_ = mono; }

  const Page& shown() const { return shown_; }
  std::size_t bells() const { return bells_; }
  std::size_t presents() const { return presents_; }

 private:
  bool mono_;
  Page shown_{};
  std::size_t bells_ = 0;
  std::size_t presents_ = 0;
};

}  // namespace kv6
