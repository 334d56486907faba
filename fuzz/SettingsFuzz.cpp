// Settings files. The first byte chooses what the rest is:
//  - even: the bytes of a settings file. Every section and key it lists must
//    read back the same way through every reader, and one write must leave
//    every other value as it was;
//  - odd: a run of writes, deletes and section erasures with names and
//    values taken from the input. What the writer accepts must read back as
//    written (cut to the reader's 2047 bytes); a name it refuses must raise
//    EIniFileException and leave the file untouched.

#include "FuzzSupport.h"
#include "vcl/IniFiles.h"
#include "vcl/StringList.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int kReadLimit = 2047;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "settings property broken: %s\n", what.c_str());
    std::abort();
}

void Expect(bool holds, const std::string& what) {
    if (!holds)
        Broken(what);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// The names the writer promises to accept.
bool AcceptedName(const std::string& name, bool isKey) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || (isKey && name.front() == ';'))
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '=' || c == '[' || c == ']')
            return false;
    }
    return true;
}

std::string ReadBack(const std::string& value) {
    return AnsiString(value).LeftBytes(kReadLimit).str();
}

// A file of any bytes. Names that the writer would refuse are refused by the
// readers too; everything else must agree between the readers.
void ReadAnyFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    fuzz::WriteWholeFile(path, data, size);
    const TIniFile ini(path);
    TStringList sections;
    ini.ReadSections(&sections);
    std::map<std::pair<std::string, std::string>, std::string> seen;
    std::string firstSection;
    for (int s = 0; s < sections.Count(); ++s) {
        const AnsiString section = sections[s];
        if (!AcceptedName(section.str(), false))
            continue;
        if (firstSection.empty())
            firstSection = section.str();
        TStringList values;
        ini.ReadSectionValues(section, &values);
        TStringList keys;
        ini.ReadSection(section, &keys);
        Expect(keys.Count() == values.Count(), "ReadSection and ReadSectionValues disagree");
        Expect(ini.SectionExists(section) == (keys.Count() > 0), "SectionExists disagrees");
        for (int k = 0; k < values.Count(); ++k) {
            const std::string item = values[k].str();
            const std::string key = keys[k].str();
            Expect(item.compare(0, key.size() + 1, key + "=") == 0, "key order differs");
            if (!AcceptedName(key, true))
                continue;
            const std::string value = item.substr(key.size() + 1);
            Expect(ini.ValueExists(section, key), "listed key does not exist: " + key);
            Expect(ini.ReadString(section, key, "\x01").str() == ReadBack(value),
                   "ReadString differs from ReadSectionValues for " + key);
            seen[{section.str(), key}] = value;
        }
    }
    // One write into the first section and one into a new section leave
    // every other value as it was.
    TIniFile writer(path);
    const std::string fresh = "Fuzz Written Section";
    if (!firstSection.empty())
        writer.WriteString(firstSection, "Written", " new\r\nvalue ");
    writer.WriteString(fresh, "Written", "=[x]");
    for (const auto& [place, value] : seen) {
        const bool overwritten =
            Folded(place.second) == "WRITTEN" &&
            (Folded(place.first) == Folded(firstSection) || Folded(place.first) == Folded(fresh));
        if (overwritten)
            continue;
        Expect(ini.ReadString(place.first, place.second, "\x01").str() == ReadBack(value),
               "a write changed [" + place.first + "] " + place.second);
    }
    if (!firstSection.empty() && Folded(firstSection) != Folded(fresh))
        Expect(ini.ReadString(firstSection, "Written", "").str() == " new\r\nvalue ",
               "written value does not read back");
    Expect(ini.ReadString(fresh, "Written", "").str() == "=[x]",
           "value of the new section does not read back");
}

// Writes that must read back as written.
void WriteAndReadBack(const std::string& path, FuzzedDataProvider& input) {
    std::remove(path.c_str());
    TIniFile ini(path);
    // (folded section, folded key) -> value; nullopt: known to be absent.
    std::map<std::pair<std::string, std::string>, std::optional<std::string>> model;
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> spelled;
    while (input.remaining_bytes() > 0) {
        const int op = input.ConsumeIntegralInRange(0, 3);
        const std::string section = input.ConsumeRandomLengthString(24);
        const std::string key = input.ConsumeRandomLengthString(24);
        const bool valid = AcceptedName(section, false) && (op == 2 || AcceptedName(key, true));
        const std::string before = FileBytes(path);
        std::string value;
        try {
            switch (op) {
            case 0:
            case 3:
                value = input.ConsumeRandomLengthString(op == 3 ? 4096 : 64);
                ini.WriteString(section, key, value);
                break;
            case 1:
                ini.DeleteKey(section, key);
                break;
            default:
                ini.EraseSection(section);
                break;
            }
            Expect(valid, "a refused name was accepted: [" + section + "] " + key);
        } catch (const EIniFileException&) {
            Expect(!valid, "an accepted name was refused: [" + section + "] " + key);
            Expect(FileBytes(path) == before, "a refused write changed the file");
            continue;
        }
        const auto place = std::make_pair(Folded(section), Folded(key));
        if (op == 0 || op == 3) {
            model[place] = value;
            spelled[place] = {section, key};
        } else if (op == 1) {
            model[place] = std::nullopt;
            spelled[place] = {section, key};
        } else {
            for (auto& [where, stored] : model)
                if (where.first == place.first)
                    stored = std::nullopt;
        }
    }
    for (const auto& [place, value] : model) {
        const auto& [section, key] = spelled[place];
        const AnsiString read = ini.ReadString(section, key, "\x01(absent)");
        if (value)
            Expect(read.str() == ReadBack(*value), "[" + section + "] " + key + " reads back " +
                                                       read.str() + " instead of " + *value);
        else
            Expect(read.str() == "\x01(absent)", "[" + section + "] " + key + " still there");
        Expect(ini.ValueExists(section, key) == value.has_value(), "ValueExists disagrees");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const std::string path = fuzz::ScratchFolder() + "/Settings.ini";
    if ((data[0] & 1) == 0) {
        ReadAnyFile(path, data + 1, size - 1);
    } else {
        FuzzedDataProvider input(data + 1, size - 1);
        WriteAndReadBack(path, input);
    }
    return 0;
}
