// A document's text handed to its sink in parts: whatever the sizes of the pieces a writer puts
// (written in place, appended, longer than the buffer), the sink gets them in order, none lost
// and none twice, in parts no larger than the buffer unless a single piece is.
#include "exchange/document_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kv6::exchange {
namespace {

struct PartsSink final : DocumentSink {
  void put(std::string_view text) override { parts.emplace_back(text); }
  std::string whole() const {
    std::string all;
    for (const std::string& p : parts) all += p;
    return all;
  }
  std::vector<std::string> parts;
};

TEST(DocumentText, EveryPieceReachesTheSinkInOrder) {
  constexpr std::size_t room = DocumentText::kMostRoom, buffer = DocumentText::kBufferSize;
  const std::size_t sizes[] = {0, 1, 7, room, room + 1, 5000, buffer - 1, buffer, buffer + 1, 100000};
  std::mt19937 rng(5);
  PartsSink sink;
  DocumentText text(sink);
  std::string wanted;
  std::size_t longest = 0;
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = sizes[rng() % std::size(sizes)];
    std::string piece(n, '\0');
    for (char& c : piece) c = static_cast<char>('a' + rng() % 26);
    longest = std::max(longest, n);
    if (n <= DocumentText::kMostRoom && rng() % 2) {
      text.wrote(DocumentText::put(text.room(n), piece));  // written in place
    } else {
      text.append(piece);
    }
    wanted += piece;
  }
  text.finish();
  EXPECT_EQ(sink.whole(), wanted);
  std::size_t largest = 0;
  for (const std::string& p : sink.parts) {
    EXPECT_FALSE(p.empty()) << "an empty part was handed on";
    largest = std::max(largest, p.size());
  }
  EXPECT_LE(largest, std::max(buffer, longest)) << "the text was held back";
}

}  // namespace
}  // namespace kv6::exchange
