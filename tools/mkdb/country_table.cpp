// The country table builder: cty.dat to range lines laid out for the lookup's
// prefix scan, checked through that scan before anything is written.
//
// Layout. Every range line's last prefix is padded with "Z", so a line holds
// every callsign that begins with one of its prefixes, at every prefix length
// the scan tries; the scan's first tried length (five characters) then
// decides every callsign that begins with a table prefix, and the table acts
// as a first-match list of ranges painted over one another (a line painted
// later goes earlier in the file). Prefixes form a tree (a prefix's parent is
// its longest proper prefix in the table), and each has a colour: the facts
// its callsigns show, its entity's own or those of a zone override. A child
// of its parent's colour needs no line; other children, in byte order, are merged into runs of one
// colour: under a prefix only children with nothing between them (otherwise
// the parent's own callsigns would fall into the run), and under the root
// any neighbours, since what lies between them belongs to no prefix. Lines
// of deeper runs come first, so the deepest range holding a callsign, that
// of its longest prefix, wins. Under the root a colour's stroke may also
// span other runs painted over it; the fewest strokes for that sequence are
// found by interval dynamic programming.
//
// Budget. cty.dat needs more than 500 lines for every prefix (about 1,080
// painted ranges), so whole segments (a prefix and the descendants of its
// entity that hang on it) are left out where that saves a line, those under
// a shorter prefix first and smallest first; their callsigns then fall to
// the entity of that shorter prefix. Spare lines go to zone overrides,
// largest group first.
#include "tools/mkdb/country_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

#include "platform/file_io.h"
#include "tools/mkdb/counts_writer.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/lookup_state.h"

