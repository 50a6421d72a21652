// The lookup-count file "\ham0\counts.dat": how often a callsign was looked
// up on the web site.
//
// Fixed 33-byte records sorted by callsign, the whole file scrambled (see
// scramble.h) by absolute position. Plain record: bytes 1-15 callsign
// (blank-padded), 16-22 count (blank-padded digits), 23-30 date yyyymmdd,
// 31 spare, 32-33 CR LF. Record 0 is never compared.
#pragma once

#include <string>

namespace wexonda {

struct Session;

// The display line for the shown record's callsign, or "" (no file, a bad
// file, no count or a count of 0).
std::string PrintLookupCount(Session& session);

}  // namespace wexonda
