// A quick bound on how deeply a page nests its elements, read before the checker builds its tree.
#pragma once

#include <QByteArrayView>
#include <optional>

namespace zarvik {

// The checker recurses once per level of nesting and ends the process somewhere past 80,000 levels; a page
// nested deeper than this is not handed to it.
inline constexpr int page_nesting_limit = 10'000;

// Reads the tags of `utf8` in one pass and keeps an estimate of the levels the checker would nest: a start
// tag opens an element, except void elements (<br>, <img> …) and tags closed by "/>"; an end tag closes the
// element it names when that is open at the top, or under a few elements whose end tag may be left out
// (<li>, <td>, <p> …) or, for a block's end tag, phrase elements (<b>, <span> …), and is ignored otherwise; a
// start tag such as <li> or <td> first closes the one of its kind it follows. Any element but a phrase
// element also counts the inline elements left open around it, which the checker may copy into it (every
// <font>, one of each other name). Comments, and the text of <script> and <style>, hold no elements. The
// estimate stays at or above the checker's depth within a small factor (measured against it on generated
// pages), and over it on pages with unclosed inline elements. Returns the byte offset of the start tag that
// takes it past `limit`, or nothing when it never goes past it. Malformed markup is read like any other.
std::optional<qsizetype> too_deep_nesting(QByteArrayView utf8, int limit = page_nesting_limit);

} // namespace zarvik