namespace mkdb {

namespace {

constexpr std::size_t kRangeWidth = 6;
// The scan compares at most five characters, so longer prefixes cannot be
// told apart.
constexpr std::size_t kMaxPrefixLength = 5;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Above this many root runs the stroke search (quadratic memory) is skipped
// and every run keeps a line of its own.
constexpr std::size_t kMaxPaintedRuns = 2000;

// Two-letter codes by cty.dat primary prefix; they name the flag and map
// pictures.
constexpr std::pair<std::string_view, std::string_view> kCountryCodes[] = {
    {"3A", "mc"},   {"3B8", "mu"},  {"3C", "gq"},   {"3D2", "fj"},  {"3DA", "sz"},  {"3V", "tn"},
    {"3W", "vn"},   {"3X", "gn"},   {"4J", "az"},   {"4L", "ge"},   {"4O", "me"},   {"4S", "lk"},
    {"4W", "tl"},   {"4X", "il"},   {"5A", "ly"},   {"5B", "cy"},   {"5H", "tz"},   {"5N", "ng"},
    {"5R", "mg"},   {"5T", "mr"},   {"5U", "ne"},   {"5V", "tg"},   {"5W", "ws"},   {"5X", "ug"},
    {"5Z", "ke"},   {"6W", "sn"},   {"6Y", "jm"},   {"7O", "ye"},   {"7P", "ls"},   {"7Q", "mw"},
    {"7X", "dz"},   {"8P", "bb"},   {"8Q", "mv"},   {"8R", "gy"},   {"9A", "hr"},   {"9G", "gh"},
    {"9H", "mt"},   {"9J", "zm"},   {"9K", "kw"},   {"9L", "sl"},   {"9M2", "my"},  {"9M6", "my"},
    {"9N", "np"},   {"9Q", "cd"},   {"9U", "bi"},   {"9V", "sg"},   {"9X", "rw"},   {"9Y", "tt"},
    {"A2", "bw"},   {"A3", "to"},   {"A4", "om"},   {"A5", "bt"},   {"A6", "ae"},   {"A7", "qa"},
    {"A9", "bh"},   {"AP", "pk"},   {"BV", "tw"},   {"BY", "cn"},   {"C2", "nr"},   {"C3", "ad"},
    {"C5", "gm"},   {"C6", "bs"},   {"C9", "mz"},   {"CE", "cl"},   {"CE0Y", "cl"}, {"CM", "cu"},
    {"CN", "ma"},   {"CP", "bo"},   {"CT", "pt"},   {"CT3", "pt"},  {"CU", "pt"},   {"CX", "uy"},
    {"D2", "ao"},   {"D4", "cv"},   {"D6", "km"},   {"DL", "de"},   {"DU", "ph"},   {"E3", "er"},
    {"E4", "ps"},   {"E6", "nu"},   {"E7", "ba"},   {"EA", "es"},   {"EA6", "es"},  {"EA8", "es"},
    {"EA9", "es"},  {"EI", "ie"},   {"EK", "am"},   {"EL", "lr"},   {"EP", "ir"},   {"ER", "md"},
    {"ES", "ee"},   {"ET", "et"},   {"EU", "by"},   {"EX", "kg"},   {"EY", "tj"},   {"EZ", "tm"},
    {"F", "fr"},    {"FG", "gp"},   {"FH", "yt"},   {"FJ", "bl"},   {"FK", "nc"},   {"FM", "mq"},
    {"FO", "pf"},   {"FP", "pm"},   {"FR", "re"},   {"FS", "mf"},   {"FW", "wf"},   {"FY", "gf"},
    {"G", "gb"},    {"GD", "im"},   {"GI", "gb"},   {"GJ", "je"},   {"GM", "gb"},   {"GU", "gg"},
    {"GW", "gb"},   {"H4", "sb"},   {"HA", "hu"},   {"HB", "ch"},   {"HB0", "li"},  {"HC", "ec"},
    {"HC8", "ec"},  {"HH", "ht"},   {"HI", "do"},   {"HK", "co"},   {"HL", "kr"},   {"HP", "pa"},
    {"HR", "hn"},   {"HS", "th"},   {"HV", "va"},   {"HZ", "sa"},   {"I", "it"},    {"IS", "it"},
    {"J2", "dj"},   {"J3", "gd"},   {"J5", "gw"},   {"J6", "lc"},   {"J7", "dm"},   {"J8", "vc"},
    {"JA", "jp"},   {"JT", "mn"},   {"JW", "sj"},   {"JX", "sj"},   {"JY", "jo"},   {"K", "us"},
    {"KH0", "mp"},  {"KH2", "gu"},  {"KH6", "us"},  {"KH8", "as"},  {"KL", "us"},   {"KP2", "vi"},
    {"KP4", "pr"},  {"LA", "no"},   {"LU", "ar"},   {"LX", "lu"},   {"LY", "lt"},   {"LZ", "bg"},
    {"OA", "pe"},   {"OD", "lb"},   {"OE", "at"},   {"OH", "fi"},   {"OH0", "ax"},  {"OK", "cz"},
    {"OM", "sk"},   {"ON", "be"},   {"OX", "gl"},   {"OY", "fo"},   {"OZ", "dk"},   {"P2", "pg"},
    {"P4", "aw"},   {"P5", "kp"},   {"PA", "nl"},   {"PJ2", "cw"},  {"PJ4", "bq"},  {"PJ7", "sx"},
    {"PY", "br"},   {"PZ", "sr"},   {"S0", "eh"},   {"S2", "bd"},   {"S5", "si"},   {"S7", "sc"},
    {"S9", "st"},   {"SM", "se"},   {"SP", "pl"},   {"ST", "sd"},   {"SU", "eg"},   {"SV", "gr"},
    {"SV5", "gr"},  {"SV9", "gr"},  {"T2", "tv"},   {"T30", "ki"},  {"T31", "ki"},  {"T32", "ki"},
    {"T5", "so"},   {"T7", "sm"},   {"T8", "pw"},   {"TA", "tr"},   {"TF", "is"},   {"TG", "gt"},
    {"TI", "cr"},   {"TJ", "cm"},   {"TK", "fr"},   {"TL", "cf"},   {"TN", "cg"},   {"TR", "ga"},
    {"TT", "td"},   {"TU", "ci"},   {"TY", "bj"},   {"TZ", "ml"},   {"UA", "ru"},   {"UA2", "ru"},
    {"UA9", "ru"},  {"UK", "uz"},   {"UN", "kz"},   {"UR", "ua"},   {"V2", "ag"},   {"V3", "bz"},
    {"V4", "kn"},   {"V5", "na"},   {"V6", "fm"},   {"V7", "mh"},   {"V8", "bn"},   {"VE", "ca"},
    {"VK", "au"},   {"VK9C", "cc"}, {"VK9N", "nf"}, {"VK9X", "cx"}, {"VP2E", "ai"}, {"VP2M", "ms"},
    {"VP2V", "vg"}, {"VP5", "tc"},  {"VP6", "pn"},  {"VP8", "fk"},  {"VP9", "bm"},  {"VQ9", "io"},
    {"VR", "hk"},   {"VU", "in"},   {"XE", "mx"},   {"XT", "bf"},   {"XU", "kh"},   {"XW", "la"},
    {"XX9", "mo"},  {"XZ", "mm"},   {"YA", "af"},   {"YB", "id"},   {"YI", "iq"},   {"YJ", "vu"},
    {"YK", "sy"},   {"YL", "lv"},   {"YN", "ni"},   {"YO", "ro"},   {"YS", "sv"},   {"YU", "rs"},
    {"YV", "ve"},   {"Z2", "zw"},   {"Z3", "mk"},   {"Z6", "xk"},   {"Z8", "ss"},   {"ZA", "al"},
    {"ZB", "gi"},   {"ZD7", "sh"},  {"ZD8", "sh"},  {"ZD9", "sh"},  {"ZF", "ky"},   {"ZK3", "tk"},
    {"ZL", "nz"},   {"ZP", "py"},   {"ZS", "za"},   {"KG4", "cu"},  {"KH9", "um"},  {"KH1", "um"},
    {"IT9", "it"},  {"IG9", "it"},  {"TA1", "tr"},  {"GM/s", "gb"}, {"JW/b", "sj"},
};

// Main countries in cty.dat form, positions of their capitals.
constexpr std::string_view kBuiltInCty = R"(United States of America: 05: 08: NA: 38.90: 77.04: 5.0: K:
    AA,AB,AC,AD,AE,AF,AG,AI,AJ,AK,K,N,W;
Alaska: 01: 01: NA: 58.30: 134.42: 9.0: KL:
    AL,KL,NL,WL;
Hawaii: 31: 61: OC: 21.31: 157.86: 10.0: KH6:
    AH6,AH7,KH6,KH7,NH6,NH7,WH6,WH7;
Puerto Rico: 08: 11: NA: 18.47: 66.11: 4.0: KP4:
    KP3,KP4,NP3,NP4,WP3,WP4;
Canada: 05: 09: NA: 45.42: 75.70: 5.0: VE:
    CF,CG,CH,CI,CJ,CK,CY,CZ,VA,VB,VC,VD,VE,VF,VG,VO,VX,VY,XJ,XK,XL,XM,XN,XO;
Mexico: 06: 10: NA: 19.43: 99.13: 6.0: XE:
    4A,4B,4C,6D,6E,6F,6G,6H,6I,6J,XA,XB,XC,XD,XE,XF,XG,XH,XI;
Fed. Rep. of Germany: 14: 28: EU: 52.5: -13.4: -1.0: DL:
    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;
England: 14: 27: EU: 51.51: 0.13: 0.0: G:
    2E,G,M;
Scotland: 14: 27: EU: 55.95: 3.19: 0.0: GM:
    2M,GM,MM;
Wales: 14: 27: EU: 51.48: 3.18: 0.0: GW:
    2W,GW,MW;
Northern Ireland: 14: 27: EU: 54.60: 5.93: 0.0: GI:
    2I,GI,MI;
Ireland: 14: 27: EU: 53.35: 6.26: 0.0: EI:
    EI,EJ;
France: 14: 27: EU: 48.86: -2.35: -1.0: F:
    F,TM;
Spain: 14: 37: EU: 40.42: 3.70: -1.0: EA:
    AM,AN,AO,EA,EB,EC,ED,EE,EF,EG,EH;
Canary Islands: 33: 36: AF: 28.10: 15.43: 0.0: EA8:
    EA8,EB8,EC8,ED8,EE8,EF8,EG8,EH8;
Portugal: 14: 37: EU: 38.72: 9.14: 0.0: CT:
    CQ,CR,CS,CT;
Italy: 15: 28: EU: 41.90: -12.50: -1.0: I:
    I;
Switzerland: 14: 28: EU: 46.95: -7.45: -1.0: HB:
    HB,HE;
Austria: 15: 28: EU: 48.21: -16.37: -1.0: OE:
    OE;
Netherlands: 14: 27: EU: 52.37: -4.90: -1.0: PA:
    PA,PB,PC,PD,PE,PF,PG,PH,PI;
Belgium: 14: 27: EU: 50.85: -4.35: -1.0: ON:
    ON,OO,OP,OQ,OR,OS,OT;
Denmark: 14: 18: EU: 55.68: -12.57: -1.0: OZ:
    5P,5Q,OU,OV,OW,OZ;
Sweden: 14: 18: EU: 59.33: -18.07: -1.0: SM:
    7S,8S,SA,SB,SC,SD,SE,SF,SG,SH,SI,SJ,SK,SL,SM;
Norway: 14: 18: EU: 59.91: -10.75: -1.0: LA:
    LA,LB,LC,LD,LE,LF,LG,LH,LI,LJ,LK,LL,LM,LN;
Finland: 15: 18: EU: 60.17: -24.94: -2.0: OH:
    OF,OG,OH,OI,OJ;
Poland: 15: 28: EU: 52.23: -21.01: -1.0: SP:
    3Z,HF,SN,SO,SP,SQ,SR;
Czech Republic: 15: 28: EU: 50.08: -14.42: -1.0: OK:
    OK,OL;
Hungary: 15: 28: EU: 47.50: -19.04: -1.0: HA:
    HA,HG;
Greece: 20: 28: EU: 37.98: -23.73: -2.0: SV:
    J4,SV,SW,SX,SY,SZ;
European Russia: 16: 29: EU: 55.75: -37.62: -3.0: UA:
    R,UA,UB,UC,UD,UE,UF,UG,UH,UI;
Asiatic Russia: 17: 30: AS: 55.03: -82.92: -7.0: UA9:
    R0,R9,RA0,RA9,UA0,UA9;
Ukraine: 16: 29: EU: 50.45: -30.52: -2.0: UR:
    EM,EN,EO,UR,US,UT,UU,UV,UW,UX,UY,UZ;
Israel: 20: 39: AS: 31.77: -35.21: -2.0: 4X:
    4X,4Z;
India: 22: 41: AS: 28.61: -77.21: -5.5: VU:
    8T,8U,8V,8W,8X,8Y,AT,AU,AV,AW,VT,VU,VV,VW;
China: 24: 44: AS: 39.90: -116.40: -8.0: BY:
    B;
Taiwan: 24: 44: AS: 25.03: -121.56: -8.0: BV:
    BM,BN,BO,BP,BQ,BU,BV,BW,BX;
Japan: 25: 45: AS: 35.68: -139.77: -9.0: JA:
    7J,7K,7L,7M,7N,8J,8K,8L,8M,8N,JA,JB,JC,JD,JE,JF,JG,JH,JI,JJ,JK,JL,JM,JN,JO,JP,JQ,JR,JS;
Australia: 30: 59: OC: -35.28: -149.13: -10.0: VK:
    AX,VH,VI,VJ,VK,VL,VM,VN,VZ;
New Zealand: 32: 60: OC: -41.29: -174.78: -12.0: ZL:
    ZL,ZM;
Brazil: 11: 15: SA: -15.79: 47.88: 3.0: PY:
    PP,PQ,PR,PS,PT,PU,PV,PW,PX,PY,ZV,ZW,ZX,ZY,ZZ;
Argentina: 13: 14: SA: -34.60: 58.38: 3.0: LU:
    AY,AZ,LO,LP,LQ,LR,LS,LT,LU,LV,LW;
South Africa: 38: 57: AF: -25.75: -28.19: -2.0: ZS:
    H5,S8,V9,ZR,ZS,ZT,ZU;
)";


// What one table line shows after its ranges: an entity with its own facts,
// or with the facts a zone override gives some of its prefixes.
struct Facts {
    std::string name;
    std::string code;
    std::string itu;
    std::string cq;
    std::string continent;
    std::string latitude;
    std::string longitude;
    auto key() const { return std::make_tuple(name, code, itu, cq, continent, latitude, longitude); }
};

struct CtyPrefix {
    std::string text;
    std::size_t entity = 0;
    std::size_t color = 0;  // its override's colour, or its entity's
};

struct Parsed {
    std::vector<Facts> colors;
    std::vector<std::size_t> entityColor;  // an entity's own facts
    std::vector<CtyPrefix> prefixes;       // file order
    std::size_t skipped = 0;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isPrefixChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// A zone as a plain number ("05" -> "5"); "" when it is none.
std::string zoneText(std::string_view text)
{
    text = trim(text);
    if (text.empty() || text.size() > 3) return "";
    for (char c : text) {
        if (c < '0' || c > '9') return "";
    }
    return std::to_string(std::stoi(std::string(text)));
}

bool isZero(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

// Signed decimal degrees such as "-12.43" as the table's text, the sign
// turned when flip is set (cty.dat counts longitude west positive); "" when
// the text is no number.
std::string degreesText(std::string_view text, bool flip)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool seenDigit = false;
    bool seenPoint = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return "";
        }
    }
    if (!seenDigit) return "";
    std::string result;
    if (negative != flip && !isZero(text)) result = "-";
    result += text;
    return result;
}

