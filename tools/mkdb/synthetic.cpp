// Deterministic synthetic licensee records: US-style callsigns, names,
// addresses, dates and positions drawn from built-in lists by our own PRNG.
#include "tools/mkdb/synthetic.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/text.h"

namespace mkdb {
namespace {

// splitmix64: the standard distributions differ between library versions,
// and the demo data and benchmarks must be the same everywhere.
class Random {
public:
    // The whole sequence depends only on the seed, so equal seeds give equal records wherever the
    // tool runs.
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        // Each call advances state_ by a fixed constant and mixes the new state with three
        // xor-shift rounds and two multiplications. Unsigned arithmetic wraps modulo 2^64 by the
        // rules of the language, so every compiler produces the same numbers.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (the modulo bias is far below anything the data shows).
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // Draws from low..high inclusive: Between(1, 28) has 28 outcomes and Between(-1500, 1500) has
    // 3001. high must not be below low, since Below(0) would take a remainder by zero.
    int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<std::uint64_t>(high - low + 1))); }
    // True with a chance of chance in 1000. For example, PerMille(250) is true for draws 0..249, a
    // quarter of all calls.
    bool PerMille(int chance) { return static_cast<int>(Below(1000)) < chance; }
    // Picks a uniform index into a built-in array, with the size taken from the array type. Adding
    // an entry to a table needs no other change, but it changes every later draw for a given seed.
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) { return items[Below(N)]; }

private:
    // The only state. Every draw anywhere advances it, so the records depend on the exact number
    // and order of draws.
    std::uint64_t state_;
};

// One place a record is put in. Its name, state, county, time zone and area code go into fields
// 191, 192, 198, 199 and 203 as they stand. Its position, postal code and call area are the base
// for drawn values.
struct City {
    std::string_view name;
    std::string_view state;
    std::string_view county;
    int lat;  // 1/10000 degree, north positive
    int lon;  // 1/10000 degree, east positive
    // The code is stored as a number, so a leading zero is lost here. ZipText restores it by
    // padding to five digits: 6111 becomes "06111".
    int zip;
    std::string_view areaCode;
    std::string_view timeZone;
    // The digit that most callsigns drawn for this city carry; see DrawCall.
    char callArea;
};

