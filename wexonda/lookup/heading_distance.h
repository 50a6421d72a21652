// The record display's position line and its heading and distance lines.
#pragma once

#include <string>

namespace wexonda {

struct Session;

// Append to text.
void PrintLatLong(Session& session, std::string& text);
void PrintHeadingDistance(Session& session, std::string& text);

}  // namespace wexonda
