// The country table builder: cty.dat to range lines laid out for the lookup's
// prefix scan, checked through that scan before anything is written.
//
// Layout. Every range line's last prefix is padded with "Z", so a line holds
// every callsign that begins with one of its prefixes, at every prefix length
// the scan tries; the scan's first tried length (five characters) then
// decides every callsign that begins with a table prefix, and the table acts
// as a first-match list of ranges. Prefixes form a tree (a prefix's parent is
// its longest proper prefix in the table). Each node's children, in byte
// order, are merged into runs of one entity: under the root any neighbours
// (what lies between them belongs to no prefix), under a prefix only children
// with nothing between them (otherwise the parent's own callsigns would fall
// into the run); a child of its parent's entity needs no line. Lines of deeper
// runs come first, so the deepest range holding a callsign, that of its
// longest prefix, wins.
#include "tools/mkdb/country_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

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

struct Entity {
    std::string primary;  // cty.dat's primary prefix
    std::string name;
    std::string code;
    std::string itu;
    std::string cq;
    std::string continent;
    std::string latitude;
    std::string longitude;
};

struct Parsed {
    std::vector<Entity> entities;
    // Usable prefixes in file order with their entity.
    std::vector<std::pair<std::string, std::size_t>> prefixes;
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
    if (text.empty() || text.size() > 3) return "";
    for (char c : text) {
        if (c < '0' || c > '9') return "";
    }
    return std::to_string(std::stoi(std::string(text)));
}

// Signed decimal degrees such as "-12.43"; the sign kept apart.
bool splitDegrees(std::string_view text, bool& negative, std::string_view& digits)
{
    negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    digits = text;
    bool seenDigit = false;
    bool seenPoint = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return false;
        }
    }
    return seenDigit;
}

bool isZero(std::string_view digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

std::string degreesText(bool negative, std::string_view digits)
{
    std::string text;
    if (negative && !isZero(digits)) text = "-";
    text += digits;
    return text;
}

// Upper case, without the table's marker characters, trimmed.
std::string entityName(std::string_view text)
{
    std::string name;
    for (char c : text) {
        if (std::string_view("[]!@#$%").find(c) != std::string_view::npos) c = ' ';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        name.push_back(c);
    }
    return std::string(trim(name));
}

std::optional<Parsed> parseCty(std::string_view text, std::string* error)
{
    Parsed parsed;
    std::set<std::string> taken;
    std::size_t pos = 0;
    for (std::size_t number = 1;; ++number) {
        while (pos < text.size() && isSpace(text[pos])) ++pos;
        if (pos >= text.size()) break;

        std::array<std::string_view, 8> fields;
        for (std::string_view& field : fields) {
            std::size_t colon = text.find(':', pos);
            std::size_t lineEnd = text.find('\n', pos);
            if (colon == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < colon)) {
                if (error) *error = "cty.dat entity " + std::to_string(number) + ": header has fewer than 8 fields";
                return std::nullopt;
            }
            field = trim(text.substr(pos, colon - pos));
            pos = colon + 1;
        }
        std::size_t end = text.find(';', pos);
        if (end == std::string_view::npos) {
            if (error) *error = "cty.dat entity " + std::to_string(number) + ": no \";\" ends its prefixes";
            return std::nullopt;
        }
        std::string_view list = text.substr(pos, end - pos);
        pos = end + 1;

        std::vector<std::string_view> entries;
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string_view::npos) comma = list.size();
            std::string_view entry = trim(list.substr(start, comma - start));
            if (!entry.empty()) entries.push_back(entry);
            start = comma + 1;
        }

        if (!fields[7].empty() && fields[7].front() == '*') {
            parsed.skipped += entries.size();
            continue;
        }

        Entity entity;
        entity.primary = std::string(fields[7]);
        entity.name = entityName(fields[0]);
        if (entity.name.empty()) entity.name = std::string(fields[7]);
        entity.cq = zoneText(fields[1]);
        entity.itu = zoneText(fields[2]);
        bool latNegative = false;
        bool lonWest = false;
        std::string_view latDigits;
        std::string_view lonDigits;
        if (entity.cq.empty() || entity.itu.empty() || !splitDegrees(fields[4], latNegative, latDigits) ||
            !splitDegrees(fields[5], lonWest, lonDigits)) {
            if (error) {
                *error = "cty.dat entity " + std::to_string(number) + " (" + std::string(fields[0]) +
                         "): zones or position are not numbers";
            }
            return std::nullopt;
        }
        entity.continent = entityName(fields[3]);
        entity.latitude = degreesText(latNegative, latDigits);
        // cty.dat counts west positive; the table east positive.
        entity.longitude = degreesText(!lonWest, lonDigits);
        entity.code = CountryCodeFor(fields[7]);

        std::size_t index = parsed.entities.size();
        for (std::string_view entry : entries) {
            bool usable = entry.size() <= kMaxPrefixLength && std::all_of(entry.begin(), entry.end(), isPrefixChar);
            // Exact callsigns ("=...") and entries with their own zones or
            // position fail the character test; a prefix already given to an
            // earlier entity stays there.
            if (!usable || !taken.insert(std::string(entry)).second) {
                ++parsed.skipped;
                continue;
            }
            parsed.prefixes.emplace_back(std::string(entry), index);
        }
        parsed.entities.push_back(std::move(entity));
    }
    return parsed;
}