// Picked uniformly for each record, so every city is about equally common whatever its size. City
// names may repeat across states, as PORTLAND does in ME and OR.
constexpr City kCities[] = {
    {"NEWINGTON", "CT", "HARTFORD", 416979, -727237, 6111, "860", "Eastern", '1'},
    {"HARTFORD", "CT", "HARTFORD", 417658, -726734, 6103, "860", "Eastern", '1'},
    {"BOSTON", "MA", "SUFFOLK", 423601, -710589, 2108, "617", "Eastern", '1'},
    {"WORCESTER", "MA", "WORCESTER", 422626, -718023, 1608, "508", "Eastern", '1'},
    {"PROVIDENCE", "RI", "PROVIDENCE", 418240, -714128, 2903, "401", "Eastern", '1'},
    {"PORTLAND", "ME", "CUMBERLAND", 436591, -702568, 4101, "207", "Eastern", '1'},
    {"MANCHESTER", "NH", "HILLSBOROUGH", 429956, -714548, 3101, "603", "Eastern", '1'},
    {"BURLINGTON", "VT", "CHITTENDEN", 444759, -732121, 5401, "802", "Eastern", '1'},
    {"NEW YORK", "NY", "NEW YORK", 407128, -740060, 10001, "212", "Eastern", '2'},
    {"BUFFALO", "NY", "ERIE", 428864, -788784, 14202, "716", "Eastern", '2'},
    {"ROCHESTER", "NY", "MONROE", 431566, -776088, 14604, "585", "Eastern", '2'},
    {"ALBANY", "NY", "ALBANY", 426526, -737562, 12207, "518", "Eastern", '2'},
    {"SYRACUSE", "NY", "ONONDAGA", 430481, -761474, 13202, "315", "Eastern", '2'},
    {"NEWARK", "NJ", "ESSEX", 407357, -741724, 7102, "973", "Eastern", '2'},
    {"TRENTON", "NJ", "MERCER", 402206, -747597, 8608, "609", "Eastern", '2'},
    {"PHILADELPHIA", "PA", "PHILADELPHIA", 399526, -751652, 19102, "215", "Eastern", '3'},
    {"PITTSBURGH", "PA", "ALLEGHENY", 404406, -799959, 15222, "412", "Eastern", '3'},
    {"HARRISBURG", "PA", "DAUPHIN", 402732, -768867, 17101, "717", "Eastern", '3'},
    {"WILMINGTON", "DE", "NEW CASTLE", 397391, -755398, 19801, "302", "Eastern", '3'},
    {"BALTIMORE", "MD", "BALTIMORE CITY", 392904, -766122, 21202, "410", "Eastern", '3'},
    {"WASHINGTON", "DC", "DISTRICT OF COLUMBIA", 389072, -770369, 20001, "202", "Eastern", '3'},
    {"RICHMOND", "VA", "RICHMOND CITY", 375407, -774360, 23219, "804", "Eastern", '4'},
    {"NORFOLK", "VA", "NORFOLK CITY", 368508, -762859, 23510, "757", "Eastern", '4'},
    {"ROANOKE", "VA", "ROANOKE CITY", 372710, -799414, 24011, "540", "Eastern", '4'},
    {"CHARLESTON", "WV", "KANAWHA", 383498, -816326, 25301, "304", "Eastern", '8'},
    {"RALEIGH", "NC", "WAKE", 357796, -786382, 27601, "919", "Eastern", '4'},
    {"CHARLOTTE", "NC", "MECKLENBURG", 352271, -808431, 28202, "704", "Eastern", '4'},
    {"ASHEVILLE", "NC", "BUNCOMBE", 355951, -825515, 28801, "828", "Eastern", '4'},
    {"COLUMBIA", "SC", "RICHLAND", 340007, -810348, 29201, "803", "Eastern", '4'},
    {"ATLANTA", "GA", "FULTON", 337490, -843880, 30303, "404", "Eastern", '4'},
    {"SAVANNAH", "GA", "CHATHAM", 320809, -810912, 31401, "912", "Eastern", '4'},
    {"JACKSONVILLE", "FL", "DUVAL", 303322, -816557, 32202, "904", "Eastern", '4'},
    {"ORLANDO", "FL", "ORANGE", 285383, -813792, 32801, "407", "Eastern", '4'},
    {"MIAMI", "FL", "MIAMI-DADE", 257617, -801918, 33130, "305", "Eastern", '4'},
    {"TAMPA", "FL", "HILLSBOROUGH", 279506, -824572, 33602, "813", "Eastern", '4'},
    {"BIRMINGHAM", "AL", "JEFFERSON", 335186, -868104, 35203, "205", "Central", '4'},
    {"HUNTSVILLE", "AL", "MADISON", 347304, -865861, 35801, "256", "Central", '4'},
    {"JACKSON", "MS", "HINDS", 322988, -901848, 39201, "601", "Central", '5'},
    {"NASHVILLE", "TN", "DAVIDSON", 361627, -867816, 37203, "615", "Central", '4'},
    {"MEMPHIS", "TN", "SHELBY", 351495, -900490, 38103, "901", "Central", '4'},
    {"KNOXVILLE", "TN", "KNOX", 359606, -839207, 37902, "865", "Eastern", '4'},
    {"LOUISVILLE", "KY", "JEFFERSON", 382527, -857585, 40202, "502", "Eastern", '4'},
    {"LEXINGTON", "KY", "FAYETTE", 380406, -845037, 40507, "859", "Eastern", '4'},
    {"COLUMBUS", "OH", "FRANKLIN", 399612, -829988, 43215, "614", "Eastern", '8'},
    {"CLEVELAND", "OH", "CUYAHOGA", 414993, -816944, 44113, "216", "Eastern", '8'},
    {"CINCINNATI", "OH", "HAMILTON", 391031, -845120, 45202, "513", "Eastern", '8'},
    {"DAYTON", "OH", "MONTGOMERY", 397589, -841916, 45402, "937", "Eastern", '8'},
    {"DETROIT", "MI", "WAYNE", 423314, -830458, 48226, "313", "Eastern", '8'},
    {"GRAND RAPIDS", "MI", "KENT", 429634, -856681, 49503, "616", "Eastern", '8'},
    {"LANSING", "MI", "INGHAM", 427325, -845555, 48933, "517", "Eastern", '8'},
    {"INDIANAPOLIS", "IN", "MARION", 397684, -861581, 46204, "317", "Eastern", '9'},
    {"FORT WAYNE", "IN", "ALLEN", 410793, -851394, 46802, "260", "Eastern", '9'},
    {"CHICAGO", "IL", "COOK", 418781, -876298, 60602, "312", "Central", '9'},
    {"SPRINGFIELD", "IL", "SANGAMON", 397817, -896501, 62701, "217", "Central", '9'},
    {"PEORIA", "IL", "PEORIA", 406936, -895890, 61602, "309", "Central", '9'},
    {"MILWAUKEE", "WI", "MILWAUKEE", 430389, -879065, 53202, "414", "Central", '9'},
    {"MADISON", "WI", "DANE", 430731, -894012, 53703, "608", "Central", '9'},
    {"GREEN BAY", "WI", "BROWN", 445133, -880133, 54301, "920", "Central", '9'},
    {"MINNEAPOLIS", "MN", "HENNEPIN", 449778, -932650, 55401, "612", "Central", '0'},
    {"DULUTH", "MN", "ST. LOUIS", 467867, -921005, 55802, "218", "Central", '0'},
    {"DES MOINES", "IA", "POLK", 415868, -936250, 50309, "515", "Central", '0'},
    {"CEDAR RAPIDS", "IA", "LINN", 419779, -916656, 52401, "319", "Central", '0'},
    {"ST. LOUIS", "MO", "ST. LOUIS CITY", 386270, -901994, 63101, "314", "Central", '0'},
    {"KANSAS CITY", "MO", "JACKSON", 390997, -945786, 64106, "816", "Central", '0'},
    {"WICHITA", "KS", "SEDGWICK", 376872, -973301, 67202, "316", "Central", '0'},
    {"TOPEKA", "KS", "SHAWNEE", 390473, -956752, 66603, "785", "Central", '0'},
    {"OMAHA", "NE", "DOUGLAS", 412565, -959345, 68102, "402", "Central", '0'},
    {"LINCOLN", "NE", "LANCASTER", 408136, -967026, 68508, "402", "Central", '0'},
    {"FARGO", "ND", "CASS", 468772, -967898, 58102, "701", "Central", '0'},
    {"SIOUX FALLS", "SD", "MINNEHAHA", 435446, -967311, 57104, "605", "Central", '0'},
    {"OKLAHOMA CITY", "OK", "OKLAHOMA", 354676, -975164, 73102, "405", "Central", '5'},
    {"TULSA", "OK", "TULSA", 361540, -959928, 74103, "918", "Central", '5'},
    {"DALLAS", "TX", "DALLAS", 327767, -967970, 75201, "214", "Central", '5'},
    {"HOUSTON", "TX", "HARRIS", 297604, -953698, 77002, "713", "Central", '5'},
    {"AUSTIN", "TX", "TRAVIS", 302672, -977431, 78701, "512", "Central", '5'},
    {"SAN ANTONIO", "TX", "BEXAR", 294241, -984936, 78205, "210", "Central", '5'},
    {"EL PASO", "TX", "EL PASO", 317619, -1064850, 79901, "915", "Mountain", '5'},
    {"LITTLE ROCK", "AR", "PULASKI", 347465, -922896, 72201, "501", "Central", '5'},
    {"NEW ORLEANS", "LA", "ORLEANS", 299511, -900715, 70112, "504", "Central", '5'},
    {"BATON ROUGE", "LA", "EAST BATON ROUGE", 304515, -911871, 70801, "225", "Central", '5'},
    {"DENVER", "CO", "DENVER", 397392, -1049903, 80202, "303", "Mountain", '0'},
    {"COLORADO SPRINGS", "CO", "EL PASO", 388339, -1048214, 80903, "719", "Mountain", '0'},
    {"CHEYENNE", "WY", "LARAMIE", 411400, -1048202, 82001, "307", "Mountain", '7'},
    {"BILLINGS", "MT", "YELLOWSTONE", 457833, -1085007, 59101, "406", "Mountain", '7'},
    {"BOISE", "ID", "ADA", 436150, -1162023, 83702, "208", "Mountain", '7'},
    {"SALT LAKE CITY", "UT", "SALT LAKE", 407608, -1118910, 84101, "801", "Mountain", '7'},
    {"ALBUQUERQUE", "NM", "BERNALILLO", 350844, -1066504, 87102, "505", "Mountain", '5'},
    {"PHOENIX", "AZ", "MARICOPA", 334484, -1120740, 85004, "602", "Mountain", '7'},
    {"TUCSON", "AZ", "PIMA", 322226, -1109747, 85701, "520", "Mountain", '7'},
    {"LAS VEGAS", "NV", "CLARK", 361699, -1151398, 89101, "702", "Pacific", '7'},
    {"RENO", "NV", "WASHOE", 395296, -1198138, 89501, "775", "Pacific", '7'},
    {"LOS ANGELES", "CA", "LOS ANGELES", 340522, -1182437, 90012, "213", "Pacific", '6'},
    {"SAN DIEGO", "CA", "SAN DIEGO", 327157, -1171611, 92101, "619", "Pacific", '6'},
    {"SAN FRANCISCO", "CA", "SAN FRANCISCO", 377749, -1224194, 94102, "415", "Pacific", '6'},
    {"SAN JOSE", "CA", "SANTA CLARA", 373382, -1218863, 95113, "408", "Pacific", '6'},
    {"SACRAMENTO", "CA", "SACRAMENTO", 385816, -1214944, 95814, "916", "Pacific", '6'},
    {"FRESNO", "CA", "FRESNO", 367378, -1197871, 93721, "559", "Pacific", '6'},
    {"PORTLAND", "OR", "MULTNOMAH", 455152, -1226784, 97204, "503", "Pacific", '7'},
    {"SEATTLE", "WA", "KING", 476062, -1223321, 98104, "206", "Pacific", '7'},
    {"SPOKANE", "WA", "SPOKANE", 476588, -1174260, 99201, "509", "Pacific", '7'},
    {"ANCHORAGE", "AK", "ANCHORAGE", 612181, -1499003, 99501, "907", "Alaska", '7'},
    {"HONOLULU", "HI", "HONOLULU", 213069, -1578583, 96813, "808", "Hawaii", '6'},
};

