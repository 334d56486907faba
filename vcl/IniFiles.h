#pragma once
// Settings files with the private-profile rules (see IniDocument.h for the
// syntax): names compare without regard to case, the first of duplicates
// wins, values are trimmed, and a key listed with an empty value exists.
//
// Every read sees the file as it is on disk: it takes the file's stamp
// (identity, size and times) and parses the file again only when the stamp
// differs from the one it was last parsed with, so a large file is parsed once
// per change, not once per key. Every write reads, edits and replaces it whole. Writers take an
// in-process mutex and an flock on a lock file beside the settings file ("<file>.lock"), so threads
// and processes never lose each other's keys. A rewrite goes to a temporary
// file in the same folder that is then renamed over the old one, so the file
// is always either wholly old or wholly new; that is also why a reader needs
// no file lock. A missing file reads as empty; the first write creates it.
//
// Values that a plain line cannot carry (a control character such as CR or
// LF, or a blank at either end) are stored marked: the prefix "@esc:" then
// the value with '%', every control character and the outer blanks written as
// %XX (two upper-case hexadecimal digits). A plain value that itself starts
// with "@esc:" is stored marked too, so every value reads back exactly as it
// was written and no value can add a line, key or section.
//
// Section and key names must be non-empty, free of control characters, '=',
// '[' and ']', without blanks at either end, and a key must not start with
// ';'. Any other name raises EIniFileException, as does a file that exists
// but cannot be read, or a write that cannot be completed.
//
// Only a regular file of at most MaxFileBytes is read: a FIFO, a device (a
// link to /dev/zero) or a larger file raises EIniFileException and is never
// written. A file its owner may not write (read-only) is not replaced either:
// the write raises EIniFileException. A write also removes the temporary
// files that writers killed before their rename left, where their process is
// gone and the file is this user's.

#include "vcl/AnsiString.h"
#include "vcl/Exceptions.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class IniDocument;
class TStringList;

class TIniFile {
public:
    // Far beyond any real settings or string file.
    static constexpr std::size_t MaxFileBytes = 8u << 20;

    // A private file (one that holds secrets) is written with mode 0600;
    // otherwise a new file gets the usual mode left by the umask and an
    // existing file keeps its mode.
    explicit TIniFile(const AnsiString& fileName, bool privateFile = false);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;
    virtual ~TIniFile() = default;

    const AnsiString& FileName() const { return fileName_; }
    // Why the file cannot be read ("Unable to read <file>: ..."); empty when
    // it can, or when it is missing and so reads as empty.
    AnsiString ReadProblem() const;
    bool PrivateFile() const { return privateFile_; }

    // At most 2047 bytes of the value are returned (never splitting a UTF-8
    // sequence).
    AnsiString ReadString(const AnsiString& section, const AnsiString& ident,
                          const AnsiString& fallback) const;
    void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
    // Decimal or hexadecimal ("0x", "0X", "$"); anything else gives fallback.
    int ReadInteger(const AnsiString& section, const AnsiString& ident, int fallback) const;
    void WriteInteger(const AnsiString& section, const AnsiString& ident, int value);
    // An integer: 0 is false, any other true; no integer gives fallback.
    bool ReadBool(const AnsiString& section, const AnsiString& ident, bool fallback) const;
    void WriteBool(const AnsiString& section, const AnsiString& ident, bool value);

    bool ValueExists(const AnsiString& section, const AnsiString& ident) const;
    // As in the class library: true when the section lists at least one key.
    bool SectionExists(const AnsiString& section) const;
    // These clear the list first. ReadSectionValues fills "name=value" items.
    void ReadSection(const AnsiString& section, TStringList* keys) const;
    void ReadSections(TStringList* sections) const;
    void ReadSectionValues(const AnsiString& section, TStringList* values) const;

    void DeleteKey(const AnsiString& section, const AnsiString& ident);
    void EraseSection(const AnsiString& section);
    // One rewrite that leaves the section holding exactly the "name=value"
    // items of values (its other keys go). Every name is checked first, so a
    // bad one leaves the file untouched.
    void WriteSection(const AnsiString& section, const TStringList* values);
    // One rewrite that sets every "name=value" item of values in the section
    // and leaves its other keys as they are.
    void UpdateSection(const AnsiString& section, const TStringList* values);

protected:
    // Runs after the new text is complete in the temporary file and before it
    // replaces the settings file. Nothing to do here; a test uses it to crash
    // at the worst moment.
    virtual void BeforeReplace(const std::string& tempPath) { (void)tempPath; }

private:
    std::shared_ptr<const IniDocument> Load() const;
    template <typename Edit> void Modify(Edit edit);
    void Replace(const std::string& text);
    std::string TargetPath() const;

    AnsiString fileName_;
    bool privateFile_;
};