// The table's prefixes, sorted, with each one's proper prefixes among them.
struct PrefixSet {
    std::vector<std::string> prefixes;          // byte order
    std::vector<std::size_t> entity;
    std::vector<std::vector<std::size_t>> ancestors;  // longest first
};

PrefixSet makePrefixSet(const std::vector<std::pair<std::string, std::size_t>>& prefixes)
{
    std::vector<std::pair<std::string, std::size_t>> sorted = prefixes;
    std::sort(sorted.begin(), sorted.end());
    PrefixSet set;
    std::map<std::string, std::size_t> index;
    for (const auto& [prefix, entity] : sorted) {
        index.emplace(prefix, set.prefixes.size());
        set.prefixes.push_back(prefix);
        set.entity.push_back(entity);
    }
    set.ancestors.resize(set.prefixes.size());
    for (std::size_t i = 0; i < set.prefixes.size(); ++i) {
        for (std::size_t length = set.prefixes[i].size() - 1; length >= 1; --length) {
            auto found = index.find(set.prefixes[i].substr(0, length));
            if (found != index.end()) set.ancestors[i].push_back(found->second);
        }
    }
    return set;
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

struct Run {
    std::size_t first = 0;  // prefix indexes
    std::size_t last = 0;
    std::size_t depth = 0;
};

// The runs of the selected prefixes (see the file comment).
std::vector<Run> layoutRuns(const PrefixSet& set, const std::vector<bool>& selected)
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t n = set.prefixes.size();
    std::vector<std::size_t> depth(n, 0);
    std::vector<std::size_t> openRun(n + 1, kNone);  // per parent (n = the root): the run its last child extended
    std::vector<Run> runs;
    for (std::size_t i = 0; i < n; ++i) {
        if (!selected[i]) continue;
        std::size_t parent = n;
        for (std::size_t ancestor : set.ancestors[i]) {
            if (selected[ancestor]) {
                parent = ancestor;
                break;
            }
        }
        depth[i] = parent == n ? 1 : depth[parent] + 1;
        std::size_t entity = set.entity[i];
        if (parent != n && entity == set.entity[parent]) {
            openRun[parent] = kNone;
            continue;
        }
        std::size_t open = openRun[parent];
        if (open != kNone && set.entity[runs[open].last] == entity &&
            (parent == n || adjacent(set.prefixes[runs[open].last], set.prefixes[i]))) {
            runs[open].last = i;
            continue;
        }
        openRun[parent] = runs.size();
        runs.push_back({i, i, depth[i]});
    }
    return runs;
}

std::string padded(const std::string& text, char fill)
{
    std::string result = text;
    result.resize(kRangeWidth, fill);
    return result;
}

std::string entityTail(const Entity& entity)
{
    return entity.name + "[" + entity.code + "!" + entity.itu + "@" + entity.cq + "#" + entity.continent + "$" +
           entity.latitude + "%" + entity.longitude + "]";
}