// Both field 184 and a spelled-out middle name in field 185 draw from this one list.
constexpr std::string_view kFirstNames[] = {
    "JAMES", "JOHN", "ROBERT", "MICHAEL", "WILLIAM", "DAVID", "RICHARD", "JOSEPH", "THOMAS", "CHARLES",
    "CHRISTOPHER", "DANIEL", "MATTHEW", "ANTHONY", "MARK", "DONALD", "STEVEN", "PAUL", "ANDREW", "JOSHUA",
    "KENNETH", "KEVIN", "BRIAN", "GEORGE", "TIMOTHY", "RONALD", "EDWARD", "JASON", "JEFFREY", "RYAN",
    "JACOB", "GARY", "NICHOLAS", "ERIC", "JONATHAN", "STEPHEN", "LARRY", "JUSTIN", "SCOTT", "BRANDON",
    "BENJAMIN", "SAMUEL", "GREGORY", "FRANK", "ALEXANDER", "RAYMOND", "PATRICK", "JACK", "DENNIS", "JERRY",
    "TYLER", "AARON", "JOSE", "ADAM", "HENRY", "NATHAN", "DOUGLAS", "ZACHARY", "PETER", "KYLE",
    "WALTER", "ETHAN", "JEREMY", "HAROLD", "KEITH", "CHRISTIAN", "ROGER", "NOAH", "GERALD", "CARL",
    "TERRY", "SEAN", "AUSTIN", "ARTHUR", "LAWRENCE", "JESSE", "DYLAN", "BRYAN", "JOE", "JORDAN",
    "BILLY", "BRUCE", "ALBERT", "WILLIE", "GABRIEL", "LOGAN", "ALAN", "JUAN", "WAYNE", "ROY",
    "RALPH", "RANDY", "EUGENE", "VINCENT", "RUSSELL", "ELIJAH", "LOUIS", "BOBBY", "PHILIP", "JOHNNY",
    "HOWARD", "EARL", "HERBERT", "CLARENCE", "LEROY", "DALE", "GLENN", "NORMAN", "STANLEY", "LEONARD",
    "MARVIN", "VERNON", "LLOYD", "MELVIN", "CLIFFORD", "DUANE", "CURTIS", "WARREN", "LESTER", "FLOYD",
    "MARY", "PATRICIA", "JENNIFER", "LINDA", "ELIZABETH", "BARBARA", "SUSAN", "JESSICA", "SARAH", "KAREN",
    "LISA", "NANCY", "BETTY", "MARGARET", "SANDRA", "ASHLEY", "KIMBERLY", "EMILY", "DONNA", "MICHELLE",
    "CAROL", "AMANDA", "DOROTHY", "MELISSA", "DEBORAH", "STEPHANIE", "REBECCA", "SHARON", "LAURA", "CYNTHIA",
    "KATHLEEN", "AMY", "ANGELA", "SHIRLEY", "ANNA", "BRENDA", "PAMELA", "EMMA", "NICOLE", "HELEN",
    "SAMANTHA", "KATHERINE", "CHRISTINE", "DEBRA", "RACHEL", "CAROLYN", "JANET", "CATHERINE", "MARIA", "HEATHER",
    "DIANE", "RUTH", "JULIE", "OLIVIA", "JOYCE", "VIRGINIA", "VICTORIA", "KELLY", "LAUREN", "CHRISTINA",
    "JOAN", "EVELYN", "JUDITH", "MEGAN", "ANDREA", "CHERYL", "HANNAH", "JACQUELINE", "MARTHA", "GLORIA",
    "TERESA", "ANN", "SARA", "MADISON", "FRANCES", "KATHRYN", "JANICE", "JEAN", "ABIGAIL", "ALICE",
};

