#pragma once
// Small helpers for building the charts as pugixml trees: elements with attributes, numbers
// written the same way everywhere, and the style sheet the charts share.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

namespace kv6::charts {

inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

using Attribute = std::pair<const char*, std::string>;

// A coordinate or size: at most two decimals, no trailing zeros ("12", "12.5", "-3.25").
std::string num(double value);

// Appends <name attr=...> to parent; text (when given) is its character data, escaped by
// pugixml when saved.
pugi::xml_node element(pugi::xml_node parent, const char* name,
                       std::initializer_list<Attribute> attributes = {},
                       std::string_view text = {});

// The style of every chart, for the standalone SVG's <style> and the page's head. It avoids
// the characters '<', '>' and '&', which the XML writer escapes and an HTML style element
// would not decode.
std::string_view chartStyle();

// A text without its leading and trailing blanks (the package's number and date pictures
// are blank-padded).
std::string trimmed(std::string_view text);

// The whole document as text: pugixml's writer, two-space indent.
std::string savedText(const pugi::xml_document& document, unsigned flags);

}  // namespace kv6::charts
