// The record display text: the driver, the unlisted and cross-reference
// forms, the name-and-address, class, previous-call and date sections, and
// the presenter that a lookup drives.
#include "wexonda/lookup/record_display.h"

#include <string>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/text.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/heading_distance.h"
#include "wexonda/lookup/lookup_counts.h"
#include "wexonda/lookup/notes.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_sections.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// CR LF ends every line of the display text; the vanity texts and the blank trailer carry it
// written out.
constexpr std::string_view kLineEnd = "\r\n";
// The cross-reference record's last-name field: this much text, then the
// callsign it points to.
constexpr std::size_t kCrossRefTextLength = 11;
// The previous-call field is cut to this many bytes before it is shown.
constexpr std::size_t kMaxPreviousCall = 45;

// Equal in Windows-1252 upper case, as the system's own comparison sees letters.
bool equalUpper1252(std::string_view a, std::string_view b)
{
    // Upper-casing maps one byte to one byte, so texts of different lengths can never compare
    // equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (platform::UpperCase1252(a[i]) != platform::UpperCase1252(b[i])) return false;
    }
    return true;
}

bool contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// The first character of a text, "" for an empty one.
std::string_view firstCharacter(std::string_view text) { return text.substr(0, 1); }

// Only the value 1 counts as checked; 0, 2 or any other value leaves the option off.
bool isChecked(int checkBox) { return checkBox == 1; }

void printNameAndAddress(Session& session, std::string& text)
{
    LookupState& state = session.lookup;
    const Fields& fields = state.fields;
    const std::string& call = fields[FieldCallsign];

    state.CountryName = LookupCountry(session, call);
    DisplayZoneLabels(session);

    std::string name;
    name.append(fields[FieldFirstName]).append(" ").append(fields[FieldMiddleName]).append(" ");
    name.append(fields[FieldLastName]).append(" ").append(fields[FieldSuffix]);
    // Only the ends are trimmed: first "JOHN", empty middle, last "SMITH" and an empty suffix give
    // "JOHN  SMITH", with two blanks inside. When every part is empty, the line shows the callsign
    // alone.
    name.assign(platform::TrimBlanks(name));

    std::string& labelName = state.LabelLines[2];
    labelName = name;
    if (isChecked(session.settings.CheckCallsignOnLabels)) {
        bool onLabel = true;
        // compare(0, 3, ...) is non-zero for a name shorter than three bytes, so an empty country
        // name keeps the callsign off the label.
        if (isChecked(session.settings.CheckOnlyUSA)) onLabel = state.CountryName.compare(0, 3, "USA") == 0;
        if (onLabel) labelName.append(", ").append(call);
    }

    text.append(" ");
    if (!name.empty()) text.append(name).append(", ");
    text.append(call).append(kLineEnd);

    text.append(" ").append(fields[FieldAddress]).append(kLineEnd);
    state.LabelLines[3] = fields[FieldAddress];

    // City "AUSTIN", state "TX" and zip "78701" give " AUSTIN, TX  78701"; an empty state drops
    // the comma. The label line gets the same text without its leading blank.
    std::string cityLine = " " + fields[FieldCity];
    if (!fields[FieldState].empty()) cityLine.append(", ").append(fields[FieldState]);
    cityLine.append("  ").append(fields[FieldZip]);
    text.append(cityLine).append(kLineEnd);
    state.LabelLines[4] = platform::TrimLeadingBlanks(cityLine);

    // The mailing country wins; without one, the country found from the prefix is shown.
    const std::string& country = fields[FieldMailCountry].empty() ? state.CountryName : fields[FieldMailCountry];
    state.LabelLines[5] = country;
    text.append(" ").append(country).append(kLineEnd);
}

// The text goes after " - Vanity call" and breaks onto a new line; any other kind, letters in
// other case included, adds nothing.
std::string_view vanityKindText(std::string_view kind)
{
    if (kind == "A") return ", \r\n Former primary station holder";
    if (kind == "B") return ", \r\n Close relative of primary station holder";
    if (kind == "C") return ", \r\n Former club station holder";
    if (kind == "D") return ",\r\n Club station with consent of close relative of former holder";
    if (kind == "E") return ",\r\n Primary station preference list";
    if (kind == "F") return ",\r\n Club station preference list";
    return "";
}