// The common last names for field 186. The last rows add names holding an apostrophe, a blank or a
// period.
constexpr std::string_view kLastNames[] = {
    "SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "GARCIA", "MILLER", "DAVIS", "RODRIGUEZ", "MARTINEZ",
    "HERNANDEZ", "LOPEZ", "GONZALEZ", "WILSON", "ANDERSON", "THOMAS", "TAYLOR", "MOORE", "JACKSON", "MARTIN",
    "LEE", "PEREZ", "THOMPSON", "WHITE", "HARRIS", "SANCHEZ", "CLARK", "RAMIREZ", "LEWIS", "ROBINSON",
    "WALKER", "YOUNG", "ALLEN", "KING", "WRIGHT", "SCOTT", "TORRES", "NGUYEN", "HILL", "FLORES",
    "GREEN", "ADAMS", "NELSON", "BAKER", "HALL", "RIVERA", "CAMPBELL", "MITCHELL", "CARTER", "ROBERTS",
    "GOMEZ", "PHILLIPS", "EVANS", "TURNER", "DIAZ", "PARKER", "CRUZ", "EDWARDS", "COLLINS", "REYES",
    "STEWART", "MORRIS", "MORALES", "MURPHY", "COOK", "ROGERS", "GUTIERREZ", "ORTIZ", "MORGAN", "COOPER",
    "PETERSON", "BAILEY", "REED", "KELLY", "HOWARD", "RAMOS", "KIM", "COX", "WARD", "RICHARDSON",
    "WATSON", "BROOKS", "CHAVEZ", "WOOD", "JAMES", "BENNETT", "GRAY", "MENDOZA", "RUIZ", "HUGHES",
    "PRICE", "ALVAREZ", "CASTILLO", "SANDERS", "PATEL", "MYERS", "LONG", "ROSS", "FOSTER", "JIMENEZ",
    "POWELL", "JENKINS", "PERRY", "RUSSELL", "SULLIVAN", "BELL", "COLEMAN", "BUTLER", "HENDERSON", "BARNES",
    "GONZALES", "FISHER", "VASQUEZ", "SIMMONS", "ROMERO", "JORDAN", "PATTERSON", "ALEXANDER", "HAMILTON", "GRAHAM",
    "REYNOLDS", "GRIFFIN", "WALLACE", "MORENO", "WEST", "COLE", "HAYES", "BRYANT", "HERRERA", "GIBSON",
    "ELLIS", "TRAN", "MEDINA", "AGUILAR", "STEVENS", "MURRAY", "FORD", "CASTRO", "MARSHALL", "OWENS",
    "HARRISON", "FERNANDEZ", "MCDONALD", "WOODS", "WASHINGTON", "KENNEDY", "WELLS", "VARGAS", "HENRY", "CHEN",
    "FREEMAN", "WEBB", "TUCKER", "GUZMAN", "BURNS", "CRAWFORD", "OLSON", "SIMPSON", "PORTER", "HUNTER",
    "GORDON", "MENDEZ", "SILVA", "SHAW", "SNYDER", "MASON", "DIXON", "MUNOZ", "HUNT", "HICKS",
    "HOLMES", "PALMER", "WAGNER", "BLACK", "ROBERTSON", "BOYD", "ROSE", "STONE", "SALAZAR", "FOX",
    "WARREN", "MILLS", "MEYER", "RICE", "SCHMIDT", "GARZA", "DANIELS", "FERGUSON", "NICHOLS", "STEPHENS",
    "SOTO", "WEAVER", "RYAN", "GARDNER", "PAYNE", "GRANT", "DUNN", "KELLEY", "SPENCER", "HAWKINS",
    "ARNOLD", "PIERCE", "VAZQUEZ", "HANSEN", "PETERS", "SANTOS", "HART", "BRADLEY", "KNIGHT", "ELLIOTT",
    "CUNNINGHAM", "DUNCAN", "ARMSTRONG", "HUDSON", "CARROLL", "LANE", "RILEY", "ANDREWS", "ALVARADO", "RAY",
    "DELGADO", "BERRY", "PERKINS", "HOFFMAN", "JOHNSTON", "MATTHEWS", "PENA", "RICHARDS", "CONTRERAS", "WILLIS",
    "CARPENTER", "LAWRENCE", "SANDOVAL", "GUERRERO", "GEORGE", "CHAPMAN", "RIOS", "ESTRADA", "ORTEGA", "WATKINS",
    "GREENE", "NUNEZ", "WHEELER", "VALDEZ", "HARPER", "BURKE", "LARSON", "SANTIAGO", "MALDONADO", "MORRISON",
    "O'BRIEN", "O'CONNOR", "MCCARTHY", "KOWALSKI", "NOWAK",
    "SCHULTZ", "LINDQUIST", "VAN DYKE", "DE LA CRUZ", "ST. JOHN",
};

