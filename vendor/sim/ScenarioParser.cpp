// Reading the scenario format (see vendor/README.md): every mistake is
// reported with its line.

#include "vendor/sim/Regulatory.h"
#include "vendor/sim/World.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace vantorsim {

namespace {

// Reads a scenario line by line into a World. A header opens a section and appends its element,
// the keys after it fill that element, and the next header or the end of the text completes it
// through Finish. Check then looks at the whole world. The first mistake stops the reading and is
// left in the caller's fault. The line count and the world are never reset, so one Parser serves
// one text.
class Parser {
public:
    explicit Parser(ScenarioFault& fault) : fault_(fault) {}

    std::optional<World> Run(std::string_view text) {
        std::istringstream in{std::string(text)};
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before blank lines and comments are skipped, so the number matches the file.
            ++line_;
            const std::string l = Trim(raw);
            // Only a whole line is a comment. A later ';' or '#' belongs to the value: SSID=a#b
            // names the network a#b.
            if (l.empty() || l[0] == ';' || l[0] == '#') {
                continue;
            }
            if (l.front() == '[') {
                // Finish has to come first: it works on the last element and on section_, and
                // BeginSection replaces both.
                if (!Finish() || !BeginSection(l)) {
                    return std::nullopt;
                }
                continue;
            }
            // The first '=' divides the line, so a value may contain more of them:
            // PassPhrase=ab=cdefgh keeps ab=cdefgh.
            const std::size_t eq = l.find('=');
            if (eq == std::string::npos || section_ == Section::None) {
                return Fail("expected [Section] or Key=Value");
            }
            if (!Assign(Trim(l.substr(0, eq)), Trim(l.substr(eq + 1)))) {
                return std::nullopt;
            }
        }
        // No header follows the last section, so it is completed here. Check waits for the end
        // because keys may come in any order within a section.
        if (!Finish() || !Check()) {
            return std::nullopt;
        }
        return world_;
    }

private:
    enum class Section { None, World, Adapter, Network, Certificate, Station, State };

    // The returned nullopt converts to an empty World result, which lets Run report and leave in
    // one statement.
    std::nullopt_t Fail(const std::string& what) {
        fault_ = {line_, std::string(), what};
        return std::nullopt;
    }
    bool Failed(const std::string& what) {
        Fail(what);
        return false;
    }
    // A fault of a section as a whole, found once it is read.
    bool SectionFails(const std::string& section, const std::string& what) {
        fault_ = {0, section, what};
        return false;
    }

    bool BeginSection(const std::string& l) {
        // This also stops a lone "[", so the line has at least two characters when the brackets
        // are cut off below.
        if (l.back() != ']') {
            return Failed("a section header ends with ']'");
        }
        const std::string inner = Trim(l.substr(1, l.size() - 2));
        // Only the first blank divides: [Network my home] has the kind Network and the name "my
        // home". Without a blank, npos makes the kind the whole text.
        const std::size_t blank = inner.find(' ');
        const std::string kind = inner.substr(0, blank);
        name_ = blank == std::string::npos ? std::string() : Trim(inner.substr(blank + 1));
        const std::map<std::string, Section> kinds = {
            {"WORLD", Section::World},     {"ADAPTER", Section::Adapter},
            {"NETWORK", Section::Network}, {"CERTIFICATE", Section::Certificate},
            {"STATION", Section::Station}, {"STATE", Section::State}};
        const auto it = kinds.find(AsciiUpper(kind));
        if (it == kinds.end()) {
            return Failed("unknown section [" + inner + "]");
        }
        section_ = it->second;
        // World and State exist once in the result, so a second such section goes on filling the
        // same values, and a name given to them is not used.
        const bool named = section_ != Section::World && section_ != Section::State;
        if (named && name_.empty()) {
            return Failed("[" + kind + "] needs a name, e.g. [" + kind + " name]");
        }
        // Otherwise the WEP pass phrase of one network would produce keys for the next.
        wepPhrase_.clear();
        wepBits_ = 64;
        switch (section_) {
        case Section::Adapter:
            // The new element is the target of the keys that follow; Assign reaches it through
            // back(). The other named sections work the same way.
            world_.adapters.push_back({});
            world_.adapters.back().id = name_;
            break;
        case Section::Network:
            world_.networks.push_back({});
            world_.networks.back().id = name_;
            bandGiven_ = false;
            break;
        case Section::Certificate:
            world_.certificates.push_back({});
            world_.certificates.back().id = name_;
            break;
        case Section::Station:
            world_.stations.push_back({});
            world_.stations.back().id = name_;
            break;
        default:
            break;
        }
        return true;
    }