void printClass(Session& session, std::string& text)
{
    const LookupState& state = session.lookup;
    const Fields& fields = state.fields;
    const std::string& type = fields[FieldRecordType];

    std::string className;
    std::string typeText;
    // Only the record type's first letter picks the class text. 'A' and 'I' with an unknown class
    // letter leave className empty, so the raw class field is shown instead.
    switch (type.empty() ? '\0' : type.front()) {
    case 'I': className = LicenseClassName(firstCharacter(fields[FieldClass])); break;
    case 'A': break;
    case 'C': typeText = "Club"; break;
    case 'M': typeText = "Military"; break;
    case 'R': typeText = "Races"; break;
    case '-': typeText = " (No longer in FCC database) "; break;
    default: typeText = " Unknown"; break;
    }

    // The kind of a vanity call is told only for a record flagged as one.
    if (contains(type, 'V')) {
        typeText.append(" - Vanity call");
        if (!fields[FieldVanityType].empty()) typeText.append(vanityKindText(fields[FieldVanityType]));
    }
    if (state.FromUserEdited) typeText.append(" (USER EDITED RECORD) ");
    if (state.FromUpdates) typeText.append(" (From Wexonda Internet Updates) ");
    if (contains(type, 'D')) {
        typeText.append(" -  Deleted by the FCC ").append(DisplayDate(fields[FieldProcessDate]));
    } else if (contains(type, 'Q')) {
        typeText.append(" - Reported as silent key");
    }
    if (className.empty()) className = fields[FieldClass];

    const std::string& mailCountry = fields[FieldMailCountry];
    // The "Prefix Country" line is added only when a mailing country is given and differs from the
    // prefix country in upper case. It goes before the Class line.
    if (!mailCountry.empty() && !equalUpper1252(mailCountry, state.CountryName)) {
        text.append(" Prefix Country: ").append(state.CountryName).append(kLineEnd);
    }
    text.append(" Class: ").append(className).append(typeText).append(kLineEnd);
}

void printPreviousCall(Session& session, std::string& text)
{
    Fields& fields = session.lookup.fields;
    std::string& previousCall = fields[FieldPreviousCall];
    // The cut is made in state.fields itself, so it stays after this display.
    if (previousCall.size() >= kMaxPreviousCall) previousCall.resize(kMaxPreviousCall);

    text.append(" Previous Call: ").append(previousCall).append("\t").append("Previous Class: ");

    const std::string& type = fields[FieldRecordType];
    // With type "IU" and previous class "Z", the name lookup gives "" and the U at index 1 brings
    // in "Z" as it stands; a U in first place does not count.
    std::string previousClass = LicenseClassName(firstCharacter(fields[FieldPreviousClass]));
    // The editor flags its records with U after the type letter; their
    // previous class is free text.
    if (previousClass.empty() && type.size() > 1 && type.find('U', 1) != std::string::npos) {
        previousClass = fields[FieldPreviousClass];
    }
    text.append(previousClass).append(kLineEnd).append(kLineEnd);
}

void printDates(Session& session, std::string& text)
{
    const Fields& fields = session.lookup.fields;
    // An empty date gives no label either, so a missing date leaves no "Issue Date:" text behind.
    auto dated = [&](std::string_view label, unsigned char tag) {
        const std::string& date = fields[tag];
        return date.empty() ? std::string() : std::string(label) + DisplayDate(date);
    };

    std::string issue = dated("   Issue Date: ", FieldIssueDate);
    std::string expiry = dated("Expires: ", FieldExpirationDate);
    // The issue line is left out when both of its dates are empty, but the process and birth line
    // is always written, even as a lone tab.
    if (!issue.empty() || !expiry.empty()) text.append(issue).append("\t").append(expiry).append(kLineEnd);

    std::string process = dated(" Process Date: ", FieldProcessDate);
    std::string birth = dated("Birth Date: ", FieldBirthDate);
    text.append(process).append("\t").append(birth).append(kLineEnd);
    text.append(kLineEnd);
}

std::string unlistedText(std::string_view call)
{
    // Starts with a line end, so the notice sits one line down.
    std::string text(kLineEnd);
    text.append(call).append(" Requested not to be listed.");
    return text;
}