// Street names for StreetAddress. A few of them hold a blank, so an address can have more than
// three words.
constexpr std::string_view kStreetNames[] = {
    "MAIN", "OAK", "PINE", "MAPLE", "CEDAR", "ELM", "WASHINGTON", "LAKE", "HILL", "PARK",
    "WALNUT", "CHESTNUT", "SPRUCE", "BIRCH", "WILLOW", "CHERRY", "HICKORY", "ASH", "POPLAR", "SYCAMORE",
    "FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH", "SEVENTH", "EIGHTH", "NINTH", "TENTH",
    "LINCOLN", "JEFFERSON", "MADISON", "JACKSON", "FRANKLIN", "ADAMS", "MONROE", "HAMILTON", "GRANT", "WILSON",
    "RIVER", "MEADOW", "SUNSET", "HIGHLAND", "RIDGE", "VALLEY", "FOREST", "SPRING", "MILL", "CHURCH",
    "SCHOOL", "CENTER", "UNION", "BROAD", "MARKET", "WATER", "BRIDGE", "HIGH", "PROSPECT", "PLEASANT",
    "ORCHARD", "GROVE", "COLONIAL", "COUNTRY CLUB", "DOGWOOD", "MAGNOLIA", "LAUREL", "HOLLY", "BEECH", "LOCUST",
    "HARBOR", "BAY", "SHORE", "MOUNTAIN VIEW", "CANYON", "MESA", "DESERT", "PRAIRIE", "FAIRVIEW", "GREENWOOD",
};

constexpr std::string_view kStreetTypes[] = {
    "ST", "AVE", "RD", "DR", "LN", "CT", "BLVD", "WAY", "PL", "CIR", "TER", "HWY",
};

// Each of these is appended after the city name to form a club's name in field 186.
constexpr std::string_view kClubWords[] = {
    "AMATEUR RADIO CLUB", "RADIO ASSOCIATION", "REPEATER SOCIETY", "DX ASSOCIATION",
    "EMERGENCY COMMUNICATIONS GROUP", "CONTEST CLUB",
};

struct Interest {
    std::string_view code;  // four characters, the unit of the interests field
    std::string_view category;
    std::string_view description;
};

// In the order the records draw them; the table lists them by category.
constexpr Interest kInterests[] = {
    {"ANTN", "Technical", "Antennas"},
    {"DXNG", "Operating", "DXing"},
    {"QRPP", "Operating", "QRP (low power)"},
    {"CONT", "Operating", "Contesting"},
    {"MOBL", "Operating", "Mobile"},
    {"SSTV", "Modes", "Slow-scan television"},
    {"RTTY", "Modes", "RTTY"},
    {"SATL", "Modes", "Satellites"},
    {"PACK", "Modes", "Packet radio"},
    {"TRAF", "Public service", "Traffic handling"},
    {"EMER", "Public service", "Emergency communications"},
    {"HOMB", "Technical", "Homebrewing"},
    {"VHFU", "Operating", "VHF and UHF"},
    {"TRAV", "Operating", "DXpeditions and travel"},
    {"CWOP", "Modes", "CW (Morse code)"},
    {"ARES", "Public service", "ARES"},
};

// Sets both the order of the headings in SyntheticInterestTable and which headings it writes. An
// interest whose category is not listed here would be left out of the table.
constexpr std::string_view kInterestCategories[] = {"Operating", "Modes", "Technical", "Public service"};

// Three of these make a rare last name: thousands of names, each on a few
// records, as a real database's long tail of names is.
constexpr std::string_view kRareSyllables[] = {
    "BAR", "KEL", "MOR", "VAN", "TRE", "LIN", "DOS", "HAR", "WEN", "ZAK", "PEL", "RUN",
    "GOL", "SIV", "TAM", "BRO", "NEK", "FIL", "CAS", "DUR", "OST", "QUI", "JAR", "YEL",
};

// "NA 083" is listed twice, so Pick draws it two times in five and each other reference one time
// in five.
constexpr std::string_view kIotaReferences[] = {"NA 083", "NA 083", "NA 046", "OC 019", "NA 112"};

constexpr std::string_view kMailDomains[] = {"example.com", "example.net", "example.org"};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// One of the 26 capital letters, drawn uniformly.
char Letter(Random& random) { return kLetters[random.Below(26)]; }