    // Both limits are allowed values, and out keeps its old value on failure.
    bool Int(const std::string& v, long long low, long long high, long long& out) {
        const auto n = ParseInt(v, low, high);
        if (!n) {
            return Failed("'" + v + "' is no whole number from " + std::to_string(low) + " to " +
                          std::to_string(high));
        }
        out = *n;
        return true;
    }
    bool Text(const std::string& v, std::size_t max, std::string& out) {
        if (v.size() > max) {
            return Failed("text longer than " + std::to_string(max) + " bytes");
        }
        out = v;
        return true;
    }
    bool MacValue(const std::string& v, Mac& out) {
        const auto mac = ParseMac(v);
        // All zeros is refused because Check takes a zero address to mean that none was given.
        if (!mac || *mac == Mac{}) {
            return Failed("'" + v + "' is no MAC address like 00:11:22:AA:BB:CC");
        }
        out = *mac;
        return true;
    }
    bool Flag(const std::string& v, bool& out) {
        if (v == "1" || v == "0") {
            out = v == "1";
            return true;
        }
        return Failed("expected 0 or 1");
    }

    // Ends a key's assignment: an unknown key is an error that names it.
    bool Known(const std::string& key) {
        // The section's own function has only the upper-case key, so it sets the flag and returns
        // true; the message is made here with the key as written.
        if (unknown_) {
            unknown_ = false;
            return Failed("unknown key '" + key + "'");
        }
        return true;
    }

    bool Assign(const std::string& key, const std::string& v) {
        // Keys are compared without regard to case, but fixed words in values are not:
        // WirelessService=Running is refused.
        const std::string k = AsciiUpper(key);
        long long n = 0;
        switch (section_) {
        case Section::World:
            if (k == "SEED") {
                // The upper limit is the largest signed 64-bit number, so the conversion to
                // unsigned keeps the value.
                if (!Int(v, 0, 0x7FFFFFFFFFFFFFFFll, n)) {
                    return false;
                }
                world_.seed = static_cast<std::uint64_t>(n);
                return true;
            }
            if (k == "VANISHPROBES") {
                if (!Int(v, 0, 100, n)) {
                    return false;
                }
                world_.vanishProbes = static_cast<int>(n);
                return true;
            }
            if (k == "WIRELESSSERVICE") {
                if (v != "running" && v != "stopped") {
                    return Failed("WirelessService is running or stopped");
                }
                world_.wirelessService = v == "running";
                return true;
            }
            break;
        case Section::State:
            if (k == "SCENARIO") {
                world_.scenarioPath = v;
                return true;
            }
            if (k == "SCENARIOSTAMP") {
                world_.scenarioStamp = v;
                return true;
            }
            // The two share one range check; the conditional below then picks the member to assign
            // to.
            if (k == "GENERATION" || k == "RESUMES") {
                if (!Int(v, 0, 0x7FFFFFFFFFFFFFFFll, n)) {
                    return false;
                }
                (k == "GENERATION" ? world_.generation : world_.resumes) =
                    static_cast<std::uint64_t>(n);
                return true;
            }
            break;
        case Section::Adapter:
            // Known runs only when the assignment returned true, so a fault already reported for a
            // bad value is not overwritten.
            return AssignAdapter(k, v, world_.adapters.back()) && Known(key);
        case Section::Network:
            return AssignNetwork(k, v, world_.networks.back()) && Known(key);
        case Section::Certificate: {
            SimCertificate& c = world_.certificates.back();
            if (k == "KIND") {
                if (v != "personal" && v != "authority") {
                    return Failed("Kind is personal or authority");
                }
                c.kind = v == "personal" ? 1 : 3;
                return true;
            }
            if (k == "NAME") {
                return Text(v, 255, c.name);
            }
            if (k == "ISSUER") {
                return Text(v, 255, c.issuer);
            }
            break;
        }
        case Section::Station:
            if (k == "MAC") {
                return MacValue(v, world_.stations.back().mac);
            }
            break;
        case Section::None:
            break;
        }
        // Reached by the breaks above, when the section has no such key, and not by the adapter
        // and network cases.
        return Failed("unknown key '" + key + "'");
    }