std::optional<CountryTableBuild> buildTable(const Parsed& parsed, std::string* error)
{
    PrefixSet set = makePrefixSet(parsed.prefixes);
    const std::size_t n = set.prefixes.size();
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < n; ++i) position.emplace(set.prefixes[i], i);

    // First every entity's own prefix (its primary prefix when usable, else
    // its shortest), then groups of neighbouring prefixes of one entity that
    // one line can hold: shorter prefixes first (they hold more callsigns),
    // bigger groups first, then file order. What does not fit in the line
    // budget is left out.
    std::vector<std::vector<std::size_t>> candidates;
    std::vector<bool> queued(n, false);
    std::vector<std::size_t> own(parsed.entities.size(), n);
    std::vector<std::size_t> fileOrder(n, 0);
    for (std::size_t k = 0; k < parsed.prefixes.size(); ++k) {
        const auto& [prefix, entity] = parsed.prefixes[k];
        std::size_t i = position.at(prefix);
        fileOrder[i] = k;
        if (prefix == parsed.entities[entity].primary) {
            own[entity] = i;
        } else if (own[entity] == n || (set.prefixes[own[entity]] != parsed.entities[entity].primary &&
                                        prefix.size() < set.prefixes[own[entity]].size())) {
            own[entity] = i;
        }
    }
    for (std::size_t i : own) {
        if (i == n) continue;
        candidates.push_back({i});
        queued[i] = true;
    }

    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> lastOfParent(n + 1, n);  // per parent (n = the root): its last child so far
    std::vector<std::size_t> groupOf(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t parent = set.ancestors[i].empty() ? n : set.ancestors[i].front();
        std::size_t previous = lastOfParent[parent];
        lastOfParent[parent] = i;
        if (previous != n && set.entity[previous] == set.entity[i] &&
            adjacent(set.prefixes[previous], set.prefixes[i])) {
            groupOf[i] = groupOf[previous];
            groups[groupOf[i]].push_back(i);
        } else {
            groupOf[i] = groups.size();
            groups.push_back({i});
        }
    }
    auto firstInFile = [&](const std::vector<std::size_t>& group) {
        std::size_t first = n;
        for (std::size_t i : group) first = std::min(first, fileOrder[i]);
        return first;
    };
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
        std::size_t lengthA = set.prefixes[a.front()].size();
        std::size_t lengthB = set.prefixes[b.front()].size();
        if (lengthA != lengthB) return lengthA < lengthB;
        if (a.size() != b.size()) return a.size() > b.size();
        return firstInFile(a) < firstInFile(b);
    });
    for (std::vector<std::size_t>& group : groups) {
        std::erase_if(group, [&](std::size_t i) { return queued[i]; });
        if (!group.empty()) candidates.push_back(std::move(group));
    }

    std::vector<bool> selected(n, false);
    std::size_t dropped = 0;
    for (const std::vector<std::size_t>& candidate : candidates) {
        for (std::size_t i : candidate) selected[i] = true;
        if (layoutRuns(set, selected).size() > kMaxCountryLines) {
            for (std::size_t i : candidate) selected[i] = false;
            dropped += candidate.size();
        }
    }

    std::vector<Run> runs = layoutRuns(set, selected);
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.depth > b.depth; });

    CountryTableBuild build;
    build.droppedPrefixes = dropped;
    build.skippedEntries = parsed.skipped;
    for (const Run& run : runs) {
        build.lines.push_back(padded(set.prefixes[run.first], ' ') + padded(set.prefixes[run.last], 'Z') +
                              entityTail(parsed.entities[set.entity[run.first]]));
    }

    // Every prefix must come back as its own entity through the real scan.
    wexonda::LookupState state;
    state.CountryTable = build.lines;
    wexonda::SplitCountryTable(state);
    std::set<std::size_t> entities;
    for (std::size_t i = 0; i < n; ++i) {
        if (!selected[i]) continue;
        const Entity& entity = parsed.entities[set.entity[i]];
        std::string name = wexonda::LookupCountry(state, set.prefixes[i]);
        if (name != entity.name || state.CountryCode != entity.code || state.ITU != entity.itu ||
            state.CQ != entity.cq || state.Continent != entity.continent || state.cLat != entity.latitude ||
            state.cLong != entity.longitude) {
            if (error) {
                *error = "country table check: prefix " + set.prefixes[i] + " gives " + name + ", not " + entity.name;
            }
            return std::nullopt;
        }
        build.prefixes.emplace_back(set.prefixes[i], entity.name);
        entities.insert(set.entity[i]);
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

std::optional<CountryTableBuild> MakeCountryTable(const std::filesystem::path& ctyFile, std::string* source,
                                                  std::string* error)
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
    platform::FileRead text = platform::ReadWholeFile(file);
    if (!text) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    if (source) *source = file.string();
    return ConvertCtyDat(text.Bytes(), error);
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