// A US-style callsign in one of the usual formats (1x1 .. 2x3); the digit
// is usually the call area of the holder's state.
std::string DrawCall(Random& random, char callArea)
{
    static constexpr std::string_view kOneLetter = "KNW";
    // Worked example: a format draw of 300 is below 550. The call gets prefix K, extra letter B,
    // the city's call area '1' (chosen 80% of the time), and three suffix letters such as ABC,
    // giving "KB1ABC".
    int format = static_cast<int>(random.Below(1000));
    std::string call;
    // The first letter is K, N or W. The AA-AL branch below can replace it.
    call += kOneLetter[random.Below(3)];
    std::size_t suffixLength = 3;
    // 2x3 (KA1ABC) 55%, 1x3 (K1ABC) 25%, 2x2 (AB1CD) 15%, 2x1 (KB1C) 3%,
    // 1x2 (W1AW) 1.5%, 1x1 (K1A) 0.5%; the AA-AL block only in 2x2 and 2x1.
    if (format < 550) {
        call += Letter(random);
    } else if (format >= 800 && format < 980) {
        // In 30% of 2x2 and 2x1 draws, the prefix built so far is replaced by 'A' followed by one
        // of the first 12 letters, A through L.
        if (random.PerMille(300)) call = std::string(1, 'A') + kLetters[random.Below(12)];
        else call += Letter(random);
        // Draws 800..949 give a two-letter suffix and draws 950..979 a single letter.
        suffixLength = format < 950 ? 2 : 1;
    } else if (format >= 980) {
        // Draws 980..994 keep the one-letter prefix with two suffix letters, and 995..999 with
        // one. Draws 550..799 match no branch, keeping one prefix letter and a three-letter
        // suffix.
        suffixLength = format < 995 ? 2 : 1;
    }
    // The digit is the city's call area 80% of the time and otherwise any digit 0..9. A callsign
    // can therefore carry a call area that is not its holder's.
    call += random.PerMille(800) ? callArea : static_cast<char>('0' + random.Below(10));
    for (std::size_t i = 0; i < suffixLength; ++i) call += Letter(random);
    return call;
}

// Left-pads with zeros up to width and never truncates: (6111, 5) appends "06111" and (12345, 4)
// appends "12345". Every caller here passes a non-negative value.
void AppendDigits(std::string& text, int value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) text.append(static_cast<std::size_t>(width) - digits.size(), '0');
    text += digits;
}

std::string Date(int year, int month, int day)
{
    // The date as yyyymmdd text. Because it is fixed-width digits, comparing the strings orders
    // them by date, which DrawDates relies on.
    return platform::FormatDate(year, static_cast<unsigned>(month), static_cast<unsigned>(day), "yyyymmdd");
}

std::string RandomDate(Random& random, int firstYear, int lastYear)
{
    // Days only go up to 28, so every year and month gives a real date without checking the length
    // of the month.
    return Date(random.Between(firstYear, lastYear), random.Between(1, 12), random.Between(1, 28));
}

// Degrees in units of 1/10000 as signed decimal text: -727237 -> "-72.7237".
std::string DegreesText(int units)
{
    std::string text;
    if (units < 0) text += '-';
    // The sign is written on its own and the magnitude is split into whole and fractional parts.
    // This keeps the sign when the whole-degree part is 0: -5 gives "-0.0005".
    int magnitude = units < 0 ? -units : units;
    text += std::to_string(magnitude / 10000);
    text += '.';
    AppendDigits(text, magnitude % 10000, 4);
    return text;
}

// Six-character Maidenhead locator, in integer units so the square always
// agrees with the position text.
std::string GridSquare(int latUnits, int lonUnits)
{
    // The shifts make both values non-negative, so integer division rounds down across the whole
    // globe. With NEWINGTON's base position (416979, -727237), lon becomes 1072763 and lat
    // 1316979. That gives the fields F and N (1072763/200000 = 5, 1316979/100000 = 13), the
    // squares 3 and 1, and the subsquares p and q (12763*12/10000 = 15, 6979*24/10000 = 16):
    // "FN31pq".
    int lon = lonUnits + 1800000;  // 0 .. 3599999
    int lat = latUnits + 900000;   // 0 .. 1799999
    std::string grid;
    // A field spans 200000 units, 20 degrees of longitude, and 100000 units, 10 degrees of
    // latitude. A square is one tenth of that, and a subsquare divides a square into 12 by 24
    // parts.
    grid += static_cast<char>('A' + lon / 200000);
    grid += static_cast<char>('A' + lat / 100000);
    grid += static_cast<char>('0' + lon % 200000 / 20000);
    grid += static_cast<char>('0' + lat % 100000 / 10000);
    grid += static_cast<char>('a' + lon % 20000 * 12 / 10000);
    grid += static_cast<char>('a' + lat % 10000 * 24 / 10000);
    return grid;
}

// Changes only ASCII capitals. It is used for the callsign in the mail and web address fields.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The call must not be empty, and DrawCall always returns at least three characters.
char DrawClass(Random& random, std::string_view call)
{
    // The AA-AL block is issued to Extra and Advanced class holders only.
    if (call[0] == 'A') return random.PerMille(850) ? 'E' : 'A';
    // Other calls get their class by per-mille thresholds: E 20%, A 8%, G 22%, P 5%, T 40%, and N
    // for the remaining 5%.
    int draw = static_cast<int>(random.Below(1000));
    if (draw < 200) return 'E';
    if (draw < 280) return 'A';
    if (draw < 500) return 'G';
    if (draw < 550) return 'P';
    if (draw < 950) return 'T';
    return 'N';
}

