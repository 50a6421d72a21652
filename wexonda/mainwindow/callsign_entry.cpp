// The callsign box's keys, the lookup on Enter, hit stepping, the record
// display's clicks, the world-map picture and Paste.
#include "wexonda/mainwindow/callsign_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/base/document.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

bool isControl(unsigned char c) { return c < 32 || c == 127; }

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isHexDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Unreserved, reserved (general and sub-delimiters) characters of a URL.
bool isUrlCharacter(unsigned char c)
{
    if (isAsciiLetterOrDigit(c)) return true;
    constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=";
    return kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

// A host name: labels of letters, digits and "-" between single dots, none
// empty and none beginning or ending with "-".
bool isHostName(std::string_view host)
{
    if (host.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!isAsciiLetterOrDigit(static_cast<unsigned char>(c)) && c != '-') return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool isPort(std::string_view port)
{
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

// Path, query and fragment: URL characters, "%" only as a complete escape.
bool isUrlTail(std::string_view tail)
{
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const auto c = static_cast<unsigned char>(tail[i]);
        if (c == '%') {
            if (tail.size() - i < 3) return false;
            if (!isHexDigit(static_cast<unsigned char>(tail[i + 1])) ||
                !isHexDigit(static_cast<unsigned char>(tail[i + 2]))) {
                return false;
            }
            i += 2;
            continue;
        }
        if (!isUrlCharacter(c)) return false;
    }
    return true;
}

// The hit step of both buttons: direction +1 or -1.
void stepHit(Session& session, int direction)
{
    HitList& hits = *session.main.hits;
    const int rows = hits.Rows();
    if (rows <= 2) return;

    const int n = hits.Row() + direction;
    if (direction > 0 && n > rows - 1) {
        session.services.prompts.Message("You're already on the last hit.");
    } else if (direction < 0 && n <= 0) {
        session.services.prompts.Message("You're already on the first hit.");
    } else {
        hits.SetRow(n);
        session.view->SetHitCaption(HitCaption(n, rows - 1));
        LookupState& state = session.lookup;
        std::string record = hits.Cell(n, hits.Cols() - 1);
        ParseRecord(record, state.fields);
        state.CurrentCall = state.fields[FieldCallsign];
        DisplayHit(session, state.fields[FieldCallsign]);
    }
    ShowHitButtons(session, n);
    session.view->SetStatusText("");
    session.main.view->FocusCallInput();
}

// The three tests of a click on the display text, each on the selection as
// it is at that moment (a cross-reference lookup replaces the text).
// A single and a double click open addresses the same way: through the
// desktop's associated program, never through a command line.
void followSelection(Session& session)
{
    MainView& view = *session.main.view;
    const std::string crossReference = session.lookup.CrossRefCall;
    if (!crossReference.empty() && view.DisplaySelection() == crossReference) {
        LookupCall(session, crossReference);
    }
    const std::string mail = view.DisplaySelection();
    if (IsMailSelection(mail)) OpenDocument(session, "mailto:" + mail);
    const std::string web = view.DisplaySelection();
    if (IsWebAddress(web)) OpenDocument(session, web);
}

// Where "c:\test.txt" lies: on the C: drive when it is there, else in the
// working directory.
std::filesystem::path dumpFile(Session& session)
{
    try {
        const platform::DriveMap::Resolution found = session.services.drives.Resolve("C:\\test.txt");
        if (found.status == platform::DriveMap::Status::Ok || found.status == platform::DriveMap::Status::NotFound) {
            return found.path;
        }
    } catch (const std::exception&) {
        // The working directory then.
    }
    return session.services.drives.WorkDir() / "test.txt";
}

// Appends bytes to a regular file; a symbolic link, a device or a pipe in
// its place is left alone.
bool appendToFile(const std::filesystem::path& file, std::string_view bytes)
{
    const int fd =
        platform::OpenRegularFile(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0644).fd;
    if (fd < 0) return false;
    bool ok = true;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

int CallInput_KeyPress(Session& session, int key)
{
    switch (key) {
    case kKeyEnter:
        LookupEnteredCall(session);
        return 0;
    case kKeyEscape:
        Shutdown(session);
        return 0;
    case '-':
        ButtonPreviousHit_Click(session);
        return 0;
    case '+':
    case '=':
        ButtonNextHit_Click(session);
        return 0;
    case '~':
        DumpRecordText(session);
        return 0;
    default:
        break;
    }
    if (key >= 'a' && key <= 'z') return key - 32;
    return key;
}

void LookupEnteredCall(Session& session)
{
    LookupState& state = session.lookup;
    state.CurrentCall = platform::UpperCaseAscii(platform::TrimBlanks(session.view->CallInputText()));
    if (state.CurrentCall.empty()) return;
    // The lookup gets its own copy: nothing it does may change the callsign
    // that the history receives.
    const std::string call = state.CurrentCall;
    LookupCall(session, call);
    session.main.view->AddCallHistory(state.CurrentCall);
    state.TextHiddenCallsign = state.CurrentCall;
    session.main.view->SetCallInputText("");
}

void ButtonNextHit_Click(Session& session) { stepHit(session, +1); }

void ButtonPreviousHit_Click(Session& session) { stepHit(session, -1); }

std::string HitCaption(int hit, int hits)
{
    return "Hit" + platform::GeneralNumberText(hit) + " of " + platform::GeneralNumberText(hits);
}

void ShowHitButtons(Session& session, int n)
{
    const int rows = session.main.hits->Rows();
    session.main.view->SetNextHitVisible(n + 1 <= rows - 1);
    session.main.view->SetPreviousHitVisible(n - 1 >= 1);
}

void DumpRecordText(Session& session)
{
    const std::string& text = session.lookup.RecordText;
    const std::filesystem::path file = dumpFile(session);
    if (!appendToFile(file, text + "\r\n")) WriteLog(session, "Could not write the record to " + file.string());
    session.services.prompts.Message(text);
}

void DisplayText_Click(Session& session) { followSelection(session); }

void DisplayText_DblClick(Session& session) { followSelection(session); }

bool IsMailSelection(std::string_view selection)
{
    if (selection.find('@') == std::string_view::npos) return false;
    for (char c : selection) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || isControl(byte) || c == '?' || c == '&') return false;
    }
    return true;
}

bool IsWebAddress(std::string_view selection)
{
    constexpr std::string_view kScheme = "http://";
    if (selection.substr(0, kScheme.size()) != kScheme) return false;
    const std::string_view rest = selection.substr(kScheme.size());
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);

    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (!isHostName(host)) return false;
    if (colon != std::string_view::npos && !isPort(authority.substr(colon + 1))) return false;
    return isUrlTail(tail);
}

void WorldMapIcon_Click(Session& session)
{
    session.main.windows->ToggleWorldMap();
    WorldMapPort& map = *session.worldMap;
    map.SelectFirstCountry();
    // The map gets copies: it must leave the record and the country facts
    // alone.
    const LookupState& state = session.lookup;
    std::string latitude;
    std::string longitude;
    std::string label;
    if (!state.fields[FieldLatitude].empty() || !state.fields[FieldLongitude].empty()) {
        latitude = state.fields[FieldLatitude];
        longitude = state.fields[FieldLongitude];
        label = state.CurrentCall;
    } else if (!state.cLat.empty()) {
        latitude = state.cLat;
        longitude = state.cLong;
        label = "(capital of country)";
    }
    map.UpdateMap(latitude, longitude, label);
}

void MenuPaste_Click(Session& session)
{
    session.main.view->SetCallInputText(session.view->CallInputText() + session.main.view->ClipboardText());
}

}  // namespace wexonda