bool isContinent(std::string_view code)
{
    for (std::string_view known : {"NA", "SA", "OC", "AF", "AS", "EU", "AN"}) {
        if (code == known) return true;
    }
    return false;
}

// Upper case, without the table's marker characters, trimmed. The United
// States go by "USA": the label rules compare the country name with it.
std::string entityName(std::string_view text, std::string_view primary)
{
    if (primary == "K") return "USA";
    std::string name;
    for (char c : text) {
        if (std::string_view("[]!@#$%").find(c) != std::string_view::npos) c = ' ';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name.push_back(c);
    }
    return std::string(trim(name));
}

// One prefix entry: its characters up to the first override mark, then the
// marks "(cq)", "[itu]", "<lat/long>", "{continent}" and "~utc offset~"
// applied to a copy of the entity's facts. "" and *problem when a mark is
// open or its value no number.
std::string splitEntry(std::string_view entry, Facts& facts, std::string* problem)
{
    std::size_t i = 0;
    while (i < entry.size() && std::string_view("([<{~").find(entry[i]) == std::string_view::npos) ++i;
    std::string base(entry.substr(0, i));
    while (i < entry.size()) {
        char open = entry[i];
        char close = 0;
        switch (open) {
        case '(': close = ')'; break;
        case '[': close = ']'; break;
        case '<': close = '>'; break;
        case '{': close = '}'; break;
        case '~': close = '~'; break;
        default: *problem = "text after its override marks"; return "";
        }
        std::size_t end = entry.find(close, i + 1);
        if (end == std::string_view::npos) {
            *problem = std::string("an unclosed \"") + open + "\"";
            return "";
        }
        std::string_view value = entry.substr(i + 1, end - i - 1);
        i = end + 1;
        switch (open) {
        case '(':
            facts.cq = zoneText(value);
            if (facts.cq.empty()) *problem = "a CQ zone that is no number";
            break;
        case '[':
            facts.itu = zoneText(value);
            if (facts.itu.empty()) *problem = "an ITU zone that is no number";
            break;
        case '<': {
            std::size_t slash = value.find('/');
            if (slash != std::string_view::npos) {
                facts.latitude = degreesText(value.substr(0, slash), false);
                facts.longitude = degreesText(value.substr(slash + 1), true);
            }
            if (slash == std::string_view::npos || facts.latitude.empty() || facts.longitude.empty()) {
                *problem = "a position that is no latitude/longitude";
            }
            break;
        }
        case '{':
            facts.continent = std::string(trim(value));
            if (!isContinent(facts.continent)) *problem = "an unknown continent";
            break;
        default:
            // The UTC offset has no column in the table.
            break;
        }
        if (!problem->empty()) return "";
    }
    return base;
}

