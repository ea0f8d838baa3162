// Every writer `kv6c export` uses, streamed: the document reaches its sink a few tens of
// kilobytes at a time, never whole, and the parts make exactly the text the writer gives as
// one string.
#include <random>

#include "exchange/formats.h"
#include "tests/charts/chart_rig.h"

namespace kv6::charts::test {
namespace {

struct PartsSink final : exchange::DocumentSink {
  void put(std::string_view text) override { parts.emplace_back(text); }
  std::vector<std::string> parts;
};

TEST(DocumentStream, TheStreamedDocumentIsTheWholeTextInParts) {
  using Streamed = void (*)(const exchange::ProjectModel&, exchange::DocumentSink&);
  using Whole = std::string (*)(const exchange::ProjectModel&);
  struct Case {
    const char* format;
    Streamed streamed;
    Whole whole;
  };
  const Case cases[] = {
      {"xml", exchange::projectXml, exchange::projectXml},
      {"tjp", exchange::taskJuggler, exchange::taskJuggler},
      {"json", exchange::projectJson, exchange::projectJson},
      {"svg", ganttSvg, ganttSvg},
      {"html", chartsPage, chartsPage},
  };
  std::mt19937 rng(31);
  SampleProject sample;
  sample.useRandomNetwork(rng, 250);  // some names hold "&" and "<check>"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PartsSink sink;
    c.streamed(sample.model, sink);
    const std::string whole = c.whole(sample.model);
    std::string joined;
    std::size_t largest = 0;
    for (const std::string& p : sink.parts) {
      joined += p;
      largest = std::max(largest, p.size());
    }
    EXPECT_EQ(joined, whole);
    EXPECT_GT(whole.size(), exchange::DocumentText::kBufferSize) << "too small a document to show the parts";
    EXPECT_LE(largest, exchange::DocumentText::kBufferSize) << "a part of " << largest << " bytes of " << whole.size();
  }
}

}  // namespace
}  // namespace kv6::charts::test