std::string crossReferenceText(const Fields& fields)
{
    const std::string& call = fields[FieldCallsign];
    std::string text(kLineEnd);
    text.append(call).append(kLineEnd).append(kLineEnd);
    // The whole last-name field is shown, the pointed-to callsign at its end included.
    text.append(fields[FieldLastName]).append(kLineEnd);
    text.append("(Double-click the callsign to look it up)").append(kLineEnd).append(kLineEnd);
    text.append("May have changed around ").append(DisplayDate(fields[FieldProcessDate])).append(kLineEnd);
    text.append(
        "Please note:  The person currently holding the cross referenced callsign may not necessarily be the "
        "same person that held ");
    text.append(call).append(".");
    return text;
}

}  // namespace

std::string LicenseClassName(std::string_view letter)
{
    if (letter == "E") return "Extra";
    if (letter == "A") return "Advanced";
    if (letter == "G") return "General";
    if (letter == "P") return "Technician Plus";
    if (letter == "T") return "Technician";
    if (letter == "N") return "Novice";
    return "";
}

// Characters 5-6, "-", the last two, "-", the first four; shorter texts give
// what of these they hold.
std::string DisplayDate(std::string_view yyyymmdd)
{
    // "12345678" gives "56-78-1234". "123" gives "-23-123", and "" gives "--".
    std::string_view month = yyyymmdd.size() > 4 ? yyyymmdd.substr(4, 2) : std::string_view();
    std::string_view day = yyyymmdd.size() > 2 ? yyyymmdd.substr(yyyymmdd.size() - 2) : yyyymmdd;
    std::string_view year = yyyymmdd.substr(0, 4);
    std::string text;
    text.reserve(10);
    text.append(month).append("-").append(day).append("-").append(year);
    return text;
}

void PrintInfo(Session& session)
{
    LookupState& state = session.lookup;
    Fields& fields = state.fields;
    // Set before the form is chosen, so the unlisted and cross-reference displays keep the
    // callsign too.
    state.TextHiddenCallsign = fields[FieldCallsign];
    const std::string& type = fields[FieldRecordType];

    // 'L' is tested before 'X', so a record type holding both shows as unlisted and leaves
    // CrossRefCall as it was.
    if (contains(type, 'L')) {
        session.display.Set(unlistedText(fields[FieldCallsign]));
        return;
    }
    if (contains(type, 'X')) {
        const std::string& lastName = fields[FieldLastName];
        // A last-name field too short to hold a callsign points nowhere.
        state.CrossRefCall = lastName.size() > kCrossRefTextLength ? lastName.substr(kCrossRefTextLength) : "";
        session.display.Set(crossReferenceText(fields));
        return;
    }

    // Cleared so that a full record never carries the pointer of an earlier cross-reference.
    state.CrossRefCall.clear();
    // Built whole and handed to the display once.
    std::string text;
    text.reserve(4096);
    printNameAndAddress(session, text);
    text.append(kLineEnd);
    printClass(session, text);
    printPreviousCall(session, text);
    printDates(session, text);
    // The lookup count comes back as text; the sections after it append to text themselves.
    text.append(PrintLookupCount(session));
    PrintOtherNumbers(session, text);
    PrintLatLong(session, text);
    PrintHeadingDistance(session, text);
    PrintLocation(session, text);
    PrintNotes(session, "DisplayText", text);
    // Kept in state, and its section is written only when it holds text.
    state.BiographyText = ReadBiography(session);
    if (!state.BiographyText.empty()) PrintBiography(session, text);
    if (!fields[FieldInterests].empty()) PrintInterests(session, text);
    text.append(" \r\n \r\n");
    session.display.Set(text);
    // The font is applied after the new text is in place.
    session.view->ApplyDisplayFont();
}

void RecordDisplay::DisplayCallPhoto(Session& session, std::string_view call)
{
    // Qualified by namespace, since the member's own name would otherwise hide the free function
    // and call itself.
    wexonda::DisplayCallPhoto(session, call);
}

void RecordDisplay::DisplayFlag(Session& session) { wexonda::DisplayFlag(session); }

void RecordDisplay::DisplayMap(Session& session) { wexonda::DisplayMap(session); }

void RecordDisplay::PrintInfo(Session& session) { wexonda::PrintInfo(session); }

// Builds only the heading and distance section and appends it to what the display already shows,
// rather than replacing the display text as PrintInfo does.
void RecordDisplay::PrintHeadingDistance(Session& session)
{
    std::string text;
    wexonda::PrintHeadingDistance(session, text);
    session.display.Append(text);
}

}  // namespace wexonda