std::optional<Parsed> parseCty(std::string_view text, std::string* error)
{
    Parsed parsed;
    std::set<std::string> taken;
    std::map<decltype(Facts().key()), std::size_t> colorOf;
    auto colorFor = [&](const Facts& facts) {
        auto found = colorOf.find(facts.key());
        if (found != colorOf.end()) return found->second;
        parsed.colors.push_back(facts);
        std::size_t color = parsed.colors.size() - 1;
        colorOf.emplace(parsed.colors.back().key(), color);
        return color;
    };

    std::size_t pos = 0;
    for (std::size_t number = 1;; ++number) {
        while (pos < text.size() && isSpace(text[pos])) ++pos;
        if (pos >= text.size()) break;
        auto fail = [&](const std::string& what) {
            if (error) *error = "cty.dat entity " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };

        std::array<std::string_view, 8> fields;
        for (std::string_view& field : fields) {
            std::size_t colon = text.find(':', pos);
            std::size_t lineEnd = text.find('\n', pos);
            if (colon == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < colon)) {
                return fail("header has fewer than 8 fields");
            }
            field = trim(text.substr(pos, colon - pos));
            pos = colon + 1;
        }
        std::size_t end = text.find(';', pos);
        if (end == std::string_view::npos) return fail("no \";\" ends its prefixes");
        std::string_view list = text.substr(pos, end - pos);
        pos = end + 1;

        // "*" marks an entity only one award counts; its prefixes are as
        // good as any other's.
        std::string_view primary = fields[7];
        if (!primary.empty() && primary.front() == '*') primary.remove_prefix(1);

        Facts own;
        own.name = entityName(fields[0], primary);
        if (own.name.empty()) own.name = std::string(primary);
        own.code = CountryCodeFor(primary);
        own.cq = zoneText(fields[1]);
        own.itu = zoneText(fields[2]);
        own.continent = entityName(fields[3], "");
        own.latitude = degreesText(fields[4], false);
        own.longitude = degreesText(fields[5], true);
        if (own.name.empty() || own.cq.empty() || own.itu.empty() || own.latitude.empty() ||
            own.longitude.empty()) {
            return fail("(" + std::string(fields[0]) + ") is no entity: zones or position are not numbers");
        }
        if (!isContinent(own.continent)) {
            return fail("(" + std::string(fields[0]) + ") is no entity: unknown continent " + own.continent);
        }
        const std::size_t entity = parsed.entityColor.size();
        parsed.entityColor.push_back(colorFor(own));

        for (std::size_t start = 0; start <= list.size();) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string_view::npos) comma = list.size();
            std::string_view entry = trim(list.substr(start, comma - start));
            start = comma + 1;
            if (entry.empty()) continue;
            // Whole callsigns cannot be told apart by a five-character scan.
            if (entry.front() == '=') {
                ++parsed.skipped;
                continue;
            }
            Facts facts = own;
            std::string problem;
            std::string base = splitEntry(entry, facts, &problem);
            if (!problem.empty()) {
                return fail("(" + std::string(fields[0]) + ") entry \"" + std::string(entry) + "\" has " + problem);
            }
            // A prefix already given to an earlier entity stays there.
            if (base.empty() || base.size() > kMaxPrefixLength ||
                !std::all_of(base.begin(), base.end(), isPrefixChar) || !taken.insert(base).second) {
                ++parsed.skipped;
                continue;
            }
            parsed.prefixes.push_back({std::move(base), entity, colorFor(facts)});
        }
    }
    return parsed;
}