// Builds a record as byte 181 and the callsign, then a tag byte followed by the value for each
// Add. Values carry no separator or length of their own.
class RecordBuilder {
public:
    explicit RecordBuilder(std::string_view call)
    {
        text_ += static_cast<char>(181);
        text_ += call;
    }
    void Add(unsigned char tag, std::string_view value)
    {
        // An empty value is dropped together with its tag, so a record never holds a tag with
        // nothing after it. An interests field that came out empty, for example, leaves tag 213
        // out.
        if (value.empty()) return;
        text_ += static_cast<char>(tag);
        text_ += value;
    }
    // Moves the text out, so each builder makes exactly one record.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The three licence dates as yyyymmdd text, plus the issue year that bounds the birth date in
// FullRecord.
struct Dates {
    int issueYear = 0;
    std::string issue;
    std::string expiry;
    std::string process;
};

Dates DrawDates(Random& random)
{
    // Issue dates run from 1996 to October 2026. Expiry is exactly ten years later, on the same
    // month and day, which is a real date in every month because days stop at 28.
    int issueYear = random.Between(1996, 2026);
    int issueMonth = random.Between(1, issueYear == 2026 ? 10 : 12);
    int issueDay = random.Between(1, 28);
    Dates dates;
    dates.issueYear = issueYear;
    dates.issue = Date(issueYear, issueMonth, issueDay);
    dates.expiry = Date(issueYear + 10, issueMonth, issueDay);
    // Process dates stay before November 2026, the demo database's month.
    int processYear = random.Between(std::max(issueYear, 2018), 2026);
    dates.process = Date(processYear, random.Between(1, processYear == 2026 ? 10 : 12), random.Between(1, 28));
    // The process year starts at the later of the issue year and 2018, but the date can still fall
    // before the issue date in the same year. Comparing the text moves it to the issue date: issue
    // 20240515 with a drawn 20240310 becomes 20240515.
    if (dates.process < dates.issue) dates.process = dates.issue;
    return dates;
}

std::string ZipText(Random& random, const City& city)
{
    std::string zip;
    // The city's code plus 0..20, padded to five digits: 6111 plus 3 gives "06114". A fifth of the
    // codes also get "-" and a four-digit extension such as "-0042".
    AppendDigits(zip, city.zip + random.Between(0, 20), 5);
    if (random.PerMille(200)) {
        zip += '-';
        AppendDigits(zip, random.Between(1, 9999), 4);
    }
    return zip;
}

std::string StreetAddress(Random& random)
{
    // 6% of addresses are a post office box. The rest are a house number 1..19999, a street name
    // and a street type, such as "1234 MAPLE AVE".
    if (random.PerMille(60)) return "PO BOX " + std::to_string(random.Between(1, 9999));
    std::string address = std::to_string(random.Between(1, 19999));
    address += ' ';
    address += random.Pick(kStreetNames);
    address += ' ';
    address += random.Pick(kStreetTypes);
    return address;
}

// A licensee, a club or a vanity holder: everything but the record type.
std::string RareLastName(Random& rare)
{
    // Three syllables out of 24 give 13824 possible names, all drawn from the stream passed in,
    // which is the rare stream.
    std::string name;
    for (int i = 0; i < 3; ++i) name += rare.Pick(kRareSyllables);
    return name;
}

// rare draws the additions that few records carry (a rare last name, a
// country word, a QSL manager, an IOTA reference) from a stream of its own,
// so every other field stays as the main stream has always drawn it.
std::string FullRecord(Random& random, Random& rare, const std::string& call, std::string_view type,
                       const City& city, const Dates& dates)
{
    // Club records ("C") get no class, person names, suffix, birth date, previous call, QSL
    // manager or interests. Their name field 186 holds the city name followed by a club word.
    bool club = type == "C";
    RecordBuilder record(call);
    if (!club) record.Add(182, std::string(1, DrawClass(random, call)));
    record.Add(183, type);
    if (club) {
        record.Add(186, std::string(city.name) + " " + std::string(random.Pick(kClubWords)));
    } else {
        record.Add(184, random.Pick(kFirstNames));
        if (random.PerMille(700)) {
            // Of the 70% of records that get a middle name, 60% get a single initial and the rest
            // a full first name.
            if (random.PerMille(600)) record.Add(185, std::string(1, Letter(random)));
            else record.Add(185, random.Pick(kFirstNames));
        }
        // The common name is drawn even when a rare name replaces it. The main stream therefore
        // makes the same draws either way, and only the rare stream decides which 4% of records
        // get a rare name.
        const std::string_view common = random.Pick(kLastNames);
        record.Add(186, rare.PerMille(40) ? RareLastName(rare) : std::string(common));
        // Suffixes for people: JR 3%, SR 1% and III 0.7%. The draw is made for every person
        // record, including those that get no suffix.
        int suffix = static_cast<int>(random.Below(1000));
        if (suffix < 30) record.Add(187, "JR");
        else if (suffix < 40) record.Add(187, "SR");
        else if (suffix < 47) record.Add(187, "III");
    }
    record.Add(188, StreetAddress(random));
    // Country field 189 appears on 0.5% of records, decided by the rare stream.
    if (rare.PerMille(5)) record.Add(189, "USA");
    record.Add(191, city.name);
    record.Add(192, city.state);
    record.Add(193, ZipText(random, city));
    // Licensees are at least eight years old when first licensed.
    if (!club && random.PerMille(700)) {
        // Birth years run from 1925 to eight years before the issue year, but never past 2008.
        // Issue years start at 1996, so the upper bound is at least 1988 and Between always gets
        // low below high.
        record.Add(194, RandomDate(random, 1925, std::min(2008, dates.issueYear - 8)));
    }
    record.Add(195, dates.issue);
    record.Add(196, dates.expiry);
    record.Add(197, dates.process);
    record.Add(198, city.county);
    record.Add(199, city.timeZone);
    // The position is moved by up to 1500 units, 0.15 degree, either way from the city. The grid
    // square is computed from the same moved integers, so it always matches fields 200 and 201.
    int lat = city.lat + random.Between(-1500, 1500);
    int lon = city.lon + random.Between(-1500, 1500);
    record.Add(200, DegreesText(lat));
    record.Add(201, DegreesText(lon));
    record.Add(202, GridSquare(lat, lon));
    record.Add(203, city.areaCode);
    if (!club && random.PerMille(150)) {
        std::string previous = DrawCall(random, city.callArea);
        // When the previous call equals the current one it is dropped. Its draws have still been
        // made, so the later draws stay in step.
        if (previous != call) {
            record.Add(204, previous);
            record.Add(205, std::string(1, DrawClass(random, previous)));
        }
    }
    // Field 207 appears on a quarter of records: the callsign in lower case at one of the example
    // domains.
    if (random.PerMille(250)) record.Add(207, Lower(call) + "@" + std::string(random.Pick(kMailDomains)));
    // A QSL manager appears on 0.5% of person records. It is drawn wholly from the rare stream,
    // its callsign letters included. For clubs the && stops before any rare draw.
    if (!club && rare.PerMille(5)) record.Add(208, DrawCall(rare, city.callArea));
    if (random.PerMille(80)) record.Add(210, "http://www.example.org/~" + Lower(call));
    // Only "IV" records get field 211, a letter from A to F.
    if (type == "IV") record.Add(211, std::string(1, static_cast<char>('A' + random.Below(6))));
    if (!club && random.PerMille(200)) {
        std::string interests;
        // Makes 1 to 4 draws and skips a code that is already present. The field holds 1 to 4
        // distinct four-letter codes with no separator, 4 to 16 characters long.
        int count = random.Between(1, 4);
        for (int i = 0; i < count; ++i) {
            std::string_view code = random.Pick(kInterests).code;
            if (interests.find(code) == std::string::npos) interests += code;
        }
        record.Add(213, interests);
    }
    // An IOTA reference appears on 0.3% of records, drawn from the rare stream.
    if (rare.PerMille(3)) record.Add(218, rare.Pick(kIotaReferences));
    return record.Take();
}

}  // namespace

