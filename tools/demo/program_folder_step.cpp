// The program folder of the demo CD. The texts are short ones of our own;
// "sarvello.exe" only marks the CD for the copy utility and is never run.
#include "tools/demo/program_folder_step.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "tools/mkdb/counts_writer.h"

namespace demo {

namespace {

// One file of the program folder: the name it gets in the folder and its whole content, both
// string literals, so the table can be constexpr and written without copying.
struct ProgramText {
    std::string_view name;
    std::string_view text;
};

// Lines end in CR LF, as every text the program reads.
constexpr ProgramText kTexts[] = {
    {"tallyham.txt",
     "Demo database tally\r\n"
     "\r\n"
     "Made-up United States stations: 5000\r\n"
     "Every record, name and address in it is invented for the demo.\r\n"},
    {"wexonda.doc",
     "Wexonda - demo manual\r\n"
     "\r\n"
     "Type a callsign and press Enter to look it up.\r\n"
     "Next and Previous step through the hits of a field search.\r\n"
     "sarvello copies the texts and the database folders from the CD to a\r\n"
     "drive you name, so that the lookup runs without the CD.\r\n"},
    {"phonetic.txt",
     "Phonetic alphabet\r\n"
     "\r\n"
     "A Alfa      B Bravo     C Charlie   D Delta     E Echo\r\n"
     "F Foxtrot   G Golf      H Hotel     I India     J Juliett\r\n"
     "K Kilo      L Lima      M Mike      N November  O Oscar\r\n"
     "P Papa      Q Quebec    R Romeo     S Sierra    T Tango\r\n"
     "U Uniform   V Victor    W Whiskey   X X-ray     Y Yankee\r\n"
     "Z Zulu\r\n"},
    {"cwpro.txt",
     "CW prosigns\r\n"
     "\r\n"
     "AR  end of message\r\n"
     "AS  wait\r\n"
     "BK  break\r\n"
     "BT  separator\r\n"
     "KN  go ahead, named station only\r\n"
     "SK  end of contact\r\n"},
    {"qsignals.txt",
     "Common Q signals\r\n"
     "\r\n"
     "QRL  Is the frequency in use?\r\n"
     "QRM  Interference from other stations\r\n"
     "QRN  Static noise\r\n"
     "QRP  Low power\r\n"
     "QRZ  Who is calling me?\r\n"
     "QSL  I acknowledge receipt\r\n"
     "QSY  Change frequency\r\n"
     "QTH  Location\r\n"},
    {"rst.txt",
     "RST reports\r\n"
     "\r\n"
     "R  readability 1 (unreadable) to 5 (perfectly readable)\r\n"
     "S  strength 1 (faint) to 9 (very strong)\r\n"
     "T  tone 1 (rough) to 9 (pure), for CW only\r\n"},
    {"qslburos.txt",
     "QSL bureaus\r\n"
     "\r\n"
     "Cards for stations abroad go through the national bureau of the\r\n"
     "station's country. This demo lists no addresses.\r\n"},
    {"sarvello.exe", "Marks the Wexonda demo CD for sarvello.\r\n"},
};

}  // namespace

// Creates the folder "wexonda" on the CD's drive and writes each entry of kTexts there in table
// order, stopping at the first failure with *error set and the files already written left in
// place. On success the summary counts the table's size minus one, since the last entry,
// "sarvello.exe", is the marker and not a text: eight entries give "7 texts and the copy utility's
// marker".
bool WriteProgramFolderStep(DemoCd& cd, std::string* summary, std::string* error)
{
    const std::filesystem::path folder = cd.Drive() / "wexonda";
    std::error_code made;
    // With the error_code overload an existing folder is not an error, so running the step again
    // over the same drive rewrites the files instead of failing.
    std::filesystem::create_directories(folder, made);
    if (made) {
        *error = "cannot create " + folder.string();
        return false;
    }
    for (const ProgramText& file : kTexts) {
        // The same error string is handed on, so a message set by the write reaches the caller
        // unchanged.
        if (!mkdb::WriteBytesAtomically(folder / file.name, file.text, error)) return false;
    }
    *summary = std::to_string(std::size(kTexts) - 1) + " texts and the copy utility's marker";
    return true;
}

}  // namespace demo