// The prefixes sorted, each with its proper prefixes among them.
struct PrefixTree {
    std::vector<std::string> prefixes;  // byte order
    std::vector<std::size_t> entity;
    std::vector<std::size_t> ownColor;
    std::vector<std::size_t> fileOrder;
    std::vector<std::vector<std::size_t>> ancestors;  // longest first
    std::map<std::string, std::size_t> index;
};

PrefixTree makeTree(const Parsed& parsed)
{
    std::vector<std::size_t> order(parsed.prefixes.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return parsed.prefixes[a].text < parsed.prefixes[b].text; });
    PrefixTree tree;
    for (std::size_t k : order) {
        tree.index.emplace(parsed.prefixes[k].text, tree.prefixes.size());
        tree.prefixes.push_back(parsed.prefixes[k].text);
        tree.entity.push_back(parsed.prefixes[k].entity);
        tree.ownColor.push_back(parsed.prefixes[k].color);
        tree.fileOrder.push_back(k);
    }
    tree.ancestors.resize(tree.prefixes.size());
    for (std::size_t i = 0; i < tree.prefixes.size(); ++i) {
        for (std::size_t length = tree.prefixes[i].size() - 1; length >= 1; --length) {
            auto found = tree.index.find(tree.prefixes[i].substr(0, length));
            if (found != tree.index.end()) tree.ancestors[i].push_back(found->second);
        }
    }
    return tree;
}

char nextPrefixChar(char c)
{
    if (c == '9') return 'A';
    return static_cast<char>(c + 1);
}

// Nothing lies between a's callsigns and b's: the same length, and b's last
// character follows a's.
bool adjacent(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && a.back() != 'Z' && a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0 &&
           nextPrefixChar(a.back()) == b.back();
}

// One table line: the range from prefix first to prefix last (tree
// indexes), shown in colour.
struct Line {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t color = 0;
};

// The fewest strokes that paint a colour sequence (no two neighbours alike),
// by interval dynamic programming: cost(i, j) is the strokes for items i..j;
// either j gets a stroke of its own on top of i..j-1, or the stroke of an
// earlier item k of j's colour is stretched to j and k+1..j-1 painted over it.
class StrokePainter {
public:
    // The stroke count alone. An item whose colour occurs nowhere else costs
    // exactly one stroke painted on top of the rest, so such items are taken
    // out (and neighbours that meet merged) before the quadratic search.
    std::size_t Count(std::vector<std::size_t> s)
    {
        std::size_t single = 0;
        for (bool changed = true; changed;) {
            changed = false;
            std::map<std::size_t, std::size_t> occurrences;
            for (std::size_t c : s) ++occurrences[c];
            std::vector<std::size_t> kept;
            for (std::size_t c : s) {
                if (occurrences[c] == 1) {
                    ++single;
                    changed = true;
                } else if (kept.empty() || kept.back() != c) {
                    kept.push_back(c);
                } else {
                    changed = true;
                }
            }
            s = std::move(kept);
        }
        return single + Cost(s);
    }

    // The strokes in painting order: {first item, last item, colour}.
    std::vector<std::array<std::size_t, 3>> Strokes(const std::vector<std::size_t>& s);

private:
    std::size_t Cost(const std::vector<std::size_t>& s)
    {
        const std::size_t m = s.size();
        if (m == 0) return 0;
        cost_.assign(m * m, 0);
        via_.assign(m * m, kNone);
        std::map<std::size_t, std::vector<std::size_t>> positions;
        for (std::size_t i = 0; i < m; ++i) positions[s[i]].push_back(i);
        for (std::size_t length = 1; length <= m; ++length) {
            for (std::size_t i = 0; i + length <= m; ++i) {
                std::size_t j = i + length - 1;
                if (length == 1) {
                    cost_[at(m, i, j)] = 1;
                    continue;
                }
                std::uint32_t best = cost_[at(m, i, j - 1)] + 1;
                std::size_t bestVia = kNone;
                const std::vector<std::size_t>& same = positions[s[j]];
                for (auto k = std::lower_bound(same.begin(), same.end(), i); k != same.end() && *k < j; ++k) {
                    std::uint32_t value = cost_[at(m, i, *k)] + (*k + 1 <= j - 1 ? cost_[at(m, *k + 1, j - 1)] : 0);
                    if (value < best) {
                        best = value;
                        bestVia = *k;
                    }
                }
                cost_[at(m, i, j)] = best;
                via_[at(m, i, j)] = bestVia;
            }
        }
        return cost_[at(m, 0, m - 1)];
    }

