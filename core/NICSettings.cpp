/*
 * Reads and writes one adapter's keys in the settings file held by the global state object. A read
 * first asks SectionOf which section lists the key, then reads it there with the caller's default;
 * writes, deletions and the key listing go straight to the adapter's own section. The overloads
 * for table keys end in the plain ones and add the lookup by domain, so SetDomain has to run
 * before a per-domain key is read. Without a SetIni object reads give the default and writes do
 * nothing, and standard exceptions from the file are logged here instead of reaching the caller.
 */
#include "core/NICSettings.h"

#include "core/Udebug.h"
#include "core/WLRecords.h"
#include "vcl/IniFiles.h"
#include "vcl/StringList.h"

#include <exception>

namespace {

constexpr const char* SettingSection = "Setting";

// The message of a failure, empty when it carries none.
AnsiString FailureText(const std::exception& failure) {
    return AnsiString(failure.what());
}

// Logs a failed read with the lines of the system: "<kind><key> => message"
// or, without a message, the short form.
void LogReadFailure(const char* kind, const AnsiString& key, const AnsiString& message) {
    if (message.IsEmpty())
        DebugLog("Exception(CNICAdapter::ReadSet) %s<%s>", kind, key.c_str());
    else
        DebugLog("Exception(CNICAdapter::ReadSet): %s<%s> => %s", kind, key.c_str(),
                 message.c_str());
}

// WriteSets passes its section name as key, since a failed update concerns a whole section.
void LogWriteFailure(const char* kind, const AnsiString& key, const AnsiString& message) {
    if (message.IsEmpty())
        DebugLog("WriteSet(%s) %s exception", kind, key.c_str());
    else
        DebugLog("WriteSet(%s) %s exception: %s", kind, key.c_str(), message.c_str());
}

} // namespace

// Without a hardware identifier the device has no sections of its own: its
// keys read from "Setting" and its writes go nowhere (logged by the writer).
CDeviceSettings::CDeviceSettings(CQVGlobalVar& global, const TDevInfo& device)
    : global_(global), hwidSection_(TextField(device.HWID)),
      deviceSection_(hwidSection_.IsEmpty() ? AnsiString()
                                            : AnsiString::Fmt("%s-%s", hwidSection_.c_str(),
                                                              TextField(device.Index).c_str())) {}

AnsiString CDeviceSettings::SectionOf(const AnsiString& key) const {
    const TIniFile& ini = *global_.SetIni;
    // A key listed only under the model gives the model's section; without a hardware identifier
    // both names are empty and "Setting" remains.
    for (const AnsiString* section : {&deviceSection_, &hwidSection_}) {
        if (section->IsEmpty())
            continue;
        try {
            if (ini.ValueExists(*section, key))
                return *section;
        } catch (const EIniFileException&) {
            // An identifier that cannot name a section lists no key; a file
            // that cannot be read fails again at "Setting" and is logged there.
        }
    }
    return SettingSection;
}

int CDeviceSettings::ReadSet(const AnsiString& key, int def) const {
    if (!global_.SetIni)
        return def;
    // SectionOf is called inside the try as well, so a file that fails during the lookup also ends
    // in the default.
    try {
        return global_.SetIni->ReadInteger(SectionOf(key), key, def);
    } catch (const std::exception& failure) {
        LogReadFailure("int", key, FailureText(failure));
        return def;
    }
}

bool CDeviceSettings::ReadSet(const AnsiString& key, bool def) const {
    if (!global_.SetIni)
        return def;
    try {
        return global_.SetIni->ReadBool(SectionOf(key), key, def);
    } catch (const std::exception& failure) {
        LogReadFailure("bool", key, FailureText(failure));
        return def;
    }
}

AnsiString CDeviceSettings::ReadSet(const AnsiString& key, const AnsiString& def) const {
    if (!global_.SetIni)
        return def;
    try {
        return global_.SetIni->ReadString(SectionOf(key), key, def);
    } catch (const std::exception& failure) {
        LogReadFailure("string", key, FailureText(failure));
        return def;
    }
}