    bool AssignAdapter(const std::string& k, const std::string& v, SimAdapter& a) {
        if (k == "HWID") {
            return Text(v, 127, a.hwid);
        }
        if (k == "DESCRIPTION") {
            return Text(v, 127, a.description);
        }
        if (k == "MAC") {
            return MacValue(v, a.mac);
        }
        if (k == "DOMAIN") {
            if (!IsKnownDomain(v)) {
                return Failed("unknown regulatory domain '" + v + "'");
            }
            // Stored in upper case, the spelling KnownDomains uses, whatever the file has.
            a.domain = AsciiUpper(v);
            return true;
        }
        if (k == "DRIVER") {
            return Text(v, 255, a.driver);
        }
        if (k == "DRIVERVERSION") {
            int parts = 0;
            std::istringstream in(v);
            std::string part;
            while (std::getline(in, part, '.')) {
                // Each part must fit 16 bits: 3.1.2.70000 fails here, while 3.1.2 fails the count
                // below.
                if (!ParseInt(part, 0, 65535)) {
                    return Failed("DriverVersion is four numbers like 3.1.2.110");
                }
                ++parts;
            }
            if (parts != 4) {
                return Failed("DriverVersion is four numbers like 3.1.2.110");
            }
            a.driverVersion = v;
            return true;
        }
        if (k == "BANDS") {
            int bands = 0;
            for (char c : v) {
                // Order and repetition do not matter: "bg", "gb" and "bgg" give the same set.
                // Capital letters are refused.
                const int bit = c == 'a' ? kBandA : c == 'b' ? kBandB : c == 'g' ? kBandG : 0;
                if (!bit) {
                    return Failed("Bands is a set of the letters a, b and g");
                }
                bands |= bit;
            }
            // Catches an empty value, for which the loop never runs.
            if (!bands) {
                return Failed("Bands is a set of the letters a, b and g");
            }
            a.bands = bands;
            return true;
        }
        if (k == "PLUGGED") {
            return Flag(v, a.plugged);
        }
        // True although nothing was stored: Known turns the flag into the fault.
        unknown_ = true;
        return true;
    }