std::string SyntheticInterestTable()
{
    // For each category in kInterestCategories order, writes a header line of "---" and the
    // category name. Then come that category's interests in kInterests order, each as code, blank
    // and description, with every line ending in CRLF. The table starts "---Operating", "DXNG
    // DXing", "QRPP QRP (low power)". Each kInterests entry has one of the four listed categories,
    // so each appears exactly once.
    std::string table;
    for (std::string_view category : kInterestCategories) {
        table += "---";
        table += category;
        table += "\r\n";
        for (const Interest& interest : kInterests) {
            if (interest.category != category) continue;
            table += interest.code;
            table += ' ';
            table += interest.description;
            table += "\r\n";
        }
    }
    return table;
}

std::vector<std::string> SyntheticRecords(std::size_t n, std::uint64_t seed)
{
    // The count is clamped rather than refused, so the tool's own bound check in main is the only
    // place that reports it.
    n = std::min(n, kMaxSyntheticRecords);
    Random random(seed);
    Random rare(seed ^ 0x5DEECE66DULL);
    std::vector<std::string> records;
    // The callsigns in record order form the pool for cross references. The current call is added
    // only after its record is built, so a cross reference never names its own record.
    std::vector<std::string> calls;
    records.reserve(n);
    calls.reserve(n);
    // Every callsign drawn so far. A duplicate is thrown away and redrawn, which uses up more
    // main-stream draws, so all returned records have distinct callsigns.
    std::unordered_set<std::string> used;
    used.reserve(n);

    for (std::size_t i = 0; i < n; ++i) {
        const City& city = random.Pick(kCities);
        std::string call;
        do {
            call = DrawCall(random, city.callArea);
        } while (!used.insert(call).second);

        // The type draw splits as follows: 0..9 cross reference "X" (once an earlier call exists),
        // 10..19 unlisted "IL", 20..59 club "C", 60..99 "IV", 100..109 "ID", 110..117 "IQ", and
        // the rest "I". On the first record a draw below 10 becomes "IL".
        int typeDraw = static_cast<int>(random.Below(1000));
        // Dates are drawn before the type branch for every record, including unlisted ones that
        // store none of them.
        Dates dates = DrawDates(random);
        if (typeDraw < 10 && !calls.empty()) {
            // Cross reference to a callsign drawn earlier: 11 characters of
            // text, then the callsign referred to.
            RecordBuilder record(call);
            record.Add(182, std::string(1, DrawClass(random, call)));
            record.Add(183, "X");
            // Example: "CROSS REF: W4XYZ". The text before the callsign is exactly 11 characters,
            // and the callsign comes from any earlier record.
            record.Add(186, "CROSS REF: " + calls[random.Below(calls.size())]);
            record.Add(197, dates.process);
            records.push_back(record.Take());
        } else if (typeDraw < 20) {
            // Unlisted: only the callsign, class and type survive anyway.
            RecordBuilder record(call);
            record.Add(182, std::string(1, DrawClass(random, call)));
            record.Add(183, "IL");
            records.push_back(record.Take());
        } else {
            std::string_view type = "I";
            if (typeDraw < 60) type = "C";
            else if (typeDraw < 100) type = "IV";
            else if (typeDraw < 110) type = "ID";
            else if (typeDraw < 118) type = "IQ";
            // A full record draws its city-based fields from the city picked at the top of this
            // loop, the same city whose call area the callsign used.
            records.push_back(FullRecord(random, rare, call, type, city, dates));
        }
        // The callsign is moved only after its last use above, and it becomes eligible for later
        // cross references.
        calls.push_back(std::move(call));
    }
    return records;
}

}  // namespace mkdb
