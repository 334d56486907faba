/*
 * Checks and carries out one vantorsim command and returns an exit code, a text and the notice
 * that goes with it. RunCommand first settles what the arguments alone can decide: CheckUsage
 * tests their number against a table, then come control characters, the signal, the new network
 * and the export name. Commands that change the world then pass a small edit to the store, which
 * runs it under its lock and drops the change when the edit returns false. Hold and release work
 * on a separate file beside the state, and suspend changes no file beyond what opening the world
 * may create.
 */
#include "vendor/tool/Commands.h"

#include "platform/TextEscape.h"
#include "vendor/include/VantorWL.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <sstream>

namespace vantorsim {

std::string UsageText() {
    return "usage: vantorsim [--channel NAME] COMMAND [ARGUMENTS]\n"
           "commands:\n"
           "  plug HWID              plug an adapter in (device-change notice)\n"
           "  unplug HWID            pull an adapter out (device-change notice)\n"
           "  suspend                go to standby (power notice; the world waits for resume)\n"
           "  resume                 resume from standby (power notice)\n"
           "  move SSID SIGNAL       set the signal of a network in dBm (-95 and below: out of "
           "range)\n"
           "  key SSID KEY           change a network's key: WEP key or pass phrase, WPA pass\n"
           "                         phrase, or NAME:PASSWORD of an 802.1x user\n"
           "  add-ap SSID [Key=Value ...]   add a network; keys as in a scenario's [Network]\n"
           "  remove-ap SSID         remove the networks of that SSID\n"
           "  hold EXPORT            make every call of that export wait (e.g.\n"
           "                         VantorWL_SetWLANStatus) until release\n"
           "  release                let held calls go on\n"
           "  state                  show the world (no keys)\n"
           "  reset                  start the world afresh from the scenario\n"
           "environment: VANTORSIM_SCENARIO, VANTORSIM_STATE, VANTORSIM_HOME\n";
}

namespace {

// Code 2 marks a command line of the wrong shape and brings the whole usage text along; Refused
// gives 1 for a well-formed command that could not be done.
CommandResult Usage(const std::string& what) {
    return {2, what + "\n" + UsageText(), Notice::None};
}
CommandResult Refused(const std::string& what) {
    return {1, what, Notice::None};
}

// World texts (SSIDs, names, paths) may hold control characters, which are
// shown as the debug logs show them.
std::string Shown(const std::string& text) {
    return platform::EscapeControls(text);
}

// Builds the text of the "state" command. WEP keys, pass phrases and 802.1x users are left out on
// purpose, as the usage text promises "no keys"; a field added to SimNetwork needs the same
// thought. Texts from the world go through Shown, numbers and formatted addresses do not.
std::string Describe(const World& w, const std::string& statePath) {
    std::ostringstream out;
    out << "state:    " << Shown(statePath) << "\nscenario: " << Shown(w.scenarioPath) << "\nseed "
        << w.seed << ", generation " << w.generation << ", resumes " << w.resumes
        << ", wireless service at start: " << (w.wirelessService ? "running" : "stopped")
        << "\nadapters:\n";
    for (const SimAdapter& a : w.adapters) {
        out << "  " << (a.plugged ? "plugged   " : "unplugged ") << Shown(a.hwid) << "  "
            << FormatMac(a.mac) << "  " << BandsText(a.bands) << " " << Shown(a.domain) << "  "
            << Shown(a.description) << "\n";
    }
    out << "networks:\n";
    for (const SimNetwork& n : w.networks) {
        out << "  " << Shown(n.ssid) << "  " << FormatMac(n.bssid) << "  channel " << n.channel
            << " "
            << (n.networkType == 1   ? "b"
                : n.networkType == 2 ? "a"
                                     : "g")
            << "  " << n.signal << " dBm" << (n.InRange() ? "" : " (out of range)") << "  security "
            << n.security << (n.adhoc ? "  ad hoc" : "") << "\n";
    }
    out << "certificates:\n";
    for (const SimCertificate& c : w.certificates) {
        out << "  " << (c.kind == 1 ? "personal  " : "authority ") << Shown(c.name) << "  (issuer "
            << Shown(c.issuer) << ")\n";
    }
    out << "stations:\n";
    for (const SimStation& s : w.stations) {
        out << "  " << FormatMac(s.mac) << "  " << Shown(s.id) << "\n";
    }
    std::string text = out.str();
    // There is a line break to drop even in an empty world, because the "stations:" heading ends
    // with one.
    text.pop_back(); // the caller ends the line
    return text;
}

// Sets a network's key from one argument, by the network's security.
bool ChangeKey(SimNetwork& n, const std::string& key, std::string& error) {
    // Each case returns by itself except Unknown, which breaks out to the error after the switch.
    // On a false return error is set and the network is unchanged.
    switch (GroupOf(n.security)) {
    case SecurityGroup::WEP:
        // Hexadecimal digits are tried before a pass phrase, so "1234567890" is taken as the key
        // itself and is never hashed into one.
        if (IsWepKeyText(key)) {
            // All four slots get the same key, so the key index in use makes no difference.
            n.wepKeys.fill(AsciiUpper(key));
            return true;
        }
        // A pass phrase keeps the network's present key length: 26 digits in the first slot ask
        // for 104-bit keys, anything else, an empty slot included, for 40-bit ones. It yields a
        // set of four keys, which replaces all the slots.
        if (const auto keys = WepKeysFromPassphrase(key, n.wepKeys[0].size() == 26 ? 104 : 40)) {
            n.wepKeys = *keys;
            return true;
        }
        error = "a WEP key is 10 or 26 hexadecimal digits, or a pass phrase";
        return false;
    case SecurityGroup::WPAPSK:
    case SecurityGroup::WPA2PSK:
    case SecurityGroup::MixedPSK:
        if (!IsWpaPassphrase(key)) {
            error = "a WPA pass phrase has 8 to 63 characters (or 64 hexadecimal digits)";
            return false;
        }
        n.passPhrase = key;
        return true;
    case SecurityGroup::WPA8021x:
    case SecurityGroup::WPA2_8021x:
    case SecurityGroup::Mixed8021x: {
        // The first colon splits the argument: "bob:a:b" is user bob with password "a:b", and
        // "bob:" gives an empty password. A name therefore cannot hold a colon, and ":x" is
        // refused for having no name.
        const std::size_t colon = key.find(':');
        if (colon == std::string::npos || colon == 0) {
            error = "an 802.1x key is NAME:PASSWORD";
            return false;
        }
        const std::string name = key.substr(0, colon);
        for (SimUser& u : n.users) {
            // A known user gets the new password and keeps the stored spelling of the name; an
            // unknown one is added below, so this command can also create users.
            if (SameTextAscii(u.name, name)) {
                u.password = key.substr(colon + 1);
                return true;
            }
        }
        n.users.push_back({name, key.substr(colon + 1)});
        return true;
    }
    case SecurityGroup::Open:
        error = "network " + n.ssid + " is open: it has no key";
        return false;
    case SecurityGroup::Unknown:
        break;
    }
    error = "network " + n.ssid + " has an unknown security code";
    return false;
}

// The network of "add-ap SSID Key=Value ...", read as a scenario's
// [Network] section made of the arguments, one line each. A fault names the
// argument that holds it (the SSID for the network as a whole), never a line
// of that section, which the user did not write.
std::optional<SimNetwork> NetworkFromArguments(const std::vector<std::string>& args,
                                               std::string& error) {
    const std::string& ssid = args[1];
    if (Trim(ssid).empty()) {
        error = "the SSID is empty";
        return std::nullopt;
    }
    // The default BSSID is two fixed bytes followed by the low four bytes of the SSID's hash,
    // lowest first: a hash ending in 0x11223344 gives 02 56 44 33 22 11.
    const std::uint64_t h = HashText(ssid);
    const Mac bssid = {0x02,
                       0x56,
                       static_cast<std::uint8_t>(h),
                       static_cast<std::uint8_t>(h >> 8),
                       static_cast<std::uint8_t>(h >> 16),
                       static_cast<std::uint8_t>(h >> 24)};
    // Lines 1 to 3 come from the SSID, line 4 on from args[2] on.
    constexpr int kFirstSettingLine = 4;
    // Exactly three lines must stand before the settings, or kFirstSettingLine no longer fits. A
    // BSSID setting among the arguments comes later in the section and so replaces this default.
    std::string text =
        "[Network " + ssid + "]\nSSID=" + ssid + "\nBSSID=" + FormatMac(bssid) + "\n";
    std::set<std::string> given;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // A section header or a comment would be read as such, not as a
        // setting of this network.
        const std::string setting = Trim(args[i]);
        // The search for '=' has to come first: it turns away an empty setting before front() is
        // called on it.
        if (setting.find('=') == std::string::npos || setting.front() == '=' ||
            setting.front() == '[' || setting.front() == ';' || setting.front() == '#') {
            error = "'" + args[i] + "' is no Key=Value setting";
            return std::nullopt;
        }
        // A scenario takes the last of a key given twice: here the network
        // would not be the one the user asked for (another SSID than the one
        // the tool reports added, one of two channels).
        const std::string key = Trim(setting.substr(0, setting.find('=')));
        // Keys are compared in upper case, so "Channel=1 channel=6" counts as given twice.
        const std::string upper = AsciiUpper(key);
        if (upper == "SSID") {
            error = args[i] + ": the SSID is the first argument";
            return std::nullopt;
        }
        // User is the one key that may repeat, since a network can have several 802.1x users. For
        // the others, insert reports false in second when the key is already in the set.
        if (upper != "USER" && !given.insert(upper).second) {
            error = args[i] + ": " + key + " is given twice";
            return std::nullopt;
        }
        // One argument makes one line, which holds because RunCommand has already refused
        // arguments with line breaks. The mapping from fault line to argument below depends on it.
        text += args[i] + "\n";
    }
    ScenarioFault fault;
    const auto parsed = ParseWorld(text, fault);
    if (!parsed) {
        const std::size_t argument =
            fault.line >= kFirstSettingLine
                ? 2 + static_cast<std::size_t>(fault.line - kFirstSettingLine)
                : 1;
        error = args[argument] + ": " + fault.what;
        return std::nullopt;
    }
    // The text has a single section header and arguments starting with '[' were refused, so the
    // first network is the one asked for.
    return parsed->networks.front();
}

// Runs an edit through the store and turns the outcome into a result. The error text is read just
// when the store reports failure, so an edit may fill it in early and still succeed. The notice is
// returned after a successful change, never after a refused one.
CommandResult Modify(StateStore& store, const std::function<bool(World&, std::string&)>& edit,
                     const std::string& done, Notice notice) {
    std::string error;
    if (!store.Modify(edit, error)) {
        return Refused(error);
    }
    return {0, done, notice};
}

// The arguments each command takes: at least, at most, and what the usage
// error says.
struct Shape {
    const char* command;
    std::size_t least;
    std::size_t most;
    const char* wrong;
};
// The largest size_t, so the "more than most" test in CheckUsage can never be true for it.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);
// RunCommand relies on these rows twice: the least counts let it index args[1] and args[2] without
// looking, and a command that no branch there handles ends up as reset. A new row therefore needs
// its own branch.
constexpr Shape kShapes[] = {
    {"plug", 1, 1, "plug takes a hardware id"},
    {"unplug", 1, 1, "unplug takes a hardware id"},
    {"suspend", 0, 0, "suspend takes no argument"},
    {"resume", 0, 0, "resume takes no argument"},
    {"move", 2, 2, "move takes an SSID and a signal in dBm"},
    {"key", 2, 2, "key takes an SSID and the new key"},
    {"add-ap", 1, kAny, "add-ap takes an SSID and optional Key=Value settings"},
    {"remove-ap", 1, 1, "remove-ap takes an SSID"},
    {"hold", 1, 1, "hold takes the name of an export"},
    {"release", 0, 0, "release takes no argument"},
    {"state", 0, 0, "state takes no argument"},
    {"reset", 0, 0, "reset takes no argument"},
};

} // namespace

