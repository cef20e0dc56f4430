// The lanes' picture as a standalone SVG document: plain SVG 1.1 that any browser opens, one
// group per lane (id "lane-1" to "lane-8") holding its title, its frame (class "frame"), its
// texts (the scale's numbers of class "scale-high" and "scale-low", the last value of class
// "current") and its curve's runs (polylines of class "curve"). Text is written as UTF-8, escaped.
#pragma once

#include <string>

#include "plot/lanes.h"

namespace plot {

// `title` goes into the document's title element (Latin-1, as the program's texts).
std::string WriteSvg(const Picture& picture, const std::string& title);

}  // namespace plot