    bool AssignNetwork(const std::string& k, const std::string& v, SimNetwork& n) {
        long long number = 0;
        if (k == "SSID") {
            if (v.empty() || v.size() > 32) {
                return Failed("SSID has 1 to 32 bytes");
            }
            n.ssid = v;
            return true;
        }
        if (k == "BSSID") {
            return MacValue(v, n.bssid);
        }
        if (k == "CHANNEL") {
            if (!Int(v, 1, 196, number)) {
                return false;
            }
            // The range alone lets through numbers between channels: 50 passes it and is refused
            // here.
            if (!IsKnownChannel(static_cast<int>(number))) {
                return Failed("no such channel");
            }
            n.channel = static_cast<int>(number);
            return true;
        }
        if (k == "BAND") {
            if (v != "a" && v != "b" && v != "g") {
                return Failed("Band is a, b or g");
            }
            // Here g is 3, while AllowedChannels takes 4 for g, so this number cannot be passed
            // there as a band.
            n.networkType = v == "b" ? 1 : v == "a" ? 2 : 3;
            bandGiven_ = true;
            return true;
        }
        if (k == "MODE") {
            if (v != "infrastructure" && v != "adhoc") {
                return Failed("Mode is infrastructure or adhoc");
            }
            n.adhoc = v == "adhoc";
            return true;
        }
        if (k == "SIGNAL") {
            if (!Int(v, -100, -10, number)) {
                return false;
            }
            n.signal = static_cast<int>(number);
            return true;
        }
        if (k == "SECURITY") {
            // Only the range is checked; what the value demands of the other keys is settled in
            // Check through GroupOf.
            if (!Int(v, 0, 99999, number)) {
                return false;
            }
            n.security = static_cast<std::uint32_t>(number);
            return true;
        }
        // The size is tested first, so k[6] exists. WEPKEY3 goes to index 2.
        if (k.size() == 7 && k.rfind("WEPKEY", 0) == 0 && k[6] >= '1' && k[6] <= '4') {
            if (!IsWepKeyText(v)) {
                return Failed("a WEP key is 10, 26 or 58 hexadecimal digits");
            }
            n.wepKeys[static_cast<std::size_t>(k[6] - '1')] = AsciiUpper(v);
            return true;
        }
        if (k == "WEPPASSPHRASE") {
            // Only remembered: WEPBits may still follow, so the keys are made in Finish.
            wepPhrase_ = v;
            return !v.empty() || Failed("WEPPassPhrase is empty");
        }
        if (k == "WEPBITS") {
            if (v != "64" && v != "128") {
                return Failed("WEPBits is 64 or 128");
            }
            wepBits_ = v == "64" ? 64 : 128;
            return true;
        }
        if (k == "PASSPHRASE") {
            if (!IsWpaPassphrase(v)) {
                return Failed("PassPhrase has 8 to 63 characters, or is 64 hexadecimal digits");
            }
            n.passPhrase = v;
            return true;
        }
        if (k == "USER") {
            // The first colon divides, so a password may contain colons or be empty, but a name
            // can do neither. In bob:pw the colon is at 3 and the password has 6 - 3 - 1 = 2
            // bytes. Each User line adds another user.
            const std::size_t colon = v.find(':');
            if (colon == std::string::npos || colon == 0 || colon > 255 ||
                v.size() - colon - 1 > 255) {
                return Failed("User is name:password");
            }
            n.users.push_back({v.substr(0, colon), v.substr(colon + 1)});
            return true;
        }
        if (k == "CLIENTCERTISSUER") {
            return Text(v, 255, n.clientCertIssuer);
        }
        if (k == "SERVERCA") {
            return Text(v, 255, n.serverCA);
        }
        if (k == "SUBNET") {
            // Exactly two dots mean three numbers, which are completed to an address: 192.168.10
            // becomes 192.168.10.0. Any other text goes to ParseIPv4 as it is.
            auto ip = ParseIPv4(v + (std::count(v.begin(), v.end(), '.') == 2 ? ".0" : ""));
            if (!ip) {
                return Failed("Subnet is three numbers like 192.168.10");
            }
            n.subnet = *ip;
            return true;
        }
        unknown_ = true;
        return true;
    }

    // Completes the section just read.
    bool Finish() {
        // Networks alone have values that depend on several keys. For other sections, and before
        // the first header, there is nothing to do.
        if (section_ == Section::Network) {
            SimNetwork& n = world_.networks.back();
            if (!wepPhrase_.empty()) {
                // The usual names of WEP sizes count the 24-bit initialization vector, so 64
                // stands for a 40-bit key and 128 for a 104-bit one.
                const auto keys = WepKeysFromPassphrase(wepPhrase_, wepBits_ == 64 ? 40 : 104);
                // Keys made from the phrase replace all four, including any WEPKey lines of the
                // section. When none could be made, those lines stand.
                for (std::size_t i = 0; keys && i < 4; ++i) {
                    n.wepKeys[i] = (*keys)[i];
                }
            }
            // Decided only now because Channel may come after other keys. Channel 36 without Band
            // becomes type 2, channel 6 becomes type 3.
            if (!bandGiven_) {
                n.networkType = Is24GHzChannel(n.channel) ? 3 : 2;
            }
        }
        return true;
    }

