// The generated pictures of the demo CD: small country maps, operator photos
// (a drawn figure with initials, no real person) and QSL cards. Text is
// drawn with a built-in block font, so the pictures are the same on every
// machine whatever fonts it has.
#pragma once

#include <QImage>

#include <string_view>

namespace demo {

// A small map of a country: land on sea with a grid and the capital marked.
// "us" gets the outline of the lower 48 states; any other code a made-up
// coastline whose shape and proportions follow from the code, centred on a
// canvas of the U.S. map's size.
QImage CountryMap(std::string_view code);

// A head-and-shoulders figure on a coloured ground with the initials below,
// taller than wide.
QImage Portrait(std::string_view call, std::string_view initials);

// A QSL card: the callsign in large letters and the name below, wider than
// high.
QImage QslCard(std::string_view call, std::string_view name);

}  // namespace demo
