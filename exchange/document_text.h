#pragma once
// The text of a document as a writer makes it. The many small pieces of a document (a tag, a
// number, a date) are each written in place into a buffer, without a string of their own or a
// check of their own, and the buffer goes to the document's sink a few tens of kilobytes at a
// time: a file or standard output as the text comes, so that the whole document is never held
// in memory, or one string for a caller that wants it whole.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace kv6::exchange {

// Where a document's text goes, piece after piece in document order. A sink that cannot take
// the text (a full disk, a closed pipe) keeps its error and takes no more; the writer goes on
// to the end and the one who made the sink asks it afterwards.
class DocumentSink {
 public:
  virtual void put(std::string_view text) = 0;

 protected:
  ~DocumentSink() = default;
};

// The document as one string.
class StringSink final : public DocumentSink {
 public:
  void put(std::string_view text) override { text_.append(text); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

class DocumentText {
 public:
  // The most room() may be asked for at once.
  static constexpr std::size_t kMostRoom = 1024;
  // The most the sink gets at once (but for a single longer piece): few enough calls to
  // write() that their cost is small beside the copying, and few enough pages that touching
  // them for the first time costs little.
  static constexpr std::size_t kBufferSize = 32 * 1024;

  explicit DocumentText(DocumentSink& sink) : sink_(&sink) {}
  DocumentText(const DocumentText&) = delete;
  DocumentText& operator=(const DocumentText&) = delete;

  // Room for `n` (at most kMostRoom) more characters at the end; wrote() then says where what
  // was written there ends.
  char* room(std::size_t n) {
    if (n > kBufferSize - used_) flush();
    return buffer_.get() + used_;
  }
  void wrote(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  void append(std::string_view piece) {
    if (piece.size() > kMostRoom) {
      appendLong(piece);
      return;
    }
    wrote(put(room(piece.size()), piece));
  }
  // Everything written so far handed to the sink; the document is complete.
  void finish() { flush(); }

  // Copies `piece` to `at`; returns its end.
  static char* put(char* at, std::string_view piece) {
    if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
  }

 private:
  // Once per buffer: kept out of the writers' hot paths.
  [[gnu::noinline]] void flush() {
    if (used_ > 0) sink_->put(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
  // A long piece (a style sheet, a long path) joins the buffer when it fits there, else goes
  // to the sink as it is, after what the buffer holds.
  [[gnu::noinline]] void appendLong(std::string_view piece) {
    if (piece.size() <= kBufferSize - used_) {
      wrote(put(buffer_.get() + used_, piece));
      return;
    }
    flush();
    sink_->put(piece);
  }

  DocumentSink* sink_;
  // On the heap, where memory the load of the project has given back is used again, and left
  // uninitialised.
  std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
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

// Whether pugixml would write the text otherwise than as it is, as an element's text or an
// attribute's value (it holds '&', '<', '>', a quote or a control character).
bool needsEscaping(std::string_view text);

// The user's texts as the text of an element, into a document text, as pugixml prints them:
// as they are when nothing in them needs escaping, else through a text node pugixml prints.
class ElementTextWriter {
 public:
  explicit ElementTextWriter(DocumentText& out) : out_(out), writer_(out) {
    piece_ = pieces_.append_child(pugi::node_pcdata);
  }
  ElementTextWriter(const ElementTextWriter&) = delete;
  ElementTextWriter& operator=(const ElementTextWriter&) = delete;
  void write(std::string_view text) {
    if (!needsEscaping(text)) {
      out_.append(text);
      return;
    }
    piece_.set_value(text.data(), text.size());
    piece_.print(writer_, "", pugi::format_raw, pugi::encoding_utf8);
  }

 private:
  DocumentText& out_;
  DocumentTextWriter writer_;
  pugi::xml_document pieces_;
  pugi::xml_node piece_;
};

}  // namespace kv6::exchange