    static std::size_t at(std::size_t m, std::size_t i, std::size_t j) { return i * m + j; }

    std::vector<std::uint32_t> cost_;
    std::vector<std::size_t> via_;
};

std::vector<std::array<std::size_t, 3>> StrokePainter::Strokes(const std::vector<std::size_t>& s)
{
    std::vector<std::array<std::size_t, 3>> strokes;
    if (s.empty()) return strokes;
    Cost(s);
    const std::size_t m = s.size();
    // Paints i..j; returns the stroke that shows at j. Recursion depth is
    // at most m.
    auto paint = [&](auto& self, std::size_t i, std::size_t j) -> std::size_t {
        std::size_t k = via_[at(m, i, j)];
        if (k == kNone) {
            if (i < j) self(self, i, j - 1);
            strokes.push_back({j, j, s[j]});
            return strokes.size() - 1;
        }
        std::size_t stroke = self(self, i, k);
        strokes[stroke][1] = j;
        if (k + 1 <= j - 1) self(self, k + 1, j - 1);
        return stroke;
    };
    paint(paint, 0, m - 1);
    return strokes;
}

// The lines for the selected prefixes in their colours, in file order (see
// the file comment).
std::vector<Line> layoutLines(const PrefixTree& tree, const std::vector<bool>& selected,
                              const std::vector<std::size_t>& color)
{
    const std::size_t n = tree.prefixes.size();
    std::vector<std::size_t> depth(n, 0);
    std::vector<std::size_t> openRun(n, kNone);  // per parent: the run its last child extended
    struct Run {
        Line line;
        std::size_t depth = 0;
    };
    std::vector<Run> runs;
    std::vector<Line> rootRuns;
    for (std::size_t i = 0; i < n; ++i) {
        if (!selected[i]) continue;
        std::size_t parent = kNone;
        for (std::size_t ancestor : tree.ancestors[i]) {
            if (selected[ancestor]) {
                parent = ancestor;
                break;
            }
        }
        if (parent == kNone) {
            depth[i] = 1;
            if (!rootRuns.empty() && rootRuns.back().color == color[i]) {
                rootRuns.back().last = i;
            } else {
                rootRuns.push_back({i, i, color[i]});
            }
            continue;
        }
        depth[i] = depth[parent] + 1;
        if (color[i] == color[parent]) {
            openRun[parent] = kNone;
            continue;
        }
        std::size_t open = openRun[parent];
        if (open != kNone && runs[open].line.color == color[i] &&
            adjacent(tree.prefixes[runs[open].line.last], tree.prefixes[i])) {
            runs[open].line.last = i;
            continue;
        }
        openRun[parent] = runs.size();
        runs.push_back({{i, i, color[i]}, depth[i]});
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.depth > b.depth; });

    std::vector<Line> lines;
    lines.reserve(runs.size() + rootRuns.size());
    for (const Run& run : runs) lines.push_back(run.line);
    if (rootRuns.size() > kMaxPaintedRuns) {
        lines.insert(lines.end(), rootRuns.begin(), rootRuns.end());
        return lines;
    }
    std::vector<std::size_t> colors;
    for (const Line& run : rootRuns) colors.push_back(run.color);
    std::vector<std::array<std::size_t, 3>> strokes = StrokePainter().Strokes(colors);
    // Painted last, listed first.
    for (auto stroke = strokes.rbegin(); stroke != strokes.rend(); ++stroke) {
        lines.push_back({rootRuns[(*stroke)[0]].first, rootRuns[(*stroke)[1]].last, (*stroke)[2]});
    }
    return lines;
}

// The number of lines layoutLines gives, counted without building them: the
// budget search asks for it after every change. The root's strokes are
// worked out again only when its sequence of runs changed.
class LineCounter {
public:
    explicit LineCounter(const PrefixTree& tree)
        : tree_(tree), stamp_(tree.prefixes.size(), 0), openLast_(tree.prefixes.size(), kNone),
          openColor_(tree.prefixes.size(), kNone)
    {
    }

    std::size_t Count(const std::vector<bool>& selected, const std::vector<std::size_t>& color)
    {
        ++generation_;
        std::size_t lines = 0;
        rootColors_.clear();
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (!selected[i]) continue;
            std::size_t parent = kNone;
            for (std::size_t ancestor : tree_.ancestors[i]) {
                if (selected[ancestor]) {
                    parent = ancestor;
                    break;
                }
            }
            if (parent == kNone) {
                if (rootColors_.empty() || rootColors_.back() != color[i]) rootColors_.push_back(color[i]);
                continue;
            }
            bool open = stamp_[parent] == generation_ && openLast_[parent] != kNone;
            stamp_[parent] = generation_;
            if (color[i] == color[parent]) {
                openLast_[parent] = kNone;
            } else if (open && openColor_[parent] == color[i] &&
                       adjacent(tree_.prefixes[openLast_[parent]], tree_.prefixes[i])) {
                openLast_[parent] = i;
            } else {
                openLast_[parent] = i;
                openColor_[parent] = color[i];
                ++lines;
            }
        }
        return lines + rootLines();
    }

