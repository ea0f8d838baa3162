#include "charts/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kv6::charts {

std::string num(double value) {
  if (!std::isfinite(value)) value = 0;
  // A value of whole hundredths (most of a chart's coordinates): its digits directly. The
  // hundredths that multiplying gave are the nearest to the value, so they are printf's too.
  if (const double cents = value * 100; std::fabs(cents) < 1e15 && cents == std::floor(cents)) {
    long long c = static_cast<long long>(cents);
    const bool negative = c < 0;
    if (negative) c = -c;
    std::string s = negative ? "-" : "";
    s += std::to_string(c / 100);
    if (const int f = static_cast<int>(c % 100); f != 0) {
      s += '.';
      s += static_cast<char>('0' + f / 10);
      if (f % 10 != 0) s += static_cast<char>('0' + f % 10);
    }
    return s;
  }
  char text[48];
  // Two decimals as printf's "%.2f" writes them (the same digits, without its cost); a value too
  // long for the field is left to printf, which cuts it.
  std::string s;
  if (auto [end, error] = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 2);
      error == std::errc()) {
    s.assign(text, end);
  } else {
    std::snprintf(text, sizeof text, "%.2f", value);
    s = text;
  }
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

pugi::xml_node element(pugi::xml_node parent, const char* name,
                       std::initializer_list<Attribute> attributes, std::string_view text) {
  pugi::xml_node node = parent.append_child(name);
  for (const Attribute& a : attributes) node.append_attribute(a.first).set_value(a.second.c_str());
  if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
  return node;
}

// Colours from a palette that colour-blind readers tell apart (vermillion, sky blue, blue,
// bluish green), chosen so that they also differ in lightness for grey print; the done part
// is a hatch, float a dashed outline, so neither depends on colour at all.
std::string_view chartStyle() {
  return R"(
svg.chart { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; font-size: 11px; }
svg.chart text { fill: #000; }
svg.chart .title { font-size: 14px; font-weight: bold; }
svg.chart .subtitle { font-size: 10px; fill: #333; }
svg.chart .heading { font-size: 10px; }
svg.chart .heading.month { font-weight: bold; }
svg.chart .heading.number { fill: #444; }
svg.chart .stripe { fill: #f4f4f4; }
svg.chart .grid { stroke: #bbb; stroke-width: 0.6; }
svg.chart .grid.month { stroke: #777; stroke-width: 0.8; }
svg.chart .day-off { fill: #ebebeb; }
svg.chart .day-off.holiday { fill: #d2d2d2; }
svg.chart .task-number { text-anchor: end; fill: #333; }
svg.chart .task-reference { fill: #555; font-size: 10px; }
svg.chart .task-name.critical { font-weight: bold; }
svg.chart .task-name.finished { fill: #555; }
svg.chart .bar { fill: #a3d4f1; stroke: #0072b2; stroke-width: 1; }
svg.chart .bar.critical { fill: #d55e00; stroke: #000; stroke-width: 1.4; }
svg.chart .bar.finished { fill: #b0b0b0; stroke: #444; }
svg.chart .bar.critical.finished { fill: #b0b0b0; stroke: #000; stroke-width: 1.4; }
svg.chart .bar.link { stroke-dasharray: 4 2; }
svg.chart .done { fill: url(#done-hatch); stroke: none; }
svg.chart .float { fill: #fff; stroke: #0072b2; stroke-width: 1; stroke-dasharray: 3 2; }
svg.chart .milestone { fill: #000; stroke: #000; }
svg.chart .milestone.critical { fill: #d55e00; stroke: #000; stroke-width: 1.4; }
svg.chart .milestone.finished { fill: #b0b0b0; }
svg.chart .mark { stroke: #000; stroke-width: 2; }
svg.chart .fixed-start { fill: #000; }
svg.chart .link-label { font-style: italic; font-size: 10px; fill: #0072b2; }
svg.chart .arrow { fill: none; stroke: #555; stroke-width: 0.9; }
svg.chart .arrow.critical { stroke: #d55e00; stroke-width: 1.6; }
svg.chart .arrow-head { fill: #555; }
svg.chart .arrow-head.critical { fill: #d55e00; }
svg.chart .offset { font-size: 9px; fill: #333; }
svg.chart .today { stroke: #009e73; stroke-width: 2; stroke-dasharray: 6 3; }
svg.chart .today-label { fill: #006e50; font-size: 10px; font-weight: bold; }
svg.chart .baseline { fill: #555; stroke: none; }
svg.chart .slip.late { fill: #cc0000; stroke: none; }
svg.chart .slip.early { fill: #009e73; stroke: none; }
svg.chart .pv { fill: none; stroke: #0072b2; stroke-width: 2; }
svg.chart .ev { fill: none; stroke: #d55e00; stroke-width: 2; stroke-dasharray: 5 2; }
svg.chart .usage { fill: #0072b2; }
svg.chart .usage-value { font-size: 9px; text-anchor: middle; }
svg.chart .axis { stroke: #000; stroke-width: 1; }
svg.chart .axis-label { font-size: 9px; text-anchor: end; }
svg.chart .legend text { font-size: 10px; }
)";
}

std::string trimmed(std::string_view text) {
  const std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  return std::string(text.substr(a, text.find_last_not_of(' ') - a + 1));
}

std::string savedText(const pugi::xml_document& document, unsigned flags) {
  std::ostringstream out;
  document.save(out, "  ", flags, pugi::encoding_utf8);
  return out.str();
}

}  // namespace kv6::charts
