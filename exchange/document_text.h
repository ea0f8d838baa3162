#pragma once
// The text of a document as a writer makes it. The many small pieces of a document (a tag, a
// number, a date) are each written in place into a small buffer, without a string of their own
// or a check of their own, and the buffer goes into the document a few kilobytes at a time.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace kv6::exchange {

class DocumentText {
 public:
  // The most room() may be asked for at once.
  static constexpr std::size_t kMostRoom = 1024;

  explicit DocumentText(std::size_t expected) { text_.reserve(expected); }
  // Room for `n` (at most kMostRoom) more characters at the end; wrote() then says where what
  // was written there ends.
  char* room(std::size_t n) {
    if (n > buffer_.size() - used_) flush();
    return buffer_.data() + used_;
  }
  void wrote(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  void append(std::string_view piece) {
    if (piece.size() > kMostRoom) {
      flush();
      text_.append(piece);
      return;
    }
    wrote(put(room(piece.size()), piece));
  }
  // The document as written; nothing is left here.
  std::string take() {
    flush();
    return std::move(text_);
  }

  // Copies `piece` to `at`; returns its end.
  static char* put(char* at, std::string_view piece) {
    if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
  }

 private:
  void flush() {
    text_.append(buffer_.data(), used_);
    used_ = 0;
  }

  std::string text_;
  // Below the size at which a copy is made by the processor's string instructions.
  std::array<char, 3 * kMostRoom> buffer_;
  std::size_t used_ = 0;
};

// What pugixml prints (an escaped text, a small piece of a document), into a document text.
class DocumentTextWriter : public pugi::xml_writer {
 public:
  explicit DocumentTextWriter(DocumentText& out) : out_(out) {}
  void write(const void* data, std::size_t size) override {
    out_.append(std::string_view(static_cast<const char*>(data), size));
  }

 private:
  DocumentText& out_;
};

}  // namespace kv6::exchange