private:
    std::size_t rootLines()
    {
        if (rootColors_.size() > kMaxPaintedRuns) return rootColors_.size();
        auto known = rootCosts_.find(rootColors_);
        if (known != rootCosts_.end()) return known->second;
        if (rootCosts_.size() >= 64) rootCosts_.clear();
        std::size_t cost = painter_.Count(rootColors_);
        rootCosts_.emplace(rootColors_, cost);
        return cost;
    }

    const PrefixTree& tree_;
    std::uint32_t generation_ = 0;
    std::vector<std::uint32_t> stamp_;  // openLast_ and openColor_ hold for this count
    std::vector<std::size_t> openLast_;
    std::vector<std::size_t> openColor_;
    std::vector<std::size_t> rootColors_;
    std::map<std::vector<std::size_t>, std::size_t> rootCosts_;
    StrokePainter painter_;
};

std::string padded(const std::string& text, char fill)
{
    std::string result = text;
    result.resize(kRangeWidth, fill);
    return result;
}

std::string factsTail(const Facts& facts)
{
    return facts.name + "[" + facts.code + "!" + facts.itu + "@" + facts.cq + "#" + facts.continent + "$" +
           facts.latitude + "%" + facts.longitude + "]";
}

// Picks the prefixes and colours that fit the line budget (see the file
// comment); fills selected and color.
void fitBudget(const Parsed& parsed, const PrefixTree& tree, std::vector<bool>& selected,
               std::vector<std::size_t>& color)
{
    const std::size_t n = tree.prefixes.size();
    selected.assign(n, true);
    color.resize(n);
    for (std::size_t i = 0; i < n; ++i) color[i] = parsed.entityColor[tree.entity[i]];
    LineCounter counter(tree);
    auto lineCount = [&] { return counter.Count(selected, color); };

    // Segments: a prefix whose parent is of another entity heads one; its
    // entity's descendants below it belong to it.
    std::vector<std::size_t> head(n, kNone);
    std::vector<std::vector<std::size_t>> members(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t parent = tree.ancestors[i].empty() ? kNone : tree.ancestors[i].front();
        head[i] = parent != kNone && tree.entity[parent] == tree.entity[i] ? head[parent] : i;
        members[head[i]].push_back(i);
    }
    std::vector<std::size_t> heads;
    std::vector<std::size_t> keeper(parsed.entityColor.size(), kNone);  // each entity's biggest segment
    for (std::size_t i = 0; i < n; ++i) {
        if (head[i] != i) continue;
        heads.push_back(i);
        std::size_t& best = keeper[tree.entity[i]];
        if (best == kNone || members[i].size() > members[best].size() ||
            (members[i].size() == members[best].size() && tree.fileOrder[i] < tree.fileOrder[best])) {
            best = i;
        }
    }
    // Least loss first. Segments under a shorter prefix go before those at
    // the root: their callsigns then fall to the entity of that shorter
    // prefix, where a root prefix's would fall to an unrelated neighbour or
    // to none. Then other segments before an entity's last one, smaller
    // before bigger, longer prefixes (fewer callsigns) before shorter, later
    // in the file before earlier.
    std::stable_sort(heads.begin(), heads.end(), [&](std::size_t a, std::size_t b) {
        bool rootA = tree.ancestors[a].empty();
        bool rootB = tree.ancestors[b].empty();
        if (rootA != rootB) return rootB;
        bool keepA = keeper[tree.entity[a]] == a;
        bool keepB = keeper[tree.entity[b]] == b;
        if (keepA != keepB) return keepB;
        if (members[a].size() != members[b].size()) return members[a].size() < members[b].size();
        std::size_t lengthA = tree.prefixes[a].size();
        std::size_t lengthB = tree.prefixes[b].size();
        if (lengthA != lengthB) return lengthA > lengthB;
        return tree.fileOrder[a] > tree.fileOrder[b];
    });
    auto setSegment = [&](std::size_t h, bool on) {
        for (std::size_t i : members[h]) selected[i] = on;
    };

    // Leave segments out, least loss first, where that saves lines; leaving
    // one out can make another's removal pay, hence the further passes.
    std::vector<bool> isRemoved(n, false);
    std::vector<std::size_t> removed;
    std::size_t lines = lineCount();
    for (bool progress = true; lines > kMaxCountryLines && progress;) {
        progress = false;
        for (std::size_t h : heads) {
            if (lines <= kMaxCountryLines) break;
            if (isRemoved[h]) continue;
            setSegment(h, false);
            std::size_t fewer = lineCount();
            if (fewer < lines) {
                lines = fewer;
                isRemoved[h] = true;
                removed.push_back(h);
                progress = true;
            } else {
                setSegment(h, true);
            }
        }
    }
    // A last removal may have saved more than needed: take back what fits,
    // the most valuable first.
    constexpr std::size_t kMaxMisses = 32;
    std::size_t misses = 0;
    for (auto h = removed.rbegin(); h != removed.rend() && lines < kMaxCountryLines && misses < kMaxMisses; ++h) {
        setSegment(*h, true);
        std::size_t more = lineCount();
        if (more <= kMaxCountryLines) {
            lines = more;
        } else {
            setSegment(*h, false);
            ++misses;
        }
    }

    // Zone overrides, largest group first, while lines remain.
    std::map<std::size_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < n; ++i) {
        if (selected[i] && tree.ownColor[i] != color[i]) groups[tree.ownColor[i]].push_back(i);
    }
    std::vector<std::vector<std::size_t>> ordered;
    for (auto& [groupColor, group] : groups) ordered.push_back(std::move(group));
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    misses = 0;
    for (const std::vector<std::size_t>& group : ordered) {
        if (lines >= kMaxCountryLines || misses >= kMaxMisses) break;
        for (std::size_t i : group) color[i] = tree.ownColor[i];
        std::size_t more = lineCount();
        if (more <= kMaxCountryLines) {
            lines = more;
        } else {
            for (std::size_t i : group) color[i] = parsed.entityColor[tree.entity[i]];
            ++misses;
        }
    }
}