// Without this overload a string literal would pick the bool form, because pointer to bool is a
// standard conversion and ranks before the one to AnsiString.
AnsiString CDeviceSettings::ReadSet(const AnsiString& key, const char* def) const {
    return ReadSet(key, AnsiString(def));
}

int CDeviceSettings::ReadSet(const NICKey::IntKey& key) const {
    return ReadSet(AnsiString(key.Name), key.Default);
}

// The domain key is searched through the sections by itself, with the plain value as its default.
// So a domain key in "Setting" beats a plain key in the adapter's own section.
bool CDeviceSettings::ReadSet(const NICKey::BoolKey& key) const {
    const bool plain = ReadSet(AnsiString(key.Name), key.Default);
    return key.PerDomain ? ReadSet(AnsiString(key.Name) + "_" + domain_, plain) : plain;
}

AnsiString CDeviceSettings::ReadSet(const NICKey::TextKey& key) const {
    const AnsiString plain = ReadSet(AnsiString(key.Name), AnsiString(key.Default));
    return key.PerDomain ? ReadSet(AnsiString(key.Name) + "_" + domain_, plain) : plain;
}

// For a device with a hardware identifier, later reads find this value first, since SectionOf
// tries the adapter's own section before the others. A failed write is only logged, so the caller
// cannot tell.
void CDeviceSettings::WriteSet(const AnsiString& key, int value) const {
    if (!global_.SetIni)
        return;
    try {
        global_.SetIni->WriteInteger(deviceSection_, key, value);
    } catch (const std::exception& failure) {
        LogWriteFailure("int", key, FailureText(failure));
    }
}

void CDeviceSettings::WriteSet(const AnsiString& key, bool value) const {
    if (!global_.SetIni)
        return;
    try {
        global_.SetIni->WriteBool(deviceSection_, key, value);
    } catch (const std::exception& failure) {
        LogWriteFailure("bool", key, FailureText(failure));
    }
}

void CDeviceSettings::WriteSet(const AnsiString& key, const AnsiString& value) const {
    if (!global_.SetIni)
        return;
    try {
        global_.SetIni->WriteString(deviceSection_, key, value);
    } catch (const std::exception& failure) {
        LogWriteFailure("string", key, FailureText(failure));
    }
}

// Keeps literals away from the bool overload, as in ReadSet.
void CDeviceSettings::WriteSet(const AnsiString& key, const char* value) const {
    WriteSet(key, AnsiString(value));
}

void CDeviceSettings::WriteSets(const TStringList& values) const {
    if (!global_.SetIni)
        return;
    try {
        global_.SetIni->UpdateSection(deviceSection_, &values);
    } catch (const std::exception& failure) {
        LogWriteFailure("section", deviceSection_, FailureText(failure));
    }
}

// A later read can still find the key: it then falls back to the model's section or to "Setting"
// before the default applies.
void CDeviceSettings::SetDeleteKey(const AnsiString& key) const {
    if (!global_.SetIni)
        return;
    try {
        global_.SetIni->DeleteKey(deviceSection_, key);
    } catch (const std::exception& failure) {
        const AnsiString message = FailureText(failure);
        if (message.IsEmpty())
            DebugLog("SetDeleteKey <%s> exception", key.c_str());
        else
            DebugLog("SetDeleteKey <%s> exception: %s", key.c_str(), message.c_str());
    }
}

std::vector<AnsiString> CDeviceSettings::DeviceKeys() const {
    std::vector<AnsiString> keys;
    if (!global_.SetIni)
        return keys;
    try {
        // The section is read whole before the first key is copied, so a failed read returns an
        // empty list.
        TStringList list;
        global_.SetIni->ReadSection(deviceSection_, &list);
        for (int i = 0; i < list.Count(); ++i)
            keys.push_back(list.Strings(i));
    } catch (const std::exception& failure) {
        LogReadFailure("section", deviceSection_, FailureText(failure));
    }
    return keys;
}