// An empty result means the shape is right. args[0] is the command and is not counted: "move Home"
// gives 1 argument where 2 are needed, so its usage error comes back.
std::optional<CommandResult> CheckUsage(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Usage("no command given");
    }
    for (const Shape& shape : kShapes) {
        if (args[0] == shape.command) {
            const std::size_t given = args.size() - 1;
            if (given < shape.least || given > shape.most) {
                return Usage(shape.wrong);
            }
            return std::nullopt;
        }
    }
    return Usage("unknown command '" + args[0] + "'");
}

// The order matters: usage, then control characters, then values, then the world. The edits
// further down capture args and locals by reference, so the store has to run them before its
// Modify returns.
CommandResult RunCommand(StateStore& store, const std::vector<std::string>& args) {
    // What the arguments alone decide is answered before the world is
    // opened: wrong usage and a bad value need no state file, nor its lock.
    if (auto wrong = CheckUsage(args)) {
        return *std::move(wrong);
    }
    const std::string& command = args[0];
    // The state file is line by line: a line break (or any control character)
    // in a value would add lines of its own to the world.
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The cast to unsigned char keeps bytes from 0x80 up, such as those of UTF-8 text, from
        // turning negative and passing for control characters where char is signed.
        if (std::any_of(args[i].begin(), args[i].end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte < 0x20 || byte == 0x7F;
            })) {
            // Not echoed: the argument may be a key.
            return Refused("argument " + std::to_string(i) + " holds a control character");
        }
    }
    std::string error;
    std::optional<long long> signal;
    if (command == "move") {
        // Both ends are allowed. A signal of -95 is accepted and puts the network out of range,
        // while -94 is the weakest that still counts as in range.
        signal = ParseInt(args[2], -100, -10);
        if (!signal) {
            return Refused("the signal '" + args[2] +
                           "' is not a whole number of dBm from -100 to -10");
        }
    }
    std::optional<SimNetwork> network;
    if (command == "add-ap") {
        // The network is parsed here, before any lock is taken, so the edit for add-ap has nothing
        // left to refuse.
        network = NetworkFromArguments(args, error);
        if (!network) {
            return Refused(error);
        }
    }
    // The name must match an entry of the export table exactly, case included; otherwise the hold
    // file would name an export that does not exist.
    if (command == "hold" && std::find_if(std::begin(kVantorWLExportNames),
                                          std::end(kVantorWLExportNames), [&](const char* name) {
                                              return args[1] == name;
                                          }) == std::end(kVantorWLExportNames)) {
        return Refused("no export named " + args[1]);
    }
    // Open makes the state file when there is none yet; "reset" replaces it
    // whatever it holds, so a broken one can be started afresh, and "release"
    // must free held calls whatever the world looks like.
    if (command != "reset" && command != "release" && !store.Open(error)) {
        return Refused(error);
    }

    // Setting the flag to the value it already has also succeeds and returns the notice, so
    // plugging in a plugged adapter announces it again.
    if (command == "plug" || command == "unplug") {
        const bool plug = command == "plug";
        return Modify(
            store,
            [&](World& w, std::string& why) {
                SimAdapter* a = w.FindAdapter(args[1]);
                if (!a) {
                    why = "no adapter with the hardware id " + args[1];
                    return false;
                }
                a->plugged = plug;
                return true;
            },
            (plug ? "plugged " : "unplugged ") + args[1], Notice::DeviceChange);
    }
    if (command == "suspend") {
        // The adapter loses nothing until it comes back: resume drops the
        // link and the settings.
        return {0, "going to standby", Notice::PowerSuspend};
    }
    // There is one hold file per state file and it is replaced as a whole, so a second hold takes
    // the place of the first: one export is held at a time.
    if (command == "hold") {
        if (!WriteFileAtomically(HoldPath(store.Path()), args[1] + "\n", error)) {
            return Refused(error);
        }
        return {0, "holding " + args[1], Notice::None};
    }
    if (command == "release") {
        // A missing file counts as released, so the command can be repeated or given when nothing
        // is held.
        if (std::remove(HoldPath(store.Path()).c_str()) != 0 && errno != ENOENT) {
            return Refused("cannot remove " + HoldPath(store.Path()));
        }
        return {0, "released", Notice::None};
    }
    // Resume does not ask for an earlier suspend, which leaves no mark in the world. The raised
    // counter is what records the resume in the state file.
    if (command == "resume") {
        return Modify(
            store,
            [](World& w, std::string&) {
                ++w.resumes;
                return true;
            },
            "resumed from standby", Notice::PowerResume);
    }
    if (command == "move") {
        return Modify(
            store,
            [&](World& w, std::string& why) {
                bool found = false;
                // Walks the whole list instead of using FindNetwork, so that every network with
                // this SSID gets the new signal.
                for (SimNetwork& n : w.networks) {
                    if (n.ssid == args[1]) {
                        n.signal = static_cast<int>(*signal);
                        found = true;
                    }
                }
                // Set whether or not a network was found; the text is used just when found is
                // false.
                why = "no network with the SSID " + args[1];
                return found;
            },
            "moved " + args[1] + " to " + args[2] + " dBm", Notice::None);
    }
    if (command == "key") {
        return Modify(
            store,
            [&](World& w, std::string& why) {
                bool found = false;
                for (SimNetwork& n : w.networks) {
                    if (n.ssid == args[1]) {
                        // One refusal ends the whole edit. Networks of the same SSID changed
                        // earlier in the loop are not saved either, because a false return leaves
                        // the live world as it was.
                        if (!ChangeKey(n, args[2], why)) {
                            return false;
                        }
                        found = true;
                    }
                }
                // The text is set here and not ahead of the loop, so it cannot be confused with
                // the reason ChangeKey gives for a bad key.
                if (!found) {
                    why = "no network with the SSID " + args[1];
                }
                return found;
            },
            "changed the key of " + args[1], Notice::None);
    }
    if (command == "add-ap") {
        return Modify(
            store,
            [&](World& w, std::string&) {
                w.networks.push_back(*network);
                return true;
            },
            "added " + args[1], Notice::None);
    }
    if (command == "remove-ap") {
        return Modify(
            store,
            [&](World& w, std::string& why) {
                const auto before = w.networks.size();
                std::erase_if(w.networks, [&](const SimNetwork& n) { return n.ssid == args[1]; });
                why = "no network with the SSID " + args[1];
                // The edit succeeds if the list got shorter. Without this test an unknown SSID
                // would be reported as removed.
                return w.networks.size() != before;
            },
            "removed " + args[1], Notice::None);
    }
    if (command == "state") {
        // The earlier Open was a check whose world was dropped; this one supplies the world to
        // describe.
        const auto world = store.Open(error);
        if (!world) {
            return Refused(error);
        }
        return {0, Describe(*world, store.Path()), Notice::None};
    }
    // reset: the shapes above name no other command.
    if (!store.Reset(error)) {
        return Refused(error);
    }
    // The fresh world may have other adapters plugged in than the old one, hence the same notice
    // as for plug and unplug.
    return {0, "the world starts afresh from " + store.Scenario(), Notice::DeviceChange};
}

} // namespace vantorsim
