// The current record `Fields` and the field tags that index it.
//
// A record is byte 181, the callsign (bytes 45 to 92), then any number of
// fields, each one tag byte 182..255 followed by its value (bytes below 181),
// and ends at the next 181 or the end of the text. No line ends inside.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace wexonda {

inline constexpr unsigned char FieldCallsign = 181;
inline constexpr unsigned char FieldClass = 182;
inline constexpr unsigned char FieldRecordType = 183;
inline constexpr unsigned char FieldFirstName = 184;
inline constexpr unsigned char FieldMiddleName = 185;
inline constexpr unsigned char FieldLastName = 186;
inline constexpr unsigned char FieldSuffix = 187;
inline constexpr unsigned char FieldAddress = 188;
inline constexpr unsigned char FieldCountry = 189;
inline constexpr unsigned char FieldCity = 191;
inline constexpr unsigned char FieldState = 192;
inline constexpr unsigned char FieldZip = 193;
inline constexpr unsigned char FieldBirthDate = 194;
inline constexpr unsigned char FieldIssueDate = 195;
inline constexpr unsigned char FieldExpirationDate = 196;
inline constexpr unsigned char FieldProcessDate = 197;
inline constexpr unsigned char FieldCounty = 198;
inline constexpr unsigned char FieldTimeZone = 199;
inline constexpr unsigned char FieldLatitude = 200;
inline constexpr unsigned char FieldLongitude = 201;
inline constexpr unsigned char FieldGridSquare = 202;
inline constexpr unsigned char FieldAreaCode = 203;
inline constexpr unsigned char FieldPreviousCall = 204;
inline constexpr unsigned char FieldPreviousClass = 205;
inline constexpr unsigned char FieldEMail = 207;
inline constexpr unsigned char FieldQSLManager = 208;
inline constexpr unsigned char FieldMailCountry = 209;
inline constexpr unsigned char FieldURL = 210;
inline constexpr unsigned char FieldVanityType = 211;
inline constexpr unsigned char FieldFaxNumber = 212;
inline constexpr unsigned char FieldInterests = 213;
inline constexpr unsigned char FieldTenTenNumber = 216;
inline constexpr unsigned char FieldIOTA = 218;
inline constexpr unsigned char FieldFISTS = 219;
inline constexpr unsigned char FieldQCWA = 220;

inline constexpr unsigned char kFirstTag = 181;
inline constexpr unsigned char kLastTag = 255;
inline constexpr unsigned char kLastParsedTag = 225;
inline constexpr char kRecordStart = static_cast<char>(181);

// The current record: 75 texts indexed by tag 181..255, "" when absent.
class Fields {
public:
    std::string& operator[](int tag) { return values_.at(static_cast<std::size_t>(tag - kFirstTag)); }
    const std::string& operator[](int tag) const { return values_.at(static_cast<std::size_t>(tag - kFirstTag)); }
    void Clear() { values_.fill(std::string()); }

private:
    std::array<std::string, kLastTag - kFirstTag + 1> values_;
};

}  // namespace wexonda