    // Relies on Finish having run for every network, since the band and WEP tests read what it
    // fills in. An empty text or a zero address counts as a missing key.
    bool Check() {
        for (std::size_t i = 0; i < world_.adapters.size(); ++i) {
            const SimAdapter& a = world_.adapters[i];
            if (a.hwid.empty() || a.mac == Mac{}) {
                return SectionFails("[Adapter " + a.id + "]", "needs HWID and MAC");
            }
            // Compares with earlier adapters only, so each pair is seen once and the later one is
            // blamed. Letter case makes no difference.
            for (std::size_t j = 0; j < i; ++j) {
                if (SameTextAscii(world_.adapters[j].hwid, a.hwid)) {
                    return SectionFails("[Adapter " + a.id + "]", "repeats the HWID of [Adapter " +
                                                                      world_.adapters[j].id + "]");
                }
            }
        }
        for (const SimNetwork& n : world_.networks) {
            const std::string where = "[Network " + n.id + "]";
            if (n.ssid.empty() || n.bssid == Mac{}) {
                return SectionFails(where, "needs SSID and BSSID");
            }
            // Equal truth values are the fault: type 2 on channel 6 is true and true, type 3 on
            // channel 36 is false and false. Type 2 on channel 36 differs and passes.
            if ((n.networkType == 2) == Is24GHzChannel(n.channel)) {
                return SectionFails(where, "Band does not fit the channel");
            }
            const SecurityGroup g = GroupOf(n.security);
            // One key in whichever of the four places is enough, whether written out or made from
            // the phrase.
            const bool hasWep = std::any_of(n.wepKeys.begin(), n.wepKeys.end(),
                                            [](const std::string& k) { return !k.empty(); });
            if (g == SecurityGroup::WEP && !hasWep) {
                return SectionFails(where, "WEP needs WEPKey1 to WEPKey4 or WEPPassPhrase");
            }
            if ((g == SecurityGroup::WPAPSK || g == SecurityGroup::WPA2PSK ||
                 g == SecurityGroup::MixedPSK) &&
                n.passPhrase.empty()) {
                return SectionFails(where, "a pre-shared key network needs PassPhrase");
            }
            // Either way of signing in is enough; the fault needs both to be missing.
            if ((g == SecurityGroup::WPA8021x || g == SecurityGroup::WPA2_8021x ||
                 g == SecurityGroup::Mixed8021x) &&
                n.users.empty() && n.clientCertIssuer.empty()) {
                return SectionFails(where, "an 802.1x network needs User or ClientCertIssuer");
            }
        }
        for (const SimCertificate& c : world_.certificates) {
            if (c.name.empty()) {
                return SectionFails("[Certificate " + c.id + "]", "needs Name");
            }
        }
        for (const SimStation& s : world_.stations) {
            if (s.mac == Mac{}) {
                return SectionFails("[Station " + s.id + "]", "needs MAC");
            }
        }
        return true;
    }

    // The caller's object, written only on failure, so it must outlive the parser.
    ScenarioFault& fault_;
    World world_;
    Section section_ = Section::None;
    std::string name_;
    int line_ = 0;
    std::string wepPhrase_;
    int wepBits_ = 64;
    // Tells a band written in the file from the type a new network starts with, which Finish may
    // replace.
    bool bandGiven_ = false;
    // Passes from AssignAdapter or AssignNetwork to Known, which clears it.
    bool unknown_ = false;
};

} // namespace

std::string ScenarioFault::Text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + what : section + " " + what;
}

std::optional<World> ParseWorld(std::string_view text, ScenarioFault& fault) {
    Parser parser(fault);
    return parser.Run(text);
}

// The same reading for callers that want only a message; error is left alone when the text is
// good.
std::optional<World> ParseWorld(std::string_view text, std::string& error) {
    ScenarioFault fault;
    auto world = ParseWorld(text, fault);
    if (!world)
        error = fault.Text();
    return world;
}

} // namespace vantorsim