std::optional<CountryTableBuild> buildTable(const Parsed& parsed, std::string* error)
{
    PrefixTree tree = makeTree(parsed);
    const std::size_t n = tree.prefixes.size();
    std::vector<bool> selected;
    std::vector<std::size_t> color;
    fitBudget(parsed, tree, selected, color);

    CountryTableBuild build;
    build.skippedEntries = parsed.skipped;
    for (const Line& line : layoutLines(tree, selected, color)) {
        build.lines.push_back(padded(tree.prefixes[line.first], ' ') + padded(tree.prefixes[line.last], 'Z') +
                              factsTail(parsed.colors[line.color]));
    }
    if (build.lines.size() > kMaxCountryLines) {
        if (error) *error = "country table check: " + std::to_string(build.lines.size()) + " lines";
        return std::nullopt;
    }

    // Every prefix, kept or not, through the real scan: a callsign made of
    // it and a few tails whose longest prefix it stays.
    wexonda::LookupState state;
    state.CountryTable = build.lines;
    wexonda::SplitCountryTable(state);
    auto longestPrefix = [&](const std::string& call) {
        for (std::size_t length = std::min(call.size(), kMaxPrefixLength); length >= 1; --length) {
            auto found = tree.index.find(call.substr(0, length));
            if (found != tree.index.end()) return found->second;
        }
        return kNone;
    };
    auto nameOfEntity = [&](std::size_t i) -> const std::string& {
        return parsed.colors[parsed.entityColor[tree.entity[i]]].name;
    };
    std::set<std::size_t> entities;
    for (std::size_t i = 0; i < n; ++i) {
        const Facts& entity = parsed.colors[parsed.entityColor[tree.entity[i]]];
        const Facts& shown = parsed.colors[color[i]];
        bool own = true;
        bool ownOrShorter = true;
        for (const char* tail : {"", "1AB", "ZZZ"}) {
            std::string call = tree.prefixes[i] + tail;
            if (longestPrefix(call) != i) continue;
            std::string name = wexonda::LookupCountry(state, call);
            if (selected[i] && (name != shown.name || state.CountryCode != shown.code || state.ITU != shown.itu ||
                                state.CQ != shown.cq || state.Continent != shown.continent ||
                                state.cLat != shown.latitude || state.cLong != shown.longitude)) {
                if (error) {
                    *error = "country table check: " + call + " gives " + name + ", not " + shown.name;
                }
                return std::nullopt;
            }
            if (name == entity.name) continue;
            own = false;
            ownOrShorter = ownOrShorter && std::any_of(tree.ancestors[i].begin(), tree.ancestors[i].end(),
                                                       [&](std::size_t a) { return name == nameOfEntity(a); });
        }
        ++build.checkedPrefixes;
        if (own) {
            ++build.resolvedPrefixes;
        } else if (ownOrShorter) {
            ++build.shorterPrefixes;
        }
        if (selected[i]) {
            build.prefixes.emplace_back(tree.prefixes[i], entity.name);
            entities.insert(tree.entity[i]);
        } else {
            ++build.droppedPrefixes;
        }
    }
    build.entities = entities.size();
    return build;
}

}  // namespace

std::string CountryCodeFor(std::string_view primaryPrefix)
{
    for (const auto& [prefix, code] : kCountryCodes) {
        if (prefix == primaryPrefix) return std::string(code);
    }
    return "";
}

std::optional<CountryTableBuild> ConvertCtyDat(std::string_view text, std::string* error)
{
    std::optional<Parsed> parsed = parseCty(text, error);
    if (!parsed) return std::nullopt;
    if (parsed->prefixes.empty()) {
        if (error) *error = "cty.dat holds no usable prefix";
        return std::nullopt;
    }
    return buildTable(*parsed, error);
}

CountryTableBuild BuiltInCountryTable()
{
    std::string error;
    std::optional<CountryTableBuild> build = ConvertCtyDat(kBuiltInCty, &error);
    // The built-in text is fixed and converts (the tests make sure).
    return build ? std::move(*build) : CountryTableBuild{};
}

CountryTableBuild MakeCountryTable(const std::filesystem::path& ctyFile, std::string* source, std::string* warning)
{
    std::filesystem::path file = ctyFile;
    std::error_code ignored;
    if (file.empty()) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(kDefaultCtyDat), ignored)) {
            if (source) *source = "built-in table";
            return BuiltInCountryTable();
        }
        file = std::filesystem::path(kDefaultCtyDat);
    }
    std::string error;
    platform::FileRead text = platform::ReadWholeFile(file);
    if (text) {
        std::optional<CountryTableBuild> build = ConvertCtyDat(text.Bytes(), &error);
        if (build) {
            if (source) *source = file.string();
            return std::move(*build);
        }
    } else {
        error = "cannot read the file";
    }
    if (warning) *warning = file.string() + ": " + error + "; the built-in country table is used instead";
    if (source) *source = "built-in table";
    return BuiltInCountryTable();
}

bool WriteCountryTable(const std::filesystem::path& file, const std::vector<std::string>& lines, std::string* error)
{
    if (lines.size() > kMaxCountryLines) {
        if (error) *error = "country table has more than 500 lines";
        return false;
    }
    std::string text;
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos) {
            if (error) *error = "country table line holds a line end";
            return false;
        }
        text += line;
        text += "\r\n";
    }
    return WriteBytesAtomically(file, text, error);
}

}  // namespace mkdb
